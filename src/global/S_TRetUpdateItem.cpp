#include "global/S_TRetUpdateItem.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRetUpdateItem::S_TRetUpdateItem()
    : S_TBuffMessage(MSG_RET_UPDATE_ITEM)
    , m_itemID(0)
{
}

S_TRetUpdateItem::S_TRetUpdateItem(unsigned short id)
    : S_TBuffMessage(id)
    , m_itemID(0)
{
}

unsigned int S_TRetUpdateItem::GetMessageSize()
{
    return HeaderSize + 4
           + BuffSize();
}

QString S_TRetUpdateItem::ToString()
{
    return QStringLiteral("RET_UPDATE_ITEM m_itemID(")
           + Dec(m_itemID)
           + QLatin1Char(')')
           + S_TBuffMessage::ToString();
}

int S_TRetUpdateItem::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TRetUpdateItem::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_itemID);
    return writer.Finish("S_TRetUpdateItem::ChildToByte");
}

void S_TRetUpdateItem::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TRetUpdateItem* copy = dynamic_cast<S_TRetUpdateItem*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
