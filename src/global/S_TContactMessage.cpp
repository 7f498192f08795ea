#include "global/S_TContactMessage.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

S_TContactMessage::S_TContactMessage()
    : S_TMessage(MSG_CHAT_MESSAGE)
    , m_owner(0)
    , m_chatID(0)
    , m_timestamp(0)
    , m_action(0)
{
}

unsigned int S_TContactMessage::GetMessageSize()
{
    m_size = HeaderSize + 27 + 8 * static_cast<unsigned int>(m_contacts.size()) + C_TRecordWriter::TextSize(m_text);
    return m_size;
}

QString S_TContactMessage::ToString()
{
    return QStringLiteral("CHAT_MESSAGE , action ") + QString::number(m_action) + QStringLiteral(", owner ")
           + RecordText::Hex(m_owner) + QStringLiteral(", chat ") + RecordText::Hex(m_chatID)
           + QStringLiteral(", contact list : ") + RecordText::UserIds(m_contacts, 10);
}

int S_TContactMessage::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_owner).Read(m_chatID).Read(m_timestamp);
    QList<unsigned long long> contacts;
    reader.ReadList(contacts);
    for (unsigned long long contact : contacts) {
        if (contact != 0)
            m_contacts.append(contact);
    }
    reader.Read(m_text).Read(m_action);
    return reader.Result();
}

unsigned int S_TContactMessage::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_owner).Write(m_chatID).Write(m_timestamp).WriteList(m_contacts);
    writer.Write(m_text).Write(m_action);
    return writer.Finish("S_TContactMessage::ChildToByte");
}

void S_TContactMessage::ChildClone(S_TMessage* target)
{
    if (S_TContactMessage* copy = dynamic_cast<S_TContactMessage*>(target)) {
        copy->m_owner = m_owner;
        copy->m_chatID = m_chatID;
        copy->m_timestamp = m_timestamp;
        copy->m_contacts = m_contacts;
        copy->m_text = m_text;
        copy->m_action = m_action;
    }
}
