#include "global/S_TRetAcquire.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRetAcquire::S_TRetAcquire()
    : S_TBuffMessage(MSG_RET_ACQUIRE)
    , m_OK(false)
{
    m_bigBuff = true;
}

unsigned int S_TRetAcquire::GetMessageSize()
{
    return HeaderSize + 3
           + BuffSize()
           + 4 * static_cast<unsigned int>(m_itemsID.size());
}

QString S_TRetAcquire::ToString()
{
    return QStringLiteral("RET_ACQUIRE m_OK(")
           + Dec(m_OK)
           + QStringLiteral(") ")
           + ItemIds(m_itemsID)
           + QLatin1Char(' ')
           + S_TBuffMessage::ToString();
}

int S_TRetAcquire::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_OK);
    reader.ReadList(m_itemsID);
    return reader.Result();
}

unsigned int S_TRetAcquire::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_OK);
    writer.WriteList(m_itemsID);
    return writer.Finish("S_TRetAcquire::ChildToByte");
}

void S_TRetAcquire::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TRetAcquire* copy = dynamic_cast<S_TRetAcquire*>(target);
    if (!copy)
        return;
    copy->m_itemsID = m_itemsID;
    copy->m_OK = m_OK;
}
