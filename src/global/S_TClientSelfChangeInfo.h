#pragma once

#include "global/S_TMessage.h"

// The local user reports its own zones, webcam and hand; the header's sender
// is the local user.
class S_TClientSelfChangeInfo : public S_TMessage
{
public:
    S_TClientSelfChangeInfo();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int webcamID;
    unsigned int talkZone;
    unsigned int listenZone;
    unsigned char m_user_videoShowZone;
    unsigned char m_user_videoReceiveZone;
    unsigned char actionZone;
    bool m_user_handUp;
    bool m_user_animator;
};
