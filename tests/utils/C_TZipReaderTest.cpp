// The zip reader hands out an entry within the bound it is asked for, or
// nothing: a stored entry whose size field claims less than the bytes its
// compressed size spans is refused without leaving them in the output.
#include "utils/C_TZipReader.h"

#include "support/StoredZip.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes the archive and opens a reader on it.
QString Archive(const TempFolder& folder, const QByteArray& bytes)
{
    const QString path = folder.Path() + QStringLiteral("book.zip");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

TEST(ZipReader, AnEntryComesWithinItsBoundOrNotAtAll)
{
    TempFolder folder;
    const QByteArray content(32, 'x');
    QByteArray zip = StoredZip({{"a", content}});
    {
        C_TZipReader reader(Archive(folder, zip));
        ASSERT_TRUE(reader.Open());
        QByteArray bytes;
        EXPECT_TRUE(reader.Read(QStringLiteral("a"), 32, bytes));
        EXPECT_EQ(bytes, content);
        EXPECT_FALSE(reader.Read(QStringLiteral("a"), 16, bytes));
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_FALSE(reader.Read(QStringLiteral("b"), 64, bytes));
    }
    // The central directory's record of "a" (after its 30-byte local header,
    // one-letter name and content) claims 8 bytes; its compressed size still spans 32.
    const int directory = 30 + 1 + content.size();
    ASSERT_EQ(zip.mid(directory, 4), QByteArray("PK\x01\x02", 4));
    zip[directory + 24] = 8;
    C_TZipReader reader(Archive(folder, zip));
    ASSERT_TRUE(reader.Open());
    QByteArray bytes("left over");
    EXPECT_FALSE(reader.Read(QStringLiteral("a"), 16, bytes));
    EXPECT_TRUE(bytes.isEmpty()) << bytes.size() << " bytes past the bound of 16";
}

} // namespace
