#pragma once

#include "global/S_TMessage.h"

// A participant's zones, webcam and hand, addressed by slot. The zone sets hold
// four zone numbers, one per byte, the first in the least significant byte.
class S_TUserInformations : public S_TMessage
{
public:
    S_TUserInformations();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned char slot;
    unsigned int listenZone;
    unsigned int talkZone;
    unsigned char m_user_videoShowZone;
    unsigned char m_user_videoReceiveZone;
    unsigned char m_user_actionZone;
    unsigned int m_user_webcamId;
    bool m_user_handUp;
    bool m_user_animator;
};
