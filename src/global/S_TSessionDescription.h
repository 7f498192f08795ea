#pragma once

#include "global/S_TRecord.h"

#include <QList>
#include <QString>

// The description of the session that the server sends after login and after
// each change: its ids, name, user counts, follow settings, door and secrecy
// flags and the slot lists (one u8 slot number, 0 to 119, per entry).
class S_TSessionDescription : public S_TRecord<S_TSessionDescription>
{
public:
    S_TSessionDescription();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(room_id);
        v.Field(owner_id);
        v.Field(name);
        v.Field(max_user);
        v.Field(nb_user);
        v.Field(m_uidToViewFollow);
        v.Field(m_uidToMediaFollow);
        v.Field(m_uidMediaFollowGiven);
        v.Field(created_time);
        v.Field(duration);
        v.Field(open);
        v.Field(m_roomPwdLock);
        v.Field(m_roomConfidential);
        v.Field(m_roomSecrecy);
        v.Field(aux_flag);
        v.Field(m_permanent);
        v.List(reserved_slots);
        v.List(taken_slots);
    }

    unsigned long long room_id;
    unsigned long long session_id;
    unsigned long long owner_id;
    QString name;
    unsigned short max_user;
    unsigned short nb_user;
    unsigned long long created_time;
    unsigned long long m_uidToViewFollow;
    unsigned long long m_uidToMediaFollow;
    unsigned long long m_uidMediaFollowGiven;
    bool open;
    bool m_roomConfidential;
    bool m_roomPwdLock;
    bool aux_flag;
    bool m_permanent;
    unsigned char m_roomSecrecy;
    unsigned int duration;
    QList<unsigned char> reserved_slots;
    QList<unsigned char> taken_slots;
};
