/*
 * Runs C_TConfFile against real files in temporary folders, in its plain "key:=value" form and in
 * its enciphered form. The usual path is to fill one object, Save() it, Load() the file into a
 * second object and compare both through Entries(), so a fault in either direction shows as a
 * difference. SetFile() comes first, since it names the file the other calls work on. Tests of
 * failing loads set entries beforehand and expect them unchanged, and they create LogCapture
 * before the call whose messages they check.
 */
#include "utils/C_TConfFile.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "key=value" per entry, in the object's order.
QStringList Entries(C_TConfFile& conf)
{
    QStringList lines;
    // operator[] appends a key it does not find, which is why conf cannot be const here. Walking
    // GetKeys() asks only for keys that exist, so listing the entries adds none.
    for (const QString& key : conf.GetKeys())
        lines << key + "=" + conf[key];
    return lines;
}

// Loads the bytes into a fresh object from a folder of its own, so no entry can come from an
// earlier call. A failed load is recorded without ending the test, and the entries are returned
// all the same.
QStringList LoadPlain(const QByteArray& content)
{
    TempFolder temp;
    temp.Write("plain.conf", content);
    C_TConfFile conf;
    conf.SetFile(temp.File("plain.conf"));
    LogCapture log;
    EXPECT_TRUE(conf.Load(false)) << content.toStdString();
    return Entries(conf);
}

// Makes a folder refuse new entries, also for root (where permissions alone
// do not bind); undone on destruction.
class ReadOnlyFolder
{
public:
    // Takes the write permission away first and then tries the folder out. Only if root still gets
    // in is the immutable flag set. Either step can fail, so a caller must ask Refuses() before
    // relying on the lock.
    explicit ReadOnlyFolder(const QString& folder)
        : m_folder(folder)
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!Refuses() && geteuid() == 0)
            m_immutable = QProcess::execute("chattr", {"+i", m_folder}) == 0;
    }
    ~ReadOnlyFolder()
    {
        // The flag has to go before the permissions: an immutable folder accepts no permission
        // change, and until both are undone its files cannot be deleted.
        if (m_immutable)
            QProcess::execute("chattr", {"-i", m_folder});
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool Refuses() const
    {
        // Creating a file tests what the system really allows, which permission bits do not tell
        // for root. The probe is removed again, so the folder's content stays as it was.
        QFile probe(m_folder + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return false;
        }
        return true;
    }

private:
    QString m_folder;
    // True only if chattr set the flag, so the destructor does not try to clear one that was never
    // set.
    bool m_immutable = false;
};

} // namespace

TEST(ConfFile, DictionaryOperations)
{
    C_TConfFile conf;
    EXPECT_TRUE(conf.GetFileName().isEmpty());
    EXPECT_FALSE(conf.Exists("a"));
    EXPECT_TRUE(conf["a"].isEmpty()); // appended on first use
    EXPECT_TRUE(conf.Exists("a"));
    conf["b"] = "2";
    conf["A"] = "case";
    conf["a"] = "1";
    // The order is that of first use: reading conf["a"] appended it, so it stays ahead of "b"
    // although its value was assigned last. Keys are case-sensitive, which makes "A" an entry of
    // its own.
    EXPECT_EQ(Entries(conf), QStringList({"a=1", "b=2", "A=case"}));
    conf.Delete("b");
    conf.Delete("missing");
    EXPECT_EQ(conf.GetKeys(), QStringList({"a", "A"}));
    conf.SetFile("/x/y.conf");
    // Clear() drops the entries but not the file name, so the object can be loaded again without
    // another SetFile().
    conf.Clear();
    EXPECT_TRUE(conf.GetKeys().isEmpty());
    EXPECT_EQ(conf.GetFileName(), QString("/x/y.conf"));
}

TEST(ConfFile, LoadsPlainText)
{
    struct Row
    {
        QByteArray content;
        QStringList entries;
    };
    // The rows fix the parsing rules. The first ":=" splits a line, so "k:=v:=w" gives the value
    // "v:=w"; lines without it, or with nothing before it, are skipped. Only "\n" ends a line, so
    // "\r" stays in the value. A repeated key keeps its first place and takes its last value: a=1,
    // b=2, a=3 gives a=3, b=2. A zero byte ends the text, which leaves "b" empty and loses "c".
    // Empty content loads successfully with no entries.
    const Row rows[] = {
        {"a:=1", {"a=1"}},
        {"\na:=1\n\n\nb:=2\n", {"a=1", "b=2"}},
        {"a:=1\r\nb:=2\r\n", {"a=1\r", "b=2\r"}},
        {"a:=1\nb:=2\na:=3\n", {"a=3", "b=2"}},
        {QByteArray("a:=1\nb:=", 8) + QByteArray(1, '\0') + "2\nc:=3\n", {"a=1", "b="}},
        {":=lost\nk:=v\n", {"k=v"}},
        {"k:=v:=w\n", {"k=v:=w"}},
        {"no separator\nk:=v\nx=y\n", {"k=v"}},
        {"k:=\n", {"k="}},
        {"sp ace:= v \n", {"sp ace= v "}},
        {"", {}},
        {QByteArray(1, '\0') + "k:=v\n", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LoadPlain(row.content), row.entries) << row.content.toStdString();
}

TEST(ConfFile, SavesPlainText)
{
    TempFolder temp;
    C_TConfFile conf;
    conf.SetFile(temp.File("sub/plain.conf")); // the missing folder is made
    // Access alone creates the entry, and an empty value is still written, as "empty:=".
    conf["empty"];
    conf["multi"] = "line1\nz:=line2";
    // This key cannot be stored: its line would split at the first ":=" and come back as key "k"
    // with value "ey:=v". The key with a line break below would likewise spill onto a second line.
    conf["k:=ey"] = "v";
    conf[""] = "nokey";
    conf["a\n#18#"] = "1";
    conf["last"] = "x";
    conf.Delete("last");
    conf["url"] = "https://h/?a=50%";
    LogCapture log;
    ASSERT_TRUE(conf.Save(false));
    // The line break makes "multi" use the separator ":%=", which marks the value as escaped, with
    // "%0A" for the break. The "%" in "url" needs no escaping, because after a plain ":=" it is
    // read literally. The empty key and the two refused keys leave no line, yet the save succeeds.
    EXPECT_EQ(temp.Read("sub/plain.conf"), QByteArray("empty:=\nmulti:%=line1%0Az:=line2\nurl:=https://h/?a=50%\n"));
    EXPECT_TRUE(log.Contains("does not store the key \"k:=ey\""));
    EXPECT_TRUE(log.Contains("does not store the key \"a%0A#18#\""));

    C_TConfFile back;
    back.SetFile(conf.GetFileName());
    ASSERT_TRUE(back.Load(false));
    EXPECT_EQ(Entries(back), QStringList({"empty=", "multi=line1\nz:=line2", "url=https://h/?a=50%"}));
}

// A value never becomes a key of its own: whatever text a caller stores (a
// script's setting, a backend answer) reads back as it was, plain and
// enciphered, next to the settings it tried to forge.
TEST(ConfFile, EveryValueReadsBackAsWritten)
{
    // The values mix line breaks, separators, control characters and zero bytes with text that
    // already looks escaped. "%0A", for instance, must return as three characters and not as a
    // line break.
    const QString values[] = {
        "x\n#18#:=1",
        "x\r\n#18#:=1\r\n",
        "\r",
        "#18#:=1",
        ":=",
        ":%=",
        "%0A",
        "100%",
        "%",
        QString("a") + QChar(0) + "#18#:=1",
        QString(1, QChar(0)),
        "tab\there\x1b[31m\x7f",
        "Zoë ✓ 🎲",
        QString(70000, 'x') + "\n#18#:=1",
        " ",
        "",
    };
    for (const bool enciphered : {false, true}) {
        TempFolder temp;
        C_TConfFile conf;
        conf.SetFile(temp.File("vorl.client.conf"));
        // The entry that the values try to forge. It is written first, and on load a later line
        // with the same key wins, so a value that broke out of its line would turn this "0" into
        // "1".
        conf["#18#"] = "0";
        for (int i = 0; i < int(std::size(values)); ++i)
            conf["v" + QString::number(i)] = values[i];
        ASSERT_TRUE(conf.Save(enciphered));

        C_TConfFile back;
        back.SetFile(conf.GetFileName());
        ASSERT_TRUE(back.Load(enciphered));
        EXPECT_EQ(back.GetKeys(), conf.GetKeys());
        EXPECT_EQ(back["#18#"], QString("0"));
        for (int i = 0; i < int(std::size(values)); ++i)
            EXPECT_EQ(back["v" + QString::number(i)], values[i]) << i << (enciphered ? " enciphered" : " plain");
    }
}

TEST(ConfFile, KeysNextToTheEscapedSeparator)
{
    // Keys holding ":", "%" or "=" keep their entry whichever separator the
    // line uses; lines that old files hold read as before.
    const QString keys[] = {"a:", "a:%", "a%=", "a=", "%", "a::", "x:%:y"};
    TempFolder temp;
    C_TConfFile conf;
    conf.SetFile(temp.File("k.conf"));
    for (const QString& key : keys) {
        // The first value has no line break, while the second one has and so needs the escaped
        // separator directly after the key. For "a:" that line starts with "a::%=", where the
        // first colon must stay part of the key.
        conf[key + "raw"] = "%=:%=";
        conf[key] = "\n%=:%=";
    }
    ASSERT_TRUE(conf.Save(false));
    C_TConfFile back;
    back.SetFile(conf.GetFileName());
    ASSERT_TRUE(back.Load(false));
    EXPECT_EQ(Entries(back), Entries(conf));

    // Whichever separator comes first decides how the line is read. In the first line ":=" wins
    // and ":%=" is ordinary value text; in the second ":%=" wins, so "%0A" is decoded and the
    // later ":=" belongs to the value.
    EXPECT_EQ(LoadPlain("a:=b:%=c\nd:%=e:=f%0A\n"), QStringList({"a=b:%=c", "d=e:=f\n"}));
}

TEST(ConfFile, LoadMergesIntoExistingEntries)
{
    TempFolder temp;
    temp.Write("m.conf", "b:=file\nc:=new\n");
    C_TConfFile conf;
    conf.SetFile(temp.File("m.conf"));
    conf["a"] = "default";
    conf["b"] = "default";
    ASSERT_TRUE(conf.Load(false));
    // Load() does not clear the object. "a" is not in the file and keeps its default, "b" is
    // overwritten in its place, and "c" is appended at the end.
    EXPECT_EQ(Entries(conf), QStringList({"a=default", "b=file", "c=new"}));
}

TEST(ConfFile, EncipheredSaveReadsBackInOrder)
{
    TempFolder temp;
    C_TConfFile conf;
    conf.SetFile(temp.File("vorl.client.conf"));
    // Deliberately not in alphabetical order, so a file format that sorted its keys would fail the
    // comparison below.
    const QStringList keys = {"zeta", "alpha", "51", "name", "url"};
    conf["zeta"] = "last letter";
    conf["alpha"] = "first";
    conf["51"] = "7";
    conf["name"] = "Zoë ✓";
    conf["url"] = "https://host/a?b=c:=d";
    ASSERT_TRUE(conf.Save(true));
    const QByteArray first = temp.Read("vorl.client.conf");
    ASSERT_TRUE(conf.Save(true));
    const QByteArray second = temp.Read("vorl.client.conf");
    // Saving the same entries twice must give different bytes, so both results are loaded back
    // below.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.at(0), 2);
    EXPECT_FALSE(first.contains("alpha"));

    for (const QByteArray& bytes : {first, second}) {
        temp.Write("copy.conf", bytes);
        C_TConfFile back;
        back.SetFile(temp.File("copy.conf"));
        ASSERT_TRUE(back.Load(true));
        EXPECT_EQ(back.GetKeys(), keys);
        EXPECT_EQ(Entries(back), Entries(conf));
    }

    // An empty configuration is a valid file too.
    C_TConfFile empty;
    empty.SetFile(temp.File("empty.conf"));
    ASSERT_TRUE(empty.Save(true));
    // Even without entries the enciphered file has content, which sets it apart from a file of
    // zero bytes, reported by Read() as Empty.
    EXPECT_EQ(temp.Read("empty.conf").size(), 14);
    EXPECT_TRUE(empty.Load(true));
    EXPECT_TRUE(empty.GetKeys().isEmpty());
}

TEST(ConfFile, MissingOrUnreadableFile)
{
    TempFolder temp;
    C_TConfFile conf;
    conf.SetFile(temp.File("missing.conf"));
    conf["keep"] = "1";
    LogCapture log;
    EXPECT_FALSE(conf.Load(true));
    // A missing file fails without a message, whereas a folder in its place is logged. This check
    // has to come before the second load, because both write to the same log.
    EXPECT_TRUE(log.Lines().isEmpty());
    QDir().mkpath(temp.File("dir.conf"));
    conf.SetFile(temp.File("dir.conf"));
    EXPECT_FALSE(conf.Load(false));
    EXPECT_TRUE(log.Contains(temp.File("dir.conf") + " is not a regular file; it is not read"))
        << log.Text().toStdString();
    EXPECT_EQ(Entries(conf), QStringList({"keep=1"}));
}

// A configuration file past the settings bound (grown by mistake, or a
// name leading to an endless device) is not read, plain or enciphered: the
// entries stay as they were.
TEST(ConfFile, AFileBeyondTheSettingsBoundIsNotRead)
{
    TempFolder temp;
    ASSERT_TRUE(temp.Write("huge.conf", "grown:=1\n"));
    {
        QFile huge(temp.File("huge.conf"));
        // Growing the file by resize() fills it with zero bytes to one byte past the bound and
        // keeps the valid first line. If any of it were parsed, "grown" would appear among the
        // entries. The enclosing block closes the file before it is loaded.
        ASSERT_TRUE(huge.resize(kSettingsFileMaxBytes + 1));
    }
    // Reading this device never reaches an end, so the load must look at what the link leads to
    // before it reads.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), temp.File("endless.conf")));
    const struct
    {
        const char* name;
        const char* told;
    } files[] = {{"huge.conf", " holds more than "}, {"endless.conf", " is not a regular file; it is not read"}};
    for (const auto& file : files) {
        for (const bool enciphered : {false, true}) {
            C_TConfFile conf;
            conf.SetFile(temp.File(file.name));
            conf["keep"] = "1";
            LogCapture log;
            EXPECT_FALSE(conf.Load(enciphered)) << file.name;
            EXPECT_EQ(Entries(conf), QStringList({"keep=1"})) << file.name;
            EXPECT_TRUE(log.Contains(temp.File(file.name) + file.told)) << file.name << log.Text().toStdString();
        }
    }
}

TEST(ConfFile, DamagedEncipheredFileKeepsTheDefaults)
{
    TempFolder temp;
    C_TConfFile writer;
    writer.SetFile(temp.File("good.conf"));
    writer["server"] = "evil";
    writer["port"] = "1";
    ASSERT_TRUE(writer.Save(true));
    QByteArray flipped = temp.Read("good.conf");
    // Flips a single bit in the middle of the file and leaves its length unchanged.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);

    {
        // A damaged body reads as it stands (mostly garbage, so usually no
        // entry), with the container's warning.
        temp.Write("flipped.conf", flipped);
        C_TConfFile conf;
        conf.SetFile(temp.File("flipped.conf"));
        LogCapture log;
        // The result is not checked, since the garbage may by chance contain a separator and count
        // as an entry.
        conf.Load(true);
        EXPECT_TRUE(log.Contains("C_TCrypto::Decrypt > container without check bytes or damaged"));
    }

    // Plain text, a correct first byte followed by noise, a file of 6 bytes where even an empty
    // configuration takes 14, zero bytes only, and line breaks only.
    const QByteArray damaged[] = {
        QByteArray("server:=plain text where a container belongs\n"),
        QByteArray(1, 2) + QByteArray(40, '\xAA'),
        QByteArray(1, 2) + QByteArray(5, '\0'),
        QByteArray(3000, '\0'),
        QByteArray("\r\n\r\n\r\n"),
    };
    for (const QByteArray& bytes : damaged) {
        temp.Write("bad.conf", bytes);
        C_TConfFile conf;
        conf.SetFile(temp.File("bad.conf"));
        conf["server"] = "default.host";
        conf["port"] = "5000";
        LogCapture log;
        EXPECT_FALSE(conf.Load(true)) << bytes.toHex().toStdString();
        EXPECT_TRUE(log.Contains("C_TConfFile::Read() > ")) << log.Text().toStdString();
        EXPECT_EQ(Entries(conf), QStringList({"server=default.host", "port=5000"}));
    }

    // A plain file whose text holds no entry is refused the same way.
    temp.Write("noentry.conf", "just words\n\n:=x\n");
    C_TConfFile plain;
    plain.SetFile(temp.File("noentry.conf"));
    LogCapture log;
    EXPECT_FALSE(plain.Load(false));
    EXPECT_TRUE(log.Contains("holds no entry"));
}

// What a read found, for the caller that must tell a damaged file from a
// missing one: a pipe or a folder in the file's place is damaged, and a pipe
// is not waited on (a reader of it waits for a writer that never comes).
TEST(ConfFile, AReadTellsWhatItFound)
{
    TempFolder temp;
    C_TConfFile writer;
    writer.SetFile(temp.File("good.conf"));
    writer["Login"] = "ann@example.org";
    ASSERT_TRUE(writer.Save(true));
    const QByteArray good = temp.Read("good.conf");
    ASSERT_TRUE(temp.Write("cut.conf", good.left(good.size() / 2)));
    QByteArray flipped = good;
    flipped[good.size() * 2 / 3] = static_cast<char>(flipped.at(good.size() * 2 / 3) ^ 0x5a);
    ASSERT_TRUE(temp.Write("flipped.conf", flipped));
    ASSERT_TRUE(temp.Write("empty.conf", QByteArray()));
    ASSERT_TRUE(QDir().mkpath(temp.File("folder.conf")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(temp.File("pipe.conf")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(temp.File("good.conf"), temp.File("link.conf")));
    const struct
    {
        const char* name;
        C_TConfFile::e_TRead read;
    } rows[] = {
        {"good.conf", C_TConfFile::e_TRead::Read},       {"link.conf", C_TConfFile::e_TRead::Read},
        {"missing.conf", C_TConfFile::e_TRead::Missing}, {"empty.conf", C_TConfFile::e_TRead::Empty},
        {"cut.conf", C_TConfFile::e_TRead::Damaged},     {"flipped.conf", C_TConfFile::e_TRead::Damaged},
        {"folder.conf", C_TConfFile::e_TRead::Damaged},  {"pipe.conf", C_TConfFile::e_TRead::Damaged},
    };
    for (const auto& row : rows) {
        C_TConfFile conf;
        conf.SetFile(temp.File(row.name));
        conf["Login"] = "default";
        // The read runs on its own thread so that a blocked one can be timed. conf is captured by
        // reference and declared before the future, so it outlives the thread: the future's
        // destructor waits for the read to finish.
        std::future<C_TConfFile::e_TRead> read = std::async(std::launch::async, [&conf] { return conf.Read(true); });
        // A read held on the pipe is let go by a writer's open and close.
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << row.name << " held the read";
            // O_NONBLOCK makes this open fail at once if no reader is there, instead of blocking
            // the test too. Without the release, read.get() below would wait forever.
            const int writer = ::open(QFile::encodeName(temp.File(row.name)).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_EQ(read.get(), row.read) << row.name;
        // Only a result of Read may change the entry; the others must leave the default in place.
        EXPECT_EQ(conf.Value("Login"), row.read == C_TConfFile::e_TRead::Read ? "ann@example.org" : "default")
            << row.name;
    }
}

TEST(ConfFile, ContainerWithRandomFillerLoads)
{
    // Written as the container format describes it, filler and all: the
    // entries load, so the next save keeps them.
    TempFolder temp;
    QFile fixture(QStringLiteral(CORVALE_TEST_DATA "/utils/container_v2_random_filler.bin"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    temp.Write("vorl.client.conf", fixture.readAll());
    C_TConfFile conf;
    conf.SetFile(temp.File("vorl.client.conf"));
    // Differs from the 80 in the file, so the check below proves that the stored value replaced
    // it. The entry keeps its first place.
    conf["volume"] = "20";
    LogCapture log;
    ASSERT_TRUE(conf.Load(true));
    EXPECT_EQ(Entries(conf), QStringList({"volume=80", "user=alice"}));
    EXPECT_FALSE(log.Contains("C_TConfFile::Read() > "));
}

TEST(ConfFile, UnwritableFolderKeepsThePreviousFile)
{
    TempFolder temp;
    C_TConfFile conf;
    conf.SetFile(temp.File("locked/vorl.common.conf"));
    conf["a"] = "1";
    ASSERT_TRUE(conf.Save(true));
    const QByteArray before = temp.Read("locked/vorl.common.conf");
    {
        // Only the folder is locked, while the file in it stays writable. The save must therefore
        // fail for want of a new file in the folder, and not overwrite the old one in place. The
        // block's end lifts the lock, also when the test is skipped.
        ReadOnlyFolder locked(temp.File("locked"));
        if (!locked.Refuses())
            GTEST_SKIP() << "this machine cannot make a folder read-only";
        conf["a"] = "2";
        LogCapture log;
        EXPECT_FALSE(conf.Save(true));
        EXPECT_TRUE(log.Contains("C_TConfFile " + conf.GetFileName() + " cannot open for writing"))
            << log.Text().toStdString();
    }
    // Comparing the raw bytes also catches a rewrite with equal entries, since each enciphered
    // save produces different bytes.
    EXPECT_EQ(temp.Read("locked/vorl.common.conf"), before);
    C_TConfFile back;
    back.SetFile(conf.GetFileName());
    ASSERT_TRUE(back.Load(true));
    EXPECT_EQ(back["a"], QString("1"));

    C_TConfFile nowhere;
    nowhere.SetFile(temp.File("missing/deeper/x.conf")); // one folder level is made, not two
    EXPECT_FALSE(nowhere.Save(false));
}
