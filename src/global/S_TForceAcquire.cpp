#include "global/S_TForceAcquire.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TForceAcquire::S_TForceAcquire()
    : S_TMessage(MSG_FORCE_ACQUIRE)
    , m_frameID(0)
    , m_time(0)
{
}

unsigned int S_TForceAcquire::GetMessageSize()
{
    m_size = HeaderSize + 10
             + 4 * static_cast<unsigned int>(m_itemsID.size());
    return m_size;
}

QString S_TForceAcquire::ToString()
{
    return QStringLiteral("ASK_ACQUIRE m_frameID(")
           + Dec(m_frameID)
           + QStringLiteral(") m_time(")
           + Dec(m_time)
           + QStringLiteral(") ")
           + ItemIds(m_itemsID)
           + QLatin1Char(' ');
}

int S_TForceAcquire::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_frameID);
    reader.Read(m_time);
    reader.ReadList(m_itemsID);
    return reader.Result();
}

unsigned int S_TForceAcquire::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_frameID);
    writer.Write(m_time);
    writer.WriteList(m_itemsID);
    return writer.Finish("S_TForceAcquire::ChildToByte");
}

void S_TForceAcquire::ChildClone(S_TMessage* target)
{
    S_TForceAcquire* copy = dynamic_cast<S_TForceAcquire*>(target);
    if (!copy)
        return;
    copy->m_itemsID = m_itemsID;
    copy->m_frameID = m_frameID;
    copy->m_time = m_time;
}
