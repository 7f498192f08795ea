#pragma once

#include "global/S_TRecord.h"

// A participant's zones, webcam and hand, addressed by slot. The zone sets hold
// four zone numbers, one per byte, the first in the least significant byte.
class S_TUserInformations : public S_TRecord<S_TUserInformations>
{
public:
    S_TUserInformations();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(slot);
        v.Field(talkZone);
        v.Field(listenZone);
        v.Field(m_user_videoShowZone);
        v.Field(m_user_videoReceiveZone);
        v.Field(m_user_actionZone);
        v.Field(m_user_webcamId);
        v.Field(m_user_handUp);
        v.Field(m_user_animator);
    }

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
