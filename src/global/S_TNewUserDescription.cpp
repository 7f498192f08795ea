#include "global/S_TNewUserDescription.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TNewUserDescription::S_TNewUserDescription()
    : S_TMessage(MSG_NEW_USER_DESCRIPTION)
    , session_id(0)
    , m_user_ids(0)
    , slot(0)
    , m_user_rights(0)
    , m_user_bot(false)
    , m_user_guest(false)
    , m_user_is_device(false)
{
}

unsigned int S_TNewUserDescription::GetMessageSize()
{
    m_size = HeaderSize + 21
             + C_TRecordWriter::TextSize(name)
             + C_TRecordWriter::TextSize(contact);
    return m_size;
}

QString S_TNewUserDescription::ToString()
{
    return QStringLiteral("NEW_USER_DESCRIPTION")
           + Field("session_id", Hex(session_id))
           + Field("m_user_ids", Hex(m_user_ids))
           + Field("m_user_bot", Dec(m_user_bot))
           + Field("m_user_is_device", Dec(m_user_is_device))
           + Field("m_user_guest", Dec(m_user_guest))
           + Field("name", name)
           + Field("contact", contact)
           + Field("slot", Dec(slot));
}

int S_TNewUserDescription::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(m_user_ids);
    reader.Read(name);
    reader.Read(contact);
    reader.Read(slot);
    reader.Read(m_user_rights);
    reader.Read(m_user_bot);
    reader.Read(m_user_is_device);
    reader.Read(m_user_guest);
    return reader.Result();
}

unsigned int S_TNewUserDescription::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(m_user_ids);
    writer.Write(name);
    writer.Write(contact);
    writer.Write(slot);
    writer.Write(m_user_rights);
    writer.Write(m_user_bot);
    writer.Write(m_user_is_device);
    writer.Write(m_user_guest);
    return writer.Finish("S_TNewUserDescription::ChildToByte");
}

void S_TNewUserDescription::ChildClone(S_TMessage* target)
{
    S_TNewUserDescription* copy = dynamic_cast<S_TNewUserDescription*>(target);
    if (!copy)
        return;
    copy->session_id = session_id;
    copy->m_user_ids = m_user_ids;
    copy->name = name;
    copy->contact = contact;
    copy->slot = slot;
    copy->m_user_rights = m_user_rights;
    copy->m_user_bot = m_user_bot;
    copy->m_user_guest = m_user_guest;
    copy->m_user_is_device = m_user_is_device;
}
