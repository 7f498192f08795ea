#include "global/S_TAskLock.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskLock::S_TAskLock()
    : S_TMessage(MSG_ASK_LOCK)
    , m_itemID(0)
{
}

unsigned int S_TAskLock::GetMessageSize()
{
    m_size = HeaderSize + 4;
    return m_size;
}

QString S_TAskLock::ToString()
{
    return QStringLiteral("S_TAskLock m_itemID(")
           + Dec(m_itemID)
           + QStringLiteral(") ");
}

int S_TAskLock::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TAskLock::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_itemID);
    return writer.Finish("S_TAskLock::ChildToByte");
}

void S_TAskLock::ChildClone(S_TMessage* target)
{
    S_TAskLock* copy = dynamic_cast<S_TAskLock*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
