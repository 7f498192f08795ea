#include "global/S_TSoundVAD.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TSoundVAD::S_TSoundVAD()
    : S_TMessage(MSG_SOUND_VAD)
{
}

unsigned int S_TSoundVAD::GetMessageSize()
{
    m_size = HeaderSize + 2
             + static_cast<unsigned int>(m_vad.size());
    return m_size;
}

QString S_TSoundVAD::ToString()
{
    return QStringLiteral("SOUND_VAD");
}

int S_TSoundVAD::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.ReadList(m_vad);
    return reader.Result();
}

unsigned int S_TSoundVAD::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.WriteList(m_vad);
    return writer.Finish("S_TSoundVAD::ChildToByte");
}

void S_TSoundVAD::ChildClone(S_TMessage* target)
{
    S_TSoundVAD* copy = dynamic_cast<S_TSoundVAD*>(target);
    if (!copy)
        return;
    copy->m_vad = m_vad;
}
