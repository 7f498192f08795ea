#include "network/C_TPeerSockets.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#endif

#ifdef Q_OS_LINUX
namespace {

// Whether the descriptor is a TCP socket connected to address (any when null)
// and port.
bool ConnectedTo(int fd, const QHostAddress& address, quint16 port)
{
    int type = 0;
    socklen_t length = sizeof(type);
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    length = sizeof(peer);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    if (peer.ss_family != AF_INET && peer.ss_family != AF_INET6)
        return false;
    QHostAddress peerAddress;
    quint16 peerPort = 0;
    if (peer.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
        peerPort = ntohs(in->sin_port);
        peerAddress.setAddress(reinterpret_cast<const sockaddr*>(in));
    } else {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        peerPort = ntohs(in6->sin6_port);
        peerAddress.setAddress(reinterpret_cast<const sockaddr*>(in6));
    }
    return peerPort == port && (address.isNull() || peerAddress.isEqual(address, QHostAddress::TolerantConversion));
}

} // namespace
#endif

int C_TPeerSockets::Each(const QHostAddress& address, quint16 port, const std::function<bool(int)>& visit)
{
    int count = 0;
#ifdef Q_OS_LINUX
    DIR* descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr)
        return 0;
    const int own = dirfd(descriptors);
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        if (ConnectedTo(static_cast<int>(fd), address, port) && visit(static_cast<int>(fd)))
            ++count;
    }
    closedir(descriptors);
#else
    Q_UNUSED(address)
    Q_UNUSED(port)
    Q_UNUSED(visit)
#endif
    return count;
}

int C_TPeerSockets::ShutDown(const QHostAddress& address, quint16 port)
{
    if (address.isNull())
        return 0;
#ifdef Q_OS_LINUX
    // Only those still open both ways: one shut down before is not counted again.
    return Each(address, port, [](int fd) {
        tcp_info info{};
        socklen_t length = sizeof(info);
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
            || (info.tcpi_state != TCP_ESTABLISHED && info.tcpi_state != TCP_CLOSE_WAIT))
            return false;
        return shutdown(fd, SHUT_RDWR) == 0;
    });
#else
    return 0;
#endif
}

void C_TPeerSockets::ShutDown(const QUrl& url, const std::function<void(int)>& done)
{
    const auto port = static_cast<quint16>(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    const auto shut = [port, done](const QList<QHostAddress>& addresses) {
        int closed = 0;
        for (const QHostAddress& address : addresses)
            closed += ShutDown(address, port);
        done(closed);
    };
    const QHostAddress address(url.host());
    if (!address.isNull())
        return shut({address});
    QHostInfo::lookupHost(url.host(), [shut](const QHostInfo& info) { shut(info.addresses()); });
}
