#include "global/S_TAskUpdateItem.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskUpdateItem::S_TAskUpdateItem()
    : S_TBuffMessage(MSG_ASK_UPDATE_ITEM)
    , m_itemID(0)
{
}

S_TAskUpdateItem::S_TAskUpdateItem(unsigned short id)
    : S_TBuffMessage(id)
    , m_itemID(0)
{
}

unsigned int S_TAskUpdateItem::GetMessageSize()
{
    return HeaderSize + 4
           + BuffSize();
}

QString S_TAskUpdateItem::ToString()
{
    return QStringLiteral("ASK_UPDATE_ITEM m_itemID(")
           + Dec(m_itemID)
           + QLatin1Char(')')
           + S_TBuffMessage::ToString();
}

int S_TAskUpdateItem::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TAskUpdateItem::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_itemID);
    return writer.Finish("S_TAskUpdateItem::ChildToByte");
}

void S_TAskUpdateItem::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TAskUpdateItem* copy = dynamic_cast<S_TAskUpdateItem*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
