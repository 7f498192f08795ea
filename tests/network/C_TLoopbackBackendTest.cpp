#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The local deployment's backend holds out against clients that send lengths
// it cannot honour, headers without end, or nothing at all: each is refused
// or closed within a bound, and the others are served meanwhile.
namespace {

const QByteArray Ping = "GET /assets/ping.txt HTTP/1.1\r\nHost: x\r\n\r\n";

// Sends the bytes and reads until the server closes or the bound passes.
QByteArray Exchange(unsigned short port, const QByteArray& bytes, int timeoutMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return "<no connection>";
    socket.write(bytes);
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    while (timer.elapsed() < timeoutMs && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(50);
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

class LoopbackBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = std::make_unique<C_TLoopbackBackend>(m_certificates);
        m_backend->SetPlainHttp(true);
    }
    void Start() { ASSERT_TRUE(m_backend->Start()); }
    // A ping answered within the bound.
    bool Pong(int timeoutMs = 2000) const { return Exchange(m_backend->Port(), Ping, timeoutMs).endsWith("pong\n"); }

    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TLoopbackBackend> m_backend;
};

TEST_F(LoopbackBackendTest, LengthsThatAreNoCountAreRefusedAndTheServerGoesOn)
{
    Start();
    const struct
    {
        const char* name;
        QByteArray request;
        QByteArray status;
    } rows[] = {
        {"negative", "GET /assets/ping.txt HTTP/1.1\r\nContent-Length: -100\r\n\r\nabcdef", "HTTP/1.1 400"},
        {"signed", "POST /api/x HTTP/1.1\r\nContent-Length: +2\r\n\r\nab", "HTTP/1.1 400"},
        {"exponent", "POST /api/x HTTP/1.1\r\nContent-Length: 1e3\r\n\r\nab", "HTTP/1.1 400"},
        {"hexadecimal", "POST /api/x HTTP/1.1\r\nContent-Length: 0x10\r\n\r\nab", "HTTP/1.1 400"},
        {"words", "POST /api/x HTTP/1.1\r\nContent-Length: two\r\n\r\nab", "HTTP/1.1 400"},
        {"empty", "POST /api/x HTTP/1.1\r\nContent-Length:\r\n\r\nab", "HTTP/1.1 400"},
        {"past the bound", "POST /api/x HTTP/1.1\r\nContent-Length: 99999999999999\r\n\r\nab", "HTTP/1.1 400"},
        {"overflowing", "POST /api/x HTTP/1.1\r\nContent-Length: 18446744073709551617\r\n\r\n", "HTTP/1.1 400"},
        {"POST without", "POST /api/x HTTP/1.1\r\nHost: x\r\n\r\nab", "HTTP/1.1 400"},
        {"PUT without", "PUT /api/x HTTP/1.1\r\nHost: x\r\n\r\nab", "HTTP/1.1 400"},
        // Lengths that are fine go on being answered.
        {"GET without", Ping, "HTTP/1.1 200"},
        {"POST with", "POST /assets/ping.txt HTTP/1.1\r\nContent-Length: 2\r\n\r\nab", "HTTP/1.1 200"},
        {"leading zeros", "POST /assets/ping.txt HTTP/1.1\r\nContent-Length: 002\r\n\r\nab", "HTTP/1.1 200"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(Exchange(m_backend->Port(), row.request).startsWith(row.status));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_TRUE(Pong());
    }
    EXPECT_EQ(m_backend->RefusedCount(), 10);
    // A refused request reaches neither the record nor the answers.
    for (const C_TLoopbackBackend::S_TRequest& request : m_backend->Requests())
        EXPECT_EQ(request.path, "/assets/ping.txt");
}

// 8 MiB of header lines with no end: the sender gets 431 once it passes the
// bound and sign-ins from others are answered all along.
TEST_F(LoopbackBackendTest, EndlessHeaderIsRefusedWithoutHoldingOthersBack)
{
    Start();
    const unsigned short port = m_backend->Port();
    std::atomic<bool> flooding{true};
    std::atomic<qint64> sent{0};
    std::thread flood([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(3000)) {
            socket.write("GET /assets/ping.txt HTTP/1.1\r\n");
            const QByteArray line = "X-Pad: " + QByteArray(1015, 'a') + "\r\n";
            for (int i = 0; i < 8 * 1024 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
                socket.write(line);
                if (socket.bytesToWrite() > 256 * 1024 && !socket.waitForBytesWritten(3000))
                    break;
                sent += line.size();
            }
            socket.waitForBytesWritten(3000);
        }
        flooding = false;
    });
    QElapsedTimer timer;
    timer.start();
    int answered = 0;
    while (flooding && timer.elapsed() < 20000) {
        QElapsedTimer one;
        one.start();
        EXPECT_TRUE(Pong());
        EXPECT_LT(one.elapsed(), 1500);
        ++answered;
    }
    flood.join();
    EXPECT_GE(answered, 1);
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_backend->RefusedCount() == 1; }, 3000));
    EXPECT_TRUE(Pong());
}

// Silent connections are closed, a request that never ends is refused, and
// past the connection bound the quietest connection makes room.
TEST_F(LoopbackBackendTest, SilentAndSlowConnectionsAreClosed)
{
    m_backend->SetConnectionLimits(400, 400, 32);
    Start();
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 100; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, m_backend->Port());
        ASSERT_TRUE(silent.back()->waitForConnected(3000));
    }
    // Above the bound the oldest silent ones went first: a new one is served.
    EXPECT_TRUE(Pong());
    EXPECT_LE(m_backend->OpenConnections(), 32);

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(
        Exchange(m_backend->Port(), "GET /assets/ping.txt HTTP/1.1\r\nX-Never: ends", 3000).startsWith("HTTP/1.1 408"));
    EXPECT_LT(timer.elapsed(), 2000);

    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_backend->OpenConnections() == 0; }, 3000));
    for (const auto& socket : silent) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForDisconnected(1000);
        EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
    }
    EXPECT_TRUE(Pong());
}

// Kept alive, a connection carries one request after another, each answered
// after the one before it however late that one comes, until a request asks
// to close; between requests the silence bound still closes it.
TEST_F(LoopbackBackendTest, AKeptAliveConnectionAnswersItsRequestsInTurn)
{
    m_backend->SetKeepAlive(true);
    m_backend->SetConnectionLimits(400, 400, 32);
    m_backend->Script("GET", "/slow", {200, "slow\n", 300});
    Start();

    const QByteArray last = "GET /assets/ping.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    QElapsedTimer exchange;
    exchange.start();
    const QByteArray answers = Exchange(m_backend->Port(), "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n" + Ping + last, 5000);
    const int slow = answers.indexOf("Connection: keep-alive\r\n\r\nslow\n");
    const int pong = answers.indexOf("Connection: keep-alive\r\n\r\npong\n");
    ASSERT_GE(slow, 0) << answers.constData();
    EXPECT_GT(pong, slow) << answers.constData();
    // Closed by the server after the third: the exchange ended before its bound.
    EXPECT_TRUE(answers.endsWith("Connection: close\r\n\r\npong\n")) << answers.constData();
    EXPECT_LT(exchange.elapsed(), 4000);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_backend->Port());
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(Ping);
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (!answer.endsWith("pong\n") && timer.elapsed() < 3000) {
        socket.waitForReadyRead(50);
        answer += socket.readAll();
    }
    EXPECT_TRUE(answer.endsWith("pong\n")) << answer.constData();
    EXPECT_TRUE(answer.contains("Connection: keep-alive")) << answer.constData();
    EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
}

} // namespace

namespace {

// Over TLS as the deployment serves: a client that never starts its
// handshake, or stops after it, holds no place either.
// A header whose end lies within the bound is read whatever pieces it
// arrives in: one that ends on the bound's last byte was refused when a
// piece stopped inside its closing blank line.
TEST(LoopbackBackendRequestTest, AHeaderEndingAtTheBoundIsTakenInAnyPieces)
{
    const int bound = C_TLoopbackBackend::MaxHeaderBytes;
    QByteArray request = "GET /assets/ping.txt HTTP/1.1\r\nX-Fill: ";
    request += QByteArray(bound - request.size(), 'a');
    request += "\r\n\r\n";
    ASSERT_EQ(request.indexOf("\r\n\r\n"), bound);
    for (const int first : {bound, bound + 1, bound + 2, bound + 3, static_cast<int>(request.size())}) {
        SCOPED_TRACE(first);
        QByteArray buffer = request.left(first);
        int scanned = 0;
        C_TLoopbackBackend::S_TRequest taken;
        auto outcome = C_TLoopbackBackend::TakeRequest(buffer, scanned, taken, 1024);
        if (outcome == C_TLoopbackBackend::eTake::Incomplete) {
            buffer += request.mid(first);
            outcome = C_TLoopbackBackend::TakeRequest(buffer, scanned, taken, 1024);
        }
        EXPECT_EQ(outcome, C_TLoopbackBackend::eTake::Request);
        EXPECT_EQ(taken.path, "/assets/ping.txt");
        EXPECT_TRUE(buffer.isEmpty());
    }
    // One byte more and no piece makes it acceptable.
    QByteArray longer = request;
    longer.insert(40, 'a');
    for (const int first : {bound + 1, bound + 4, static_cast<int>(longer.size())}) {
        SCOPED_TRACE(first);
        QByteArray buffer = longer.left(first);
        int scanned = 0;
        C_TLoopbackBackend::S_TRequest taken;
        auto outcome = C_TLoopbackBackend::TakeRequest(buffer, scanned, taken, 1024);
        if (outcome == C_TLoopbackBackend::eTake::Incomplete) {
            buffer += longer.mid(first);
            outcome = C_TLoopbackBackend::TakeRequest(buffer, scanned, taken, 1024);
        }
        EXPECT_EQ(outcome, C_TLoopbackBackend::eTake::TooLarge);
    }
}

TEST(LoopbackBackendTlsTest, SilentTlsConnectionsAreClosed)
{
    TempFolder folder;
    C_TTestCertificates certificates;
    QString reason;
    if (!certificates.Make(folder.Path(), &reason))
        GTEST_SKIP() << reason.toStdString();
    C_TLoopbackBackend backend(certificates);
    backend.SetConnectionLimits(300, 300, 64);
    ASSERT_TRUE(backend.Start());

    QTcpSocket noHello;
    noHello.connectToHost(QHostAddress::LocalHost, backend.Port());
    ASSERT_TRUE(noHello.waitForConnected(3000));

    QSslSocket quiet;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({certificates.m_authority});
    quiet.setSslConfiguration(tls);
    quiet.connectToHostEncrypted(QStringLiteral("127.0.0.1"), backend.Port());
    ASSERT_TRUE(quiet.waitForEncrypted(3000)) << quiet.errorString().toStdString();

    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return backend.OpenConnections() == 0; }, 3000));
    for (QAbstractSocket* socket : {static_cast<QAbstractSocket*>(&noHello), static_cast<QAbstractSocket*>(&quiet)}) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForDisconnected(1000);
        EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
    }
}

} // namespace
