#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "network/BackendFixture.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "support/EndlessHeaderService.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TConstants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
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

using Mode = C_TLoopbackBackend::eMode;

long long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class HttpTest : public BackendPeersFixture
{
protected:
    void SetUp() override
    {
        BackendPeersFixture::SetUp();
        if (IsSkipped())
            return;
        m_http = std::make_unique<C_THttp>();
    }
    void TearDown() override
    {
        m_http.reset();
        BackendPeersFixture::TearDown();
    }

    std::unique_ptr<C_TRestResult> Exec(C_TRestRequest& request, bool asynchronous = false, int timeoutMs = 5000,
                                        bool binary = false)
    {
        return std::unique_ptr<C_TRestResult>(m_http->ExecRequest(request, asynchronous, timeoutMs, binary));
    }
    // A POST to the first peer.
    std::unique_ptr<C_TRestRequest> Post(const QString& api, const QByteArray& body = "{\"k\":\"v\"}")
    {
        auto request = std::make_unique<C_TRestRequest>(C_TRestRequest::Post, api, body, true);
        request->SetHost(m_first->Host());
        return request;
    }
    QString Url(const C_TLoopbackBackend& peer, const QString& path) const
    {
        return QStringLiteral("https://") + peer.Host() + path;
    }

    std::unique_ptr<C_THttp> m_http;
    TempFolder m_files;
};

TEST_F(HttpTest, RestRequestsCarryExactlyTheFiveGenericHeaders)
{
    m_first->Script("POST", "/api/rooms/get", Answer(200, "{\"rooms\":[]}"));
    auto request = Post(QStringLiteral("rooms/get"));
    const auto result = Exec(*request);
    EXPECT_EQ(result->GetResultCode(), 0);
    ASSERT_NE(result->GetJSONResult(), nullptr);
    ASSERT_EQ(m_first->RequestCount(), 1);
    const C_TLoopbackBackend::S_TRequest seen = m_first->Requests().first();
    EXPECT_EQ(seen.method, QByteArray("POST"));
    EXPECT_EQ(seen.body, QByteArray("{\"k\":\"v\"}"));
    EXPECT_EQ(seen.headers.value("authorization"),
              "Basic " + QByteArray(C_TConstants::kBackendBasicAccount).toBase64());
    EXPECT_EQ(seen.headers.value("user-agent"), QByteArray("ORBANIQUE__5.2"));
    EXPECT_EQ(seen.headers.value("accept"), QByteArray("application/json"));
    EXPECT_EQ(seen.headers.value("content-type"), QByteArray("application/json"));
    EXPECT_EQ(seen.headers.value("x-forwarded-for"), QByteArray("5.5.5.5"));

    // The account is a setting: transports made afterwards send the new one.
    C_THttp::SetBasicAccount(QStringLiteral("other:secret-pw1"));
    C_THttp renewed;
    C_THttp::SetBasicAccount(QString::fromLatin1(C_TConstants::kBackendBasicAccount));
    EXPECT_EQ(renewed.GetGenericHeaders().value("Authorization"), "Basic " + QByteArray("other:secret-pw1").toBase64());
}

TEST_F(HttpTest, NoNetworkOrUnpluggedAnswersAtOnceWithoutSending)
{
    LogCapture log;
    m_checker->ErrorHappen_DoReCheck();
    auto request = Post(QStringLiteral("logs"));
    EXPECT_EQ(Exec(*request)->GetResultCode(), 2);
    m_core->SetBOUnplugged(true);
    EXPECT_EQ(Exec(*request)->GetResultCode(), 2); // no network comes first
    m_checker->ResetOK();
    const auto unplugged = Exec(*request);
    EXPECT_EQ(unplugged->GetResultCode(), 0);
    EXPECT_EQ(unplugged->GetJSONResult(), nullptr);
    EXPECT_EQ(m_http->DownloadFile(Url(*m_first, "/f"), m_files.File("f"), false, 1000, false), 0);
    EXPECT_FALSE(QFile::exists(m_files.File("f")));
    m_core->SetBOUnplugged(false);
    EXPECT_FALSE(log.Contains(QStringLiteral("C_THttp::ExecRequest()")));
    // A request that is sent afterwards is the first the peer sees.
    m_first->Script("POST", "/api/logs", Answer(200, "{}"));
    EXPECT_EQ(Exec(*request)->GetResultCode(), 0);
    EXPECT_EQ(m_first->RequestCount(), 1);
}

// The server answers after 20 s: a call that waited for it would take them
// all, which no load on the machine comes near.
TEST_F(HttpTest, AnAsynchronousCallSucceedsAtOnceWhateverTheServerSays)
{
    m_first->Script("POST", "/api/logs", Answer(500, "{\"error\":1}", Mode::Answer, 20000));
    auto request = Post(QStringLiteral("logs"));
    QElapsedTimer clock;
    clock.start();
    const auto result = Exec(*request, true);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(result->GetResultCode(), 0);
    EXPECT_EQ(result->GetJSONResult(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return m_first->RequestCount() == 1; }));
}

// Nobody waits for an asynchronous call's answer: a silent server does not
// keep its reply for ever.
TEST_F(HttpTest, AnAsynchronousCallToASilentServerEndsWithinItsTimeOut)
{
    m_first->Script("POST", "/api/logs", Answer(200, "{}", Mode::Silent));
    auto request = Post(QStringLiteral("logs"));
    Exec(*request, true, 300);
    EXPECT_TRUE(WaitUntil([&] { return m_first->RequestCount() == 1; }));
    EXPECT_FALSE(m_http->findChildren<QNetworkReply*>().isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return m_http->findChildren<QNetworkReply*>().isEmpty(); }, 5000));
}

// The time-out is read on the process clock: the call is still waiting at
// exactly the time-out and returns at the first pass after it. A minute of
// time-out on that clock against seconds of real time: a wait read on the
// wall clock would still be waiting when the test clock has passed it.
TEST_F(HttpTest, ASilentServerTimesOutAfterTheTimeOutAndNotBefore)
{
    LogCapture log;
    m_first->Script("POST", "/api/slow", Answer(200, "{}", Mode::Silent));
    TestClock clock;
    bool returned = false;
    bool waitingAtTimeOut = false;
    QTimer::singleShot(150, [&] {
        clock.Advance(60000);
        waitingAtTimeOut = !returned;
        QTimer::singleShot(150, [&] { clock.Advance(1); });
    });
    QElapsedTimer wall;
    wall.start();
    auto request = Post(QStringLiteral("slow"));
    const auto result = Exec(*request, false, 60000);
    returned = true;
    EXPECT_EQ(result->GetResultCode(), 2);
    EXPECT_TRUE(waitingAtTimeOut);
    EXPECT_LT(wall.elapsed(), 30000) << "the time-out was read on the wall clock";
    EXPECT_TRUE(log.Contains(QStringLiteral(" > http timeout(60000)"))) << log.Text().toStdString();
}

TEST_F(HttpTest, ErrorStatusesKeepTheirBodies)
{
    LogCapture log;
    m_first->Script("POST", "/api/a", Answer(401, "{\"error\":\"token\"}"));
    m_first->Script("POST", "/api/b", Answer(404, "{\"error\":\"room\"}"));
    for (const auto& [api, status, text] : {std::tuple{"a", 401, "token"}, std::tuple{"b", 404, "room"}}) {
        auto request = Post(QString::fromLatin1(api));
        const auto result = Exec(*request);
        EXPECT_EQ(result->GetResultCode(), status);
        ASSERT_NE(result->GetJSONResult(), nullptr);
        EXPECT_STREQ(cJSON_GetObjectItem(result->GetJSONResult(), "error")->valuestring, text);
    }
    EXPECT_TRUE(log.Contains(QStringLiteral(" Error AuthenticationRequiredError")));
    EXPECT_TRUE(log.Contains(QStringLiteral(" > http result : HTTP_NOT_FOUND code(404)")));
}

// A request sent without waiting hands over what the waiting call answers,
// after the call returned: an answer with its body, an error status, a
// silent server's time-out.
TEST_F(HttpTest, ARequestWithoutWaitingAnswersAsTheWaitingOne)
{
    m_first->Script("POST", "/api/ok", Answer(200, "{\"room\":\"r1\"}"));
    m_first->Script("POST", "/api/gone", Answer(404, "{\"error\":\"room\"}"));
    m_first->Script("POST", "/api/slow", Answer(200, "{}", Mode::Silent));
    const struct
    {
        const char* api;
        int code;
        const char* field;
        const char* value;
    } rows[] = {{"ok", 0, "room", "r1"}, {"gone", 404, "error", "room"}, {"slow", 2, nullptr, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.api);
        LogCapture log;
        std::unique_ptr<C_TRestResult> result;
        bool answered = false;
        auto request = Post(QString::fromLatin1(row.api));
        m_http->ExecRequestThen(*request, 400, [&](C_TRestResult* done) {
            result.reset(done);
            answered = true;
        });
        EXPECT_FALSE(answered) << "never inside the call";
        EXPECT_TRUE(m_http->IsBusy());
        ASSERT_TRUE(WaitUntil([&answered] { return answered; }, 10000));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetResultCode(), row.code);
        if (row.field != nullptr) {
            ASSERT_NE(result->GetJSONResult(), nullptr);
            EXPECT_STREQ(cJSON_GetObjectItem(result->GetJSONResult(), row.field)->valuestring, row.value);
        }
        EXPECT_TRUE(log.Contains(QStringLiteral(" start asynchronous")));
        EXPECT_FALSE(log.Contains(QStringLiteral(" start synchronous")));
        EXPECT_TRUE(WaitUntil([this] { return !m_http->IsBusy(); }, 10000));
    }
}

// Hostile answers end as a code and a log line: no answer at all is 1 (also
// for an answer cut mid-body, whose status line came first); a body holding
// a NUL byte is read up to it; a body that is no JSON gives no tree.
TEST_F(HttpTest, HostileAnswersBecomeResultCodes)
{
    m_first->Script("POST", "/api/garbage", Answer(200, "", Mode::Garbage));
    m_first->Script("POST", "/api/cut", Answer(200, "{\"rooms\":[1,2,3,4,5,6,7,8,9,10]}", Mode::CloseMidAnswer));
    m_first->Script("POST", "/api/nul", Answer(200, QByteArray("{\"a\":1}\0{\"b\":", 14)));
    m_first->Script("POST", "/api/html", Answer(200, "<html>busy</html>"));
    struct Row
    {
        const char* api;
        int code;
        bool tree;
    };
    for (const Row& row :
         {Row{"garbage", 1, false}, Row{"cut", 1, false}, Row{"nul", 0, true}, Row{"html", 0, false}}) {
        LogCapture log;
        // A fresh transport: a connection the last peer closed is not reused.
        m_http = std::make_unique<C_THttp>();
        auto request = Post(QString::fromLatin1(row.api));
        const auto result = Exec(*request);
        EXPECT_EQ(result->GetResultCode(), row.code) << row.api;
        EXPECT_EQ(result->GetJSONResult() != nullptr, row.tree) << row.api;
        EXPECT_TRUE(log.Contains(QStringLiteral("C_THttp::ExecRequest()"))) << row.api;
        m_checker->ResetOK();
    }
    // An empty host entry makes a URL without host.
    ASSERT_TRUE(C_TBESwitch::InitHosts({QString()}, {QString()}));
    LogCapture emptyHostLog;
    C_TRestRequest noHost(C_TRestRequest::Post, QStringLiteral("logs"), QByteArray("{}"), true);
    EXPECT_EQ(Exec(noHost)->GetResultCode(), 1);
    EXPECT_TRUE(emptyHostLog.Contains(QStringLiteral("https:///api/logs")));
    m_checker->ResetOK();
    // Refused connection: nobody listens on the port.
    auto refused = std::make_unique<C_TRestRequest>(C_TRestRequest::Post, QStringLiteral("x"), QByteArray("{}"), true);
    refused->SetHost(QStringLiteral("127.0.0.1:%1").arg(FreeLoopbackPort()));
    EXPECT_EQ(Exec(*refused)->GetResultCode(), 1);
}

TEST_F(HttpTest, AnAnswerPastTheBoundIsCutOffWhileItArrives)
{
    C_TLoopbackBackend::S_TAnswer huge;
    huge.generatedSize = 96LL * 1024 * 1024;
    m_first->Script("POST", "/api/huge", huge);
    const long long before = ResidentKiB();
    long long peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, ResidentKiB()); });
    sampler.start(10);
    for (const bool binary : {true, false}) {
        LogCapture log;
        m_http = std::make_unique<C_THttp>();
        auto request = Post(QStringLiteral("huge"));
        const auto result = Exec(*request, false, 30000, binary);
        EXPECT_EQ(result->GetResultCode(), 0) << binary;
        EXPECT_TRUE(result->GetBinaryResult().isEmpty()) << binary;
        EXPECT_EQ(result->GetJSONResult(), nullptr) << binary;
        EXPECT_TRUE(log.Contains(QStringLiteral("answer refused: larger than 8388608 bytes")))
            << binary << log.Text().toStdString();
    }
    sampler.stop();
#if !CORVALE_ASAN
    if (before > 0) {
        EXPECT_LT(peak - before, 48 * 1024) << "resident memory grew by " << (peak - before) << " KiB";
    }
#endif
}

TEST_F(HttpTest, AnUntrustedCertificateIsNoAnswer)
{
    TempFolder otherFolder;
    C_TTestCertificates other;
    QString reason;
    ASSERT_TRUE(other.Make(otherFolder.Path(), &reason)) << reason.toStdString();
    C_TLoopbackBackend impostor(other);
    ASSERT_TRUE(impostor.Start());
    impostor.Script("POST", "/api/logs", Answer(200, "{}"));
    LogCapture log;
    auto request =
        std::make_unique<C_TRestRequest>(C_TRestRequest::Post, QStringLiteral("logs"), QByteArray("{}"), true);
    request->SetHost(impostor.Host());
    EXPECT_EQ(Exec(*request)->GetResultCode(), 1);
    EXPECT_EQ(impostor.CountPath("/api/logs"), 0);
    EXPECT_TRUE(log.Contains(QStringLiteral("SslHandshakeFailedError"))) << log.Text().toStdString();
}

TEST_F(HttpTest, AStopFromAnotherThreadEndsTheWaitWith666)
{
    m_first->Script("POST", "/api/slow", Answer(200, "{}", Mode::Silent));
    std::thread stopper([this] {
        // Bounded: the peer sees the request long before.
        for (int i = 0; i < 400 && m_first->RequestCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_http->Abort();
    });
    QElapsedTimer clock;
    clock.start();
    auto request = Post(QStringLiteral("slow"));
    const auto result = Exec(*request, false, 20000);
    stopper.join();
    EXPECT_EQ(result->GetResultCode(), ERR_INTERNAL_ERROR);
    EXPECT_LT(clock.elapsed(), 10000);
    // A stopped transport sends nothing any more.
    EXPECT_EQ(Exec(*request)->GetResultCode(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(m_http->DownloadFile(Url(*m_first, "/f"), m_files.File("f"), false, 1000, false), ERR_INTERNAL_ERROR);
}

TEST_F(HttpTest, ADownloadSendsHeadThenGetAndReplacesTheTargetOnlyOn200)
{
    const QString target = m_files.File("news.png");
    WriteFile(target, "old");
    m_first->Script("GET", "/files/news.png", Answer(200, "new picture"));
    EXPECT_EQ(m_http->DownloadFile(Url(*m_first, "/files/news.png"), target, false, 5000, false), 0);
    EXPECT_EQ(ReadFile(target), QByteArray("new picture"));
    EXPECT_FALSE(QFile::exists(target + ".part"));
    const auto requests = m_first->Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).method, QByteArray("HEAD"));
    EXPECT_EQ(requests.at(1).method, QByteArray("GET"));
    for (const auto& request : requests) {
        EXPECT_EQ(request.headers.value("accept-encoding"), QByteArray("not"));
        EXPECT_EQ(request.headers.value("user-agent"), QByteArray("ORBANIQUE__5.2"));
        EXPECT_FALSE(request.headers.contains("authorization"));
        EXPECT_FALSE(request.headers.contains("x-forwarded-for"));
    }
}

// A failed download leaves the target as it was and no partial file, and
// marks the current API host failed.
TEST_F(HttpTest, AFailedDownloadLeavesTheTargetUntouched)
{
    m_first->Script("GET", "/files/missing", Answer(404, "not here"));
    m_first->Script("GET", "/files/broken", Answer(500, "oops"));
    m_first->Script("GET", "/files/cut", Answer(200, QByteArray(4000, 'x'), Mode::CloseMidAnswer));
    struct Row
    {
        const char* path;
        int result;
    };
    for (const Row& row : {Row{"/files/missing", 404}, Row{"/files/broken", 1}, Row{"/files/cut", 1}}) {
        C_TBESwitch::InitHosts({m_first->Host(), m_second->Host()}, {m_first->Host(), m_second->Host()});
        C_TBESwitch::GetAPIHost();
        const QString target = m_files.File("doc.pdf");
        WriteFile(target, "previous");
        EXPECT_EQ(m_http->DownloadFile(Url(*m_first, QString::fromLatin1(row.path)), target, false, 5000, false),
                  row.result)
            << row.path;
        EXPECT_EQ(ReadFile(target), QByteArray("previous")) << row.path;
        EXPECT_FALSE(QFile::exists(target + ".part")) << row.path;
        EXPECT_FALSE(C_TBESwitch::IsValidServer()) << row.path;
    }
    EXPECT_EQ(m_http->DownloadFile(Url(*m_first, "/files/x"), m_files.File("no/such/folder/x"), false, 5000, false), 3);
}

TEST_F(HttpTest, HeadAndGetShareOneTimeBudget)
{
    m_first->Script("HEAD", "/files/slow", Answer(200, "abc", Mode::Answer, 300));
    m_first->Script("GET", "/files/slow", Answer(200, "abc", Mode::Answer, 300));
    const QString target = m_files.File("slow");
    EXPECT_EQ(m_http->DownloadFile(Url(*m_first, "/files/slow"), target, false, 500, false), 2);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + ".part"));
    // Without a budget the same download completes.
    EXPECT_EQ(m_http->DownloadFile(Url(*m_first, "/files/slow"), target, false, 0, false), 0);
    EXPECT_EQ(ReadFile(target), QByteArray("abc"));
}

// A download whose answer never ends its header ends at its time-out and
// closes its connection, whether the header floods in, trickles or goes
// quiet: the next downloads through the same transport arrive and are
// answered at once.
TEST_F(HttpTest, ADownloadThatEndsClosesItsConnection)
{
    using Service = EndlessHeaderService;
    for (const auto& [mode, name] : {std::pair{Service::e_TMode::Flood, "header lines as fast as they are taken"},
                                     std::pair{Service::e_TMode::Trickle, "a header line every 50 ms"},
                                     std::pair{Service::e_TMode::Quiet, "nothing after the status line"}}) {
        SCOPED_TRACE(name);
        Service service(mode);
        ASSERT_TRUE(service.Start());
        m_http = std::make_unique<C_THttp>();
        const QString target = m_files.File("endless");
        EXPECT_EQ(m_http->DownloadFile(service.Url("/endless"), target, false, 500, false), 2);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(WaitUntil([&] { return service.Open() == 0; }, 15000))
            << service.Open() << " connections still open";
        for (int i = 0; i < 3; ++i) {
            const QString small = m_files.File(QStringLiteral("small%1").arg(i));
            EXPECT_EQ(m_http->DownloadFile(service.Url("/small"), small, false, 15000, false), 0);
            EXPECT_EQ(ReadFile(small), QByteArray("ok"));
        }
        EXPECT_EQ(service.Answered(), 3);
    }
}

TEST_F(HttpTest, ALargeDownloadStreamsToTheFileWithFlatMemory)
{
    constexpr qint64 size = 48LL * 1024 * 1024;
    C_TLoopbackBackend::S_TAnswer big;
    big.generatedSize = size;
    m_first->Script("GET", "/files/package.dat", big);
    const long long before = ResidentKiB();
    if (before < 0)
        GTEST_SKIP() << "no /proc/self/status";
    long long peak = before;
    const QString target = m_files.File("package.dat");
    // Written to disk while it arrives: the partial file grows before the end.
    bool partialSeen = false;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        peak = std::max(peak, ResidentKiB());
        const qint64 partial = QFileInfo(target + QStringLiteral(".part")).size();
        partialSeen = partialSeen || (partial > 0 && partial < size);
    });
    sampler.start(10);
    const int result = m_http->DownloadFile(Url(*m_first, "/files/package.dat"), target, true, 0, false);
    sampler.stop();
    ASSERT_EQ(result, 0);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), size);
    for (const qint64 offset : {0LL, 1234567LL, size - 1}) {
        file.seek(offset);
        char byte = 0;
        file.getChar(&byte);
        EXPECT_EQ(byte, C_TLoopbackBackend::GeneratedByte(offset)) << offset;
    }
    EXPECT_TRUE(partialSeen);
#if !CORVALE_ASAN
    // AddressSanitizer keeps freed memory in quarantine, so only plain builds measure it.
    EXPECT_LT(peak - before, size / 1024 / 2) << "resident memory grew by " << (peak - before) << " KiB";
#endif
    // Progress reached the GUI as core message 43.
    EXPECT_FALSE(m_gui.WithId(CORE_MSG_UPGRADE_PROGRESS).isEmpty());
}

// An answer written to a file as it arrives: kept whole up to its bound,
// and no file at all for one past the bound, cut short or timed out.
TEST_F(HttpTest, AnAnswerToAFileIsKeptWholeWithinItsBoundAndRemovedOtherwise)
{
    constexpr qint64 bound = 3LL * 1024 * 1024 + 17;
    const QString refused = QStringLiteral("answer refused: larger than %1 bytes").arg(bound);
    struct Row
    {
        const char* name;
        qint64 size;
        Mode mode;
        int timeoutMs;
        int code;
        bool kept;
        bool refusal;
    };
    for (const Row& row : {Row{"at the bound", bound, Mode::Answer, 20000, 0, true, false},
                           Row{"one byte past it", bound + 1, Mode::Answer, 20000, 0, false, true},
                           Row{"far past it", 40 * bound, Mode::Answer, 20000, 0, false, true},
                           Row{"cut short", 0, Mode::CloseMidAnswer, 20000, 1, false, false},
                           Row{"silent", 0, Mode::Silent, 1500, 2, false, false}}) {
        SCOPED_TRACE(row.name);
        C_TLoopbackBackend::S_TAnswer answer;
        answer.mode = row.mode;
        answer.generatedSize = row.size;
        answer.body = "{\"rooms\":[1,2,3,4,5,6,7,8,9,10]}";
        m_first->Script("POST", "/api/packages/getlastversion", answer);
        m_http = std::make_unique<C_THttp>();
        const QString target = m_files.File(QStringLiteral("tmp.dat"));
        WriteFile(target, "an earlier download");
        LogCapture log;
        auto request = Post(QStringLiteral("packages/getlastversion"));
        const std::unique_ptr<C_TRestResult> result(m_http->ExecRequestToFile(*request, row.timeoutMs, target, bound));
        EXPECT_EQ(result->GetResultCode(), row.code);
        EXPECT_TRUE(result->GetBinaryResult().isEmpty());
        EXPECT_EQ(QFile::exists(target), row.kept);
        if (row.kept) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.size(), row.size);
            for (const qint64 offset : {0LL, 1234567LL, row.size - 1}) {
                file.seek(offset);
                char byte = 0;
                file.getChar(&byte);
                EXPECT_EQ(byte, C_TLoopbackBackend::GeneratedByte(offset)) << offset;
            }
        }
        EXPECT_EQ(log.Contains(refused), row.refusal) << log.Text().toStdString();
        m_checker->ResetOK();
    }
    // A file that cannot be written to: nothing is asked for.
    const int asked = m_first->CountPath("/api/packages/getlastversion");
    const QString folder = m_files.File(QStringLiteral("folder.dat"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto request = Post(QStringLiteral("packages/getlastversion"));
    const std::unique_ptr<C_TRestResult> result(m_http->ExecRequestToFile(*request, 20000, folder, bound));
    EXPECT_EQ(result->GetResultCode(), ERR_WRITE_ERROR);
    EXPECT_EQ(m_first->CountPath("/api/packages/getlastversion"), asked);
}

// A package far larger than any JSON answer passes through memory in
// pieces on its way to the disk.
TEST_F(HttpTest, AnAnswerToAFilePassesThroughMemoryInPieces)
{
    constexpr qint64 size = 48LL * 1024 * 1024;
    C_TLoopbackBackend::S_TAnswer big;
    big.generatedSize = size;
    m_first->Script("POST", "/api/packages/getlastversion", big);
    const long long before = ResidentKiB();
    if (before < 0)
        GTEST_SKIP() << "no /proc/self/status";
    long long peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, ResidentKiB()); });
    sampler.start(10);
    const QString target = m_files.File(QStringLiteral("tmp.dat"));
    auto request = Post(QStringLiteral("packages/getlastversion"));
    const std::unique_ptr<C_TRestResult> result(m_http->ExecRequestToFile(*request, 60000, target, size));
    sampler.stop();
    EXPECT_EQ(result->GetResultCode(), 0);
    EXPECT_EQ(QFileInfo(target).size(), size);
#if !CORVALE_ASAN
    EXPECT_LT(peak - before, size / 1024 / 2) << "resident memory grew by " << (peak - before) << " KiB";
#endif
}

TEST_F(HttpTest, AnUploadSucceedsOnlyOn2xxAndSendsNoGenericHeader)
{
    const QString source = m_files.File("log.tla");
    WriteFile(source, QByteArray(20000, 'L'));
    m_first->Script("PUT", "/upload/ok", Answer(201, ""));
    m_first->Script("PUT", "/upload/refused", Answer(403, "{}"));
    m_first->Script("PUT", "/upload/cut", Answer(200, "", Mode::Garbage));
    EXPECT_EQ(m_http->UploadFile(QUrl(Url(*m_first, "/upload/ok")), source, true), 0);
    const auto seen = m_first->Requests().first();
    EXPECT_EQ(seen.body, QByteArray(20000, 'L'));
    EXPECT_FALSE(seen.headers.contains("authorization"));
    EXPECT_FALSE(seen.headers.contains("x-forwarded-for"));
    EXPECT_FALSE(m_gui.WithId(CORE_MSG_UPLOAD_PROGRESS).isEmpty());
    EXPECT_EQ(m_http->UploadFile(QUrl(Url(*m_first, "/upload/refused")), source, false), 403);
    EXPECT_EQ(m_http->UploadFile(QUrl(Url(*m_first, "/upload/cut")), source, false), ERR_INTERNAL_ERROR);
    EXPECT_EQ(m_http->UploadFile(QUrl(Url(*m_first, "/upload/ok")), m_files.File("absent"), false), 3);
}

} // namespace

// A request with a body costs no more than one without: headers and body
// reach the server without waiting on its delayed acknowledgement (some
// 40 ms on Linux), which cost every sign-in and join several round trips.
// Medians: a held-back body delays every request alike, while a busy machine
// (the sanitizers, a parallel suite) stretches a few of them at random.
TEST_F(HttpTest, APostWithABodyIsAsQuickAsAGet)
{
    m_first->Script("POST", "/api/rooms/get", Answer(200, "{\"rooms\":[]}"));
    m_first->Script("GET", "/api/rooms/get", Answer(200, "{\"rooms\":[]}"));
    // The fastest of seven: a held-back body waits for the server's delayed
    // acknowledgement (some 40 ms) on every request, while a loaded machine
    // slows some of them. A loaded machine also makes every request slower,
    // a request with a body more so (its body is read in a wake-up of its
    // own): the bound grows with the time of a GET.
    const auto fastest = [this](C_TRestRequest::eTMethod method) {
        std::vector<qint64> took;
        for (int i = 0; i < 8; ++i) {
            C_TRestRequest request(method, QStringLiteral("rooms/get"),
                                   method == C_TRestRequest::Post ? QByteArray(600, 'x') : QByteArray(), true);
            request.SetHost(m_first->Host());
            QElapsedTimer clock;
            clock.start();
            const auto result = Exec(request);
            // The first opens the connection: not counted.
            if (i > 0)
                took.push_back(clock.elapsed());
            EXPECT_EQ(result->GetResultCode(), 0);
        }
        return *std::min_element(took.begin(), took.end());
    };
    fastest(C_TRestRequest::Get);
    const qint64 get = fastest(C_TRestRequest::Get);
    const qint64 post = fastest(C_TRestRequest::Post);
    EXPECT_LT(post, 2 * get + 25) << "fastest GET " << get << " ms, fastest POST " << post << " ms";
}
