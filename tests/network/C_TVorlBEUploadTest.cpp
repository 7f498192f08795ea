/*
 * Checks how the backend client uploads archives and reports a banishment. The size test replaces
 * the client's send step with a recorder, so it needs no host and sees only what passes the checks
 * before sending. The fixture tests go through a loopback backend instead: they script an answer,
 * make the call, then read back the recorded request body and compare its fields. Log text or
 * remote log lines confirm the outcome where the result code alone says too little.
 */
#include "network/LoginFixture.h"

#include "global/ResultCodes.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QFile>

namespace {

using UploadTest = LoginFixture;

const QString kCrashFolder = QStringLiteral("SentData/CrashDump/prod/corvale");
const QString kLogFolder = QStringLiteral("SentData/SendLog/prod/_TRANSIT_");

// The backend client with the upload itself noted instead of sent: what
// reaches it passed the size check.
class NotedUploads : public C_TVorlBE
{
public:
    int SendLogByHTTPAPI(const QString& filePath, const QString& remoteFolder, bool isCrashDump) override
    {
        m_sent << filePath + QLatin1Char('|') + remoteFolder + QLatin1Char('|') + (isCrashDump ? "crash" : "log");
        // Zero counts as a successful send, so a nonzero result in the size test must come from
        // the checks before this call.
        return 0;
    }
    QStringList m_sent;
};

TEST(UploadLimit, FilesOfFiftyMillionBytesOrMoreAreRefusedBeforeSending)
{
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    struct S_TCase
    {
        // The expected limit is decimal and inclusive: 49999999 passes, while 50000000 is refused
        // although it is below 50 * 1024 * 1024 = 52428800.
        qint64 size;
        bool crash;
        int result;
    };
    // Sparse files: the size is what counts, not the bytes.
    const S_TCase cases[] = {
        {0, false, 0},
        {49999999, true, 0},
        {49999999, false, 0},
        {50000000, true, ERR_WRITE_ERROR},
        {50000001, false, ERR_WRITE_ERROR},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = folder.File(QStringLiteral("archive-%1.zip").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(c.size));
        file.close();
        // A fresh client for each case keeps m_sent free of earlier entries; the exact list
        // comparison below then also fails on a second send.
        NotedUploads client;
        LogCapture log;

        EXPECT_EQ(client.UploadCrashReport(c.crash, path), c.result);

        if (c.result == 0) {
            EXPECT_EQ(client.m_sent, QStringList{path + '|' + (c.crash ? kCrashFolder : kLogFolder) + '|'
                                                 + (c.crash ? "crash" : "log")});
        } else {
            EXPECT_TRUE(client.m_sent.isEmpty());
            EXPECT_TRUE(log.Contains(QStringLiteral("C_TVorlBE::UploadCrashReport() > file too big  (more than 50Mo")))
                << log.Text().toStdString();
        }
    }
    NotedUploads client;
    LogCapture log;
    // A missing file gives the same code as an oversized one, so only the log text tells the two
    // apart.
    EXPECT_EQ(client.UploadCrashReport(true, folder.File(QStringLiteral("absent.zip"))), ERR_WRITE_ERROR);
    EXPECT_TRUE(client.m_sent.isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TVorlBE::UploadCrashReport() > cannot open ")
                             + folder.File(QStringLiteral("absent.zip"))));
}

TEST_F(UploadTest, TheArchiveTravelsWholeWithTheSignedInUsersTokenOrElseTheDevices)
{
    QByteArray content;
    // Every byte value occurs once, so stopping at the zero byte or a lossy text conversion would
    // change the decoded content.
    for (int i = 0; i < 256; ++i)
        content.append(static_cast<char>(i));
    ASSERT_TRUE(m_cacheFolder.Write(QStringLiteral("sub/v1.6-crash.zip"), content));
    const QString path = m_cacheFolder.File(QStringLiteral("sub/v1.6-crash.zip"));
    struct S_TCase
    {
        const char* name;
        const char* token;
        bool crash;
        int status;
        // Zero must match exactly; -1 only marks a failure, since the check accepts any nonzero
        // result.
        int result;
        const char* logKey;
        const char* logValue;
    };
    const S_TCase cases[] = {
        {"signed in, crash", "at-9", true, 200, 0, "SEND_CRASHDUMP", "OK"},
        {"signed out, log", "", false, 200, 0, "SEND_LOG", "OK"},
        {"refused", "at-9", false, 500, -1, "SEND_LOG", "FAILED"},
    };
    // Remote log lines pile up across the cases. SEND_LOG occurs twice, so the third case waits
    // for two values and reads index 1, which must be FAILED after the earlier OK.
    QHash<QString, int> linesByKey;
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "sendlog/", c.status);
        m_client->m_authToken = QLatin1String(c.token);
        // Cleared on each pass so that no device token carries over from the case before.
        m_client->m_deviceToken.clear();

        const int result = m_client->UploadCrashReport(c.crash, path);

        if (c.result == 0)
            EXPECT_EQ(result, 0);
        else
            EXPECT_NE(result, 0);
        const C_TStringHash<QString> body = LastBody("sendlog/");
        EXPECT_EQ(QByteArray::fromBase64(body.value(QStringLiteral("file")).toLatin1()), content);
        EXPECT_EQ(body.value(QStringLiteral("filename")), QStringLiteral("v1.6-crash.zip"));
        EXPECT_EQ(body.value(QStringLiteral("ftppath")), c.crash ? kCrashFolder : kLogFolder);
        // Exactly one of the two token keys may be present: an empty token in the table means
        // device_token and no auth_token.
        EXPECT_EQ(body.contains(QStringLiteral("auth_token")), *c.token != '\0');
        EXPECT_EQ(body.contains(QStringLiteral("device_token")), *c.token == '\0');
        const QString key = QLatin1String(c.logKey);
        const QStringList values = LogValues(key, ++linesByKey[key]);
        // value() yields an empty string if the line never arrived, so the comparison fails
        // instead of reading out of range.
        EXPECT_EQ(values.value(linesByKey[key] - 1), QLatin1String(c.logValue)) << values.join(',').toStdString();
    }
}

TEST_F(UploadTest, BanishmentNamesDeviceAndRoomAndIsNotTranslated)
{
    m_client->m_authToken = QStringLiteral("at-9");
    m_client->m_deviceUid = QStringLiteral("d0c0ffee");
    for (const int status : {200, 401}) {
        SCOPED_TRACE(status);
        Script("POST", "users/banish", status);

        // The room is the largest unsigned 64-bit number: a signed conversion would send -1, and a
        // double would round it up to 18446744073709551616. A refusal comes back as the plain HTTP
        // status, 401.
        EXPECT_EQ(m_client->Banned(18446744073709551615ULL), status == 200 ? 0 : 401);

        const C_TStringHash<QString> body = LastBody("users/banish");
        EXPECT_EQ(body.value(QStringLiteral("auth_token")), QStringLiteral("at-9"));
        EXPECT_EQ(body.value(QStringLiteral("device_uuid")), QStringLiteral("d0c0ffee"));
        EXPECT_EQ(body.value(QStringLiteral("room_id")), QStringLiteral("18446744073709551615"));
        EXPECT_EQ(m_client->m_authToken, QStringLiteral("at-9")) << "a refusal signs nobody out";
    }
}

} // namespace
