/*
 * Checks, byte for byte, the archive that Dump() writes and the state it leaves in the log folder
 * and the session number, both when it succeeds and when it fails. A test prepares files, lets
 * SetPath() shift them up one number, logs a line into the new Log-0.txt and dumps. The fixture
 * then unpacks the archive with the gzip program and compares it with a text built from Header(),
 * Section() and NetworkSection(). StoredSession plays the core through the log's hooks and
 * remembers each number stored, so a failed dump can be shown to have stored none.
 */
#include "utils/C_TLogFile.h"

#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

const QByteArray kDashes(100, '-');
const QByteArray kStars(100, '*');

// What the core would hold as setting 51: the recording stand-in of its hooks.
struct StoredSession
{
    int value = 0;
    int reads = 0;
    QList<int> stores;

    // The hooks keep a pointer to this object, so it must stay where it is, alive, for as long as
    // the log may call them.
    S_TLogHooks Hooks()
    {
        S_TLogHooks hooks;
        hooks.storedLogSessionId = [this] {
            ++reads;
            return value;
        };
        hooks.storeLogSessionId = [this](int id) {
            stores << id;
            // Storing also changes what the next read answers, so two dumps in a row count on:
            // from 3, the stores are 4 and then 5.
            value = id;
        };
        return hooks;
    }
};

class LogDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        ASSERT_TRUE(m_out.IsValid());
        // The dumped lines would flood the test output.
        QLoggingCategory::setFilterRules(QStringLiteral("corvale.log.debug=false"));
    }
    // Filter rules hold for the whole process; an empty set takes back the one from SetUp() before
    // other tests run.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    QString Archive() const { return m_out.File(QStringLiteral("dump.gz")); }
    static QString LogPath(const TempFolder& folder, int number)
    {
        return folder.File(QStringLiteral("Log-%1.txt").arg(number));
    }

    // The dump as gzip itself reads it; empty when gzip refuses the file.
    static QByteArray Gunzip(const QString& path)
    {
        // An independent program does the unpacking, so an archive counts as good only if its
        // framing and checksum satisfy gzip too. A time-out of 10 seconds, a crash and a non-zero
        // exit code all end in the empty answer, which no expected dump equals.
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
        if (!gzip.waitForFinished(10000) || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0)
            return QByteArray();
        return gzip.readAllStandardOutput();
    }

    QByteArray Header(const QString& info) const
    {
        // The clock counts milliseconds from 1900, as NTP does, and Qt from 1970; the constant is
        // the distance between the two. A clock value of 2208988801000 thus becomes 1000, one
        // second into 1970, shown in local time.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m_clock.Now()) - 2208988800000LL);
        return "\r\n------------ User information ----------\r\n"
               + now.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")).toUtf8() + "\r\n" + info.toUtf8() + "\r\n"
               + kDashes + "\r\n\r\n";
    }
    // One log file's section; a null content stands for an unreadable file.
    QByteArray Section(const TempFolder& folder, int number, const QString& info, const QByteArray& content) const
    {
        // The path stands in the dump in full, so the expected text depends on the folder of the
        // running test. Null and empty content differ here: null gives the "Can't open" line,
        // while an empty but non-null array gives a section with nothing between its star lines.
        const QByteArray path = LogPath(folder, number).toUtf8();
        QByteArray body = content.isNull() ? "Can't open " + path + "\r\n" : content;
        return Header(info) + path + "\r\n" + kStars + "\r\n" + body + kStars + "\r\n\r\n";
    }
    // Unlike the numbered files, the network log has no user information header and no closing
    // star line; it follows straight on the blank line that ends the section of Log-0.txt.
    static QByteArray NetworkSection(const TempFolder& folder, const QByteArray& content)
    {
        return kStars + "\r\n" + folder.File(QStringLiteral("VorlNetwork.txt")).toUtf8() + "\r\n" + content;
    }

    // No test here advances the clock, so the date that Header() works out after Dump() is the one
    // the dump carries.
    TestClock m_clock;
    TempFolder m_folder;
    // Kept apart from the log folder, so the archive never lies among the files that are rotated
    // and packed.
    TempFolder m_out;
};

TEST_F(LogDumpTest, PacksTheNewestFilesAndStartsANewSession)
{
    // The accented letter shows that the information is written as UTF-8, the angle brackets that
    // it is not escaped.
    const QString info = QStringLiteral("user caf\u00e9 <id 42>");
    const struct
    {
        const char* name;
        bool olderFiles;
        bool network;
    } rows[] = {{"only Log-0", false, false}, {"older files and the network log", true, true}};

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a folder of its own, since the rotated files of the first row would
        // otherwise turn up in the dump of the second.
        TempFolder folder;
        ASSERT_TRUE(folder.IsValid());
        const QByteArray older[] = {"one\r\n", "two\r\n", "three\r\n", "four\r\n"};
        if (row.olderFiles) {
            for (int n = 1; n <= 4; ++n) {
                // Written one number lower than they are expected: "one" goes into Log-0.txt and
                // SetPath() makes it Log-1.txt, up to "four", which becomes Log-4.txt.
                ASSERT_TRUE(folder.Write(QStringLiteral("Log-%1.txt").arg(n - 1), older[n - 1]));
            }
        }
        if (row.network) {
            ASSERT_TRUE(folder.Write(QStringLiteral("VorlNetwork.txt"), "net stats\r\n"));
        }
        // The dump has to replace an archive already there; bytes left over from this text would
        // spoil the comparison.
        ASSERT_TRUE(m_out.Write(QStringLiteral("dump.gz"), "an older dump"));

        C_TLogFile log;
        StoredSession session;
        session.value = 7;
        log.SetHooks(session.Hooks());
        log.SetPath(folder.Path()); // the prepared files are now 1 to 4
        log.Warning(QStringLiteral("C_TX::Run > before the dump"), QStringLiteral("x#1"));
        const QByteArray current = folder.Read(QStringLiteral("Log-0.txt"));
        // The stored number is 7, yet the line carries 0: neither SetHooks() nor SetPath() takes
        // over the stored session, only a dump does.
        ASSERT_TRUE(current.startsWith("[0] ")) << current.constData();

        ASSERT_TRUE(log.Dump(Archive(), info));

        QByteArray expected;
        // Oldest first, from 3 down to 1, then the current file. Log-4.txt with "four" exists in
        // the second row but is not packed. In the first row the three files are missing, and each
        // still gets its section with the "Can't open" line.
        for (int n = 3; n >= 1; --n)
            expected += Section(folder, n, info, row.olderFiles ? older[n - 1] : QByteArray());
        expected += Section(folder, 0, info, current);
        if (row.network)
            expected += NetworkSection(folder, "net stats\r\n");
        expected += "\r\n";
        EXPECT_EQ(Gunzip(Archive()), expected);

        // Rotated: the dumped file is number 1, the oldest prepared one number 5.
        EXPECT_EQ(folder.Read(QStringLiteral("Log-1.txt")), current);
        // "four" has moved twice, from 3 to 4 in SetPath() and from 4 to 5 in Dump(), though it
        // was not part of the dump.
        EXPECT_EQ(folder.Read(QStringLiteral("Log-5.txt")), row.olderFiles ? older[3] : QByteArray());
        EXPECT_TRUE(folder.Read(QStringLiteral("Log-0.txt")).isEmpty());

        // New session: the stored number plus 1, stored back once.
        EXPECT_EQ(session.stores, QList<int>{8});
        EXPECT_EQ(log.GetLogSessionId(), 8);
        log.Warning(QStringLiteral("C_TX::Run > after the dump"), QStringLiteral("x#2"));
        EXPECT_TRUE(folder.Read(QStringLiteral("Log-0.txt")).startsWith("[8] "));
    }
}

TEST_F(LogDumpTest, SecondDumpPacksTheNewFileAndRaisesTheSessionAgain)
{
    C_TLogFile log;
    StoredSession session;
    session.value = 3;
    log.SetHooks(session.Hooks());
    log.SetPath(m_folder.Path());
    log.Warning(QStringLiteral("C_TX::Run > first"), QStringLiteral("x#1"));
    const QByteArray first = m_folder.Read(QStringLiteral("Log-0.txt"));
    ASSERT_TRUE(log.Dump(Archive(), QStringLiteral("a")));
    log.Warning(QStringLiteral("C_TX::Run > second"), QStringLiteral("x#1"));
    const QByteArray second = m_folder.Read(QStringLiteral("Log-0.txt"));
    ASSERT_TRUE(second.startsWith("[4] "));

    ASSERT_TRUE(log.Dump(Archive(), QStringLiteral("b")));
    // After one dump only numbers 0 and 1 exist, so sections 3 and 2 report files that can't be
    // opened. The first line, already sent once, is packed again as number 1.
    const QByteArray expected = Section(m_folder, 3, "b", QByteArray()) + Section(m_folder, 2, "b", QByteArray())
                                + Section(m_folder, 1, "b", first) + Section(m_folder, 0, "b", second) + "\r\n";
    EXPECT_EQ(Gunzip(Archive()), expected);
    // The first line has now been rotated by both dumps, from 0 to 1 to 2, the second line by one.
    EXPECT_EQ(m_folder.Read(QStringLiteral("Log-2.txt")), first);
    EXPECT_EQ(m_folder.Read(QStringLiteral("Log-1.txt")), second);
    EXPECT_EQ(session.stores, (QList<int>{4, 5}));
    EXPECT_EQ(log.GetLogSessionId(), 5);
}

// Without a core the log counts on from its own number.
TEST_F(LogDumpTest, WithoutACoreTheOwnNumberGoesOn)
{
    C_TLogFile log;
    log.SetPath(m_folder.Path());
    log.SetLogSessionId(12);
    ASSERT_TRUE(log.Dump(Archive(), QString()));
    EXPECT_EQ(log.GetLogSessionId(), 13);
    ASSERT_TRUE(log.Dump(Archive(), QString()));
    EXPECT_EQ(log.GetLogSessionId(), 14);
}

// A folder in the place of Log-2.txt cannot be read as a file (the tests run
// as root, for whom permissions do not stop reading).
TEST_F(LogDumpTest, UnreadableFileGetsItsCantOpenSection)
{
    C_TLogFile log;
    log.SetPath(m_folder.Path());
    // Made after SetPath(), so that the rotation at the start does not move the folder to another
    // number; the same holds for Log-1.txt below.
    ASSERT_TRUE(QDir(m_folder.Path()).mkdir(QStringLiteral("Log-2.txt")));
    ASSERT_TRUE(m_folder.Write(QStringLiteral("Log-1.txt"), "kept\r\n"));
    log.Warning(QStringLiteral("C_TX::Run > line"), QStringLiteral("x#1"));
    const QByteArray current = m_folder.Read(QStringLiteral("Log-0.txt"));

    ASSERT_TRUE(log.Dump(Archive(), QStringLiteral("u")));
    // Number 3 does not exist and number 2 is a folder, yet both give the same section. A file
    // that can't be read does not end the dump: the later ones follow and Dump() still answers
    // true.
    const QByteArray expected = Section(m_folder, 3, "u", QByteArray()) + Section(m_folder, 2, "u", QByteArray())
                                + Section(m_folder, 1, "u", "kept\r\n") + Section(m_folder, 0, "u", current) + "\r\n";
    EXPECT_EQ(Gunzip(Archive()), expected);
}

// A dump that cannot be created leaves the log files, their content and the
// session number as they were.
TEST_F(LogDumpTest, DumpThatCannotBeCreatedChangesNothing)
{
    // The first two rows fail on the archive's path. The last has a usable path but no log folder,
    // so it must fail without leaving an archive behind.
    const struct
    {
        const char* name;
        bool setFolder;
        QString archive;
    } rows[] = {{"missing folder", true, m_out.File(QStringLiteral("missing/dump.gz"))},
                {"archive path is a folder", true, m_out.Path()},
                {"no log folder yet", false, m_out.File(QStringLiteral("dump.gz"))}};

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        ASSERT_TRUE(folder.IsValid());
        C_TLogFile log;
        StoredSession session;
        session.value = 20;
        log.SetHooks(session.Hooks());
        if (row.setFolder)
            log.SetPath(folder.Path());
        log.Warning(QStringLiteral("C_TX::Run > before"), QStringLiteral("x#1"));

        EXPECT_FALSE(log.Dump(row.archive, QStringLiteral("info")));
        EXPECT_FALSE(QFile::exists(m_out.File(QStringLiteral("dump.gz"))));
        EXPECT_TRUE(session.stores.isEmpty());
        // Still the log's own 0, not the stored 20 nor 21: the session moves on only with a dump
        // that succeeded.
        EXPECT_EQ(log.GetLogSessionId(), 0);
        EXPECT_FALSE(QFile::exists(LogPath(folder, 1)));
        // The reason is logged under the name of Dump() and reaches the recent lines even in the
        // row without a folder, where there is no file to write it to.
        EXPECT_TRUE(log.TakeLastMessages().join(QString()).contains(QStringLiteral("C_TLogFile::Dump() > ")));
        if (row.setFolder) {
            log.Warning(QStringLiteral("C_TX::Run > after"), QStringLiteral("x#1"));
            const QByteArray file = folder.Read(QStringLiteral("Log-0.txt"));
            EXPECT_TRUE(file.startsWith("[0] ") && file.contains("before") && file.contains("after"));
        }
    }
}

// Writes past a small file-size limit fail (EFBIG): the dump answers false,
// removes its partial file and keeps logging into the same, unsent file.
TEST_F(LogDumpTest, WriteErrorAnswersFalseAndKeepsTheFile)
{
    // Random bytes hardly compress, so the archive of these 256 KiB is sure to pass the limit of
    // 16 KiB set below. Zeros would shrink to a few hundred bytes and the dump would succeed.
    QByteArray noise(256 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(QRandomGenerator::global()->generate());
    ASSERT_TRUE(m_folder.Write(QStringLiteral("Log-0.txt"), noise));
    C_TLogFile log;
    StoredSession session;
    log.SetHooks(session.Hooks());
    log.SetPath(m_folder.Path()); // the noise is file 1
    log.Warning(QStringLiteral("C_TX::Run > before"), QStringLiteral("x#1"));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process at the first write past the limit; only when it is
    // ignored does the write return an error that Dump() can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the saved value can be set again
    // without special rights.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for every file the process
    // writes; it and the signal handler are put back first.
    const bool dumped = log.Dump(Archive(), QStringLiteral("info"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(dumped);
    EXPECT_FALSE(QFile::exists(Archive()));
    EXPECT_TRUE(session.stores.isEmpty());
    EXPECT_EQ(log.GetLogSessionId(), 0);
    EXPECT_EQ(m_folder.Read(QStringLiteral("Log-1.txt")), noise);
    // No second file means no rotation: the noise is still number 1, and the lines before and
    // after the dump share Log-0.txt.
    EXPECT_FALSE(QFile::exists(LogPath(m_folder, 2)));
    log.Warning(QStringLiteral("C_TX::Run > after"), QStringLiteral("x#1"));
    const QByteArray file = m_folder.Read(QStringLiteral("Log-0.txt"));
    EXPECT_TRUE(file.contains("before") && file.contains("C_TLogFile::Dump() > cannot write") && file.contains("after"))
        << file.constData();
}

} // namespace
