#pragma once

#include "global/S_TMessage.h"

#include <QList>
#include <QString>

// The description of the session that the server sends after login and after
// each change: its ids, name, user counts, follow settings, door and secrecy
// flags and the slot lists (one u8 slot number, 0 to 119, per entry).
class S_TSessionDescription : public S_TMessage
{
public:
    S_TSessionDescription();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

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
