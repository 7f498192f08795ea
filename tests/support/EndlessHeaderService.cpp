/*
 * Runs a small HTTP server inside the thread's own event loop and answers by path, with one path
 * whose header never ends. Start launches the thread and waits for the port that run publishes;
 * from then on the sockets live on that thread, and callers see only atomics and a map behind a
 * mutex. Timers and buffers hang on their socket, so a client that leaves ends its own answer.
 */
#include "support/EndlessHeaderService.h"

#include "support/C_TLoopbackPeer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <QList>
#include <QMutexLocker>

#include <memory>

EndlessHeaderService::EndlessHeaderService(e_TMode mode)
    : m_mode(mode)
{
}

EndlessHeaderService::~EndlessHeaderService()
{
    // Ends exec, then waits for run to close its sockets, which still change the counters of this
    // object.
    quit();
    wait();
}

bool EndlessHeaderService::Start()
{
    start();
    // A failed listen ends the thread with the port still 0, so the wait stops early and the
    // second check reports false.
    return C_TLoopbackPeer::WaitUntil([this] { return m_port.load() != 0 || isFinished(); }, 15000)
           && m_port.load() != 0;
}

QString EndlessHeaderService::Url(const char* path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port.load()).arg(QLatin1String(path));
}

int EndlessHeaderService::Connections(const QByteArray& path) const
{
    QMutexLocker lock(&m_pathsMutex);
    return m_paths.value(path);
}

QByteArray EndlessHeaderService::SlowBody()
{
    QByteArray body;
    // Eight-digit counters, "00000000", "00000001" up to "00007679", fill the 61440 bytes, so a
    // lost or repeated piece shows up in a comparison.
    for (int i = 0; body.size() < kSlowBytes; ++i)
        body += QByteArray::number(i).rightJustified(8, '0');
    return body.left(kSlowBytes);
}

void EndlessHeaderService::run()
{
    // Created here rather than in the constructor, so that it belongs to this thread.
    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            Serve(socket);
    });
    if (!server.listen(QHostAddress::LocalHost, 0))
        return;
    m_port = server.serverPort();
    exec();
    // Aborting while the server still exists lets each disconnected slot lower m_open.
    for (QTcpSocket* socket : server.findChildren<QTcpSocket*>())
        socket->abort();
}

void EndlessHeaderService::Serve(QTcpSocket* socket)
{
    ++m_open;
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        --m_open;
        socket->deleteLater();
    });
    auto request = std::make_shared<QByteArray>();
    auto paths = std::make_shared<QList<QByteArray>>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, paths] {
        *request += socket->readAll();
        const int end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray line = request->left(request->indexOf("\r\n"));
        // Removes just this request, so a kept-alive connection can send another.
        request->remove(0, end + 4);
        const QByteArray path = line.split(' ').value(1);
        // Counts a path once per connection: a HEAD and then a GET for "/slow" on one connection
        // add 1.
        if (!paths->contains(path)) {
            paths->append(path);
            QMutexLocker lock(&m_pathsMutex);
            ++m_paths[path];
        }
        const bool head = line.startsWith("HEAD ");
        if (path == "/slow") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kSlowBytes) + "\r\n\r\n");
            if (head)
                return;
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
                // 60 ticks of 1024 bytes, 50 ms apart, take about three seconds.
                socket->write(SlowBody().mid(*sent, 1024));
                *sent += 1024;
                if (*sent >= kSlowBytes) {
                    timer->stop();
                    ++m_answered;
                }
            });
            timer->start(50);
            return;
        }
        // The spaces make the match exact, so "/endless2" gets the short answer.
        if (!line.contains(" /endless ")) {
            socket->write(head ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"
                               : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            if (!head)
                ++m_answered;
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\n");
        if (m_mode == e_TMode::Flood) {
            const QByteArray lines = QByteArray("X-Filler: more\r\n").repeated(4096);
            // Each block is 16 * 4096 = 65536 bytes. Refilling only when less than one block is
            // waiting keeps the buffer under two blocks, however slowly the client reads. The
            // write below sets the cycle going.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, lines] {
                if (socket->bytesToWrite() < lines.size())
                    socket->write(lines);
            });
            socket->write(lines);
        } else if (m_mode == e_TMode::Trickle) {
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("X-Filler: more\r\n"); });
            timer->start(50);
        }
    });
}
