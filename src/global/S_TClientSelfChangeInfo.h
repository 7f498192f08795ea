#pragma once

#include "global/S_TRecord.h"

// The local user reports its own zones, webcam and hand; the header's sender
// is the local user.
class S_TClientSelfChangeInfo : public S_TRecord<S_TClientSelfChangeInfo>
{
public:
    S_TClientSelfChangeInfo();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(talkZone);
        v.Field(listenZone);
        v.Field(m_user_videoShowZone);
        v.Field(m_user_videoReceiveZone);
        v.Field(actionZone);
        v.Field(webcamID);
        v.Field(m_user_handUp);
        v.Field(m_user_animator);
    }

    unsigned int webcamID;
    unsigned int talkZone;
    unsigned int listenZone;
    unsigned char m_user_videoShowZone;
    unsigned char m_user_videoReceiveZone;
    unsigned char actionZone;
    bool m_user_handUp;
    bool m_user_animator;
};
