#include "global/S_TAskRemoveItem.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskRemoveItem::S_TAskRemoveItem(unsigned short id)
    : S_TMessage(id)
    , m_itemID(0)
{
    m_size += 4;
}

QString S_TAskRemoveItem::ToString()
{
    return (m_id == MSG_ASK_REMOVE_ITEM ? QStringLiteral("REMOVE_ITEM") : QStringLiteral("REMOVE_RES"))
           + QStringLiteral(" m_itemID(")
           + Dec(m_itemID)
           + QLatin1Char(')');
}

int S_TAskRemoveItem::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TAskRemoveItem::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_itemID);
    return writer.Finish("S_TAskRemoveItem::ChildToByte");
}

void S_TAskRemoveItem::ChildClone(S_TMessage* target)
{
    S_TAskRemoveItem* copy = dynamic_cast<S_TAskRemoveItem*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
