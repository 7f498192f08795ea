#pragma once

#include <QDateTime>
#include <QString>

// One line of a chat: a message or a notification.
class C_TChatLine
{
public:
    enum e_TChatType : int
    {
        MESSAGE = 0,
        INVITATION_RECEIVED = 1,
        INVITATION_SENT = 2,
        USER_ENTERED = 3,
        USER_LEFT = 4,
        DOCUMENT = 5,
        ASK_TO_ADD = 6,
    };

    // Zone of lines that belong to no particular zone of the room.
    static constexpr unsigned char kNoZone = 255;

    e_TChatType m_type = MESSAGE;
    unsigned long long m_uid = 0;
    QString m_msg;
    QDateTime m_time;
    unsigned char m_zone = kNoZone;
};
