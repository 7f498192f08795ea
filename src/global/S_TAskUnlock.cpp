#include "global/S_TAskUnlock.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskUnlock::S_TAskUnlock()
    : S_TMessage(MSG_ASK_UNLOCK)
    , m_itemID(0)
{
}

unsigned int S_TAskUnlock::GetMessageSize()
{
    m_size = HeaderSize + 4;
    return m_size;
}

QString S_TAskUnlock::ToString()
{
    return QStringLiteral("S_TAskUnlock m_itemID(")
           + Dec(m_itemID)
           + QStringLiteral(") ");
}

int S_TAskUnlock::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_itemID);
    return reader.Result();
}

unsigned int S_TAskUnlock::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_itemID);
    return writer.Finish("S_TAskUnlock::ChildToByte");
}

void S_TAskUnlock::ChildClone(S_TMessage* target)
{
    S_TAskUnlock* copy = dynamic_cast<S_TAskUnlock*>(target);
    if (!copy)
        return;
    copy->m_itemID = m_itemID;
}
