#pragma once

#include "global/S_TRecord.h"

// The master reports another user's rights; the header's sender is that user.
class S_TClientRightsChangeInfo : public S_TRecord<S_TClientRightsChangeInfo>
{
public:
    S_TClientRightsChangeInfo();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_master);
        v.Field(m_allowMic);
        v.Field(m_allowSpeaker);
        v.Field(m_allowCam);
        v.Field(m_allowChat);
        v.Field(m_allowHand);
        v.Field(m_allowAvatar);
        v.Field(m_allowExtra);
    }

    bool m_master;
    bool m_allowMic;
    bool m_allowSpeaker;
    bool m_allowCam;
    bool m_allowChat;
    bool m_allowHand;
    bool m_allowAvatar;
    bool m_allowExtra;
};
