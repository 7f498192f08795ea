#pragma once

#include "global/S_TMessage.h"

// The room settings the master changed. The room password travels as UTF-8
// bytes and never appears in the text.
class S_TSessionUpdateByMaster : public S_TMessage
{
public:
    S_TSessionUpdateByMaster();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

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
