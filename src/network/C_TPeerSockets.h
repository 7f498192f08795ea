#pragma once

#include <QtGlobal>

#include <functional>

class QHostAddress;
class QUrl;

// The process's own connected TCP sockets to one peer, found among its
// descriptors by the address they are connected to: the web transport
// (QNetworkAccessManager) offers no access to the sockets it holds. Linux
// only; elsewhere none is found.
class C_TPeerSockets
{
public:
    // Calls visit with each connected TCP socket's descriptor to address (any
    // address when null) and port; answers how many visits answered true.
    static int Each(const QHostAddress& address, quint16 port, const std::function<bool(int)>& visit);

    // Ends both directions of every connection to address and port (a null
    // address names none): whoever reads one finds it closed, or reset once
    // the peer sends more. Answers how many were ended.
    static int ShutDown(const QHostAddress& address, quint16 port);
    // ShutDown of every address of the web address's host (looked up when
    // it is a name), at its port; done gets how many were ended, on the
    // calling thread (later when the host is a name: the thread must run
    // its events).
    static void ShutDown(const QUrl& url, const std::function<void(int)>& done);
};
