#include "global/S_TRetRemoveItem.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRetRemoveItem::S_TRetRemoveItem(unsigned short id)
    : S_TMessage(id)
    , m_itemID(0)
{
    m_size += 4;
}

QString S_TRetRemoveItem::ToString()
{
    return QStringLiteral("ASK_REMOVE_ITEM m_itemID(")
           + Dec(m_itemID)
           + QStringLiteral(") OK(")
           + Dec(m_itemID)
           + QStringLiteral(") ");
}

int S_TRetRemoveItem::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TRetRemoveItem::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_itemID);
    return writer.Finish("S_TRetRemoveItem::ChildToByte");
}

void S_TRetRemoveItem::ChildClone(S_TMessage* target)
{
    S_TRetRemoveItem* copy = dynamic_cast<S_TRetRemoveItem*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
