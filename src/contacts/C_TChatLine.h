#pragma once

#include <QDateTime>
#include <QString>

struct cJSON;

// One line of a chat: a message or a notification. History files and the
// room's "chat.txt" hold lines as JSON objects whose members are all strings:
// "time" (local, "yyyy.MM.dd hh:mm:ss"), "zone", "msg", "uid" and "type"
// (the numbers in lower-case hexadecimal).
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
        // A message that could not be written to its history file; the
        // text names that file. Shown in the chat, never saved.
        NOT_KEPT = 7,
    };

    // Zone of lines that belong to no particular zone of the room.
    static constexpr unsigned char kNoZone = 255;

    // A new cJSON object, the caller's.
    cJSON* Serialize() const;
    // False when the item is not an object. Members that are missing or not
    // strings leave their field as it was, but a missing "type" reads as a
    // message.
    bool Deserialize(const cJSON* item);

    e_TChatType m_type = MESSAGE;
    unsigned long long m_uid = 0;
    QString m_msg;
    QDateTime m_time;
    unsigned char m_zone = kNoZone;
};
