#pragma once

#include "global/S_TMessage.h"

// The master reports another user's rights; the header's sender is that user.
class S_TClientRightsChangeInfo : public S_TMessage
{
public:
    S_TClientRightsChangeInfo();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    bool m_master;
    bool m_allowMic;
    bool m_allowSpeaker;
    bool m_allowCam;
    bool m_allowChat;
    bool m_allowHand;
    bool m_allowAvatar;
    bool m_allowExtra;
};
