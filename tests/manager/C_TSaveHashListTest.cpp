/*
 * Exercises C_TSave and C_TSaveManager on real files below C_TSave::m_saveFolder. The first tests
 * cover the hash list, which pairs file names with digests and is checked against the folder it
 * lies in. The next ones cover falling back to a backup slot when the main descriptor cannot be
 * used, and the last ones the text report of a session. The fixture's helpers build folders,
 * descriptors and aged slots, so each test sets up its own state on disk.
 */
#include "manager/C_TSave.h"

#include "contacts/C_TContactManager.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>

#include <tuple>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Digest expected for a file with no bytes, as chat.txt shows below. It is also listed for the
// pipe and the device, so that an entry read as empty would match and expose a missing refusal.
const char kEmptyDigest[] = "MdbP4NFq6TG3PFnX4MCJwA==";

class SaveHashListTest : public CoreFixture
{
protected:
    // The result keeps the trailing slash of the argument, and callers append file names directly
    // to it. EXPECT is used because ASSERT cannot be used in a function that returns a value.
    QString Folder(const QString& relative)
    {
        const QString folder = C_TSave::m_saveFolder + relative;
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        // WriteOnly truncates, so writing a path again replaces its content. A failed ASSERT here
        // leaves only this helper, not the calling test.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty result as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray Descriptor(const QString& name, unsigned long long id)
    {
        // The name goes on the second line and the id, in hexadecimal, on the fourth.
        return QStringLiteral("version=5\n%1\nSample\n%2\n0\n2024.03.05 14:07:09\n0\n0\n")
            .arg(name)
            .arg(id, 0, 16)
            .toUtf8();
    }
    // A backup slot holding a descriptor, aged to `age` seconds ago.
    void Slot(const QString& backup, const QString& name, const QByteArray& descriptor, int age)
    {
        const QString slot = backup + name + "/";
        ASSERT_TRUE(QDir().mkpath(slot));
        Write(slot + "save.vrso", descriptor);
        struct timeval times[2];
        gettimeofday(&times[0], nullptr);
        // The times are set last, because creating save.vrso inside the slot refreshes the
        // folder's modification time. Both access and modification time move back by the same age.
        times[0].tv_sec -= age;
        times[1] = times[0];
        ASSERT_EQ(utimes(QFile::encodeName(slot).constData(), times), 0);
    }
};

TEST_F(SaveHashListTest, RecordsKeepOneSortedEntryPerName)
{
    const QString folder = Folder("h/");
    Write(folder + "item.vorl", "items");
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    const QString itemDigest = C_TSaveManager::GetHashForfile(folder + "item.vorl");
    EXPECT_EQ(itemDigest.size(), 24);
    EXPECT_EQ(ReadAll(folder + "hashfile.lst"), "item.vorl\n" + itemDigest.toLatin1() + "\n");

    Write(folder + "chat.txt", QByteArray());
    C_TSaveManager::RecordFileHash(folder + "chat.txt");
    Write(folder + "item.vorl", "items moved");
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    // chat.txt was recorded second but comes first, so entries are ordered by name. Recording
    // item.vorl again replaced its digest instead of adding a second entry.
    EXPECT_EQ(ReadAll(folder + "hashfile.lst"), QByteArray("chat.txt\n") + kEmptyDigest + "\nitem.vorl\n"
                                                    + C_TSaveManager::GetHashForfile(folder + "item.vorl").toLatin1()
                                                    + "\n");
    EXPECT_NE(C_TSaveManager::GetHashForfile(folder + "item.vorl"), itemDigest);
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
}

TEST_F(SaveHashListTest, ACheckFailsOnAMissingListOrFileAndNamesIt)
{
    const QString folder = Folder("c/");
    EXPECT_FALSE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    for (const char* name : {"res.vorl", "image1.png"}) {
        Write(folder + name, name);
        C_TSaveManager::RecordFileHash(folder + name);
    }
    // A name without its digest line is dropped.
    QFile list(folder + "hashfile.lst");
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write("zz.vorl\n");
    // Closing flushes the added line to disk before the check reads the list.
    list.close();
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));

    // The list still names image1.png, so the check must fail on it although res.vorl still
    // matches.
    QFile::remove(folder + "image1.png");
    LogCapture log;
    EXPECT_FALSE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    EXPECT_TRUE(log.Contains("Invalid Hash for file " + folder + "image1.png")) << log.Text().toStdString();
}

TEST_F(SaveHashListTest, ListedNamesNeverReachOutsideTheFolderOrASpecialFile)
{
    const QString folder = Folder("x/");
    Write(C_TSave::m_saveFolder + "outside.txt", "secret");
    // The listed digest is the right one for outside.txt, so only the path can be the reason for a
    // refusal.
    const QByteArray digest = C_TSaveManager::GetHashForfile(C_TSave::m_saveFolder + "outside.txt").toLatin1();
    // Opening a FIFO for reading normally blocks until a writer appears, so code that tried it
    // would hang this test rather than fail it.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "pipe").constData(), 0600), 0);
    const QByteArray cases[] = {"../outside.txt\n" + digest + "\n", "sub/../../outside.txt\n" + digest + "\n",
                                QByteArray("pipe\n") + kEmptyDigest + "\n",
                                QByteArray("/dev/zero\n") + kEmptyDigest + "\n"};
    for (const QByteArray& listed : cases) {
        SCOPED_TRACE(listed.constData());
        Write(folder + "hashfile.lst", listed);
        EXPECT_FALSE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    }
    EXPECT_TRUE(C_TSaveManager::GetHashForfile(folder + "pipe").isEmpty()) << "a FIFO is never opened";
}

TEST_F(SaveHashListTest, TryABackupTakesAutoSaveThenTheNewestSlots)
{
    // start is the position to begin from and position the one expected back. AutoSave answers at
    // 0 when valid; the slots aged 200 and 300 seconds answer at 2 and 3. With a garbled AutoSave,
    // start 0 therefore moves on to 2, start 2 passes over even a valid AutoSave, and start 4
    // finds nothing and gives -1.
    const struct
    {
        bool validAutoSave;
        int start;
        int position;
        const char* name;
    } cases[] = {
        {true, 0, 0, "auto"},    {false, 0, 2, "dated"},  {true, 2, 2, "dated"},
        {true, 3, 3, "weekday"}, {false, 4, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.validAutoSave << " from " << c.start);
        const QString backup = Folder("t/") + "Backup/";
        // Wiped in every round so that neither descriptors nor folder times from the previous case
        // influence the order.
        QDir(backup).removeRecursively();
        Slot(backup, "Monday", Descriptor("weekday", 3), 300);
        Slot(backup, "Backup-2024-03-05-14-07-09", Descriptor("dated", 2), 200);
        Slot(backup, "AutoSave", c.validAutoSave ? Descriptor("auto", 1) : QByteArray("garbled"), 100);
        C_TSave save;
        EXPECT_EQ(save.TryABackup(backup, c.start), c.position);
        // A null name marks the case where no slot is usable, and the save must then stay invalid.
        if (c.name == nullptr) {
            EXPECT_FALSE(save.IsValid());
            continue;
        }
        EXPECT_EQ(save.GetName(), c.name);
        EXPECT_TRUE(save.GetPathForFiles().startsWith(backup));
    }
}

TEST_F(SaveHashListTest, ARestoredSaveReadsFromItsSlotAndWritesToItsFolder)
{
    for (const bool garbled : {true, false}) {
        SCOPED_TRACE(garbled ? "garbled descriptor" : "missing descriptor");
        // Each round has its own folder, because the first one ends by writing a good save.vrso
        // that would spoil the missing-descriptor case.
        const QString relative = garbled ? "2024/03/a/" : "2024/03/b/";
        const QString folder = Folder(relative);
        if (garbled)
            Write(folder + "save.vrso", "version=5\n\0\0\0");
        Slot(folder + "Backup/", "Tuesday", Descriptor("kept", 9), 10);

        C_TSave save(relative);
        ASSERT_TRUE(save.IsValid());
        EXPECT_EQ(save.GetName(), "kept");
        // After a fallback the save has two locations: its own folder stays the place to write,
        // while its files and hash list are read from the slot.
        EXPECT_EQ(save.GetPath(), folder);
        EXPECT_EQ(save.GetPathForFiles(), folder + "Backup/Tuesday/");
        EXPECT_EQ(save.GetHashFile(), folder + "Backup/Tuesday/hashfile.lst");
        ASSERT_TRUE(save.SaveToFile());
        EXPECT_TRUE(QFileInfo::exists(folder + "save.vrso"));
        // A new object now finds a usable descriptor in the folder itself, so it no longer needs
        // the slot and its separate files folder is empty.
        EXPECT_EQ(C_TSave(relative).GetFolderForFiles(), QString()) << "the rewritten folder reads as itself";
    }
}

TEST_F(SaveHashListTest, TheReportCountsTheOthersAndShowsTheDayTime)
{
    C_TSave save;
    save.SetName("Weekly");
    // The owner is added as a member too, and Zed before Amy. The report must leave the owner out
    // of the count and list the other two by name.
    save.AddMember(7, "Owner", QString());
    save.AddMember(9, "Zed", QString());
    save.AddMember(8, "Amy", QString());
    const QString path = C_TSave::m_saveFolder + "report.txt";
    QDir().mkpath(C_TSave::m_saveFolder);
    // 25 hours and 10 minutes in milliseconds. The report shows a time of day, so a full day drops
    // out and 01:10 remains.
    const long long elapsed = (25LL * 60 + 10) * 60 * 1000;
    C_TSave::S_TReportPeople people;
    people.ownerId = 7;
    people.ownerNick = "boss";
    // Member 9 is left out on purpose, which gives the empty brackets after Zed.
    people.contactNames = {{7, "boss@x.org"}, {8, "amy@x.org"}};
    ASSERT_TRUE(save.ExportToFile(path, people, elapsed));
    // The report is decoded with the local 8-bit encoding before the comparison, which matters for
    // the accented letter in the duration line.
    const QString text = QString::fromLocal8Bit(ReadAll(path));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_TRUE(text.endsWith('\n'));
    const QStringList lines = text.split('\n');
    // Stops the test before the indexing below could run past the end of a short report.
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], "Rapport de session");
    EXPECT_EQ(lines[2], "Nom de la session : Weekly");
    EXPECT_EQ(lines[4], QString::fromUtf8("Durée : 01:10"));
    EXPECT_EQ(lines[6], "Organisateur : boss (boss@x.org)");
    EXPECT_EQ(lines.mid(8, 3), (QStringList{"2 participant(s) :", "Amy (amy@x.org)", "Zed ()"}))
        << "an unknown contact leaves its brackets empty";
    // The export does not create missing folders; it reports failure.
    EXPECT_FALSE(save.ExportToFile(C_TSave::m_saveFolder + "no/such/folder/r.txt", people, 0));
}

// The report asks the contact manager for the owner's and every member's
// contact name; an owner who never sat at the table is not subtracted from
// the people listed.
TEST_F(SaveHashListTest, TheReportNamesTheOwnerAndTheMembersFromTheContacts)
{
    C_TContactManager contacts;
    C_TContactManager* keptContacts = m_core->m_contactManager;
    m_core->m_contactManager = &contacts;
    for (const auto& [name, uid, nick] :
         {std::make_tuple("ann@x.org", 0xa1ULL, "Ann"), std::make_tuple("bob@x.org", 0xb2ULL, "Bob"),
          std::make_tuple("cid@x.org", 0xc3ULL, "Cid")}) {
        s_TContactInfo info;
        info.uid = uid;
        info.nick = QString::fromLatin1(nick);
        info.pending = false;
        contacts.Append(QString::fromLatin1(name), info);
    }
    C_TRoom room;
    S_TSessionDescription description;
    description.owner_id = 0xa1;
    // The room learns its owner from a session description, and 0xa1 is the uid under which Ann
    // was added to the contacts.
    room.SessionDescription(&description);
    C_TRoom* keptRoom = m_core->m_room;
    m_core->m_room = &room;
    QDir().mkpath(C_TSave::m_saveFolder);
    const QString path = C_TSave::m_saveFolder + "report.txt";

    const struct
    {
        const char* name;
        bool ownerSat;
        // The lines expected from index 8 on: the count, then one line for each person listed.
        QStringList lines;
    } cases[] = {
        {"the owner among the members", true, {"1 participant(s) :", "Bob (bob@x.org)"}},
        {"the owner never sat", false, {"2 participant(s) :", "Bob (bob@x.org)", "Cid (cid@x.org)"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        C_TSave save;
        save.SetName("Weekly");
        // With the owner seated, the members are Ann and Bob, and taking Ann out leaves 1.
        // Otherwise they are Bob and Cid, and the count must stay 2 rather than drop to 1 for an
        // owner who is not among them.
        if (entry.ownerSat)
            save.AddMember(0xa1, "Ann", QString());
        save.AddMember(0xb2, "Bob", QString());
        if (!entry.ownerSat)
            save.AddMember(0xc3, "Cid", QString());
        // This overload receives no names, so it depends on the room and contact manager placed in
        // the core above.
        ASSERT_TRUE(save.ExportToFile(path));
        const QStringList lines = QString::fromLocal8Bit(ReadAll(path)).split('\n');
        ASSERT_GE(lines.size(), 8 + entry.lines.size());
        EXPECT_EQ(lines[6], "Organisateur : Ann (ann@x.org)");
        EXPECT_EQ(lines.mid(8, entry.lines.size()), entry.lines);
    }
    // The replacements are local objects that end with this test, so the core gets its former
    // pointers back first.
    m_core->m_room = keptRoom;
    m_core->m_contactManager = keptContacts;
}

} // namespace
