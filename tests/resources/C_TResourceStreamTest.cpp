/*
 * Checks the streams that show a changing picture: UpdateFromPixmap() hands in an image, and
 * GetImage() moves the latest one into a single texture that is reused. Images not fetched in time
 * are replaced by newer ones, and the update flag and changed rectangles are used up by reading
 * them. One test runs a producer thread against the reader to show that no image is ever mixed
 * with another.
 */
#include "manager/C_TMain.h"
#include "resources/C_TDynamicPBOTexture.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/C_TTexture.h"
#include "resources/ResourceTable.h"

#include <QImage>
#include <QPixmap>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// QPixmap needs a running QGuiApplication, so tests calling this depend on one being set up.
QPixmap Plain(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

} // namespace

TEST(ResourceStreamTest, TheLatestImageIsShownAndTakenOnce)
{
    ResourceTable table;
    C_TResourceVideoStream stream(&table);
    EXPECT_TRUE(stream.NeedUpdate());
    EXPECT_FALSE(stream.IsUpdated());
    EXPECT_EQ(stream.GetImage(), nullptr) << "never fed";
    EXPECT_TRUE(stream.GetImageCopy().isNull());

    stream.UpdateFromPixmap(Plain(4, 4, Qt::red));
    // Replaces the red image before anyone has fetched it. The sizes differ, so 6x2 below shows
    // that the older one was dropped, not queued.
    stream.UpdateFromPixmap(Plain(6, 2, Qt::green));
    EXPECT_TRUE(stream.IsUpdated());
    EXPECT_FALSE(stream.IsUpdated()) << "the flag is consumed";
    C_TTexture* texture = stream.GetImage();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->useCount(), 1);
    EXPECT_EQ(texture->size(), QSize(6, 2));
    EXPECT_EQ(texture->toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(stream.GetImage(), texture) << "nothing new: the same texture";
    EXPECT_EQ(texture->size(), QSize(6, 2));

    stream.UpdateFromPixmap(Plain(3, 3, Qt::blue));
    EXPECT_EQ(stream.GetImage(), texture) << "one texture, new pixels";
    EXPECT_EQ(texture->toImage().pixelColor(2, 2), QColor(Qt::blue));
    const QImage copy = stream.GetImageCopy();
    EXPECT_EQ(copy.size(), QSize(3, 3));
    // Different pixel addresses: the copy doesn't share the texture's storage.
    EXPECT_NE(copy.constBits(), texture->toImage().constBits());
}

TEST(ResourceStreamTest, ChangedRectanglesAreTakenOnce)
{
    C_TResourceImageStream stream(nullptr);
    stream.SetUpdatedRects({QRect(0, 0, 64, 64), QRect(64, 0, 64, 64)});
    EXPECT_EQ(stream.GetUpdatedRects().size(), 2);
    EXPECT_TRUE(stream.GetUpdatedRects().isEmpty());
}

TEST(ResourceStreamTest, OpenGlStreamsGetARingWithoutMakingIt)
{
    const bool saved = C_TMain::openGLOK;
    C_TMain::openGLOK = true;
    {
        C_TResourceVideoStream stream(nullptr);
        stream.UpdateFromPixmap(Plain(4, 4, Qt::red));
        C_TTexture* texture = stream.GetImage();
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->GetPbo(), nullptr);
        EXPECT_EQ(texture->GetPbo()->count(), 0) << "OpenGL objects wait for the first draw";
        texture->UpdatePbo(); // no context current: nothing happens
        EXPECT_EQ(texture->GetPbo()->count(), 0);
    }
    // Restored after the inner block, so the stream and its texture are destroyed with the flag
    // still true.
    C_TMain::openGLOK = saved;
}

// A producer hands images in while the GUI thread takes them: every image
// taken is one whole image (one colour, its own size), never a mix.
TEST(ResourceStreamTest, AProducerThreadNeverTearsAnImage)
{
    C_TResourceImageStream stream(nullptr);
    constexpr int kImages = 1000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 1; i <= kImages; ++i) {
            // The colour carries the image number and the width repeats it, so a mix of two images
            // shows up. For i = 1000 red is 232, green is 3 and the width is 8 + 0 = 8; the reader
            // gets back 232 + 256 * 3 = 1000.
            QImage image(8 + i % 5, 8, QImage::Format_RGB32);
            image.fill(qRgb(i % 256, (i / 256) % 256, 7));
            stream.UpdateFromPixmap(QPixmap::fromImage(image));
        }
        done = true;
    });
    int taken = 0;
    int lastSeen = 0;
    bool finalRound = false;
    while (!finalRound) {
        // Read before fetching: if done is already true, the last image was handed in earlier, so
        // this final GetImage() must deliver it. Reading it afterwards could end the loop one
        // image short.
        finalRound = done.load();
        C_TTexture* texture = stream.GetImage();
        if (!texture)
            continue;
        const QImage image = texture->toImage();
        const QRgb first = image.pixel(0, 0);
        const int index = qRed(first) + 256 * qGreen(first);
        ASSERT_EQ(qBlue(first), 7);
        ASSERT_EQ(image.width(), 8 + index % 5);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), first);
        // Equal is allowed, since the reader may come round again before a new image arrives.
        ASSERT_GE(index, lastSeen) << "never an older image";
        lastSeen = index;
        ++taken;
    }
    // The thread uses stream and done by reference, so it has to end before they go out of scope.
    producer.join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(lastSeen, kImages) << "the last image handed in is the one shown";
    // The stream gives its texture back without a table: nothing leaks (the
    // sanitizer build checks).
}
