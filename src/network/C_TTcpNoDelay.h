#pragma once

#include <QtGlobal>

class QHostAddress;

// Turns Nagle's algorithm off on the process's own TCP connections to one
// peer. The web transport (QNetworkAccessManager) writes a request's headers
// and its body in two writes and leaves Nagle on: the body then waits for the
// server's acknowledgement of the headers, which the server delays (some 40
// ms on Linux) because it has nothing to answer yet. The transport offers no
// access to its sockets, so they are found among the process's descriptors by
// the peer they are connected to. Setting the option also sends at once what
// was held back. Linux only; elsewhere nothing is done.
class C_TTcpNoDelay
{
public:
    // The connected TCP sockets to address (any address when null) and port
    // that now send without delay, those that already did included.
    static int ApplyToPeer(const QHostAddress& address, quint16 port);
};
