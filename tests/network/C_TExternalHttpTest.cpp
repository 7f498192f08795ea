#include "network/C_TExternalHttp.h"
#include "network/C_THttp.h"
#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "support/CompressedBodies.h"
#include "support/EndlessHeaderService.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CORVALE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALE_ASAN 1
#endif
#endif
#ifndef CORVALE_ASAN
#define CORVALE_ASAN 0
#endif

namespace {

using Result = std::tuple<unsigned int, int, QString>;

// A script HTTP client whose answers are collected in order, beside a
// plain-HTTP loopback service.
class ExternalHttp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TExternalHttp::SetResultHook(
            [this](unsigned int id, int status, const QString& body) { m_results.emplace_back(id, status, body); });
        m_service = std::make_unique<C_TLoopbackBackend>(m_certificates);
        m_service->SetPlainHttp(true);
        ASSERT_TRUE(m_service->Start());
        m_client = std::make_unique<C_TExternalHttp>();
    }

    void TearDown() override
    {
        m_client.reset();
        m_service.reset();
        C_TExternalHttp::SetResultHook({});
    }

    QString Url(const QString& path) const { return QStringLiteral("http://%1%2").arg(m_service->Host(), path); }

    // Most answers come in milliseconds; a refused one of megabytes takes a
    // loaded machine under the sanitizers several seconds to read up to its
    // bound.
    bool WaitResults(std::size_t count)
    {
        return C_TLoopbackPeer::WaitUntil([&] { return m_results.size() >= count; }, 30000);
    }

    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TLoopbackBackend> m_service;
    std::unique_ptr<C_TExternalHttp> m_client;
    std::vector<Result> m_results;
};

TEST_F(ExternalHttp, SendsTheScriptsRequestAndPostsItsAnswer)
{
    C_TLoopbackBackend::S_TAnswer answer;
    answer.status = 201;
    answer.body = QByteArray("made\0hidden", 11);
    m_service->Script("POST", "/items", answer);

    const unsigned int id = m_client->Request(Url("/items?x=1"), "post", {"Accept", "X-Token"}, {"text/plain", "t1"},
                                              QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_EQ(id, 1u);
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(m_results.at(0), Result(1u, 201, "made"));

    const QList<C_TLoopbackBackend::S_TRequest> requests = m_service->Requests();
    ASSERT_EQ(requests.size(), 1);
    const C_TLoopbackBackend::S_TRequest& sent = requests.at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/items");
    EXPECT_EQ(sent.query, "x=1");
    // Latin-1 as sent: the euro sign has no Latin-1 form.
    EXPECT_EQ(sent.body, "caf\xe9 ?");
    EXPECT_EQ(sent.headers.value("accept"), "text/plain");
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    EXPECT_EQ(sent.headers.value("user-agent"), "ORBANIQUE__5.2");
    EXPECT_EQ(sent.headers.value("x-token"), "t1");
    // Only what the script asked for: no credential of the backend.
    EXPECT_FALSE(sent.headers.contains("authorization"));
    EXPECT_FALSE(sent.headers.contains("cookie"));
}

TEST_F(ExternalHttp, EveryVerbGoesOutAsItselfWithConsecutiveNumbers)
{
    struct Case
    {
        const char* verb;
        QByteArray method;
        QByteArray body;
    };
    const Case cases[] = {
        {"GET", "GET", ""},
        {"Put", "PUT", "data"},
        {"delete", "DELETE", ""},
    };
    unsigned int expected = 0;
    for (const Case& c : cases) {
        C_TLoopbackBackend::S_TAnswer answer;
        answer.body = c.method;
        m_service->Script(c.method, "/v", answer);
        EXPECT_EQ(m_client->Request(Url("/v"), c.verb, {}, {}, "data"), ++expected) << c.verb;
    }
    ASSERT_TRUE(WaitResults(3));
    const QList<C_TLoopbackBackend::S_TRequest> requests = m_service->Requests();
    ASSERT_EQ(requests.size(), 3);
    for (const Case& c : cases) {
        const auto sent = std::find_if(requests.begin(), requests.end(),
                                       [&](const C_TLoopbackBackend::S_TRequest& r) { return r.method == c.method; });
        ASSERT_NE(sent, requests.end()) << c.verb;
        EXPECT_EQ(sent->body, c.body) << c.verb;
    }
    // The answers may come in any order, each with its own number.
    for (const Result& result : m_results) {
        const unsigned int id = std::get<0>(result);
        ASSERT_TRUE(id >= 1 && id <= 3);
        EXPECT_EQ(std::get<2>(result), QString::fromLatin1(cases[id - 1].method));
    }
}

TEST_F(ExternalHttp, RefusedRequestsSendNothingAndTakeNoNumber)
{
    struct Case
    {
        const char* url;
        const char* verb;
        QStringList names;
        QStringList values;
        const char* line;
    };
    const QString url = Url("/v");
    const Case cases[] = {
        {"x", "PATCH", {}, {}, "Verb should be GET, POST, PUT or DELETE"},
        {"x", "HEAD", {}, {}, "Verb should be GET, POST, PUT or DELETE"},
        {"", "GET", {}, {}, "Bad param - url, verb empty or header not equals keys/value"},
        {"x", "", {}, {}, "Bad param"},
        {"x", "GET", {"A", "B"}, {"1"}, "Bad param"},
        {"x", "GET", {"X-Token"}, {"1\r\nX-Injected: yes"}, "Header names and values hold no line break"},
        {"x", "GET", {"X-Token"}, {"1\nX-Injected: yes"}, "Header names and values hold no line break"},
        {"x", "POST", {"X-Injected: yes\r\nX-Token"}, {"1"}, "Header names and values hold no line break"},
        {"x", "GET", {"X-Token"}, {QString::fromLatin1("1\0rest", 6)}, "Header names and values hold no line break"},
        // The address alone says where a request goes.
        {"x", "GET", {"Host"}, {"backend.corvale.local"}, "A script does not set the header Host"},
        {"x", "POST", {"X-Token", "host "}, {"1", "127.0.0.2"}, "A script does not set the header host"},
        {"x", "GET", {"X-Forwarded-Host"}, {"elsewhere"}, "A script does not set the header X-Forwarded-Host"},
        {"x", "PUT", {"Forwarded"}, {"host=elsewhere"}, "A script does not set the header Forwarded"},
        {"x", "GET", {"X-Original-URL"}, {"/admin"}, "A script does not set the header X-Original-URL"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        const QString target = QString::fromLatin1(c.url) == "x" ? url : QString();
        EXPECT_EQ(m_client->Request(target, c.verb, c.names, c.values, ""), 0u) << c.verb;
        EXPECT_TRUE(capture.Contains(c.line)) << c.verb << ": " << capture.Text().toStdString();
    }
    EXPECT_EQ(m_client->Request(url, "GET", {}, {}, ""), 1u);
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(m_service->RequestCount(), 1);
    EXPECT_EQ(m_results.size(), 1u);
}

TEST_F(ExternalHttp, AnAnswerPastTheBoundIsCutOffWhileItArrives)
{
    C_TLoopbackBackend::S_TAnswer huge;
    huge.generatedSize = 4 * C_TExternalHttp::kMaxAnswerBytes;
    m_service->Script("GET", "/huge", huge);
    C_TLoopbackBackend::S_TAnswer small;
    small.body = "fits";
    m_service->Script("GET", "/small", small);

    LogCapture capture;
    EXPECT_EQ(m_client->Request(Url("/huge"), "GET", {}, {}, ""), 1u);
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !m_results.empty(); }, 30000));
    // No status: the script cannot take it for an empty answer.
    EXPECT_EQ(m_results.at(0), Result(1u, 0, ""));
    EXPECT_TRUE(capture.Contains("answer refused: larger than 8388608 bytes")) << capture.Text().toStdString();

    // The client goes on answering.
    EXPECT_EQ(m_client->Request(Url("/small"), "GET", {}, {}, ""), 2u);
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(m_results.at(1), Result(2u, 200, "fits"));
    EXPECT_EQ(m_results.size(), 2u);
}

long long ExternalResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The window thread busy while a huge answer comes: the rest of it waits in
// the socket, not in memory. Answers under way together stay within their
// total: the service holds back the end of six answers of the largest size
// until the client has read all it takes of each, so that they overlap
// however slow the machine. As many as fit are held whole but for their ends,
// the ones past the total are refused as they arrive, and the others then
// end whole.
TEST_F(ExternalHttp, AnswersStayWithinTheirBoundsWhileTheWindowThreadIsBusy)
{
    C_TLoopbackBackend::S_TAnswer huge;
    huge.generatedSize = 1024LL * 1024 * 1024;
    m_service->Script("GET", "/huge", huge);
    constexpr qint64 kHeld = 64 * 1024;
    C_TLoopbackBackend::S_TAnswer large;
    large.generatedSize = C_TExternalHttp::kMaxAnswerBytes;
    large.heldBytes = kHeld;
    m_service->Script("GET", "/large", large);

    [[maybe_unused]] const long long before = ExternalResidentKiB();
    LogCapture capture;
    EXPECT_EQ(m_client->Request(Url("/huge"), "GET", {}, {}, ""), 1u);
    // The request goes out, then the window thread is busy for a while.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_service->RequestCount() == 1; }, 30000));
    QThread::msleep(1500);
    [[maybe_unused]] const long long busy = ExternalResidentKiB();
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(m_results.at(0), Result(1u, 0, ""));
#if !CORVALE_ASAN
    if (before > 0) {
        EXPECT_LT(busy - before, 48 * 1024) << "resident memory grew by " << (busy - before) << " KiB";
    }
#endif

    // The answers read up to their held ends are silent while the others
    // arrive: limits of ten minutes let a slow machine take its time.
    m_results.clear();
    m_client = std::make_unique<C_TExternalHttp>(600000, 600000);
    // Six: more than the total holds, all of them under way at once.
    const int together = 6;
    const qint64 readable = large.generatedSize - kHeld;
    const int fit = static_cast<int>(C_TExternalHttp::kMaxPendingBytes / readable);
    ASSERT_LT(fit, together);
    for (int i = 0; i < together; ++i)
        EXPECT_NE(m_client->Request(Url("/large"), "GET", {}, {}, ""), 0u);
    // None can end whole yet: every result is a refusal. Once each answer
    // still under way holds all it can, the client holds the most it ever
    // will.
    qint64 worst = 0;
    const auto heldWhole = [&] {
        worst = std::max(worst, m_client->PendingBytes());
        const qint64 underWay = together - static_cast<qint64>(m_results.size());
        return worst > C_TExternalHttp::kMaxPendingBytes || m_client->PendingBytes() == underWay * readable;
    };
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(heldWhole, 120000))
        << m_client->PendingBytes() << " bytes held, " << m_results.size() << " refused";
    EXPECT_LE(worst, C_TExternalHttp::kMaxPendingBytes);
    EXPECT_EQ(m_results.size(), static_cast<std::size_t>(together - fit));
    for (const Result& result : m_results)
        EXPECT_EQ(result, Result(std::get<0>(result), 0, ""));
    EXPECT_EQ(capture.Count("answer refused: the answers under way hold more than 33554432 bytes"), together - fit)
        << capture.Text().toStdString();

    // The ends come: the answers held end whole, with their status.
    m_service->ReleaseHeld();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            worst = std::max(worst, m_client->PendingBytes());
            return m_results.size() == static_cast<std::size_t>(together);
        },
        120000));
    EXPECT_LE(worst, C_TExternalHttp::kMaxPendingBytes);
    for (std::size_t i = together - fit; i < m_results.size(); ++i) {
        EXPECT_EQ(std::get<1>(m_results.at(i)), 200);
        EXPECT_EQ(std::get<2>(m_results.at(i)).size(), large.generatedSize);
    }
    EXPECT_EQ(m_client->PendingBytes(), 0);
}

using CompressedBodies::Compressed;
constexpr int kGzip = CompressedBodies::kGzipWindow;
constexpr int kZlib = CompressedBodies::kZlibWindow;
constexpr int kRawDeflate = CompressedBodies::kRawWindow;

// Answers in the codings a service may send: each reaches the script as the
// text it holds, or as no answer when it cannot be read whole.
TEST_F(ExternalHttp, CompressedAnswersReachTheScriptAsTheTextTheyHold)
{
    const QByteArray text = "{\"fits\": true}";
    const QByteArray gzip = Compressed(text, kGzip);
    struct Case
    {
        const char* name;
        QByteArray coding;
        QByteArray body;
        int status;
        QString result;
        const char* logged;
    };
    const Case cases[] = {
        {"gzip", "gzip", gzip, 200, text, nullptr},
        {"x-gzip", "X-GZIP", gzip, 200, text, nullptr},
        {"zlib", "deflate", Compressed(text, kZlib), 200, text, nullptr},
        {"raw", "deflate", Compressed(text, kRawDeflate), 200, text, nullptr},
        {"identity", "identity", text, 200, text, nullptr},
        {"large", "gzip", Compressed(QByteArray(C_TExternalHttp::kMaxAnswerBytes, 'z'), kGzip), 200,
         QString(C_TExternalHttp::kMaxAnswerBytes, QLatin1Char('z')), nullptr},
        {"brotli", "br", "\x1b\x0e\x00\xf8", 0, "", "answer refused: its body in the coding \"br\" cannot be read"},
        {"twice", "gzip, gzip", Compressed(gzip, kGzip), 0, "", "cannot be read"},
        {"broken", "gzip", gzip.left(10) + QByteArray(20, '\xff'), 0, "", "cannot be read"},
        {"unended", "gzip", gzip.left(gzip.size() - 6), 0, "", "answer cut short"},
    };
    unsigned int id = 0;
    for (const Case& c : cases) {
        C_TLoopbackBackend::S_TAnswer answer;
        answer.body = c.body;
        answer.contentEncoding = c.coding;
        m_service->Script("GET", QByteArray("/") + c.name, answer);
        LogCapture capture;
        EXPECT_EQ(m_client->Request(Url(QStringLiteral("/") + c.name), "GET", {}, {}, ""), ++id) << c.name;
        ASSERT_TRUE(WaitResults(id)) << c.name;
        EXPECT_EQ(m_results.back(), Result(id, c.status, c.result)) << c.name;
        if (c.logged != nullptr) {
            EXPECT_TRUE(capture.Contains(c.logged)) << c.name << ": " << capture.Text().toStdString();
        }
    }
    // The request named the codings read here; a script's own choice stands.
    EXPECT_EQ(m_service->Requests().at(0).headers.value("accept-encoding"), "gzip, deflate");
    EXPECT_EQ(m_client->Request(Url("/identity"), "GET", {"Accept-Encoding"}, {"identity"}, ""), ++id);
    ASSERT_TRUE(WaitResults(id));
    EXPECT_EQ(m_service->Requests().back().headers.value("accept-encoding"), "identity");
}

// Sets the process's peak resident size back to its size now; false where
// the system does not let it.
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

long long PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Small answers that inflate to a gigabyte, three at once: each is refused
// at the bound as it inflates, the memory it took is given back, and the
// client goes on answering.
TEST_F(ExternalHttp, ACompressedAnswerIsBoundedAsItInflates)
{
    const QByteArray codings[] = {"deflate", "gzip", "deflate"};
    const QByteArray bodies[] = {CompressedBodies::Zeros(1024, kZlib), CompressedBodies::Zeros(1024, kGzip),
                                 CompressedBodies::Zeros(1024, kRawDeflate)};
    for (int i = 0; i < 3; ++i) {
        C_TLoopbackBackend::S_TAnswer bomb;
        bomb.body = bodies[i];
        bomb.contentEncoding = codings[i];
        m_service->Script("GET", "/bomb" + QByteArray::number(i), bomb);
    }
    C_TLoopbackBackend::S_TAnswer small;
    small.body = Compressed("fits", kGzip);
    small.contentEncoding = "gzip";
    m_service->Script("GET", "/small", small);

    const long long before = ExternalResidentKiB();
    const bool peakReset = ResetPeak();
    LogCapture capture;
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(m_client->Request(Url(QStringLiteral("/bomb%1").arg(i)), "GET", {}, {}, ""), i + 1);
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_results.size() == 3u; }, 30000))
        << capture.Text().toStdString();
    for (const Result& result : m_results)
        EXPECT_EQ(result, Result(std::get<0>(result), 0, ""));
    EXPECT_EQ(capture.Count("answer refused: larger than 8388608 bytes"), 3) << capture.Text().toStdString();
    const long long peak = peakReset ? PeakResidentKiB() : ExternalResidentKiB();
    const long long after = ExternalResidentKiB();
    std::cout << "[ figures  ] three compressed gigabytes: resident " << before << " KiB, peak " << peak
              << " KiB, after " << after << " KiB" << std::endl;
#if !CORVALE_ASAN
    if (before > 0) {
        EXPECT_LT(peak - before, 96 * 1024) << "resident memory grew from " << before << " KiB to " << peak << " KiB";
        EXPECT_LT(after - before, 48 * 1024) << "resident memory kept: " << (after - before) << " KiB";
    }
#endif

    EXPECT_EQ(m_client->Request(Url("/small"), "GET", {}, {}, ""), 4u);
    ASSERT_TRUE(WaitResults(4));
    EXPECT_EQ(m_results.back(), Result(4u, 200, "fits"));
}

// A short body, a silent server and too many requests under way end as
// failures the script can tell from an answer.
TEST_F(ExternalHttp, CutSilentAndCountlessRequestsEndWithoutAnAnswer)
{
    C_TLoopbackBackend::S_TAnswer cut;
    cut.body = QByteArray(4000, 'x');
    cut.mode = C_TLoopbackBackend::eMode::CloseMidAnswer;
    m_service->Script("GET", "/cut", cut);
    C_TLoopbackBackend::S_TAnswer silent;
    silent.mode = C_TLoopbackBackend::eMode::Silent;
    m_service->Script("GET", "/silent", silent);

    LogCapture capture;
    EXPECT_EQ(m_client->Request(Url("/cut"), "GET", {}, {}, ""), 1u);
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(m_results.at(0), Result(1u, 0, ""));
    EXPECT_TRUE(capture.Contains("answer cut short")) << capture.Text().toStdString();

    m_client = std::make_unique<C_TExternalHttp>(400);
    QElapsedTimer clock;
    clock.start();
    std::vector<unsigned int> sent;
    for (std::size_t i = 0; i < C_TExternalHttp::kMaxPendingRequests; ++i)
        sent.push_back(m_client->Request(Url("/silent"), "GET", {}, {}, ""));
    EXPECT_TRUE(std::find(sent.cbegin(), sent.cend(), 0u) == sent.cend());
    EXPECT_EQ(m_client->Request(Url("/silent"), "GET", {}, {}, ""), 0u);
    EXPECT_TRUE(capture.Contains("requests are under way: refused")) << capture.Text().toStdString();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_results.size() == 1 + sent.size(); }, 15000));
    EXPECT_GE(clock.elapsed(), 400);
    for (std::size_t i = 1; i < m_results.size(); ++i)
        EXPECT_EQ(m_results.at(i), Result(sent.at(i - 1), 0, ""));
    EXPECT_TRUE(capture.Contains("no answer within 400 ms")) << capture.Text().toStdString();
    // Their places are free again.
    EXPECT_NE(m_client->Request(Url("/silent"), "GET", {}, {}, ""), 0u);
}

TEST_F(ExternalHttp, OnlyWebAddressesOfAHostAreSent)
{
    // A script must not read or write local files through its HTTP client.
    TempFolder folder;
    ASSERT_TRUE(folder.Write("secret.txt", "API_KEY = \"k\""));
    const QString file = folder.File("secret.txt");
    const QString made = folder.File("made.txt");
    struct Case
    {
        QString url;
        const char* verb;
    };
    const Case cases[] = {
        {"file://" + file, "GET"},
        {"file:" + file, "GET"},
        {"FILE://" + file, "GET"},
        {"file://" + made, "PUT"},
        {"file://" + made, "POST"},
        {"file://" + file, "DELETE"},
        {file, "GET"},
        {"qrc:/qt-project.org/qmime/freedesktop.org.xml", "GET"},
        {":/qt-project.org/qmime/freedesktop.org.xml", "GET"},
        {"data:text/plain,hello", "GET"},
        {"ftp://127.0.0.1/x", "GET"},
        {"http:///etc/passwd", "GET"},
        {"https:relative/path", "GET"},
        {"http://", "GET"},
    };
    // Each fails as an unreachable host does, after Request returned.
    unsigned int expected = 0;
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(m_client->Request(c.url, c.verb, {}, {}, "written"), ++expected) << c.url.toStdString();
        EXPECT_TRUE(capture.Contains("C_TExternalHttp::Request() Only http and https addresses of a host are sent"))
            << c.url.toStdString();
    }
    EXPECT_TRUE(m_results.empty());
    ASSERT_TRUE(WaitResults(expected));
    for (unsigned int i = 0; i < expected; ++i)
        EXPECT_EQ(m_results.at(i), Result(i + 1, 0, ""));
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(m_service->RequestCount(), 0);

    // Upper-case schemes are the same web address.
    const unsigned int id = m_client->Request(Url("/missing").replace("http:", "HTTP:"), "GET", {}, {}, "");
    EXPECT_EQ(id, expected + 1);
    ASSERT_TRUE(WaitResults(expected + 1));
    EXPECT_EQ(m_results.back(), Result(id, 404, "{\"error\":\"unknown path\"}"));
}

TEST_F(ExternalHttp, FailuresKeepTheirNumberAndStatus)
{
    // An HTTP error is an answer like any other.
    EXPECT_EQ(m_client->Request(Url("/missing"), "GET", {}, {}, ""), 1u);
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(m_results.at(0), Result(1u, 404, "{\"error\":\"unknown path\"}"));

    // Nobody listens: no status.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    LogCapture capture;
    EXPECT_EQ(m_client->Request(QStringLiteral("http://127.0.0.1:%1/").arg(port), "GET", {}, {}, ""), 2u);
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(m_results.at(1), Result(2u, 0, ""));
    EXPECT_TRUE(capture.Contains("C_TExternalHttp::End() http://127.0.0.1")) << capture.Text().toStdString();
}

TEST_F(ExternalHttp, AnUntrustedCertificateIsRefused)
{
    TempFolder folder;
    QString reason;
    if (!m_certificates.Make(folder.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    C_TLoopbackBackend tls(m_certificates);
    ASSERT_TRUE(tls.Start());
    const unsigned int id =
        m_client->Request(QStringLiteral("https://%1/assets/ping.txt").arg(tls.Host()), "GET", {}, {}, "");
    ASSERT_EQ(id, 1u);
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(m_results.at(0), Result(id, 0, ""));
    EXPECT_EQ(m_results.at(1), Result(0u, 0, ""));
    EXPECT_EQ(tls.RequestCount(), 0);

    // Once its authority is trusted, the same service answers over TLS.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    const auto restore = qScopeGuard([&before] { QSslConfiguration::setDefaultConfiguration(before); });
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(m_certificates.m_authority);
    QSslConfiguration::setDefaultConfiguration(trusting);
    C_TLoopbackBackend::S_TAnswer answer;
    answer.body = "over tls";
    tls.Script("POST", "/secure", answer);
    const unsigned int trusted =
        m_client->Request(QStringLiteral("https://%1/secure").arg(tls.Host()), "POST", {}, {}, "sent");
    ASSERT_TRUE(WaitResults(3));
    EXPECT_EQ(m_results.at(2), Result(trusted, 200, "over tls"));
    ASSERT_EQ(tls.RequestCount(), 1);
    EXPECT_EQ(tls.Requests().at(0).body, "sent");
}

} // namespace

// A request whose answer never ends its header ends and closes its
// connection, whether the header floods in (refused at its bound), trickles
// or goes quiet (ended at its stall time): the requests after it to the same
// host are answered.
TEST_F(ExternalHttp, ARequestThatEndsClosesItsConnection)
{
    using Mode = EndlessHeaderService::e_TMode;
    for (const auto& [mode, name] : {std::pair{Mode::Flood, "header lines as fast as they are taken"},
                                     std::pair{Mode::Trickle, "a header line every 50 ms"},
                                     std::pair{Mode::Quiet, "nothing after the status line"}}) {
        SCOPED_TRACE(name);
        EndlessHeaderService service(mode);
        ASSERT_TRUE(service.Start());
        m_results.clear();
        m_client = std::make_unique<C_TExternalHttp>(C_TExternalHttp::kTimeLimitMs, 3000);
        constexpr std::size_t kEndless = 6;
        for (std::size_t i = 0; i < kEndless; ++i)
            ASSERT_NE(m_client->Request(service.Url("/endless"), "GET", {}, {}, ""), 0u);
        ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_results.size() == kEndless; }, 60000));
        for (const Result& result : m_results)
            EXPECT_EQ(std::get<1>(result), 0);
        EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return service.Open() == 0; }, 30000))
            << service.Open() << " connections still open";

        m_results.clear();
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(m_client->Request(service.Url("/small"), "GET", {}, {}, ""), 0u);
        EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return m_results.size() == 3; }, 30000));
        EXPECT_EQ(service.Answered(), 3);
        for (const Result& result : m_results)
            EXPECT_EQ(result, Result(std::get<0>(result), 200, "ok"));
    }
}

// While one answer's header floods in without end and another's trickles
// on, small requests to the flooding host and to another are answered as
// soon as their service answers: each request holds only its own
// connection. The flood is refused at the header's bound; the trickle is
// still under way, bounded by its own stall time.
TEST_F(ExternalHttp, AFloodingAnswerHoldsOnlyItsOwnRequest)
{
    using Mode = EndlessHeaderService::e_TMode;
    EndlessHeaderService flood(Mode::Flood);
    ASSERT_TRUE(flood.Start());
    EndlessHeaderService trickle(Mode::Trickle);
    ASSERT_TRUE(trickle.Start());
    C_TLoopbackBackend::S_TAnswer small;
    small.body = "fits";
    m_service->Script("GET", "/small", small);

    LogCapture capture;
    const unsigned int flooding = m_client->Request(flood.Url("/endless"), "GET", {}, {}, "");
    const unsigned int trickling = m_client->Request(trickle.Url("/endless"), "GET", {}, {}, "");
    ASSERT_NE(flooding, 0u);
    ASSERT_NE(trickling, 0u);
    // Both answers have begun.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return flood.Connections("/endless") == 1; }, 15000));
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return trickle.Connections("/endless") == 1; }, 15000));

    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<unsigned int, Result>> quiet;
    for (int i = 0; i < 2; ++i) {
        const unsigned int other = m_client->Request(Url("/small"), "GET", {}, {}, "");
        quiet.emplace_back(other, Result(other, 200, "fits"));
        const unsigned int same = m_client->Request(flood.Url("/small"), "GET", {}, {}, "");
        quiet.emplace_back(same, Result(same, 200, "ok"));
    }
    const auto answered = [&](unsigned int id) {
        return std::find_if(m_results.cbegin(), m_results.cend(),
                            [id](const Result& result) { return std::get<0>(result) == id; });
    };
    const auto quietAnswered = [&] {
        return std::all_of(quiet.cbegin(), quiet.cend(),
                           [&](const auto& request) { return answered(request.first) != m_results.cend(); });
    };
    // Far below the stall time: a quiet request waiting behind the flood
    // would end only there, without a status.
    const bool inTime = C_TLoopbackPeer::WaitUntil(quietAnswered, 10000);
    const qint64 took = clock.elapsed();
    std::cout << "[ figures  ] four quiet requests beside a flooding header: answered in " << took << " ms"
              << std::endl;
    ASSERT_TRUE(inTime) << m_results.size() << " answers after " << took << " ms";
    for (const auto& [id, expected] : quiet)
        EXPECT_EQ(*answered(id), expected);
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return answered(flooding) != m_results.cend(); }, 15000));
    if (answered(flooding) != m_results.cend()) {
        EXPECT_EQ(*answered(flooding), Result(flooding, 0, ""));
    }
    EXPECT_TRUE(capture.Contains("/endless answer refused: its header passes 65536 bytes"))
        << capture.Text().toStdString();
    EXPECT_EQ(answered(trickling), m_results.cend());
    EXPECT_EQ(trickle.Open(), 1);
}

// A script's request on the backend's host and port whose header floods in
// ends through its own connection only: the backend transport's download
// from there, under way meanwhile, arrives whole over the one connection it
// made.
TEST_F(ExternalHttp, AFloodEndsNoConnectionButItsOwn)
{
    EndlessHeaderService service(EndlessHeaderService::e_TMode::Flood);
    ASSERT_TRUE(service.Start());
    // A short stall time: a flood this client read without a bound would end
    // there while the download goes on.
    m_client = std::make_unique<C_TExternalHttp>(C_TExternalHttp::kTimeLimitMs, 1000);
    C_THttp backend;
    TempFolder files;
    LogCapture capture;
    const unsigned int flooding = m_client->Request(service.Url("/endless"), "GET", {}, {}, "");
    ASSERT_NE(flooding, 0u);
    const QString target = files.File("slow");
    EXPECT_EQ(backend.DownloadFile(service.Url("/slow"), target, false, 30000, false), 0);
    QFile downloaded(target);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_TRUE(downloaded.readAll() == EndlessHeaderService::SlowBody());
    EXPECT_EQ(service.Connections("/slow"), 1);
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !m_results.empty(); }, 15000));
    EXPECT_EQ(m_results.front(), Result(flooding, 0, ""));
    EXPECT_FALSE(capture.Contains("connection(s) closed")) << capture.Text().toStdString();
}

// Through the application's proxy: a plain request goes whole to a web
// proxy with the proxy's credentials, and through a SOCKS5 proxy's tunnel;
// with wrong credentials nothing reaches the service.
TEST_F(ExternalHttp, RequestsGoThroughTheApplicationsProxy)
{
    const QString host = LoopbackHostName();
    if (host.isEmpty())
        GTEST_SKIP() << "the machine's name does not resolve to a loopback address";
    C_TLoopbackBackend::S_TAnswer small;
    small.body = "fits";
    m_service->Script("GET", "/small", small);
    const QString url = QStringLiteral("http://%1:%2/small").arg(host, m_service->Host().section(QLatin1Char(':'), 1));
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    const auto restore = qScopeGuard([&before] { QNetworkProxy::setApplicationProxy(before); });
    TempFolder folder;
    const struct
    {
        C_TProxyProcess::eKind kind;
        QNetworkProxy::ProxyType type;
        const char* name;
    } proxies[] = {{C_TProxyProcess::eKind::Http, QNetworkProxy::HttpProxy, "web proxy"},
                   {C_TProxyProcess::eKind::Socks5, QNetworkProxy::Socks5Proxy, "SOCKS5 proxy"}};
    for (const auto& row : proxies) {
        SCOPED_TRACE(row.name);
        C_TProxyProcess proxy;
        QString reason;
        if (!proxy.Start(row.kind, folder.Path(), QStringLiteral("ann"), QStringLiteral("s3cr3t"), &reason))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        for (const bool right : {true, false}) {
            QNetworkProxy::setApplicationProxy(QNetworkProxy(row.type, QStringLiteral("127.0.0.1"), proxy.Port(),
                                                             QStringLiteral("ann"),
                                                             right ? QStringLiteral("s3cr3t") : QStringLiteral("x")));
            const int sent = m_service->RequestCount();
            m_results.clear();
            const unsigned int id = m_client->Request(url, "GET", {}, {}, "");
            ASSERT_TRUE(WaitResults(1));
            if (right) {
                EXPECT_EQ(m_results.at(0), Result(id, 200, "fits"));
                EXPECT_EQ(m_service->RequestCount(), sent + 1);
            } else {
                EXPECT_NE(std::get<1>(m_results.at(0)), 200);
                EXPECT_EQ(m_service->RequestCount(), sent);
            }
        }
    }
}
