#pragma once

#include "global/S_TRecord.h"

// A participant's rights, addressed by slot; every right is granted by default.
class S_TUserRights : public S_TRecord<S_TUserRights>
{
public:
    S_TUserRights();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(slot);
        v.Field(m_user_isMaster);
        v.Field(m_allowMic);
        v.Field(m_allowSpeaker);
        v.Field(m_allowCam);
        v.Field(m_allowChat);
        v.Field(m_allowHand);
        v.Field(m_allowAvatar);
        v.Field(m_allowExtra);
    }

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
