#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One user listed in a room of the directory; the hashes name the pictures
// the backend holds now, so a cache holding the same hash needs no download.
struct s_TRoomUser
{
    QString m_userKey; // the user id in hexadecimal
    QString m_nickname;
    QString m_webcamSha;
    QString m_avatarSha;
    QString m_avatarFile; // the cached avatar, empty when none
};

// One room as the backend describes it; the rights and flags describe the
// signed-in user's relation to the room. A plain record copied by value.
struct S_TRooms
{
    QString m_id;
    QString m_name;
    int m_kind = 0; // e_RoomKind: 0 ordinary, 1 permanent; other values pass through
    bool m_needPassword = false;
    QString m_description;
    QString m_description2;
    QString m_description3;
    QString m_url;
    QString m_email;
    QString m_phone;
    QString m_logoSha;
    QString m_pdfLogoSha;
    QString m_posx;
    QString m_posy;
    QString m_posz;
    QString m_city;
    QString m_country;
    QString m_language;
    QString m_meetingCode;
    QString m_packageKey;
    QStringList m_tags;
    QStringList m_catalogs;
    bool m_active = false;
    QString m_sessionId;
    QString m_sessionPackage; // the room's package when the session names none
    int m_userCount = 0;
    QList<s_TRoomUser> m_sessionUsers;
    bool m_opener = false;
    bool m_enterer = false;
    bool m_owner = false;
    bool m_admin = false;
    bool m_linkCreator = false;
    bool m_animator = false;
};
