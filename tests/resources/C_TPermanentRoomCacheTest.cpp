/*
 * Checks the naming and clean-up of a folder of cached resources, where a file name is the id in
 * base 36, a '#' and the digest in hexadecimal. The tests write small files under such names, run
 * one cache operation and compare what is left in the folder.
 */
#include "resources/C_TPermanentRoomCache.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QByteArray Digest()
{
    QByteArray digest;
    for (char i = 0; i < 16; ++i)
        digest.append(i);
    return digest;
}

QStringList Names(const TempFolder& folder)
{
    QStringList names = QDir(folder.Path()).entryList(QDir::Files);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PermanentRoomCacheTest, NamesAreBase36AndHexadecimal)
{
    TempFolder folder;
    const C_TPermanentRoomCache cache(folder.Path());
    // 35 is the last single digit, z, and 36 rolls over to 10. The name is appended directly to
    // the folder string, so any separator must already be in it.
    EXPECT_EQ(cache.GetPathForResource(35, Digest()), folder.Path() + "z#000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(cache.GetPathForResource(36, Digest()), folder.Path() + "10#000102030405060708090a0b0c0d0e0f");
    QString path;
    EXPECT_FALSE(cache.HasResource(36, Digest(), path));
    // The path is filled in even when the file is absent.
    EXPECT_EQ(path, cache.GetPathForResource(36, Digest()));
    ASSERT_TRUE(folder.Write("10#000102030405060708090a0b0c0d0e0f", "x"));
    EXPECT_TRUE(cache.HasResource(36, Digest(), path));

    // A folder that does not exist is a plain miss, and deleting or cleaning in it must do
    // nothing.
    const C_TPermanentRoomCache absent(folder.File("none/"));
    EXPECT_FALSE(absent.HasResource(36, Digest(), path));
    absent.DeleteResource(36);
    absent.CleanCache({});
}

TEST(PermanentRoomCacheTest, DeleteResourceRemovesOnlyThatId)
{
    TempFolder folder;
    // The whole text before '#' has to equal the id: 10 and 1a merely begin with 1, x1 merely ends
    // with it, and a bare 1 has no '#'.
    for (const char* name : {"1#aa", "1#bb", "10#aa", "1a#aa", "1", "x1#aa"})
        ASSERT_TRUE(folder.Write(name, "x"));
    ASSERT_TRUE(QDir(folder.Path()).mkpath("1#dir"));
    C_TPermanentRoomCache(folder.Path()).DeleteResource(1);
    EXPECT_EQ(Names(folder), QStringList({"1", "10#aa", "1a#aa", "x1#aa"}));
    EXPECT_TRUE(QDir(folder.File("1#dir")).exists()) << "folders are not cache files";
}

TEST(PermanentRoomCacheTest, CleanCacheKeepsTheIdsInUse)
{
    struct S_TCase
    {
        const char* name;
        bool kept;
    };
    // Names without a '#', or with nothing before it, are left alone. An id that cannot be read
    // becomes 0 and goes, since 0 is not in the list.
    const S_TCase cases[] = {
        {"1#aa", true},
        {"2#bb", true},
        {"3#cc", false},
        {"noHash", true},
        {"#starts", true},
        {"zz-bad#aa", false},         // not a number: id 0, not listed
        {"1z141z5#aa", true},         // 2^32 + 1 in base 36: low 32 bits are 1
        {"zzzzzzzzzzzzzz#aa", false}, // past 64 bits: reads as 0
    };
    TempFolder folder;
    for (const S_TCase& c : cases)
        ASSERT_TRUE(folder.Write(c.name, "x"));
    C_TPermanentRoomCache(folder.Path()).CleanCache({1, 2});
    for (const S_TCase& c : cases)
        EXPECT_EQ(QFile::exists(folder.File(c.name)), c.kept) << c.name;
}
