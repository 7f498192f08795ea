#include "global/S_TMediaBuffer.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "utils/C_TCryptoAES.h"
#include "utils/LogMacros.h"

S_TMediaBuffer::S_TMediaBuffer(unsigned short id, unsigned int rtpHeaderSize, const char* name, const char* sizeLabel)
    : S_TMessage(id)
    , m_sessionId(0)
    , m_counter(0)
    , m_rtpHeaderSize(rtpHeaderSize)
    , m_name(name)
    , m_sizeLabel(sizeLabel)
    , m_plain(nullptr)
    , m_plainSize(0)
    , m_cryptedBy(nullptr)
{
}

S_TMediaBuffer::~S_TMediaBuffer() = default;

QString S_TMediaBuffer::ToString()
{
    return QLatin1String(m_name) + QStringLiteral(" m_sessionId(") + QString::number(m_sessionId)
           + QStringLiteral(") m_counter(") + QString::number(m_counter) + QStringLiteral(") ")
           + QLatin1String(m_sizeLabel) + QLatin1Char('(') + QString::number(m_plainSize) + QStringLiteral(") ");
}

void S_TMediaBuffer::AttachPlain(unsigned char* bytes, unsigned short size)
{
    m_ownedPlain.clear();
    m_plain = bytes;
    m_plainSize = bytes ? size : 0;
}

void S_TMediaBuffer::Encipher()
{
    C_TByteArray enciphered;
    if (m_aes && m_aes->AesEncrypt(m_plain, m_plainSize, enciphered)) {
        m_cryptedData = enciphered;
        m_cryptedBy = m_aes;
    } else {
        m_cryptedData.clear();
        m_cryptedBy = nullptr;
    }
}

bool S_TMediaBuffer::Decipher()
{
    C_TCryptoAES* aes = m_cryptedBy ? m_cryptedBy : m_aes;
    C_TByteArray plain;
    if (!aes || !aes->AesDecrypt(m_cryptedData, plain) || plain.size() > 0xFFFF)
        return false;
    m_ownedPlain = plain;
    m_plain = reinterpret_cast<unsigned char*>(m_ownedPlain.data());
    m_plainSize = static_cast<unsigned short>(m_ownedPlain.size());
    return true;
}

unsigned char* S_TMediaBuffer::Plain()
{
    if (m_plain)
        return m_plain;
    if (m_cryptedData.isEmpty() || !Decipher()) {
        m_plainSize = 0;
        return nullptr;
    }
    return m_plain;
}

unsigned short S_TMediaBuffer::PlainSize()
{
    return Plain() ? m_plainSize : 0;
}

unsigned int S_TMediaBuffer::GetMessageSize()
{
    // Enciphered once per cipher: an empty chunk (no media bytes, or a keyless
    // link's empty plain) is a valid result, not a reason to encipher again.
    if (m_cryptedBy != m_aes) {
        // Received bytes forwarded under another key are deciphered first.
        if (!m_plain && !m_cryptedData.isEmpty())
            Plain();
        if (m_plain)
            Encipher();
    }
    return HeaderSize + 8 + 4 + 2 + m_rtpHeaderSize + 2 + static_cast<unsigned int>(m_cryptedData.size());
}

int S_TMediaBuffer::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_sessionId).Read(m_counter);
    reader.ReadBytes(m_rtpHeader).ReadBytes(m_cryptedData);
    if (reader.Ok() && static_cast<unsigned int>(m_rtpHeader.size()) != m_rtpHeaderSize)
        reader.Fail();
    m_cryptedBy = m_aes;
    return reader.Result();
}

unsigned int S_TMediaBuffer::ChildToByte(C_TByteArray& data)
{
    if (static_cast<unsigned int>(m_rtpHeader.size()) != m_rtpHeaderSize) {
        LOG_ERROR(QStringLiteral("S_TMediaBuffer::ChildToByte > RTP header of ") + QString::number(m_rtpHeader.size())
                  + QStringLiteral(" bytes instead of ") + QString::number(m_rtpHeaderSize)
                  + QStringLiteral(", record not sent"));
        return 0;
    }
    if (m_plain && !m_cryptedBy) {
        LOG_ERROR(QStringLiteral("S_TMediaBuffer::ChildToByte > media could not be enciphered, record not sent"));
        return 0;
    }
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_sessionId).Write(m_counter);
    writer.WriteBytes(m_rtpHeader).WriteBytes(m_cryptedData);
    return writer.Finish("S_TMediaBuffer::ChildToByte");
}

void S_TMediaBuffer::ChildClone(S_TMessage* target)
{
    S_TMediaBuffer* copy = dynamic_cast<S_TMediaBuffer*>(target);
    if (!copy)
        return;
    copy->m_sessionId = m_sessionId;
    copy->m_counter = m_counter;
    copy->m_rtpHeader = m_rtpHeader;
    copy->m_cryptedData = m_cryptedData;
    copy->SetAesCrypto(m_aes);
    copy->m_cryptedBy = m_cryptedBy;
    if (m_plain) {
        copy->m_ownedPlain = C_TByteArray(reinterpret_cast<const char*>(m_plain), m_plainSize);
        copy->m_plain = reinterpret_cast<unsigned char*>(copy->m_ownedPlain.data());
        copy->m_plainSize = m_plainSize;
    }
}
