#include "global/S_TRetLock.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRetLock::S_TRetLock()
    : S_TMessage(MSG_RET_LOCK)
    , m_itemID(0)
{
}

unsigned int S_TRetLock::GetMessageSize()
{
    m_size = HeaderSize + 6
             + 8 * static_cast<unsigned int>(m_lockers.size());
    return m_size;
}

QString S_TRetLock::ToString()
{
    return QStringLiteral("S_TRetLock m_itemID(")
           + Dec(m_itemID)
           + QStringLiteral(") ");
}

int S_TRetLock::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_itemID);
    reader.ReadList(m_lockers);
    return reader.Result();
}

unsigned int S_TRetLock::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_itemID);
    writer.WriteList(m_lockers);
    return writer.Finish("S_TRetLock::ChildToByte");
}

void S_TRetLock::ChildClone(S_TMessage* target)
{
    S_TRetLock* copy = dynamic_cast<S_TRetLock*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
    copy->m_lockers = m_lockers;
}
