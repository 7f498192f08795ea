#include "global/S_TSessionUpdateByMaster.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TSessionUpdateByMaster::S_TSessionUpdateByMaster()
    : S_TMessage(MSG_SESSION_UPDATE_BY_MASTER)
    , m_uidToViewFollow(0)
    , m_uidToMediaFollow(0)
    , m_uidMediaFollowGiven(0)
    , m_roomOpen(false)
    , m_roomConfidential(false)
    , m_roomPwdLock(false)
    , m_roomSecrecy(0)
    , m_session_max_client(0)
{
}

unsigned int S_TSessionUpdateByMaster::GetMessageSize()
{
    m_size = HeaderSize + 30
             + C_TRecordWriter::BytesSize(m_roomPwd);
    return m_size;
}

QString S_TSessionUpdateByMaster::ToString()
{
    return QStringLiteral("SESSION_UPDATE_BY_MASTER")
           + Field("m_uidToViewFollow", Hex(m_uidToViewFollow))
           + Field("m_uidToMediaFollow", Hex(m_uidToMediaFollow))
           + Field("m_uidMediaFollowGiven", Hex(m_uidMediaFollowGiven))
           + Field("m_roomOpen", Hex(m_roomOpen))
           + Field("m_roomPwdLock", Hex(m_roomPwdLock))
           + Field("m_roomConfidential", Hex(m_roomConfidential))
           + Field("m_session_max_client", Dec(m_session_max_client));
}

int S_TSessionUpdateByMaster::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_uidToViewFollow);
    reader.Read(m_uidToMediaFollow);
    reader.Read(m_uidMediaFollowGiven);
    reader.Read(m_session_max_client);
    reader.Read(m_roomOpen);
    reader.Read(m_roomConfidential);
    reader.Read(m_roomPwdLock);
    reader.ReadBytes(m_roomPwd);
    reader.Read(m_roomSecrecy);
    return reader.Result();
}

unsigned int S_TSessionUpdateByMaster::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_uidToViewFollow);
    writer.Write(m_uidToMediaFollow);
    writer.Write(m_uidMediaFollowGiven);
    writer.Write(m_session_max_client);
    writer.Write(m_roomOpen);
    writer.Write(m_roomConfidential);
    writer.Write(m_roomPwdLock);
    writer.WriteBytes(m_roomPwd);
    writer.Write(m_roomSecrecy);
    return writer.Finish("S_TSessionUpdateByMaster::ChildToByte");
}

void S_TSessionUpdateByMaster::ChildClone(S_TMessage* target)
{
    S_TSessionUpdateByMaster* copy = dynamic_cast<S_TSessionUpdateByMaster*>(target);
    if (!copy)
        return;
    copy->m_uidToViewFollow = m_uidToViewFollow;
    copy->m_uidToMediaFollow = m_uidToMediaFollow;
    copy->m_uidMediaFollowGiven = m_uidMediaFollowGiven;
    copy->m_roomOpen = m_roomOpen;
    copy->m_roomConfidential = m_roomConfidential;
    copy->m_roomPwdLock = m_roomPwdLock;
    copy->m_roomPwd = m_roomPwd;
    copy->m_roomSecrecy = m_roomSecrecy;
    copy->m_session_max_client = m_session_max_client;
}
