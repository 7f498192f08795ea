/*
 * Rebuilds a resource from its numbered packets, in a byte array or a temporary file, and checks
 * the result against the announced MD5. AddPacket validates a packet, writes it at its own offset
 * and then strikes it off the missing list, which getMissingPart reads to tell what to ask for
 * next. Once that list is empty, isComplete computes the digest. A data error makes getMissingPart
 * return false until Reset clears it and marks every packet missing again.
 */
#include "resources/C_TResourceUnPacketizer.h"

#include "global/S_TResourceData.h"
#include "resources/C_TResourcePacketizer.h"
#include "utils/LogMacros.h"

#include <QCryptographicHash>
#include <QFile>

C_TResourceUnPacketizer::C_TResourceUnPacketizer(const s_TResInfo& info, bool inMemory)
    : m_info(info)
    , m_missing(PacketCount(info.m_size))
{
    if (inMemory) {
        m_content.resize(static_cast<int>(info.m_size));
        return;
    }
    m_file = std::make_unique<QTemporaryFile>();
    if (!m_file->open()) {
        LOG_ERROR(QStringLiteral("C_TResourceUnPacketizer() Cannot open temporary file ") + m_file->fileName());
        m_file.reset();
        // This stays false for good: Reset clears m_error, but packets are still refused.
        m_hasDestination = false;
        m_error = kTemporaryFileError;
        return;
    }
    if (!m_file->resize(static_cast<qint64>(info.m_size))) {
        LOG_ERROR(QStringLiteral("C_TResourceUnPacketizer() Cannot reserve temporary file size ")
                  + QString::number(info.m_size));
        m_file->close();
        m_file.reset();
        m_hasDestination = false;
        m_error = kTemporaryFileError;
    }
}

C_TResourceUnPacketizer::~C_TResourceUnPacketizer() = default;

bool C_TResourceUnPacketizer::AddPacket(const S_TResourceData* message)
{
    if (message == nullptr)
        return false;
    const unsigned int index = message->m_packetIndex;
    const unsigned int count = m_missing.Total();
    const int length = message->m_buff.size();
    // This also covers a count of zero, so count - 1 below cannot wrap around.
    if (index >= count) {
        LOG_ERROR(QStringLiteral("C_TResourceUnPacketizer::AddPacket Index overflow ") + QString::number(index));
        m_error = kDataError;
        return false;
    }
    const unsigned int tail = m_info.m_size % kPacketSize;
    // Only the last packet may be short. With a size of 2 x kPacketSize + 10 and three packets, 0
    // and 1 must be full and 2 must hold exactly 10 bytes; a size that divides evenly has a full
    // last packet.
    const unsigned int expected = (index == count - 1 && tail != 0) ? tail : kPacketSize;
    if (length != static_cast<int>(expected)) {
        LOG_ERROR(QStringLiteral("C_TResourceUnPacketizer::AddPacket buffer bad size ") + QString::number(length));
        m_error = kDataError;
        return false;
    }
    if (!m_hasDestination)
        return false;
    const qint64 offset = static_cast<qint64>(index) * kPacketSize;
    if (m_file) {
        if (!m_file->isOpen() && !m_file->open())
            return false;
        // A failed seek or write leaves m_error alone and the packet on the missing list, so it
        // can be asked for again.
        if (!m_file->seek(offset) || m_file->write(message->m_buff) != length)
            return false;
    } else {
        // As many bytes are replaced as are inserted, so the array keeps its reserved size.
        m_content.replace(static_cast<int>(offset), length, message->m_buff);
    }
    m_hasPacket = true;
    // A repeated packet is written again and still returns true, but does not add to the received
    // size.
    if (m_missing.AddPacket(index))
        m_received += static_cast<unsigned int>(length);
    else
        LOG_WARNING(QStringLiteral("C_TResourceUnPacketizer::AddPacket > packet ") + QString::number(index)
                    + QStringLiteral(" was not missing"));
    return true;
}

QByteArray C_TResourceUnPacketizer::Digest()
{
    if (!m_file)
        return QCryptographicHash::hash(m_content, QCryptographicHash::Md5);
    QCryptographicHash md5(QCryptographicHash::Md5);
    // An empty result cannot equal a 16-byte MD5, so a file that will not reopen counts as
    // corrupted.
    if (!m_file->isOpen() && !m_file->open())
        return QByteArray();
    // Reading moves the file position, which does no harm to later writes because AddPacket seeks
    // before each one.
    m_file->seek(0);
    QByteArray chunk;
    while (!(chunk = m_file->read(C_TResourcePacketizer::kDigestChunk)).isEmpty())
        md5.addData(chunk);
    return md5.result();
}

bool C_TResourceUnPacketizer::isComplete()
{
    if (!m_missing.isComplete())
        return false;
    if (m_verified)
        return true;
    // Without a destination there is no m_file either, and Digest would hash the empty m_content
    // instead.
    if (!m_hasDestination)
        return false;
    // After a mismatch the missing list is still empty, so each further call computes the digest
    // again until it matches or Reset is called.
    if (Digest() != m_info.m_md5) {
        LOG_ERROR(QStringLiteral("C_TResourceUnPacketizer() invalid md5 - data corrupted"));
        m_error = kDataError;
        return false;
    }
    m_verified = true;
    return true;
}

bool C_TResourceUnPacketizer::getMissingPart(unsigned int& first, unsigned int& count) const
{
    if (m_error != kNoError)
        return false;
    return m_missing.getMissingPart(first, count);
}

QByteArray C_TResourceUnPacketizer::GetData()
{
    if (!m_file)
        return m_content;
    if (!m_file->isOpen() && !m_file->open())
        return QByteArray();
    m_file->seek(0);
    return m_file->readAll();
}

QString C_TResourceUnPacketizer::GetFile() const
{
    return m_file ? m_file->fileName() : QString();
}

bool C_TResourceUnPacketizer::SaveToFile(const QString& path)
{
    if (m_file) {
        // The copy reads the file by its name, so bytes still in the write buffer would be absent
        // from it.
        m_file->flush();
        // QFile::copy refuses an existing destination.
        return QFile::copy(m_file->fileName(), path);
    }
    // Unlike the copy above, this branch overwrites an existing file.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = out.write(m_content) == m_content.size();
    out.close();
    return written;
}

void C_TResourceUnPacketizer::Reset()
{
    m_missing = C_TMissingPart(m_missing.Total());
    m_error = kNoError;
    m_received = 0;
}
