/*
 * Pins down the log's behaviour line by line: its format, level switches, length bounds, rate
 * limits, rotation, flushing, hooks and use from several threads. Most tests build their own
 * C_TLogFile and look at it from two sides, the recent lines from TakeLastMessages() and the bytes
 * in a temporary folder. A line in the file starts with the session number in brackets, which the
 * recent lines lack. Time comes from a test clock that moves only when a test advances it, so the
 * hourly limits can be met to the millisecond. The last tests use the one log of the process
 * through GetLogInterface() and the macros, and must leave it open and at its usual levels.
 */
#include "utils/C_TLogFile.h"
#include "utils/LogMacros.h"

#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The log's own lines would flood the test output, so the fixture switches
// their debug output off, whatever QT_LOGGING_RULES says; the tests that look
// at the debug output switch it back on.
bool g_echo = false;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Qt calls this for each logging category. The filter that was there before decides first and this
// one then overrules it for the log's own category, so rules from the environment can't switch the
// output back on.
void EchoFilter(QLoggingCategory* category)
{
    // Still null while SetUp() installs the filter for the first time: Qt runs the new filter over
    // the known categories before installFilter() returns the old one.
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "corvale.log") == 0)
        category->setEnabled(QtDebugMsg, g_echo);
}

class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override { g_previousFilter = QLoggingCategory::installFilter(&EchoFilter); }
    void TearDown() override
    {
        QLoggingCategory::installFilter(g_previousFilter);
        g_echo = false;
    }
    // Installing the same filter again makes Qt ask it anew for the existing categories, so a
    // changed g_echo takes effect at once. The returned filter is dropped on purpose: it is
    // EchoFilter itself, and kept in g_previousFilter it would call itself without end.
    static void SetEcho(bool on)
    {
        g_echo = on;
        QLoggingCategory::installFilter(&EchoFilter);
    }

    // Reads what has reached the disk; lines still waiting in the log's buffer are not in it,
    // which the flush tests rely on.
    QByteArray FileBytes(const QString& name = QStringLiteral("Log-0.txt")) const { return m_folder.Read(name); }
    QString LogFolder() const { return m_folder.Path(); }

    TestClock m_clock;
    TempFolder m_folder;
};

int CountContaining(const QStringList& lines, const QString& text)
{
    int count = 0;
    for (const QString& line : lines)
        count += line.contains(text) ? 1 : 0;
    return count;
}

// Takes milliseconds since 1900 and moves them to Qt's start in 1970. For example 2208988801234
// leaves 1234, which in UTC reads 1970.01.01 00:00:01.234.
QString ExpectedDate(unsigned long long ntpMs)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ntpMs) - 2208988800000LL)
        .toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"));
}

TEST_F(LogFileTest, WritesNumberedDatedLinesInUtf8)
{
    m_clock.Advance(1234);
    C_TLogFile log;
    log.SetPath(LogFolder());
    EXPECT_EQ(log.GetPath(), LogFolder());
    log.Log2(QStringLiteral("C_TX::Run > caf\u00e9"), QStringLiteral("loc#1"));

    const QString line = ExpectedDate(m_clock.Now()) + QStringLiteral(" <LOG2> C_TX::Run > caf\u00e9\r\n");
    // The file has the session number in front of the line, the recent lines do not; date, level
    // and line end are the same in both.
    EXPECT_EQ(FileBytes(), "[0] " + line.toUtf8());
    EXPECT_EQ(log.TakeLastMessages(), QStringList{line});
}

TEST_F(LogFileTest, LevelSwitchesDecideWhatIsWritten)
{
    C_TLogFile log;
    const QString loc = QStringLiteral("loc#1");
    // Logs one line through each of ten operations and takes them at once, so every call returns
    // only the lines written under the switches of that moment.
    const auto writeAll = [&] {
        log.Log1(QStringLiteral("one"), loc);
        log.Log2(QStringLiteral("two"), loc);
        log.Log3(QStringLiteral("three"), loc);
        log.MajorLog(QStringLiteral("major"), loc);
        log.Warning(QStringLiteral("warning"), loc);
        log.Error(QStringLiteral("error"), loc);
        log.LogScript(QStringLiteral("script"));
        log.WarningScript(QStringLiteral("wscript"));
        log.ErrorScript(QStringLiteral("escript"));
        // The media stack's text brings its own line end and the log adds none, unlike the other
        // operations here.
        log.LogWebrtc(QStringLiteral("webrtc\n"));
        return log.TakeLastMessages();
    };

    const QStringList byDefault = writeAll();
    // Nine of the ten lines: level 3 is off unless switched on, the other levels are on from the
    // start.
    const QStringList expectedTails = {" <LOG1> one\r\n",
                                       " <LOG2> two\r\n",
                                       " <SIGNIFICANT> major\r\n",
                                       " <WARNING> warning\r\n",
                                       " <ERROR> error\r\n",
                                       " <SCRIPT> script\r\n",
                                       " <WARNING> <SCRIPT> wscript\r\n",
                                       " <ERROR> <SCRIPT> escript\r\n",
                                       " <WEBRTC> webrtc\n"};
    // An assertion that stops the test, since the loop below uses the expected indexes on the
    // actual list.
    ASSERT_EQ(byDefault.size(), expectedTails.size()) << byDefault.join(QString()).toStdString();
    for (int i = 0; i < expectedTails.size(); ++i)
        EXPECT_TRUE(byDefault[i].endsWith(expectedTails[i])) << byDefault[i].toStdString();

    log.SetLog3(true);
    // Level 3 does not build on level 2: with 2 off and 3 on, "three" is written and "two" is not.
    log.SetLog2(false);
    const QStringList level3 = writeAll();
    EXPECT_EQ(CountContaining(level3, QStringLiteral(" <LOG3> three")), 1);
    EXPECT_EQ(CountContaining(level3, QStringLiteral(" <LOG2> ")), 0);

    // Level 1 is the master switch for every level operation, not for LogInFile2.
    log.SetLog1(false);
    log.SetLog2(true);
    // Levels 2 and 3 are both on here, yet nothing comes out, warnings, errors, script and media
    // lines included.
    EXPECT_TRUE(writeAll().isEmpty());
    log.LogInFile1(QStringLiteral("a\r\n"));
    log.LogInFileScript(QStringLiteral("b\r\n"));
    log.LogInFile2(QStringLiteral("c\r\n"));
    log.LogInFile3(QStringLiteral("d\r\n"));
    // The lines a and b are dropped with level 1, while c and d are written, in their order and
    // without date or level.
    EXPECT_EQ(log.TakeLastMessages(), (QStringList{"c\r\n", "d\r\n"}));
}

TEST_F(LogFileTest, TakeLastMessagesEmptiesTheList)
{
    C_TLogFile log;
    log.Log(QStringLiteral("a\r\n"));
    log.Log(QStringLiteral("b\r\n"));
    EXPECT_EQ(log.TakeLastMessages(), (QStringList{"a\r\n", "b\r\n"}));
    EXPECT_TRUE(log.TakeLastMessages().isEmpty());
}

TEST_F(LogFileTest, LineBeforeSetPathIsOnlyInRecentLines)
{
    C_TLogFile log;
    log.Log(QStringLiteral("early\r\n"));
    log.SetPath(LogFolder());
    log.Log(QStringLiteral("late\r\n"));
    // The early line is not kept for a file opened later; the file begins with the first line
    // logged after SetPath().
    EXPECT_EQ(FileBytes(), QByteArray("[0] late\r\n"));
    EXPECT_EQ(log.TakeLastMessages(), (QStringList{"early\r\n", "late\r\n"}));
}

TEST_F(LogFileTest, RotationMovesEveryFileUpAndDropsTheNinth)
{
    // Ten files exist before the start. Each moves up by one, so "file 0" ends in Log-1.txt and
    // "file 8" in Log-9.txt, while "file 9" has no number left and is dropped. With the new
    // Log-0.txt there are ten again.
    for (int k = 0; k <= 9; ++k)
        ASSERT_TRUE(m_folder.Write(QStringLiteral("Log-%1.txt").arg(k), "file " + QByteArray::number(k)));
    C_TLogFile log;
    log.SetPath(LogFolder());

    EXPECT_TRUE(QFileInfo::exists(m_folder.File("Log-0.txt")));
    EXPECT_TRUE(FileBytes().isEmpty());
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(FileBytes(QStringLiteral("Log-%1.txt").arg(k)), "file " + QByteArray::number(k - 1)) << k;
    EXPECT_EQ(QDir(LogFolder()).entryList(QDir::Files).size(), 10);
}

// Each file moves exactly one number and gaps are not closed: 0 and 3 become 1 and 4, and numbers
// 2 and 3 stay free.
TEST_F(LogFileTest, RotationKeepsGapsBetweenFiles)
{
    ASSERT_TRUE(m_folder.Write(QStringLiteral("Log-0.txt"), "zero"));
    ASSERT_TRUE(m_folder.Write(QStringLiteral("Log-3.txt"), "three"));
    C_TLogFile log;
    log.SetPath(LogFolder());

    EXPECT_EQ(FileBytes(QStringLiteral("Log-1.txt")), QByteArray("zero"));
    EXPECT_EQ(FileBytes(QStringLiteral("Log-4.txt")), QByteArray("three"));
    EXPECT_FALSE(QFileInfo::exists(m_folder.File("Log-2.txt")));
    EXPECT_FALSE(QFileInfo::exists(m_folder.File("Log-3.txt")));
    EXPECT_TRUE(QFileInfo::exists(m_folder.File("Log-0.txt")));
}

TEST_F(LogFileTest, UnwritableFolderKeepsRecentLines)
{
    C_TLogFile log;
    // The log does not create missing folders. Without a file it goes on collecting recent lines,
    // and FlushOnce() must cope with having nothing to flush.
    log.SetPath(m_folder.File(QStringLiteral("missing/folder/")));
    for (int i = 0; i < 100; ++i)
        log.Warning(QStringLiteral("line %1").arg(i), QStringLiteral("loc#1"));
    log.FlushOnce();
    log.Log(QStringLiteral("last\r\n"));
    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 101);
    EXPECT_TRUE(lines[99].endsWith(" <WARNING> line 99\r\n"));
    EXPECT_FALSE(QFileInfo::exists(m_folder.File("missing")));

    // A later, usable folder writes again.
    log.SetPath(LogFolder());
    log.Log(QStringLiteral("back\r\n"));
    // The 101 lines logged while there was no file are not written afterwards.
    EXPECT_EQ(FileBytes(), QByteArray("[0] back\r\n"));
}

TEST_F(LogFileTest, PercentSignsAreWrittenUnchanged)
{
    // Holds marks of both printf and QString::arg(). Were the message used as a format anywhere on
    // its way, "%1" or "%s" would be replaced and "%%" would shrink to one sign.
    const QString message = QStringLiteral("C_TX::Run > %s %n %1 %% %d");
    QStringList debugLines;
    // Qt takes a plain function as message handler, so the lambda can't capture anything and
    // reaches the list through a static pointer.
    static QStringList* s_debugLines = nullptr;
    s_debugLines = &debugLines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArray(context.category) == "corvale.log")
                s_debugLines->append(text);
        });
    SetEcho(true);

    C_TLogFile log;
    log.SetPath(LogFolder());
    log.Log1(message, QStringLiteral("loc#1"));
    log.Error(message, QStringLiteral("loc#2"));
    log.LogWebrtc(message);
    // Echo and handler are put back before the checks, so a failing assertion can't leave behind a
    // handler that writes through a dead pointer.
    SetEcho(false);
    qInstallMessageHandler(previous);
    s_debugLines = nullptr;

    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" <LOG1> " + message + "\r\n"));
    EXPECT_TRUE(lines[1].endsWith(" <ERROR> " + message + "\r\n"));
    EXPECT_TRUE(lines[2].endsWith(" <WEBRTC> " + message));
    // The lines bring their own ends, so joining them with the session mark gives the file. The
    // media line has no end and can stand only as the last one.
    EXPECT_EQ(QString::fromUtf8(FileBytes()), "[0] " + lines.join(QStringLiteral("[0] ")));
    // The debug output carries each line without its line end (the stream adds its own).
    ASSERT_EQ(debugLines.size(), 3);
    EXPECT_EQ(debugLines[0] + "\r\n", lines[0]);
    EXPECT_EQ(debugLines[2], lines[2]);
}

TEST_F(LogFileTest, Log1CutsLongMessages)
{
    C_TLogFile log;
    // 3000 characters, with the letter changing just where Log1 cuts: one character too many would
    // show as a b. This cut leaves no note of what was lost, and Log2 writes the same message
    // whole.
    const QString message = QString(2048, QLatin1Char('a')) + QString(952, QLatin1Char('b'));
    log.Log1(message, QStringLiteral("loc#1"));
    log.Log2(message, QStringLiteral("loc#1"));
    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" <LOG1> " + QString(2048, QLatin1Char('a')) + "\r\n"));
    EXPECT_TRUE(lines[1].endsWith(message + "\r\n"));
}

// A table's script hands its refused calls' arguments to the log whole: a
// line is cut at its bound and says how much was cut, in UTF-8 bytes, before
// its own line end.
TEST_F(LogFileTest, LongLinesAreCutAndSayHowMuchWasCut)
{
    constexpr int kMax = C_TLogFile::kMaxLineChars;
    const QString ellipsis(QChar(0x2026));
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units, four bytes
    // The line end does not count: kMax letters plus CR LF pass unchanged. The rest is counted in
    // UTF-8 bytes: ten letters of two bytes give 20, five euro signs of three bytes give 15. In
    // the last row the bound falls inside a surrogate pair; the cut moves back one unit instead of
    // splitting it, so four bytes of the pair and one of "b" make 5.
    const struct
    {
        QString text;
        QString expected;
    } rows[] = {
        {QString(kMax - 2, QLatin1Char('a')) + "\r\n", QString(kMax - 2, QLatin1Char('a')) + "\r\n"},
        {QString(kMax, QLatin1Char('a')) + "\r\n", QString(kMax, QLatin1Char('a')) + "\r\n"},
        {QString(kMax + 2, QLatin1Char('a')) + "\r\n",
         QString(kMax, QLatin1Char('a')) + ellipsis + " (2 more bytes)\r\n"},
        {QString(kMax + 1000, QLatin1Char('a')) + "\r\n",
         QString(kMax, QLatin1Char('a')) + ellipsis + " (1000 more bytes)\r\n"},
        {QString(kMax, QLatin1Char('a')) + QString(10, QChar(0xE9)) + "\n",
         QString(kMax, QLatin1Char('a')) + ellipsis + " (20 more bytes)\n"},
        {QString(kMax + 5, QChar(0x20AC)), QString(kMax, QChar(0x20AC)) + ellipsis + " (15 more bytes)"},
        {QString(kMax - 1, QLatin1Char('a')) + pair + "b\r\n",
         QString(kMax - 1, QLatin1Char('a')) + ellipsis + " (5 more bytes)\r\n"},
    };
    C_TLogFile log;
    log.SetPath(LogFolder());
    QByteArray expectedFile;
    for (const auto& row : rows) {
        log.Log(row.text);
        const QStringList lines = log.TakeLastMessages();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0], row.expected) << row.text.size();
        expectedFile += "[0] " + row.expected.toUtf8();
    }
    EXPECT_EQ(FileBytes(), expectedFile);

    // A text of several lines, a dump of the items, keeps every line that
    // fits, each line end as it was, and the whole within its own bound.
    QString dump = QStringLiteral("DUMP All items\r\n");
    // The whole dump is far longer than one of its lines, but each line is within the line bound
    // and the text within the entry bound, so nothing may be cut.
    for (int n = 0; n < 300; ++n)
        dump += QStringLiteral(" ID=%1     checkCode=0 ").arg(n) + QString(80, QLatin1Char('p')) + "\r\n";
    const QString longLine = QString(kMax + 10, QLatin1Char('q'));
    const QString huge = QString(kMax, QLatin1Char('h')) + "\n";
    // Each of these lines fills the line bound exactly and is not cut for itself, so only the
    // bound on the whole entry applies. All is ASCII, hence the bytes lost equal the characters
    // beyond kMaxEntryChars; the final CR LF is set again after the note and not counted.
    QString many;
    while (many.size() <= C_TLogFile::kMaxEntryChars)
        many += huge;
    const struct
    {
        QString text;
        QString expected;
    } texts[] = {
        {dump, dump},
        {"first\n" + longLine + "\r\nlast\r\n",
         "first\n" + QString(kMax, QLatin1Char('q')) + ellipsis + " (10 more bytes)\r\nlast\r\n"},
        {many + "\r\n", QString(many.left(C_TLogFile::kMaxEntryChars)) + ellipsis
                            + QStringLiteral(" (%1 more bytes)\r\n").arg(many.size() - C_TLogFile::kMaxEntryChars)},
    };
    for (const auto& row : texts) {
        log.Log(row.text);
        const QStringList lines = log.TakeLastMessages();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].size(), row.expected.size());
        // Compared with a plain test for truth, so that a failure prints the last 60 characters
        // instead of two huge texts.
        EXPECT_TRUE(lines[0] == row.expected) << lines[0].right(60).toStdString();
        expectedFile += "[0] " + row.expected.toUtf8();
    }
    EXPECT_EQ(FileBytes(), expectedFile);

    // The levels' own lines are cut the same way, errors included.
    const QString single(1000000, QLatin1Char('x'));
    log.Log2(single, QStringLiteral("loc#1"));
    log.Error(single, QStringLiteral("loc#1"));
    log.LogScript(single);
    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        // The note and line end take about 23 characters, so 40 leaves some room. It would not
        // also hold the date and level in front, over 30 characters, so those have to count within
        // kMax.
        EXPECT_LE(line.size(), kMax + 40);
        EXPECT_TRUE(line.endsWith(" more bytes)\r\n")) << line.right(40).toStdString();
    }
}

// A flood of different long errors, the case of a table whose refused calls
// carry a new argument each time: the folder holds its bound, the current
// file rotating as at start once it passes its share, the newest lines in
// "Log-0.txt" and the ones before them in "Log-1.txt".
TEST_F(LogFileTest, AFloodStaysWithinTheFolderBoundAndRotates)
{
    constexpr qint64 kBound = 400 * 1024;
    m_folder.Write(QStringLiteral("Log-0.txt"), "from the last run\r\n");
    C_TLogFile log;
    // Set before SetPath(), so the bound holds from the first line on. Each file may use the bound
    // divided by kFiles before the log rotates.
    log.SetFolderBound(kBound);
    log.SetPath(LogFolder());
    const QString argument(20000, QLatin1Char('y'));
    QByteArray maxOnDisk;
    for (int n = 0; n < 2000; ++n) {
        // The number makes each text a new one; a repeated text would be stopped after twenty
        // lines and never fill the files.
        log.Error(QStringLiteral("SYSTEM > TSetText() > bad argument %1 ").arg(n) + argument, QStringLiteral("l#1"));
        if (n % 10 == 0)
            m_clock.Advance(41);
        log.TakeLastMessages();
    }
    qint64 total = 0;
    QStringList names;
    for (const QFileInfo& file : QDir(LogFolder()).entryInfoList(QDir::Files)) {
        total += file.size();
        names << file.fileName();
        // A file is rotated once it has passed its share, so it may be larger than that by its
        // last lines; the bound on the folder below allows the same excess for each file.
        EXPECT_LT(file.size(), kBound / C_TLogFile::kFiles + 2 * C_TLogFile::kMaxLineChars)
            << file.fileName().toStdString();
    }
    EXPECT_LE(total, kBound + C_TLogFile::kFiles * 2 * C_TLogFile::kMaxLineChars);
    names.sort();
    EXPECT_EQ(names.join(' '), QStringLiteral("Log-0.txt Log-1.txt Log-2.txt Log-3.txt Log-4.txt Log-5.txt Log-6.txt "
                                              "Log-7.txt Log-8.txt Log-9.txt"));
    // The line of the earlier run started in Log-0.txt and went up one number with each rotation;
    // by now it has been pushed out of the last file.
    EXPECT_FALSE(FileBytes(QStringLiteral("Log-9.txt")).contains("from the last run"));
    const QByteArray newest = FileBytes();
    EXPECT_TRUE(newest.contains("bad argument 1999 ")) << newest.left(100).toStdString();
    const QByteArray before = FileBytes(QStringLiteral("Log-1.txt"));
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(before.endsWith("more bytes)\r\n"));
    // The number follows the 13 characters of "bad argument ". The first number in Log-0.txt must
    // be one more than the last in Log-1.txt, so a rotation loses no line and writes none twice:
    // if one begins with 1990, the other ends with 1989. The length of the number is measured in
    // the newer file and used for both, which needs equal digit counts.
    const int firstNewest = newest.indexOf("bad argument ") + 13;
    const int lastBefore = before.lastIndexOf("bad argument ") + 13;
    EXPECT_EQ(before.mid(lastBefore, newest.indexOf(' ', firstNewest) - firstNewest).toInt() + 1,
              newest.mid(firstNewest, newest.indexOf(' ', firstNewest) - firstNewest).toInt());
}

// Nobody took the recent lines (no developer window): long lines bound them
// by their characters as well as their number, the newest kept.
TEST_F(LogFileTest, RecentLinesKeepAtMostTheirCharacterBound)
{
    C_TLogFile log;
    // Ten characters short of the line bound, so that the number put in front does not make the
    // line long enough to be cut.
    const QString text(C_TLogFile::kMaxLineChars - 10, QLatin1Char('z'));
    // About twice as many lines as the character bound can hold, so roughly the older half has to
    // go.
    const int count = static_cast<int>(2 * C_TLogFile::kMaxRecentChars / text.size());
    for (int n = 0; n < count; ++n)
        log.Log(QString::number(n) + text);
    const QStringList lines = log.TakeLastMessages();
    qint64 chars = 0;
    for (const QString& line : lines)
        chars += line.size();
    EXPECT_LE(chars, C_TLogFile::kMaxRecentChars);
    // The lower limit shows that only as much is dropped as needed: the rest stays within two
    // lines of the bound.
    EXPECT_GT(chars, C_TLogFile::kMaxRecentChars - 2 * text.size());
    ASSERT_FALSE(lines.isEmpty());
    // The "z" after the number ends it, so a longer number with the same first digits would not
    // pass.
    EXPECT_TRUE(lines.last().startsWith(QString::number(count - 1) + "z"));

    // Taking them starts the count afresh.
    log.Log(QStringLiteral("after\r\n"));
    EXPECT_EQ(log.TakeLastMessages(), QStringList{QStringLiteral("after\r\n")});
}

TEST_F(LogFileTest, Log1IsCappedPerLocationAndHour)
{
    C_TLogFile log;
    const QString loc = QStringLiteral("../../items/C_TItem.cpp#12");
    const QString other = QStringLiteral("../../items/C_TItem.cpp#13");
    QStringList lines;
    // Leaves in lines only what this one call wrote, an empty list if it was held back.
    const auto call = [&](const QString& location, int n) {
        log.Log1(QStringLiteral("call %1").arg(n), location);
        lines = log.TakeLastMessages();
    };

    // The steps for one location within an hour: calls 1 to 4999 are written as they are, call
    // 5000 is written as an error that names the location, 5001 to 9999 are dropped, call 10000
    // gives a last notice, and after that there is silence.
    for (int n = 1; n <= 4999; ++n)
        call(loc, n);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" <LOG1> call 4999\r\n"));

    call(loc, 5000);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" <ERROR><LOG1><MAX_LOG_REACH #1 " + loc + "> call 5000\r\n"))
        << lines[0].toStdString();

    // A different line number is a different location.
    call(other, 1);
    // This location has its own count and writes while the first is already at its cap.
    EXPECT_EQ(lines.size(), 1);

    int written = 0;
    for (int n = 5001; n <= 9999; ++n) {
        log.Log1(QStringLiteral("call %1").arg(n), loc);
        written += log.TakeLastMessages().size();
    }
    EXPECT_EQ(written, 0);

    call(loc, 10000);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" <ERROR><LOG1><MAX_LOG_REACH #STOP_TOO_MUCH " + loc + "> call 10000\r\n"));
    call(loc, 10001);
    EXPECT_TRUE(lines.isEmpty());

    // The hour is one window for all locations and restarts only after more than an hour.
    m_clock.Advance(3600000);
    call(loc, 10002);
    EXPECT_TRUE(lines.isEmpty());
    m_clock.Advance(1);
    call(loc, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" <LOG1> call 1\r\n"));
}

TEST_F(LogFileTest, Log1DoesNotCountWhileLevel1IsOff)
{
    C_TLogFile log;
    const QString loc = QStringLiteral("loc#1");
    log.SetLog1(false);
    // More than the 5000 calls that would set off the cap. Had they been counted, the call after
    // switching level 1 on would be dropped.
    for (int n = 0; n < 6000; ++n)
        log.Log1(QStringLiteral("off"), loc);
    log.SetLog1(true);
    log.Log1(QStringLiteral("on"), loc);
    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" <LOG1> on\r\n"));
}

TEST_F(LogFileTest, ErrorBurstsAreLimitedAndReported)
{
    C_TLogFile log;
    const QString loc = QStringLiteral("loc#1");
    // The first error of the process passes, then the burst fills the allowance.
    int written = 0;
    // Each text is different, so the limit on repeated texts plays no part. A pause of 40 ms after
    // every ten errors adds up to 40 seconds, too little between errors to refill the allowance,
    // and all 10000 are written.
    for (int n = 1; n <= 10000; ++n) {
        log.Error(QStringLiteral("burst %1").arg(n), loc);
        if (n % 10 == 0)
            m_clock.Advance(40);
        written += log.TakeLastMessages().size();
    }
    EXPECT_EQ(written, 10000);

    log.Error(QStringLiteral("burst 10001"), loc);
    EXPECT_TRUE(log.TakeLastMessages().isEmpty());
    log.Error(QStringLiteral("burst 10002"), loc);
    EXPECT_TRUE(log.TakeLastMessages().isEmpty());

    // A quiet time of just over four seconds lets errors through again. The two skipped ones are
    // reported first, in a line without a date, and then the count is cleared: the next error
    // comes alone.
    m_clock.Advance(4001);
    log.Error(QStringLiteral("after the pause"), loc);
    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("<ERROR> 2 errors was skipped\r\n"));
    EXPECT_TRUE(lines[1].endsWith(" <ERROR> after the pause\r\n"));

    log.Error(QStringLiteral("next"), loc);
    EXPECT_EQ(log.TakeLastMessages().size(), 1);
}

// A script failing every frame sends the same lines 33 times a second: they
// are written 20 times an hour, the rest counted into the next written error.
TEST_F(LogFileTest, TheSameErrorIsWrittenTwentyTimesAnHour)
{
    C_TLogFile log;
    const QString loc = QStringLiteral("loc#1");
    int written = 0;
    // 2000 errors in 30 seconds of clock time, two texts in turn. Each text is written 20 times,
    // which makes 40, and the other 1960 are counted as skipped.
    for (int n = 0; n < 1000; ++n) {
        log.Error(QStringLiteral("attempt to call a nil value"), loc);
        log.Error(QStringLiteral("internal error: LUA_ERRRUN"), loc);
        m_clock.Advance(30);
        written += log.TakeLastMessages().size();
    }
    EXPECT_EQ(written, 40);

    // The limit belongs to the text, so a new one passes at once and brings the report of those
    // skipped before it.
    log.Error(QStringLiteral("another fault"), loc);
    QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("<ERROR> 1960 errors was skipped\r\n"));
    EXPECT_TRUE(lines[1].endsWith(" <ERROR> another fault\r\n"));

    // The next hour writes the text again.
    m_clock.Advance(3600001);
    log.Error(QStringLiteral("attempt to call a nil value"), loc);
    lines = log.TakeLastMessages();
    // One line only: the skipped errors were already reported with "another fault" and none has
    // been skipped since.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" <ERROR> attempt to call a nil value\r\n"));
}

TEST_F(LogFileTest, OnlyThreeErrorsReachTheCore)
{
    struct S_TRow
    {
        bool level1;
        int errorsBeforeHook;
    };
    // The second row shows that errors reach the core even with level 1 off, when nothing is
    // written. In the third, two errors come before the hook exists; they do not use up the three,
    // so "error 1" to "error 3" are still forwarded.
    for (const S_TRow row : {S_TRow{true, 0}, S_TRow{false, 0}, S_TRow{true, 2}}) {
        C_TLogFile log;
        log.SetLog1(row.level1);
        for (int n = 0; n < row.errorsBeforeHook; ++n)
            log.Error(QStringLiteral("no core yet"), QStringLiteral("loc#1"));

        QStringList forwarded;
        S_TLogHooks hooks;
        hooks.coreLogInfo = [&forwarded](const QString& key, const QString& value) {
            EXPECT_EQ(key, QStringLiteral("ERROR_LOG"));
            // The core gets the bare message, without date, level or line end.
            forwarded.append(value);
        };
        log.SetHooks(hooks);
        for (int n = 1; n <= 5; ++n)
            log.Error(QStringLiteral("error %1").arg(n), QStringLiteral("loc#1"));

        EXPECT_EQ(forwarded, (QStringList{"error 1", "error 2", "error 3"}))
            << "level1=" << row.level1 << " before=" << row.errorsBeforeHook;
        EXPECT_EQ(log.TakeLastMessages().size(), row.level1 ? 5 + row.errorsBeforeHook : 0);
    }
}

TEST_F(LogFileTest, SkippedErrorsAreNotForwarded)
{
    C_TLogFile log;
    // The clock stands still, so these calls use up the allowance for errors. Repeats must count
    // towards it too, as only twenty of them are written. The next error has a new text and is
    // still skipped, and a skipped error must not reach the core.
    for (int n = 0; n < 10001; ++n)
        log.Error(QStringLiteral("burst"), QStringLiteral("loc#1"));
    int forwarded = 0;
    S_TLogHooks hooks;
    hooks.coreLogInfo = [&forwarded](const QString&, const QString&) { ++forwarded; };
    log.SetHooks(hooks);
    log.Error(QStringLiteral("skipped"), QStringLiteral("loc#1"));
    EXPECT_EQ(forwarded, 0);
}

TEST_F(LogFileTest, MediaStackLinesStopAfterTenThousandAndOne)
{
    C_TLogFile log;
    // All 10001 lines pass and the next is dropped for good in this test, with no notice in its
    // place.
    for (int n = 0; n < 10001; ++n)
        log.LogWebrtc(QStringLiteral("rtc\n"));
    EXPECT_EQ(log.TakeLastMessages().size(), 10001);
    log.LogWebrtc(QStringLiteral("rtc\n"));
    EXPECT_TRUE(log.TakeLastMessages().isEmpty());
}

TEST_F(LogFileTest, DeadMediaThreadRestartsRunningAudio)
{
    struct S_TRow
    {
        const char* message;
        bool hooksInstalled;
        bool audioRunning;
        bool restarts;
    };
    // A restart needs all three: the message about the audio thread, installed hooks and audio
    // that is running. The last row has a similar message without the word "Audio", which is not
    // enough.
    const S_TRow rows[] = {
        {"Audio thread has ended pre-maturely\n", true, true, true},
        {"Audio thread has ended pre-maturely\n", true, false, false},
        {"Audio thread has ended pre-maturely\n", false, true, false},
        {"Thread has ended pre-maturely\n", true, true, false},
    };
    for (const S_TRow& row : rows) {
        C_TLogFile log;
        int restarts = 0;
        QStringList backend;
        if (row.hooksInstalled) {
            S_TLogHooks hooks;
            // Copied into the hook, because this variable ends with the block while the hook is
            // called after it. The counter and the list live on to the end of the row, so
            // references to them will do.
            const bool running = row.audioRunning;
            hooks.audioRunning = [running] { return running; };
            hooks.restartAudio = [&restarts] { ++restarts; };
            hooks.backendLogInfo = [&backend](const QString& key, const QString& value) {
                backend.append(key + "=" + value);
            };
            log.SetHooks(hooks);
        }
        log.LogWebrtc(QString::fromLatin1(row.message));

        EXPECT_EQ(restarts, row.restarts ? 1 : 0) << row.message;
        // The backend gets a fixed text, not the message as it came: "Audio" and the line end are
        // gone. The message itself is logged in every row.
        EXPECT_EQ(backend, row.restarts ? QStringList{"WEBRTC=Thread has ended pre-maturely"} : QStringList{});
        EXPECT_EQ(log.TakeLastMessages().size(), 1);
    }
}

TEST_F(LogFileTest, FlushOnceFlushesTheNextLineOnly)
{
    C_TLogFile log;
    log.SetPath(LogFolder());
    const auto onDisk = [this] { return FileBytes().size(); };

    // On: every line reaches the disk; FlushOnce changes nothing.
    log.FlushOnce();
    log.Log(QStringLiteral("a\r\n"));
    log.Log(QStringLiteral("b\r\n"));
    // Each line is 7 bytes on disk: four for the session mark, one letter and CR LF. Two lines
    // make 14.
    EXPECT_EQ(onDisk(), 14);

    log.SetFlush(false);
    log.Log(QStringLiteral("c\r\n"));
    EXPECT_EQ(onDisk(), 14);
    log.FlushOnce();
    log.Log(QStringLiteral("d\r\n"));
    // The flush for d takes the waiting c along, so the size grows by two lines, from 14 to 28; e
    // then waits again.
    EXPECT_EQ(onDisk(), 28);
    log.Log(QStringLiteral("e\r\n"));
    EXPECT_EQ(onDisk(), 28);

    // Switching flushing on again is not undone by a pending single flush.
    log.FlushOnce();
    log.SetFlush(true);
    log.Log(QStringLiteral("f\r\n"));
    log.Log(QStringLiteral("g\r\n"));
    // All seven lines, 49 bytes. If the pending single flush switched flushing off again after f,
    // the line g would be missing and the size would be 42.
    EXPECT_EQ(onDisk(), 49);
}

TEST_F(LogFileTest, FlushOnceWritesTheLinesWaitingSinceTheLastFlushWithoutALaterLine)
{
    C_TLogFile log;
    log.SetPath(LogFolder());
    log.SetFlush(false);
    log.Log(QStringLiteral("first\r\n"));
    log.Log(QStringLiteral("second\r\n"));
    // With flushing off, short lines stay in the buffer, so the empty file shows that the bytes
    // below come from FlushOnce() itself.
    EXPECT_EQ(FileBytes().size(), 0);
    // The core's tick asks for a flush; nothing else is logged after it.
    log.FlushOnce();
    EXPECT_EQ(FileBytes(), QByteArray("[0] first\r\n[0] second\r\n"));
    // The next line is flushed as before, the one after it waits again.
    log.Log(QStringLiteral("third\r\n"));
    log.Log(QStringLiteral("fourth\r\n"));
    EXPECT_TRUE(FileBytes().endsWith("[0] third\r\n"));
}

TEST_F(LogFileTest, ConcurrentWritersLeaveWholeLines)
{
    C_TLogFile log;
    log.SetPath(LogFolder());
    // Without a flush after each line, the threads share a buffer that fills up in the middle of
    // lines, the case in which text could get mixed.
    log.SetFlush(false);
    constexpr int kThreads = 8;
    constexpr int kLines = 1500;
    const QString payload(200, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, &payload, t] {
            for (int i = 0; i < kLines; ++i) {
                // All threads log from one location. Log2 has no cap for a location, otherwise
                // most of the 12000 lines would be missing.
                log.Log2(QStringLiteral("T%1 L%2 ").arg(t).arg(i) + payload, QStringLiteral("loc#1"));
                if (i % 100 == 0) {
                    // Flushing and emptying the recent lines run among the writes of the other
                    // threads, so these calls are tested against each other too.
                    log.FlushOnce();
                    log.TakeLastMessages();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // With flushing on again, this last line brings everything still in the buffer to disk before
    // the file is read.
    log.SetFlush(true);
    log.Log(QStringLiteral("end\r\n"));

    const QStringList lines = QString::fromUtf8(FileBytes()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    // Matches a line only from its start to its end: one digit is enough for threads 0 to 7, and
    // the exact 200 letters rule out text torn or mixed in from another thread.
    const QRegularExpression whole(
        QStringLiteral(R"(^\[0\] \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3} <LOG2> T(\d) L(\d+) x{200}$)"));
    // The next line number expected from each thread. Threads may alternate in any way, but each
    // one's own lines must count up from 0 without a gap.
    std::vector<int> nextLine(kThreads, 0);
    for (int i = 0; i < lines.size() - 1; ++i) {
        const QRegularExpressionMatch match = whole.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        const int thread = match.captured(1).toInt();
        // Each thread's lines appear in the order it wrote them.
        EXPECT_EQ(match.captured(2).toInt(), nextLine[thread]++);
    }
    EXPECT_EQ(lines.last(), QStringLiteral("[0] end"));
}

TEST_F(LogFileTest, RecentLinesKeepTheNewestWhenNobodyTakesThem)
{
    C_TLogFile log;
    // Ten more than the list holds: 0 to 9 are dropped, and 10 is the oldest one left.
    for (int i = 0; i < 50010; ++i)
        log.Log(QString::number(i));
    const QStringList lines = log.TakeLastMessages();
    ASSERT_EQ(lines.size(), 50000);
    EXPECT_EQ(lines.first(), QStringLiteral("10"));
    EXPECT_EQ(lines.last(), QStringLiteral("50009"));
}

TEST(LogInterface, IsOneObjectForTheProcess)
{
    I_TLog* const log = GetLogInterface();
    ASSERT_NE(log, nullptr);
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes only its own element and no lock is needed;
    // the values are read after all have been joined.
    std::vector<I_TLog*> seen(8, nullptr);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&seen, t] { seen[t] = GetLogInterface(); });
    for (std::thread& thread : threads)
        thread.join();
    for (I_TLog* other : seen)
        EXPECT_EQ(other, log);
    EXPECT_NE(dynamic_cast<C_TLogFile*>(log), nullptr);
    // The folder does not exist, so the failure has to come back through the interface as well.
    EXPECT_FALSE(log->Dump(QStringLiteral("/nonexistent/dump.gz"), QString()));
}

// The program's end deletes the log for good; a test process that ran it
// reopens it and logs into a fresh, empty one.
TEST(LogInterface, AfterTheEndItIsGoneUntilReopened)
{
    ASSERT_NE(GetLogInterface(), nullptr);
    DeleteLogInterface();
    // Asking for the log after its end answers null and does not create a new one.
    EXPECT_EQ(GetLogInterface(), nullptr);
    // Must do nothing when there is no log, so code that still logs during the program's end does
    // not crash.
    LOG_MAJOR(QStringLiteral("LogInterfaceTest > nowhere"));

    // Later tests in this process use the log through GetLogInterface() without a check for null,
    // so it has to be open again. The new one knows nothing of the line logged in between.
    ReopenLogInterface();
    I_TLog* const log = GetLogInterface();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->TakeLastMessages().isEmpty());
    LOG_MAJOR(QStringLiteral("LogInterfaceTest > again"));
    const QStringList lines = log->TakeLastMessages();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("LogInterfaceTest > again")));
    EXPECT_EQ(GetLogInterface(), log);
}

// The detail levels are off in a normal run; their texts, which can be whole
// records, must then cost nothing.
TEST(LogInterface, DetailLevelsThatAreOffBuildNoMessage)
{
    I_TLog* const log = GetLogInterface();
    int built = 0;
    // Counts how often a macro really evaluates its argument; with a level switched off, the call
    // must not happen at all.
    const auto text = [&built] {
        ++built;
        return QStringLiteral("LogInterfaceTest > detail");
    };
    // Level 1 on its own builds one text; 1 and 3 without 2 build two. With level 1 off nothing is
    // built, even though 2 and 3 are on.
    const struct
    {
        bool log1, log2, log3;
        int expectedBuilt; // by LOG1, LOG2, LOG3 together
    } rows[] = {{true, false, false, 1},
                {true, true, false, 2},
                {true, true, true, 3},
                {true, false, true, 2},
                {false, true, true, 0}};
    for (const auto& row : rows) {
        log->SetLog1(row.log1);
        log->SetLog2(row.log2);
        log->SetLog3(row.log3);
        built = 0;
        LOG1(text());
        LOG2(text());
        LOG3(text());
        EXPECT_EQ(built, row.expectedBuilt) << row.log1 << row.log2 << row.log3;
        // Level 4 answers on in every row, even with level 1 off.
        EXPECT_TRUE(log->IsLevelOn(4));
    }
    // This log belongs to the whole process, so the usual switches, 1 and 2 on and 3 off, are set
    // again and the lines of this test are taken out.
    log->SetLog1(true);
    log->SetLog2(true);
    log->SetLog3(false);
    log->TakeLastMessages();
}

} // namespace
