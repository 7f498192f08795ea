// The bounded extraction of a mounted package's tree, on packages forged in
// the test: a sound tree is written whole and not again while in place; a
// tree over its bounds, or with an entry whose stream ends short of or beyond
// what it claims, writes nothing past the bound and keeps nothing, not even
// the copy it was to replace.
#include "utils/C_TBoundedExtractor.h"

#include "support/ForgedRcc.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QResource>

#include <gtest/gtest.h>

namespace {

using e_TResult = C_TBoundedExtractor::e_TResult;
using e_TCause = C_TBoundedExtractor::e_TCause;

constexpr qint64 kBytes = 1024 * 1024;
constexpr int kEntries = 100;

// Every file and folder under folder, relative to it, sorted.
QStringList Listing(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

class BoundedExtractorFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString& file : qAsConst(m_mounted))
            QResource::unregisterResource(file, QStringLiteral("/forged"));
    }
    // Mounts a package of the entries, each below a root of its own; the
    // root's ":/" path.
    QString Mount(const QList<S_TForgedEntry>& entries)
    {
        static int count = 0;
        const QString root = QStringLiteral("forged%1").arg(++count);
        QList<S_TForgedEntry> rooted = entries;
        for (S_TForgedEntry& entry : rooted)
            entry.path = root + '/' + entry.path;
        const QString file = folder.File(root + ".dat");
        EXPECT_TRUE(folder.Write(root + ".dat", ForgedRcc(rooted)));
        EXPECT_TRUE(QResource::registerResource(file, QStringLiteral("/forged")));
        m_mounted << file;
        return ":/" + root;
    }
    // A target holding an older copy, which a refused tree must not leave.
    QString OldTarget()
    {
        EXPECT_TRUE(folder.Write("cache/Packages/Table/Table.lua", "old"));
        return folder.File("cache/Packages/Table/");
    }

    TempFolder folder;
    QStringList m_mounted;
};

TEST_F(BoundedExtractorFixture, ASoundTreeIsWrittenWholeAndNotAgainWhileInPlace)
{
    const QByteArray script = QByteArray("print('x')\n").repeated(500);
    const QString source = Mount({ForgedZlib("Table.lua", script),
                                  {"lib/util.lua", "return {}", false},
                                  {"lib/logo.png", "png", false},
                                  ForgedZlib("empty.lua", QByteArray()),
                                  {"lib/frame.lua", ForgedZstdBlock(300, QByteArray(300, 'z')), false, true}});
    const QString target = OldTarget();
    C_TBoundedExtractor extractor(kBytes, kEntries);
    ASSERT_EQ(extractor.Extract(source, target, ".lua"), e_TResult::Written) << extractor.Reason().toStdString();
    EXPECT_EQ(Listing(target), QStringList({"Table.lua", "empty.lua", "lib", "lib/frame.lua", "lib/util.lua"}));
    EXPECT_EQ(folder.Read("cache/Packages/Table/Table.lua"), script);
    EXPECT_EQ(folder.Read("cache/Packages/Table/lib/util.lua"), QByteArray("return {}"));
    EXPECT_EQ(folder.Read("cache/Packages/Table/empty.lua"), QByteArray());
    EXPECT_EQ(folder.Read("cache/Packages/Table/lib/frame.lua"), QByteArray(300, 'z'));
    EXPECT_EQ(extractor.BytesWritten(), script.size() + 9 + 300);
    EXPECT_EQ(Listing(folder.File("cache/Packages/")),
              QStringList({"Table", "Table.extracted", "Table/Table.lua", "Table/empty.lua", "Table/lib",
                           "Table/lib/frame.lua", "Table/lib/util.lua"}));

    // The same tree again finds its copy in place, a file added there included.
    ASSERT_TRUE(folder.Write("cache/Packages/Table/added.lua", "mine"));
    EXPECT_EQ(extractor.Extract(source, target, ".lua"), e_TResult::InPlace);
    EXPECT_EQ(extractor.BytesWritten(), 0);
    EXPECT_TRUE(QFile::exists(target + "added.lua"));
    // Another filter is another tree, and so is a copy without its folder.
    EXPECT_EQ(extractor.Extract(source, target, ""), e_TResult::Written);
    EXPECT_EQ(Listing(target),
              QStringList({"Table.lua", "empty.lua", "lib", "lib/frame.lua", "lib/logo.png", "lib/util.lua"}));
    ASSERT_TRUE(QDir(target).removeRecursively());
    EXPECT_EQ(extractor.Extract(source, target, ""), e_TResult::Written);
    // An unstamped copy is always made again and leaves no stamp.
    extractor.SetStamped(false);
    QFile::remove(C_TBoundedExtractor::StampPath(target));
    EXPECT_EQ(extractor.Extract(source, target, ""), e_TResult::Written);
    EXPECT_EQ(extractor.Extract(source, target, ""), e_TResult::Written);
    EXPECT_FALSE(QFile::exists(C_TBoundedExtractor::StampPath(target)));
}

TEST_F(BoundedExtractorFixture, AHostileTreeWritesNothingPastItsBoundAndKeepsNothing)
{
    QList<S_TForgedEntry> claimsOverTheSum;
    for (int i = 0; i < 40; ++i)
        claimsOverTheSum << S_TForgedEntry{QString("bomb%1.lua").arg(i), ForgedZlibBlock(268435455, QByteArray()),
                                           true};
    QList<S_TForgedEntry> manyFiles;
    for (int i = 0; i < kEntries + 1; ++i)
        manyFiles << S_TForgedEntry{QString("f%1.lua").arg(i), "x", false};
    QList<S_TForgedEntry> manyFolders;
    for (int i = 0; i < kEntries + 1; ++i)
        manyFolders << S_TForgedEntry{QString("d%1/a.png").arg(i), "x", false};
    QByteArray truncated = ForgedZlibBlock(4000, QByteArray(4000, 'a'));
    truncated.chop(6);
    const QByteArray spaces(4 * kBytes, ' ');

    const struct
    {
        const char* name;
        QList<S_TForgedEntry> entries;
        // The bytes written before the refusal, at most.
        qint64 written;
        // What the person is told of it.
        e_TCause cause;
    } cases[] = {
        {"40 entries claiming 256 MiB, each an empty stream", claimsOverTheSum, 0, e_TCause::TooLarge},
        {"an entry claiming the bound with an empty stream",
         {{"bomb.lua", ForgedZlibBlock(static_cast<quint32>(kBytes), QByteArray()), true}},
         0,
         e_TCause::Damaged},
        {"an entry claiming 10 bytes whose stream holds 4 MiB of spaces",
         {{"spaces.lua", ForgedZlibBlock(10, spaces), true}},
         0,
         e_TCause::Damaged},
        {"an entry claiming 100 bytes whose stream holds 101",
         {{"a.lua", "1"}, {"b.lua", ForgedZlibBlock(100, QByteArray(101, 'b')), true}},
         1,
         e_TCause::Damaged},
        {"an entry claiming 101 bytes whose stream holds 100",
         {{"a.lua", "1"}, {"b.lua", ForgedZlibBlock(101, QByteArray(100, 'b')), true}},
         101,
         e_TCause::Damaged},
        {"a zstd frame declaring 1000 bytes that holds 10",
         {{"frame.lua", ForgedZstdBlock(1000, QByteArray(10, 'z')), false, true}},
         0,
         e_TCause::Damaged},
        {"a zstd frame declaring 10 bytes that holds 1000",
         {{"frame.lua", ForgedZstdBlock(10, QByteArray(1000, 'z')), false, true}},
         0,
         e_TCause::Damaged},
        {"a stream cut short", {{"cut.lua", truncated, true}}, 4000, e_TCause::Damaged},
        {"no stream after the claim", {{"bare.lua", QByteArray("\0\0\0\5", 4), true}}, 0, e_TCause::Damaged},
        {"stored files summing past the bound",
         {{"a.lua", QByteArray(kBytes / 2, 'a')}, {"b.lua", QByteArray(kBytes / 2 + 1, 'b')}},
         0,
         e_TCause::TooLarge},
        {"more files than the bound", manyFiles, 0, e_TCause::TooManyEntries},
        {"more folders than the bound, their files filtered out", manyFolders, 0, e_TCause::TooManyEntries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Mount(c.entries);
        const QString target = OldTarget();
        C_TBoundedExtractor extractor(kBytes, kEntries);
        EXPECT_EQ(extractor.Extract(source, target, ".lua"), e_TResult::Refused);
        EXPECT_FALSE(extractor.Reason().isEmpty());
        EXPECT_EQ(extractor.Cause(), c.cause) << extractor.Reason().toStdString();
        EXPECT_LE(extractor.BytesWritten(), c.written);
        EXPECT_EQ(Listing(folder.File("cache/Packages/")), QStringList());
    }
}

// A disk that fills up in the middle of a file (the process's file size
// limit: the disk takes part of a write, then none) fails the tree as a full
// disk, and keeps nothing of it.
TEST_F(BoundedExtractorFixture, ADiskThatFillsUpMidFileIsToldAsFullAndKeepsNothing)
{
    const QString source = Mount({{"a.lua", "1"}, {"big.lua", QByteArray(kBytes / 2, 'b')}});
    const QString target = OldTarget();
    C_TBoundedExtractor extractor(kBytes, kEntries);
    e_TResult result = e_TResult::Written;
    {
        const FullDisk full(100 * 1024 + 7);
        ASSERT_TRUE(full.IsValid());
        result = extractor.Extract(source, target, ".lua");
    }
    EXPECT_EQ(result, e_TResult::Failed);
    EXPECT_EQ(extractor.Cause(), e_TCause::DiskFull) << extractor.Reason().toStdString();
    EXPECT_EQ(Listing(folder.File("cache/Packages/")), QStringList());

    // With room on the disk the same tree is written.
    EXPECT_EQ(extractor.Extract(source, target, ".lua"), e_TResult::Written);
    EXPECT_EQ(extractor.Cause(), e_TCause::None);
}

} // namespace
