#include "global/S_TRetRelease.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRetRelease::S_TRetRelease()
    : S_TBuffMessage(MSG_RET_RELEASE)
    , m_itemID(0)
{
}

unsigned int S_TRetRelease::GetMessageSize()
{
    return HeaderSize + 4
           + BuffSize();
}

QString S_TRetRelease::ToString()
{
    return QStringLiteral("RET_RELEASE m_itemID(")
           + Dec(m_itemID)
           + QStringLiteral(") ")
           + S_TBuffMessage::ToString();
}

int S_TRetRelease::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TRetRelease::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_itemID);
    return writer.Finish("S_TRetRelease::ChildToByte");
}

void S_TRetRelease::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TRetRelease* copy = dynamic_cast<S_TRetRelease*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
