#include "VorlequinFixture.h"

#include "network/C_TKessaCache.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <optional>

namespace {

// A window whose room seats user 42 in slot 3 and user 43, who has no
// avatar, in slot 5.
class SeatedWindow : public Vorlequin
{
protected:
    std::optional<unsigned long long> SlotUser(int slot) const override
    {
        if (slot == 3)
            return 42ULL;
        if (slot == 5)
            return 43ULL;
        return std::nullopt;
    }
};

QByteArray Png(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor Colour(const QPixmap& picture)
{
    return picture.isNull() ? QColor() : QColor(picture.toImage().pixel(0, 0));
}

// An avatar is read from the cache once per hash and file; a new hash reads
// it again, and a participant without avatar shows the slot's colour.
TEST_F(VorlequinTest, SlotAvatarsAreReadOncePerKey)
{
    const TempFolder cacheFolder;
    const bool ownCache = C_TKessaCache::getInstance() == nullptr;
    if (ownCache)
        C_TKessaCache::Create(cacheFolder.Path());
    C_TKessaCache* cache = C_TKessaCache::getInstance();
    ASSERT_NE(cache, nullptr);
    {
        SeatedWindow window;
        ASSERT_TRUE(cache->AddUserAvatar(42, Png(Qt::red), QStringLiteral("h1")));
        EXPECT_EQ(Colour(window.GetColorIcon(3)), QColor(Qt::red));

        // The same hash and file: the picture is not read again.
        QFile file(cache->GetUserAvatarFile(42));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Png(Qt::blue));
        file.close();
        EXPECT_EQ(Colour(window.GetColorIcon(3)), QColor(Qt::red));

        ASSERT_TRUE(cache->AddUserAvatar(42, Png(Qt::green), QStringLiteral("h2")));
        EXPECT_EQ(Colour(window.GetColorIcon(3)), QColor(Qt::green));

        EXPECT_EQ(window.GetColorIcon(5).cacheKey(), window.GetColorIcon(14).cacheKey())
            << "no avatar: the colour of slot 5, as for slot 14";
    }
    if (ownCache)
        C_TKessaCache::Destroy();
}

} // namespace
