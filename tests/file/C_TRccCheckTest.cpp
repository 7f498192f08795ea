// The structure check of resource packages, and the registry that refuses a
// damaged package before Qt's resource reader walks it.

#include "file/C_TRccCheck.h"
#include "file/C_TRccManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <functional>
#include <random>

namespace {

const QString kFixtures = QStringLiteral(CORVALE_PACKAGE_FIXTURES) + "/";

// An unreadable fixture comes back as an empty array, so emptiness is the one sign of failure, and
// indexing into the result is valid only after ruling it out.
QByteArray Sample()
{
    QFile file(kFixtures + "Packages/Sample.dat");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The casts to unsigned char matter where char is signed: a byte 0xFF would otherwise widen to
// 0xFFFFFFFF and drown the other three in the OR. There is no bounds test, so at + 3 must lie
// inside the array.
quint32 Be32(const QByteArray& bytes, int at)
{
    return static_cast<quint32>(static_cast<unsigned char>(bytes[at])) << 24
           | static_cast<quint32>(static_cast<unsigned char>(bytes[at + 1])) << 16
           | static_cast<quint32>(static_cast<unsigned char>(bytes[at + 2])) << 8
           | static_cast<quint32>(static_cast<unsigned char>(bytes[at + 3]));
}

// Highest byte first, the order Be32 reads: 0x7FFFFFF0 is stored as 7F FF FF F0. The array keeps
// its size, so offsets worked out before the call stay valid.
void SetBe32(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

bool Sound(const QByteArray& bytes, QString* reason = nullptr)
{
    return C_TRccCheck::IsSound(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()), reason);
}

// The Sample package's layout as the resource compiler writes it: node 0 the
// root, 1 "QRCPackage", 2 "Sample", then its files.
constexpr int kNodeBytes = 22;
// Turns a node index into a byte offset in the file. Header bytes 8 to 11 hold where the tree
// starts, so node 2 lies 44 bytes behind that.
int Node(const QByteArray& bytes, int index)
{
    return static_cast<int>(Be32(bytes, 8)) + index * kNodeBytes;
}
// Gives a node index, not an offset: it must go through Node() before bytes are read. In a folder
// node the child count stands at +6 and the index of the first child at +10.
int FirstFile(const QByteArray& bytes)
{
    return static_cast<int>(Be32(bytes, Node(bytes, 2) + 10));
}

// Every file the resource tree shows, read whole: what the client's
// extraction does after a mount.
int WalkResources()
{
    int files = 0;
    // Folders are asked for as well as files, so a damaged folder entry is visited too; the loop
    // skips them when counting.
    QDirIterator walk(QStringLiteral(":/"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (!walk.fileInfo().isFile())
            continue;
        QFile file(walk.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            // Reading the content, not just listing it, makes Qt follow the data offset and length
            // of the node.
            file.readAll();
            ++files;
        }
    }
    return files;
}

TEST(RccCheck, TheShippedPackageIsSoundAndEachDamageIsRefused)
{
    const QByteArray sample = Sample();
    ASSERT_FALSE(sample.isEmpty());
    QString reason;
    ASSERT_TRUE(Sound(sample, &reason)) << reason.toStdString();
    ASSERT_EQ(Be32(sample, 4), 3U) << "the fixture is a version 3 package";
    // The cases below lean on this count. Five files behind nodes 0 to 2 are nodes 3 to 7, so
    // raising the count to 6 makes the folder claim node 8, one past the last.
    ASSERT_EQ(Be32(sample, Node(sample, 2) + 6), 5U) << "the Sample folder holds five files";

    // These offsets come from the intact package and are captured by value. They fit each copy
    // because a case starts from the same bytes.
    const int root = Node(sample, 0);
    const int folder = Node(sample, 2);
    const int file = Node(sample, FirstFile(sample));
    // Start of the data section (header byte 12) plus the offset in the file's node. It points at
    // the block's four-byte length; the content starts at data + 4.
    const int data = static_cast<int>(Be32(sample, 12)) + static_cast<int>(Be32(sample, file + 10));
    const struct
    {
        const char* damage;
        std::function<void(QByteArray&)> apply;
    } cases[] = {
        {"no magic", [](QByteArray& b) { b[0] = 'x'; }},
        {"an unknown version", [](QByteArray& b) { SetBe32(b, 4, 4); }},
        {"unknown format flags", [](QByteArray& b) { SetBe32(b, 20, 0x80); }},
        {"a tree past the end", [](QByteArray& b) { SetBe32(b, 8, static_cast<quint32>(b.size())); }},
        {"cut inside the header", [](QByteArray& b) { b.truncate(19); }},
        {"cut inside the tree", [](QByteArray& b) { b.chop(kNodeBytes); }},
        {"a root that counts every node there could be", [=](QByteArray& b) { SetBe32(b, root + 6, 0x7FFFFFFF); }},
        {"a root whose children start at itself", [=](QByteArray& b) { SetBe32(b, root + 10, 0); }},
        {"a folder that lists its parent", [=](QByteArray& b) { SetBe32(b, folder + 10, 1); }},
        {"a folder that lists itself", [=](QByteArray& b) { SetBe32(b, folder + 10, 2); }},
        {"children past the last node", [=](QByteArray& b) { SetBe32(b, folder + 6, 6); }},
        {"a root that is a file", [=](QByteArray& b) { b[root + 5] = 0; }},
        {"unknown node flags", [=](QByteArray& b) { b[file + 5] = static_cast<char>(0x10); }},
        {"a name outside the file", [=](QByteArray& b) { SetBe32(b, file, 0x7FFFFFF0); }},
        {"a name longer than the file",
         [=](QByteArray& b) {
             // A name entry is a two-byte length, a four-byte hash, then UTF-16 characters of two
             // bytes each. The node's name offset counts from the start of the names, kept at
             // header byte 16. The length written here is 0x7FFF, or 32767 characters.
             const int name = static_cast<int>(Be32(b, 16) + Be32(b, file));
             b[name] = static_cast<char>(0x7F);
             b[name + 1] = static_cast<char>(0xFF);
         }},
        {"a folder named \".\", which a walk enters for ever",
         [=](QByteArray& b) {
             const int name = static_cast<int>(Be32(b, 16) + Be32(b, folder));
             // Length 1, and at +6 and +7 the single character 00 2E. The hash in between keeps
             // its old value.
             b[name] = 0;
             b[name + 1] = 1;
             b[name + 6] = 0;
             b[name + 7] = '.';
         }},
        {"a name holding a slash",
         [=](QByteArray& b) {
             const int name = static_cast<int>(Be32(b, 16) + Be32(b, file));
             // Low byte of the first character, behind two bytes of length, four of hash and the
             // character's high byte.
             b[name + 7] = '/';
         }},
        {"a data block outside the file", [=](QByteArray& b) { SetBe32(b, file + 10, 0x7FFFFFF0); }},
        {"a data block longer than the file", [=](QByteArray& b) { SetBe32(b, data, 0x7FFFFFF0); }},
        {"a compressed block without its size",
         [=](QByteArray& b) {
             // Byte +5 is the low half of the node's flags, and 1 marks zlib compression. Such a
             // block opens with its unpacked size in four bytes, which a length of 2 cannot hold.
             b[file + 5] = 1;
             SetBe32(b, data, 2);
         }},
        {"a compressed block that claims 4 GiB",
         [=](QByteArray& b) {
             b[file + 5] = 1;
             // The block's own length stays right; only the unpacked size behind it is changed, to
             // 16 bytes short of 4 GiB.
             SetBe32(b, data + 4, 0xFFFFFFF0);
         }},
        {"a zstd block that claims 1 TiB",
         [=](QByteArray& b) {
             b[file + 5] = 4;
             // Magic, a single-segment frame with an 8-byte content size.
             const char frame[] = {'\x28', '\xB5', '\x2F', '\xFD', '\xE0', 0, 0, 0, 0, 0, 1, 0, 0};
             // The length is set to the frame's 13 bytes so that it agrees with the content, and
             // the replacement swaps 13 bytes for 13, which leaves all later offsets in place.
             SetBe32(b, data, sizeof frame);
             b.replace(data + 4, sizeof frame, frame, sizeof frame);
         }},
    };
    for (const auto& c : cases) {
        // The copy shares its bytes with the sample until the first write detaches it, so damages
        // never add up from case to case.
        QByteArray damaged = sample;
        c.apply(damaged);
        // Without this a text left by the previous case could satisfy the check for a reason.
        reason.clear();
        EXPECT_FALSE(Sound(damaged, &reason)) << c.damage;
        EXPECT_FALSE(reason.isEmpty()) << c.damage;
    }
}

TEST(RccCheck, ARefusedPackageIsNeverMountedAndTheFileCheckReadsTheFile)
{
    TempFolder folder;
    QByteArray damaged = Sample();
    SetBe32(damaged, Node(damaged, 0) + 6, 0x7FFFFFFF);
    ASSERT_TRUE(folder.Write("Sample.dat", damaged));
    const QString path = folder.File("Sample.dat");
    EXPECT_FALSE(C_TRccCheck::IsSoundFile(path));
    EXPECT_FALSE(C_TRccCheck::IsSoundFile(folder.File("missing.dat")));
    EXPECT_FALSE(C_TRccManager::Register(path));
    EXPECT_FALSE(C_TRccManager::IsRegistered(path));
    EXPECT_FALSE(QFile::exists(":/QRCPackage/Sample/version.info"));

    // QFile::copy does not overwrite, so the damaged file has to go first. Using the same path
    // again also shows that the refusal left nothing behind.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(kFixtures + "Packages/Sample.dat", path));
    EXPECT_TRUE(C_TRccCheck::IsSoundFile(path));
    EXPECT_TRUE(C_TRccManager::Register(path));
    EXPECT_TRUE(QFile::exists(":/QRCPackage/Sample/version.info"));
    C_TRccManager::Unregister(path);
}

// Randomly damaged copies of a real package, mounted and walked as the
// client does: each is refused or reads like any other package; none may
// crash the walk or make it read outside the file.
TEST(RccCheck, MutatedCopiesOfARealPackageAreRefusedOrWalkedSafely)
{
    const QByteArray sample = Sample();
    ASSERT_FALSE(sample.isEmpty());
    // The header and the names and tree (written after the data) are where
    // a damaged byte changes the structure.
    const int structure = static_cast<int>(Be32(sample, 16));
    // A fixed seed gives the same damages on each run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    TempFolder folder;
    // Guards against an empty success: if the check refused each copy, no walk would ever run.
    int mounted = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray copy = sample;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            // Three changes in four aim at structure, and one in eight of those at the first 24
            // bytes, the header. The rest fall anywhere in the file.
            const bool inStructure = random() % 4 != 0;
            const int at = inStructure && random() % 8 == 0 ? static_cast<int>(random() % 24)
                           : inStructure ? structure + static_cast<int>(random() % (copy.size() - structure))
                                         : static_cast<int>(random() % copy.size());
            // One time in four the byte becomes 0xFF, which pushes lengths, counts and offsets to
            // extremes.
            copy[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
        }
        // Cutting comes after the changes, whose positions need the full size. The new length runs
        // from 0 to one less than the old, so an empty file can occur.
        if (random() % 16 == 0)
            copy.truncate(static_cast<int>(random() % copy.size()));
        const QString path = folder.File(QStringLiteral("Sample%1.dat").arg(round));
        ASSERT_TRUE(folder.Write(QStringLiteral("Sample%1.dat").arg(round), copy));
        if (C_TRccManager::Register(path)) {
            ++mounted;
            WalkResources();
            // Unmounted before the next round, so that a walk meets one damaged copy at a time.
            C_TRccManager::Unregister(path);
        }
    }
    // Most single-byte damages (a hash, a date, a character of a name) leave
    // a package Qt can read: the check refuses structure, not every change.
    EXPECT_GT(mounted, 0);
}

} // namespace
