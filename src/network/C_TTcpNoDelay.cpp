/*
 * Sets TCP_NODELAY through setsockopt on the descriptors C_TPeerSockets finds for the peer,
 * telling it for each whether that worked; elsewhere the result is 0.
 */
#include "network/C_TTcpNoDelay.h"

#include "network/C_TPeerSockets.h"

#include <QHostAddress>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

int C_TTcpNoDelay::ApplyToPeer(const QHostAddress& address, quint16 port)
{
#ifdef Q_OS_LINUX
    return C_TPeerSockets::Each(address, port, [](int fd) {
        const int on = 1;
        return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0;
    });
#else
    Q_UNUSED(address)
    Q_UNUSED(port)
    return 0;
#endif
}
