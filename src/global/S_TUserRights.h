#pragma once

#include "global/S_TMessage.h"

// A participant's rights, addressed by slot; every right is granted by default.
class S_TUserRights : public S_TMessage
{
public:
    S_TUserRights();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned char slot;
    bool m_user_isMaster;
    bool m_allowMic;
    bool m_allowCam;
    bool m_allowSpeaker;
    bool m_allowChat;
    bool m_allowHand;
    bool m_allowAvatar;
    bool m_allowExtra;
};
