#include "contacts/C_TChatHistory.h"
#include "synch/C_TSynchChat.h"

#include "contacts/ChatTestSupport.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace {

QDateTime At(int hour, int minute, int second)
{
    return QDateTime(QDate(2020, 1, 15), QTime(hour, minute, second));
}

// While it lives, no file of the process grows past the limit: a write
// beyond it fails (EFBIG) as on a full disk, instead of stopping the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

QStringList Texts(const C_TChatHistory& history)
{
    QStringList texts;
    for (const C_TChatLine& line : history.CopyRecent(1000))
        texts << line.m_msg;
    return texts;
}

class C_TChatHistoryTest : public ::testing::Test
{
protected:
    ChatFilesFixture m_files;
    C_TChatHistory m_history;
};

TEST_F(C_TChatHistoryTest, ThreeMessagesMakeAMonthFileOfThreeObjectsInSavingOrder)
{
    ASSERT_TRUE(m_history.Load(2020, 1, 0x1a2b));
    m_history.AddMessage(0x1a2b, QStringLiteral("hello"), At(9, 0, 1), 255, 0x1a2b);
    m_history.AddMessage(0x7, QStringLiteral("été"), At(9, 0, 2), 3, 0x1a2b);
    m_history.AddNotification(C_TChatLine::USER_ENTERED, 0x7, QString(), At(9, 0, 3), 255);
    m_history.AddMessage(0x1a2b, QStringLiteral("bye"), At(9, 0, 4), 255, 0x1a2b);

    const QByteArray expected =
        "[\n"
        "{\n\t\"time\":\t\"2020.01.15 09:00:01\",\n\t\"zone\":\t\"ff\",\n\t\"msg\":\t\"hello\",\n"
        "\t\"uid\":\t\"1a2b\",\n\t\"type\":\t\"0\"\n}"
        "\n,\n"
        "{\n\t\"time\":\t\"2020.01.15 09:00:02\",\n\t\"zone\":\t\"3\",\n\t\"msg\":\t\"\xc3\xa9t\xc3\xa9\",\n"
        "\t\"uid\":\t\"7\",\n\t\"type\":\t\"0\"\n}"
        "\n,\n"
        "{\n\t\"time\":\t\"2020.01.15 09:00:04\",\n\t\"zone\":\t\"ff\",\n\t\"msg\":\t\"bye\",\n"
        "\t\"uid\":\t\"1a2b\",\n\t\"type\":\t\"0\"\n}"
        "\n]";
    EXPECT_EQ(m_files.m_save.Read(QStringLiteral("2020/01/chat_1a2b.txt")), expected);

    // The file reads back as it was written, newest line first.
    C_TChatHistory reread;
    ASSERT_TRUE(reread.Load(2020, 1, 0x1a2b));
    EXPECT_EQ(Texts(reread), (QStringList{"bye", QStringLiteral("été"), "hello"}));
    EXPECT_EQ(reread.CopyRecent(3).at(1).m_zone, 3);
    EXPECT_EQ(reread.CopyRecent(3).at(1).m_time, At(9, 0, 2));
}

TEST_F(C_TChatHistoryTest, AHistoryNeverLoadedKeepsItsLinesInMemoryOnly)
{
    for (int i = 0; i < 5; ++i)
        m_history.AddMessage(1, QStringLiteral("m%1").arg(i), At(9, 0, i), 255, 1);
    EXPECT_EQ(m_history.Count(), 5);
    EXPECT_TRUE(QDir(m_files.m_save.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // Loaded, notifications still stay in memory.
    ASSERT_TRUE(m_history.Load(2020, 1, 1));
    m_history.AddNotification(C_TChatLine::USER_LEFT, 1, QString(), At(9, 1, 0), 255);
    EXPECT_FALSE(QFile::exists(m_files.m_save.File(QStringLiteral("2020/01/chat_1.txt"))));
}

// A flood from one sender, short lines then long ones: memory holds the
// most recent lines within both bounds, newest first, and the newest line
// stays even when it alone passes the characters' bound.
TEST_F(C_TChatHistoryTest, AFloodKeepsTheMostRecentLinesWithinTheBounds)
{
    constexpr int kShort = C_TChatHistory::kMaxHeldLines + 700;
    for (int i = 0; i < kShort; ++i)
        m_history.AddMessage(1, QStringLiteral("s%1").arg(i), At(9, 0, 0), 255, 1);
    EXPECT_EQ(m_history.Count(), C_TChatHistory::kMaxHeldLines);
    QList<C_TChatLine> held = m_history.CopyRecent(kShort);
    EXPECT_EQ(held.first().m_msg, QStringLiteral("s%1").arg(kShort - 1));
    EXPECT_EQ(held.last().m_msg, QStringLiteral("s%1").arg(kShort - C_TChatHistory::kMaxHeldLines));

    const QString wide(4000, QLatin1Char('w'));
    for (int i = 0; i < 600; ++i)
        m_history.AddMessage(1, QString::number(i) + wide, At(9, 0, 1), 255, 1);
    held = m_history.CopyRecent(kShort);
    qint64 characters = 0;
    for (const C_TChatLine& line : held)
        characters += line.m_msg.size();
    EXPECT_LE(characters, C_TChatHistory::kMaxHeldCharacters);
    EXPECT_GT(characters, C_TChatHistory::kMaxHeldCharacters - 5000);
    EXPECT_EQ(held.first().m_msg, QStringLiteral("599") + wide);

    m_history.AddNotification(C_TChatLine::USER_ENTERED, 2, QString(C_TChatHistory::kMaxHeldCharacters + 1, 'x'),
                              At(9, 0, 2), 255);
    EXPECT_EQ(m_history.Count(), 1);
    // What went stays counted out: after a clear, the bound holds afresh.
    m_history.Clear(0);
    for (int i = 0; i < 3; ++i)
        m_history.AddMessage(1, wide, At(9, 0, 3), 255, 1);
    EXPECT_EQ(m_history.Count(), 3);
}

struct S_TLoadCase
{
    const char* name;
    QByteArray file;
    bool loads;
    QStringList listed; // newest first
    int synchronised;   // entries handed to the synchronised chat
    const char* logged; // a text of an error line, or null
};

TEST_F(C_TChatHistoryTest, LoadingAFileKeepsTheGoodMessagesAndNamesWhatItRejects)
{
    const S_TLoadCase cases[] = {
        {"a number among objects",
         R"([{"msg":"a"}, 5, {"msg":"b"}])",
         true,
         {"b", "a"},
         2,
         "C_TChatLine::Deserialize() > invalid JSON object line"},
        {"an object, not an array", "{}", false, {}, 0, " not a JSON array"},
        {"an empty file", "", false, {}, 0, " invalid JSON"},
        {"an invitation line is skipped", R"([{"msg":"a","type":"2"},{"msg":"b"}])", true, {"b"}, 1, nullptr},
        {"no type reads as a message", R"([{"msg":"a","uid":"abc","zone":"ff"}])", true, {"a"}, 1, nullptr},
        {"a missing or non-string text is not listed but synchronised",
         R"([{"uid":"1"},{"msg":7},{"msg":"c"}])",
         true,
         {"c"},
         3,
         nullptr},
    };
    for (const S_TLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_files.m_save.Write(QStringLiteral("chat.txt"), c.file));
        C_TChatHistory history;
        C_TSynchChat synch;
        LogCapture log;
        QFile file(m_files.m_save.File(QStringLiteral("chat.txt")));
        EXPECT_EQ(history.LoadFile(file, &synch), c.loads);
        EXPECT_EQ(Texts(history), c.listed);
        EXPECT_EQ(synch.Entries().size(), c.synchronised);
        if (c.logged != nullptr)
            EXPECT_TRUE(log.Contains(QString::fromUtf8(c.logged))) << log.Text().toStdString();
        else
            EXPECT_FALSE(log.Contains(QStringLiteral("C_TChatHistory::LoadFile()")));
    }
}

TEST_F(C_TChatHistoryTest, FieldsReadFromHexadecimalTextAndTravelToTheSynchronisedChat)
{
    ASSERT_TRUE(m_files.m_save.Write(QStringLiteral("chat.txt"),
                                     R"([{"time":"2020.01.15 14:03:22","zone":"ff","msg":"hi","uid":"abc"}])"));
    C_TChatHistory history;
    C_TSynchChat synch;
    QFile file(m_files.m_save.File(QStringLiteral("chat.txt")));
    ASSERT_TRUE(history.LoadFile(file, &synch));
    const C_TChatLine line = history.CopyRecent(1).at(0);
    EXPECT_EQ(line.m_uid, 2748u);
    EXPECT_EQ(line.m_zone, 255);
    ASSERT_EQ(synch.Entries().size(), 1);
    EXPECT_EQ(synch.Entries().at(0).m_from, 2748u);
    EXPECT_EQ(static_cast<long long>(synch.Entries().at(0).m_to), At(14, 3, 22).toMSecsSinceEpoch());
    EXPECT_EQ(QByteArray(synch.Entries().at(0).m_text), QByteArray("hi"));

    // And back: the synchronised messages, in the order they were said, go
    // behind the lines already held, the newest nearest them.
    C_TChatHistory room;
    room.AddMessage(1, QStringLiteral("newest"), At(15, 0, 0), 255, 0);
    synch.AddMessage(2748, static_cast<unsigned long long>(At(14, 5, 0).toMSecsSinceEpoch()), 255,
                     C_TByteArray(QByteArray("then")));
    room.Synch(&synch);
    EXPECT_TRUE(synch.Entries().isEmpty());
    EXPECT_EQ(Texts(room), (QStringList{"newest", "then", "hi"}));
    EXPECT_EQ(room.CopyRecent(3).at(2).m_time, At(14, 3, 22));
}

TEST_F(C_TChatHistoryTest, OlderHistoryIsFoundInEarlierMonthFoldersOnly)
{
    const struct
    {
        const char* folder;
        bool older;
    } cases[] = {{"2019/02", true}, {"2018/12", true}, {"2019/03", false}, {"2020/01", false}, {"2019/2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TempFolder save;
        C_TChatHistory::S_THooks hooks;
        hooks.saveRoot = [&save] { return save.Path(); };
        C_TChatHistory::SetHooks(hooks);
        ASSERT_TRUE(save.Write(QString::fromLatin1(c.folder) + QStringLiteral("/chat_5.txt"), "[\n]"));
        ASSERT_TRUE(save.Write(QStringLiteral("2017/01/chat_6.txt"), "[\n]"));
        EXPECT_EQ(m_history.HasMore(2019, 3, 5), c.older);
    }
}

TEST_F(C_TChatHistoryTest, AHugeFileIsRefusedWithALogLine)
{
    QDir().mkpath(m_files.m_save.File(QStringLiteral("2020/01")));
    QFile huge(m_files.m_save.File(QStringLiteral("2020/01/chat_9.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(C_TChatHistory::kMaxFileBytes + 1));
    huge.close();
    LogCapture log;
    EXPECT_FALSE(m_history.Load(2020, 1, 9));
    EXPECT_TRUE(log.Contains(QStringLiteral("chat_9.txt refused"))) << log.Text().toStdString();
    EXPECT_EQ(m_history.Count(), 0);

    // Nor is it made any longer: it is kept as a part, and the month goes on
    // in a new file that the next start reads.
    EXPECT_TRUE(m_history.AddMessage(9, QStringLiteral("one more"), At(9, 0, 1), 255, 9));
    EXPECT_TRUE(m_history.AddMessage(9, QStringLiteral("and another"), At(9, 0, 2), 255, 9));
    EXPECT_EQ(QFileInfo(huge.fileName() + QStringLiteral(".part-1")).size(), C_TChatHistory::kMaxFileBytes + 1);
    EXPECT_EQ(log.Count(QStringLiteral("chat_9.txt is full: kept as ")), 1) << log.Text().toStdString();
    EXPECT_EQ(Texts(m_history), (QStringList{"and another", "one more"}));
    C_TChatHistory reread;
    EXPECT_TRUE(reread.Load(2020, 1, 9));
    EXPECT_EQ(Texts(reread), (QStringList{"and another", "one more"}));
}

// A contact who writes long lines fills a month: the month never stops
// taking lines, each full file is kept whole beside the one being written,
// and clearing the history clears them all.
TEST_F(C_TChatHistoryTest, AFullMonthGoesOnInANewFile)
{
    ASSERT_TRUE(m_history.Load(2020, 1, 7));
    const QString longLine(256 * 1024, QLatin1Char('x'));
    const int lines = static_cast<int>(C_TChatHistory::kMaxFileBytes / longLine.size()) + 3;
    LogCapture log;
    for (int i = 0; i < lines; ++i)
        ASSERT_TRUE(m_history.AddMessage(7, QString::number(i) + longLine, At(9, 0, i % 60), 255, 7)) << i;
    EXPECT_EQ(log.Count(QStringLiteral("chat_7.txt is full: kept as ")), 1) << log.Text().toStdString();
    const QString month = m_files.m_save.File(QStringLiteral("2020/01/chat_7.txt"));
    for (const QString& path : {month, month + QStringLiteral(".part-1")}) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        EXPECT_LE(file.size(), C_TChatHistory::kMaxFileBytes);
        C_TChatHistory part;
        EXPECT_TRUE(part.LoadFile(file, nullptr));
        EXPECT_GT(part.Count(), 0);
    }
    // The month file holds the newest lines, the last one last.
    C_TChatHistory reread;
    EXPECT_TRUE(reread.Load(2020, 1, 7));
    ASSERT_GT(reread.Count(), 0);
    EXPECT_EQ(reread.CopyRecent(1).first().m_msg, QString::number(lines - 1) + longLine);

    m_history.DeleteSavedFiles(7);
    EXPECT_TRUE(QDir(m_files.m_save.File(QStringLiteral("2020/01"))).entryList(QDir::Files).isEmpty());
}

// A line that cannot reach the disk is said to be missing, with the file
// it should have gone to.
TEST_F(C_TChatHistoryTest, ALineThatCannotBeWrittenIsToldWithItsFile)
{
    ASSERT_TRUE(m_files.m_save.Write(QStringLiteral("2020"), "a file where the year's folder goes"));
    ASSERT_TRUE(m_history.Load(2020, 1, 3));
    LogCapture log;
    EXPECT_FALSE(m_history.AddMessage(3, QStringLiteral("lost from disk"), At(9, 0, 0), 255, 3));
    EXPECT_EQ(m_history.NotKeptPath(), m_files.m_save.File(QStringLiteral("2020/01/chat_3.txt")));
    EXPECT_EQ(Texts(m_history), QStringList{"lost from disk"});
}

// A client killed in the middle of an append, or a disk that filled up,
// leaves the last object torn: the lines before it still read, and the next
// message mends the file before it is added, so the month stays readable.
TEST_F(C_TChatHistoryTest, ATornAppendCostsItsOwnLineOnly)
{
    const QString name = QStringLiteral("2020/01/chat_5.txt");
    {
        C_TChatHistory writer;
        ASSERT_TRUE(writer.Load(2020, 1, 5));
        writer.AddMessage(5, QStringLiteral("first"), At(9, 0, 1), 255, 5);
        writer.AddMessage(5, QStringLiteral("second"), At(9, 0, 2), 255, 5);
    }
    const QByteArray whole = m_files.m_save.Read(name);
    ASSERT_TRUE(whole.endsWith("}\n]"));
    const QByteArray open = whole.left(whole.size() - 1) + ",\n";
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList kept;
    } tears[] = {
        {"the next object begun", open + "{\n\t\"time\":\t\"2020.01", {"second", "first"}},
        {"only its comma written", open, {"second", "first"}},
        {"the closing bracket lost", whole.left(whole.size() - 1), {"second", "first"}},
        {"the last object cut", whole.left(whole.size() - 12), {"first"}},
        {"nothing whole left", whole.left(10), {}},
    };
    for (const auto& tear : tears) {
        SCOPED_TRACE(tear.name);
        ASSERT_TRUE(m_files.m_save.Write(name, tear.bytes));
        C_TChatHistory torn;
        LogCapture log;
        EXPECT_EQ(torn.Load(2020, 1, 5), !tear.kept.isEmpty());
        EXPECT_EQ(Texts(torn), tear.kept);

        torn.AddMessage(5, QStringLiteral("after"), At(9, 0, 3), 255, 5);
        EXPECT_TRUE(log.Contains(QStringLiteral("chat_5.txt was cut short"))) << log.Text().toStdString();
        C_TChatHistory reread;
        EXPECT_TRUE(reread.Load(2020, 1, 5));
        EXPECT_EQ(Texts(reread), QStringList{"after"} + tear.kept);
    }
}

// The damaged months kept aside beside the month file of id 5.
QStringList AsideFiles(const TempFolder& save)
{
    return QDir(save.File(QStringLiteral("2020/01"))).entryList({QStringLiteral("chat_5.txt.damaged-*")}, QDir::Files);
}

// A changed byte inside the month, another program's file in its place: the
// next message keeps the month aside as it was and the lines that still
// read, never the new line alone.
TEST_F(C_TChatHistoryTest, ADamagedMonthIsKeptAsideAndItsReadableLinesStay)
{
    const QString name = QStringLiteral("2020/01/chat_5.txt");
    QStringList said; // the most recent first
    {
        C_TChatHistory writer;
        ASSERT_TRUE(writer.Load(2020, 1, 5));
        for (int i = 1; i <= 20; ++i) {
            said.prepend(QStringLiteral("line %1").arg(i));
            writer.AddMessage(5, said.first(), At(9, 0, i), 255, 5);
        }
    }
    const QByteArray whole = m_files.m_save.Read(name);
    QByteArray flipped = whole;
    const int third = flipped.indexOf("\"line 3\"");
    ASSERT_GT(third, 0);
    flipped[third] = '\x01'; // the text's opening quote
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList kept;
    } damages[] = {
        {"a changed byte and a torn end", flipped.left(flipped.size() - 12), said.mid(1, 16) + said.mid(18)},
        {"a changed byte, the end whole", flipped, said.mid(0, 17) + said.mid(18)},
        {"no JSON at all", "this month is not JSON\n", {}},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        for (const QString& aside : AsideFiles(m_files.m_save))
            ASSERT_TRUE(QFile::remove(m_files.m_save.File(QStringLiteral("2020/01/") + aside)));
        ASSERT_TRUE(m_files.m_save.Write(name, damage.bytes));
        C_TChatHistory damaged;
        LogCapture log;
        damaged.Load(2020, 1, 5);
        EXPECT_EQ(Texts(damaged), damage.kept);

        damaged.AddMessage(5, QStringLiteral("after"), At(10, 0, 0), 255, 5);
        const QStringList aside = AsideFiles(m_files.m_save);
        ASSERT_EQ(aside.size(), 1) << log.Text().toStdString();
        EXPECT_EQ(m_files.m_save.Read(QStringLiteral("2020/01/") + aside.first()), damage.bytes);
        EXPECT_TRUE(log.Contains(QStringLiteral("kept as "))) << log.Text().toStdString();
        C_TChatHistory reread;
        EXPECT_TRUE(reread.Load(2020, 1, 5));
        EXPECT_EQ(Texts(reread), QStringList{"after"} + damage.kept);
    }
    // Clearing the history clears what was kept aside too.
    m_history.DeleteSavedFiles(5);
    EXPECT_TRUE(AsideFiles(m_files.m_save).isEmpty());
    EXPECT_FALSE(QFile::exists(m_files.m_save.File(name)));
}

// A disk too full for the repaired month leaves the damaged one where it
// was: it still reads line by line, and the repair is made once there is
// room again.
TEST_F(C_TChatHistoryTest, ADamagedMonthOnAFullDiskStillReads)
{
    const QString name = QStringLiteral("2020/01/chat_5.txt");
    {
        C_TChatHistory writer;
        ASSERT_TRUE(writer.Load(2020, 1, 5));
        writer.AddMessage(5, QStringLiteral("first"), At(9, 0, 1), 255, 5);
        writer.AddMessage(5, QStringLiteral("second"), At(9, 0, 2), 255, 5);
    }
    QByteArray damaged = m_files.m_save.Read(name);
    damaged[damaged.indexOf("\"second\"")] = '\x01';
    ASSERT_TRUE(m_files.m_save.Write(name, damaged));
    {
        // No file of the process may grow past a few bytes: as on a full
        // disk, every write of the repair fails, and renames still work.
        const FileSizeLimit full(16);
        C_TChatHistory history;
        EXPECT_TRUE(history.Load(2020, 1, 5));
        EXPECT_FALSE(history.AddMessage(5, QStringLiteral("on a full disk"), At(9, 0, 3), 255, 5));
    }
    EXPECT_EQ(m_files.m_save.Read(name), damaged);
    EXPECT_TRUE(AsideFiles(m_files.m_save).isEmpty());
    C_TChatHistory reread;
    EXPECT_TRUE(reread.Load(2020, 1, 5));
    EXPECT_EQ(Texts(reread), QStringList{"first"});

    EXPECT_TRUE(reread.AddMessage(5, QStringLiteral("room again"), At(9, 0, 4), 255, 5));
    EXPECT_EQ(AsideFiles(m_files.m_save).size(), 1);
    C_TChatHistory repaired;
    EXPECT_TRUE(repaired.Load(2020, 1, 5));
    EXPECT_EQ(Texts(repaired), (QStringList{"room again", "first"}));
}

TEST_F(C_TChatHistoryTest, DeletingTheSavedFilesFollowsNoLinkOutOfTheSaveRoot)
{
    TempFolder outside;
    ASSERT_TRUE(outside.Write(QStringLiteral("03/chat_0.txt"), "[\n]"));
    ASSERT_TRUE(outside.Write(QStringLiteral("elsewhere.txt"), "[\n]"));
    ASSERT_TRUE(m_files.m_save.Write(QStringLiteral("2020/01/chat_0.txt"), "[\n]"));
    ASSERT_TRUE(m_files.m_save.Write(QStringLiteral("2020/01/chat_1.txt"), "[\n]"));
    ASSERT_TRUE(QFile::link(outside.Path(), m_files.m_save.File(QStringLiteral("2019"))));
    // A month file that is a link: the link goes, never what it points to.
    ASSERT_TRUE(QDir().mkpath(m_files.m_save.File(QStringLiteral("2020/02"))));
    ASSERT_TRUE(QFile::link(outside.File(QStringLiteral("elsewhere.txt")),
                            m_files.m_save.File(QStringLiteral("2020/02/chat_0.txt"))));

    m_history.DeleteSavedFiles(0);

    EXPECT_FALSE(QFile::exists(m_files.m_save.File(QStringLiteral("2020/01/chat_0.txt"))));
    EXPECT_TRUE(QFile::exists(m_files.m_save.File(QStringLiteral("2020/01/chat_1.txt"))));
    EXPECT_TRUE(QFile::exists(outside.File(QStringLiteral("03/chat_0.txt"))));
    EXPECT_TRUE(QFile::exists(outside.File(QStringLiteral("elsewhere.txt"))));
}

TEST_F(C_TChatHistoryTest, ClearingAZoneKeepsTheOtherZones)
{
    m_history.AddMessage(1, QStringLiteral("all"), At(9, 0, 0), 255, 0);
    m_history.AddMessage(1, QStringLiteral("two"), At(9, 0, 1), 2, 0);
    m_history.AddMessage(1, QStringLiteral("three"), At(9, 0, 2), 3, 0);
    m_history.Clear(3);
    EXPECT_EQ(Texts(m_history), (QStringList{"two", "all"}));
    m_history.Clear(0);
    EXPECT_EQ(m_history.Count(), 0);
}

TEST_F(C_TChatHistoryTest, WithoutASaveRootNothingIsWrittenBesideTheProgram)
{
    C_TChatHistory::SetHooks({});
    EXPECT_TRUE(m_history.Load(2020, 1, 0x5a5a));
    m_history.AddMessage(1, QStringLiteral("kept in memory"), At(9, 0, 0), 255, 0x5a5a);
    EXPECT_EQ(m_history.Count(), 1);
    EXPECT_FALSE(QFile::exists(QStringLiteral("2020/01/chat_5a5a.txt")));
    EXPECT_FALSE(m_history.HasMore(2030, 1, 0x5a5a));
}

} // namespace
