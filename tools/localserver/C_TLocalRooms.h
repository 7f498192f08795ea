#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The accounts and rooms a local deployment serves, read from a rooms file
// (JSON) or taken from the built-in list, which the sample file
// "tools/localserver/rooms.json" repeats:
//
//   { "accounts": [ { "email": "ann@corvale.local", "password": "corvale",
//                     "nickname": "Ann", "id": "a1" }, ... ],
//     "rooms": [ { "name": "Salon", "code": "SALON1", "kind": "permanent",
//                  "owner": "ann@corvale.local", "package": "Sample",
//                  "secrecy": 0, "confidential": false }, ... ] }
//
// A password has at least 6 characters. An account's id is its user id in hexadecimal (not 0). A room's kind is
// "permanent" or "ordinary", as the backend's room records carry it (1, 0);
// its owner is one of the accounts; its package is a table package's key,
// which the catalogue may not hold. "secrecy" (a level from 0, none, to 3)
// and "confidential" (true or false) may be left out: they are then 0 and
// false, and the sample file names them only for a room that differs. The
// relay gives both to the participants in its session description.
// "duration" (whole seconds, from 1 to a day) may be left out too: with it,
// each session of the room ends for everybody once that time has passed since
// it was created, as a meeting's time runs out. "conf" (an object) may be
// left out as well: it is the room's backend configuration that every join
// answer carries, such as { "disable_webcams": 1 }. Addresses and
// join codes are unique whatever their letter case. Rooms are numbered from 1
// in their order.
class C_TLocalRooms
{
public:
    struct S_TAccount
    {
        QString email;
        QString password;
        QString nickname;
        unsigned long long user = 0; // also the account's key, in hexadecimal
        bool avatar = false;         // a room's user list gives its avatar's hash
    };
    enum class eKind
    {
        Ordinary = 0,
        Permanent = 1,
    };
    struct S_TRoom
    {
        QString id;
        QString name;
        QString code;    // the join code
        QString package; // the table package's key and name
        eKind kind = eKind::Permanent;
        int owner = 0; // index of the owning account
        unsigned char secrecy = 0;
        bool confidential = false;
        unsigned int duration = 0; // seconds of each session; 0: no end on time
        QJsonObject conf;          // the room's backend configuration, sent with each join
    };
    static constexpr unsigned char kMaxSecrecy = 3;
    // A day: the relay's timer counts milliseconds in an int.
    static constexpr int kMaxDurationSeconds = 86400;

    // The built-in accounts and rooms.
    static C_TLocalRooms BuiltIn();
    // False with a reason naming the entry at fault; the object is then left
    // as it was.
    bool Read(const QByteArray& json, QString* reason);
    bool ReadFile(const QString& path, QString* reason);

    const QList<S_TAccount>& Accounts() const { return m_accounts; }
    const QList<S_TRoom>& Rooms() const { return m_rooms; }

private:
    QList<S_TAccount> m_accounts;
    QList<S_TRoom> m_rooms;
};
