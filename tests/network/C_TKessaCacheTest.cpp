// The picture cache's readers: each kind of picture is kept under its own
// key, so a room's logo and its PDF logo, or a user's avatar and webcam
// picture, never answer for one another.
#include "network/C_TKessaCache.h"
#include "support/TempFolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray Png(Qt::GlobalColor color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class KessaCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TKessaCache::Destroy();
        C_TKessaCache::Create(m_folder.Path());
        m_cache = C_TKessaCache::getInstance();
    }
    void TearDown() override { C_TKessaCache::Destroy(); }

    TempFolder m_folder;
    C_TKessaCache* m_cache = nullptr;
};

TEST_F(KessaCacheTest, EachKindOfPictureIsReadFromItsOwnFile)
{
    const QByteArray logo = Png(Qt::red);
    const QByteArray pdfLogo = Png(Qt::green);
    const QByteArray avatar = Png(Qt::blue);
    const QByteArray webcam = Png(Qt::yellow);
    EXPECT_TRUE(m_cache->GetRoomLogoPDFFile("42").isEmpty());
    EXPECT_TRUE(m_cache->GetUserWebcamFile(255).isEmpty());

    ASSERT_TRUE(m_cache->AddRoomLogo("42", logo, "h1"));
    EXPECT_TRUE(m_cache->GetRoomLogoPDFFile("42").isEmpty()) << "the screen logo is not the PDF one";
    ASSERT_TRUE(m_cache->AddRoomLogoPDF("42", pdfLogo, "h2"));
    ASSERT_TRUE(m_cache->AddUserAvatar(255, avatar, "h3"));
    EXPECT_TRUE(m_cache->GetUserWebcamFile(255).isEmpty()) << "the avatar is not the webcam picture";
    ASSERT_TRUE(m_cache->AddUserWebcam(255, webcam, "h4"));

    EXPECT_EQ(Read(m_cache->GetRoomLogoFile("42")), logo);
    EXPECT_EQ(Read(m_cache->GetRoomLogoPDFFile("42")), pdfLogo);
    EXPECT_EQ(Read(m_cache->GetUserAvatarFile(255)), avatar);
    EXPECT_EQ(Read(m_cache->GetUserWebcamFile(255)), webcam);
    EXPECT_TRUE(m_cache->GetRoomLogoPDFFile("43").isEmpty());
    EXPECT_TRUE(m_cache->GetUserWebcamFile(256).isEmpty());
    EXPECT_TRUE(m_cache->GetRoomLogoPDFFile("42").startsWith(m_cache->Folder()));

    // Bytes that are no picture leave the kept one.
    EXPECT_FALSE(m_cache->AddUserWebcam(255, "not a picture", "h5"));
    EXPECT_EQ(Read(m_cache->GetUserWebcamFile(255)), webcam);
    EXPECT_EQ(m_cache->GetUserWebcamHash(255), "h4");

    // A picture deleted from the folder is no longer offered.
    ASSERT_TRUE(QFile::remove(m_cache->GetRoomLogoPDFFile("42")));
    EXPECT_TRUE(m_cache->GetRoomLogoPDFFile("42").isEmpty());
    EXPECT_TRUE(m_cache->GetRoomLogoPDFHash("42").isEmpty());
}

} // namespace
