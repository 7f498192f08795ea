#pragma once

#include <QList>
#include <QString>

// The kind of a room as the backend sends it; a permanent room keeps its
// content between sessions. Other values pass through unchanged.
enum e_RoomKind : int
{
    ROOM_KIND_ORDINARY = 0,
    ROOM_KIND_PERMANENT = 1,
};

// One room-server kind of a session: where it lives and the ports to try, in order.
struct s_TServerEntry
{
    QString address; // dotted IPv4 address or host name, as the backend sends it
    QList<unsigned short> ports;
};

// The addresses of one session's servers, copied whole by the join sequences
// and the contact-server link. A plain record copied by value.
struct s_TSessionServers
{
    s_TServerEntry logical;
    s_TServerEntry audio;
    s_TServerEntry video;
    s_TServerEntry application;
    s_TServerEntry file;
    s_TServerEntry contact;
    QString ownerId;
    QString ownerNickname; // meeting answers only
};
