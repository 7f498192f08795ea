#include "global/S_TSessionDescription.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionDescription::S_TSessionDescription()
    : S_TMessage(MSG_SESSION_DESCRIPTION)
    , room_id(0)
    , session_id(0)
    , owner_id(0)
    , max_user(0)
    , nb_user(0)
    , created_time(0)
    , m_uidToViewFollow(0)
    , m_uidToMediaFollow(0)
    , m_uidMediaFollowGiven(0)
    , open(true)
    , m_roomConfidential(false)
    , m_roomPwdLock(false)
    , aux_flag(false)
    , m_permanent(false)
    , m_roomSecrecy(0)
    , duration(0)
{
}

unsigned int S_TSessionDescription::GetMessageSize()
{
    m_size = HeaderSize + 74
             + C_TRecordWriter::TextSize(name)
             + static_cast<unsigned int>(reserved_slots.size())
             + static_cast<unsigned int>(taken_slots.size());
    return m_size;
}

QString S_TSessionDescription::ToString()
{
    return QStringLiteral("SESSION_DESCRIPTION")
           + Field("session_id", Hex(session_id))
           + Field("owner_id", Hex(owner_id))
           + Field("name", name)
           + Field("max_user", Dec(max_user))
           + Field("nb_user", Dec(nb_user))
           + Field("created_time", Hex(created_time))
           + Field("duration", Dec(duration))
           + Field("open", Dec(open))
           + Field("m_permanent", Dec(m_permanent));
}

int S_TSessionDescription::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(session_id);
    reader.Read(room_id);
    reader.Read(owner_id);
    reader.Read(name);
    reader.Read(max_user);
    reader.Read(nb_user);
    reader.Read(m_uidToViewFollow);
    reader.Read(m_uidToMediaFollow);
    reader.Read(m_uidMediaFollowGiven);
    reader.Read(created_time);
    reader.Read(duration);
    reader.Read(open);
    reader.Read(m_roomPwdLock);
    reader.Read(m_roomConfidential);
    reader.Read(m_roomSecrecy);
    reader.Read(aux_flag);
    reader.Read(m_permanent);
    reader.ReadList(reserved_slots);
    reader.ReadList(taken_slots);
    return reader.Result();
}

unsigned int S_TSessionDescription::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(session_id);
    writer.Write(room_id);
    writer.Write(owner_id);
    writer.Write(name);
    writer.Write(max_user);
    writer.Write(nb_user);
    writer.Write(m_uidToViewFollow);
    writer.Write(m_uidToMediaFollow);
    writer.Write(m_uidMediaFollowGiven);
    writer.Write(created_time);
    writer.Write(duration);
    writer.Write(open);
    writer.Write(m_roomPwdLock);
    writer.Write(m_roomConfidential);
    writer.Write(m_roomSecrecy);
    writer.Write(aux_flag);
    writer.Write(m_permanent);
    writer.WriteList(reserved_slots);
    writer.WriteList(taken_slots);
    return writer.Finish("S_TSessionDescription::ChildToByte");
}

void S_TSessionDescription::ChildClone(S_TMessage* target)
{
    S_TSessionDescription* copy = dynamic_cast<S_TSessionDescription*>(target);
    if (!copy)
        return;
    copy->room_id = room_id;
    copy->session_id = session_id;
    copy->owner_id = owner_id;
    copy->name = name;
    copy->max_user = max_user;
    copy->nb_user = nb_user;
    copy->created_time = created_time;
    copy->m_uidToViewFollow = m_uidToViewFollow;
    copy->m_uidToMediaFollow = m_uidToMediaFollow;
    copy->m_uidMediaFollowGiven = m_uidMediaFollowGiven;
    copy->open = open;
    copy->m_roomConfidential = m_roomConfidential;
    copy->m_roomPwdLock = m_roomPwdLock;
    copy->aux_flag = aux_flag;
    copy->m_permanent = m_permanent;
    copy->m_roomSecrecy = m_roomSecrecy;
    copy->duration = duration;
    copy->reserved_slots = reserved_slots;
    copy->taken_slots = taken_slots;
}
