#pragma once

#include "global/S_TRecord.h"

// The room settings the master changed. The room password travels as UTF-8
// bytes and never appears in the text.
class S_TSessionUpdateByMaster : public S_TRecord<S_TSessionUpdateByMaster>
{
public:
    S_TSessionUpdateByMaster();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_uidToViewFollow);
        v.Field(m_uidToMediaFollow);
        v.Field(m_uidMediaFollowGiven);
        v.Field(m_session_max_client);
        v.Field(m_roomOpen);
        v.Field(m_roomConfidential);
        v.Field(m_roomPwdLock);
        v.Bytes(m_roomPwd);
        v.Field(m_roomSecrecy);
    }

    unsigned long long m_uidToViewFollow;
    unsigned long long m_uidToMediaFollow;
    unsigned long long m_uidMediaFollowGiven;
    bool m_roomOpen;
    bool m_roomConfidential;
    bool m_roomPwdLock;
    C_TByteArray m_roomPwd;
    unsigned char m_roomSecrecy;
    unsigned short m_session_max_client;
};
