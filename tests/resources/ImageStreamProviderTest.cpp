// The image-stream provider: the tile grid and change detection, what a new
// picture sends (tiles, whole, nothing until acknowledged, reduced colour),
// and the recomposition of received pictures, hostile ones included.
#include "global/S_TAskTexture.h"
#include "global/S_TReceiveTexture.h"
#include "global/S_TSplittedTextureBuffer.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr unsigned int kStream = 40;

// The file server's side: keeps copies of what the provider sends.
class FileServers : public I_TServersManager
{
public:
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    unsigned long long GetSessionIDValue() const override { return 7; }
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override
    {
        if (kind != SERVER_FILE)
            return false;
        m_sent.emplace_back(message->Clone());
        return true;
    }
    static void Install(I_TServersManager* servers) { SetInstance(servers); }
    std::vector<std::unique_ptr<S_TMessage>> m_sent;
};

// Image streams by id (uploaded ones carry the upload mark), the provider on top.
class StreamTable : public I_TResourceManager
{
public:
    StreamTable()
        : m_provider(this)
    {
    }
    C_TResourceImageStream* Add(unsigned int id)
    {
        auto stream = std::make_unique<C_TResourceImageStream>(id);
        C_TResourceImageStream* raw = stream.get();
        m_streams[id] = std::move(stream);
        return raw;
    }
    I_TResource* GetResource(unsigned int id) override
    {
        const auto found = m_streams.find(id);
        return found != m_streams.end() ? found->second.get() : nullptr;
    }
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }
    C_TResourceStreamImageProvider& Provider() { return m_provider; }

private:
    std::map<unsigned int, std::unique_ptr<C_TResourceImageStream>> m_streams;
    std::mutex m_lock;
    C_TResourceStreamImageProvider m_provider;
};

QImage PlainImage(int width, int height, QRgb colour = qRgb(200, 200, 200))
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Changes one pixel in every 2 x 2 block of the tile, so any phase finds it.
void Touch(QImage& picture, const QRect& tile)
{
    for (int y = tile.top(); y <= tile.bottom(); ++y)
        for (int x = tile.left(); x <= tile.right(); ++x)
            picture.setPixel(x, y, qRgb(10, 20, 30));
}

QImage Noise(int width, int height, unsigned int seed)
{
    std::mt19937 random(seed);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, random() | 0xff000000U);
    return picture;
}

C_TByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return C_TByteArray(bytes);
}

class ImageStreamProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_servers = new FileServers;
        FileServers::Install(m_servers);
        m_table.Add(kStream)->toUpload(true);
    }
    void TearDown() override { I_TServersManager::Destroy(); }

    C_TResourceStreamImageProvider& Provider() { return m_table.Provider(); }
    const S_TSplittedTextureBuffer* LastPicture() const
    {
        return m_servers->m_sent.empty() || m_servers->m_sent.back()->m_id != MSG_SPLITTED_TEXTURE_BUFFER
                   ? nullptr
                   : static_cast<const S_TSplittedTextureBuffer*>(m_servers->m_sent.back().get());
    }
    void Acknowledge(unsigned int id = kStream)
    {
        S_TReceiveTexture ack;
        ack.m_resID = id;
        Provider().ReceiveMessage(&ack);
    }
    bool Send(const QImage& picture, bool force = false)
    {
        QList<QRect> rects;
        return Provider().UpdateExistingTexture(kStream, picture, rects, force);
    }

    FileServers* m_servers = nullptr;
    StreamTable m_table;
};

TEST_F(ImageStreamProviderTest, TheGridLeavesTheRemainderToTheLastColumnAndRow)
{
    EXPECT_EQ(C_TResourceStreamImageProvider::TileRect(1, 130, 64, 64), QRect(64, 0, 66, 64));
    EXPECT_EQ(C_TResourceStreamImageProvider::TileRect(99, 640, 640, 64), QRect(576, 576, 64, 64));
    // Numbered down each column.
    EXPECT_EQ(C_TResourceStreamImageProvider::TileRect(3, 192, 130, 64), QRect(64, 64, 64, 66));
    EXPECT_EQ(C_TResourceStreamImageProvider::TileRect(0, 63, 640, 64), QRect());
    EXPECT_EQ(C_TResourceStreamImageProvider::TileRect(100, 640, 640, 64), QRect());
    EXPECT_EQ(C_TResourceStreamImageProvider::TileRect(0, 640, 640, 0), QRect());
}

TEST_F(ImageStreamProviderTest, ChangedTilesAreListedUntilAThirdThenTheWholePictureGoes)
{
    struct S_TCase
    {
        int width, height, changedTiles;
        bool full;
    };
    const S_TCase cases[] = {
        {640, 640, 33, false}, {640, 640, 34, true}, {192, 64, 1, true}, {640, 640, 0, false}, {48, 48, 0, false},
    };
    for (const S_TCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " " << row.changedTiles);
        ASSERT_TRUE(Send(PlainImage(row.width, row.height), true));
        QImage next = PlainImage(row.width, row.height);
        for (int index = 0; index < row.changedTiles; ++index)
            Touch(next, C_TResourceStreamImageProvider::TileRect(index * 3 % 100 + 0, row.width, row.height, 64));
        bool full = false;
        const QList<int> changed = Provider().GetChangedIndex(kStream, next, full);
        EXPECT_EQ(full, row.full);
        if (!row.full) {
            EXPECT_EQ(changed.size(), row.changedTiles);
        }
    }
    // A picture without tiles: any change goes whole.
    ASSERT_TRUE(Send(PlainImage(48, 48), true));
    QImage small = PlainImage(48, 48);
    Touch(small, QRect(0, 0, 2, 2));
    bool full = false;
    Provider().GetChangedIndex(kStream, small, full);
    EXPECT_TRUE(full);
}

TEST_F(ImageStreamProviderTest, EachPhaseSamplesAQuarterOfThePixels)
{
    ASSERT_TRUE(Send(PlainImage(640, 640), true));
    // A pixel at an even x and an odd y.
    QImage next = PlainImage(640, 640);
    next.setPixel(130, 201, qRgb(0, 0, 0));
    int found = 0;
    for (int call = 0; call < 4; ++call) {
        bool full = false;
        const QList<int> changed = Provider().GetChangedIndex(kStream, next, full);
        found += changed.size();
        if (!changed.isEmpty()) {
            EXPECT_EQ(changed, QList<int>{2 * 10 + 3});
        }
    }
    EXPECT_EQ(found, 1) << "only the phase (0, 1) samples it";

    // The last two columns of a 130 x 64 picture belong to its wider second tile.
    ASSERT_TRUE(Send(PlainImage(130, 64), true));
    QImage wide = PlainImage(130, 64);
    Touch(wide, QRect(128, 0, 2, 64));
    for (int call = 0; call < 4; ++call) {
        bool full = false;
        Provider().GetChangedIndex(kStream, wide, full);
        EXPECT_TRUE(full) << "two tiles: a third of them is nothing";
    }
}

TEST_F(ImageStreamProviderTest, APictureGoesWholeThenAsTilesOnlyOnceAcknowledged)
{
    EXPECT_TRUE(Send(PlainImage(640, 640)));
    const S_TSplittedTextureBuffer* first = LastPicture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_splitSize, 640);
    ASSERT_EQ(first->m_parts.size(), 1);
    EXPECT_EQ(first->m_parts[0].m_format, C_TResourceStreamImageProvider::kFormatJpeg) << "the first is forced";

    QImage changed = PlainImage(640, 640);
    Touch(changed, C_TResourceStreamImageProvider::TileRect(5, 640, 640, 64));
    EXPECT_FALSE(Send(changed)) << "no acknowledgment yet";
    EXPECT_EQ(m_servers->m_sent.size(), 1u);

    Acknowledge();
    QList<QRect> rects;
    EXPECT_TRUE(Provider().UpdateExistingTexture(kStream, changed, rects, false));
    const S_TSplittedTextureBuffer* tiles = LastPicture();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->m_splitSize, 64);
    ASSERT_EQ(tiles->m_parts.size(), 1);
    EXPECT_EQ(tiles->m_parts[0].m_index, 5);
    EXPECT_EQ(rects, QList<QRect>{C_TResourceStreamImageProvider::TileRect(5, 640, 640, 64)});
    EXPECT_EQ(Provider().StoredPicture(kStream).pixel(10, 330), qRgb(10, 20, 30));

    // A forced picture goes whatever the acknowledgment.
    EXPECT_TRUE(Send(PlainImage(640, 640, qRgb(1, 2, 3)), true));
    EXPECT_EQ(m_servers->m_sent.size(), 3u);
}

TEST_F(ImageStreamProviderTest, LargePicturesAreScaledToTheLargestSide)
{
    struct S_TCase
    {
        int width, height;
        unsigned int sentWidth, sentHeight;
    };
    for (const S_TCase& row : {S_TCase{8192, 4096, 4096, 2048}, S_TCase{2048, 8192, 1024, 4096}}) {
        unsigned int width = 0;
        unsigned int height = 0;
        EXPECT_TRUE(Provider().UpdateStreamFromImage(kStream, PlainImage(row.width, row.height), width, height, true));
        EXPECT_EQ(width, row.sentWidth);
        EXPECT_EQ(height, row.sentHeight);
        ASSERT_NE(LastPicture(), nullptr);
        EXPECT_EQ(LastPicture()->m_width, row.sentWidth);
    }
    unsigned int width = 0;
    unsigned int height = 0;
    EXPECT_FALSE(Provider().UpdateStreamFromImage(999, PlainImage(64, 64), width, height, true));
}

TEST_F(ImageStreamProviderTest, TheJpegEstimateOfATileAtQuality92IsAbout6Kilobytes)
{
    const double estimate = C_TResourceStreamImageProvider::EstimatedJpegSize(92, 64, 64);
    EXPECT_GT(estimate, 5800.0);
    EXPECT_LT(estimate, 6000.0);
    EXPECT_TRUE(C_TResourceStreamImageProvider::IsFormatPngGood(92, 64, 64, 5000));
    EXPECT_FALSE(C_TResourceStreamImageProvider::IsFormatPngGood(92, 64, 64, 7000));
    EXPECT_TRUE(C_TResourceStreamImageProvider::IsFormatPngGood(92, 0, 64, 1));
}

TEST_F(ImageStreamProviderTest, HeavyChangeSentAsJpegWholesEntersReducedColour)
{
    ASSERT_TRUE(Send(Noise(256, 256, 1), true));
    for (unsigned int picture = 2; picture <= 11; ++picture) {
        Acknowledge();
        ASSERT_TRUE(Send(Noise(256, 256, picture)));
        EXPECT_EQ(LastPicture()->m_parts[0].m_format, C_TResourceStreamImageProvider::kFormatJpeg);
    }
    EXPECT_EQ(Provider().JpegCounter(kStream), 10);
    EXPECT_EQ(Provider().ChangeCounter(kStream), 10);
    Acknowledge();
    ASSERT_TRUE(Send(Noise(256, 256, 12)));
    EXPECT_TRUE(Provider().IsReducedColour(kStream));
    const QRgb pixel = Provider().StoredPicture(kStream).pixel(7, 7);
    EXPECT_EQ(qRed(pixel) % 17, 0) << "12-bit colour";
}

// The receiving side: a stream another participant shares.
class ImageStreamReceiverTest : public ImageStreamProviderTest
{
protected:
    static constexpr unsigned int kRemote = 41;
    void SetUp() override
    {
        ImageStreamProviderTest::SetUp();
        m_table.Add(kRemote);
    }
    std::unique_ptr<S_TSplittedTextureBuffer> Message(int width, int height, int split) const
    {
        auto message = std::make_unique<S_TSplittedTextureBuffer>();
        message->m_resID = kRemote;
        message->m_width = static_cast<unsigned short>(width);
        message->m_height = static_cast<unsigned short>(height);
        message->m_splitSize = static_cast<unsigned short>(split);
        return message;
    }
    static s_TTexturePart Part(unsigned char format, unsigned short index, const QImage& picture)
    {
        s_TTexturePart part;
        part.m_format = format;
        part.m_index = index;
        part.m_data = Encoded(picture, format == C_TResourceStreamImageProvider::kFormatPng ? "PNG" : "JPG");
        return part;
    }
};

TEST_F(ImageStreamReceiverTest, TilesNeedAWholePictureFirst)
{
    LogCapture log;
    auto tiles = Message(128, 128, 64);
    tiles->m_parts.append(Part(2, 1, PlainImage(64, 64, qRgb(255, 0, 0))));
    Provider().ReceiveMessage(tiles.get());
    EXPECT_EQ(log.Count(QStringLiteral("invalide texture size for recomposistion")), 1);
    ASSERT_EQ(m_servers->m_sent.size(), 1u);
    EXPECT_EQ(m_servers->m_sent[0]->m_id, MSG_ASK_TEXTURE);
    EXPECT_EQ(static_cast<S_TAskTexture*>(m_servers->m_sent[0].get())->m_resID, kRemote);

    auto whole = Message(128, 128, 128);
    whole->m_parts.append(Part(2, 0, PlainImage(128, 128)));
    Provider().ReceiveMessage(whole.get());
    Provider().ReceiveMessage(tiles.get());
    EXPECT_EQ(Provider().StoredPicture(kRemote).pixel(10, 70), qRgb(255, 0, 0));
    EXPECT_EQ(Provider().StoredPicture(kRemote).pixel(70, 10), qRgb(200, 200, 200));
}

TEST_F(ImageStreamReceiverTest, BadEntriesAreSkippedAndBadMessagesRefused)
{
    auto whole = Message(128, 128, 128);
    whole->m_parts.append(Part(2, 0, PlainImage(128, 128)));
    Provider().ReceiveMessage(whole.get());
    const QImage before = Provider().StoredPicture(kRemote);

    LogCapture log;
    auto twoWholes = Message(128, 128, 128);
    twoWholes->m_parts.append(Part(2, 0, PlainImage(128, 128, qRgb(0, 0, 0))));
    twoWholes->m_parts.append(Part(2, 0, PlainImage(128, 128, qRgb(0, 0, 0))));
    Provider().ReceiveMessage(twoWholes.get());
    EXPECT_EQ(log.Count(QStringLiteral("should be full image texture and texture count is 2 resId : 41")), 1);

    // Format 3 is skipped, the entry beside it applied.
    auto mixed = Message(128, 128, 64);
    mixed->m_parts.append(Part(2, 0, PlainImage(64, 64, qRgb(0, 255, 0))));
    mixed->m_parts.last().m_format = 3;
    mixed->m_parts.append(Part(1, 3, PlainImage(64, 64, qRgb(0, 0, 255))));
    Provider().ReceiveMessage(mixed.get());
    EXPECT_EQ(log.Count(QStringLiteral("unknown texture format 3 at index 0 resId : 41")), 1);
    EXPECT_EQ(Provider().StoredPicture(kRemote).pixel(10, 10), before.pixel(10, 10));
    EXPECT_LT(qRed(Provider().StoredPicture(kRemote).pixel(100, 100)), 40);

    const QImage kept = Provider().StoredPicture(kRemote);
    struct S_THostile
    {
        int width, height, split;
        int index;
        QSize declared;
        int copies;
    };
    const S_THostile hostile[] = {
        {128, 128, 0, 0, {64, 64}, 1},     // split size 0
        {0, 128, 64, 0, {64, 64}, 1},      // empty picture
        {5000, 128, 64, 0, {64, 64}, 1},   // beyond the largest side
        {128, 128, 64, 9, {64, 64}, 1},    // a tile outside the grid
        {128, 128, 64, 0, {300, 300}, 1},  // a tile declaring another size
        {128, 128, 64, 0, {64, 64}, 5},    // more entries than tiles
        {128, 128, 128, 0, {400, 400}, 1}, // a whole picture declaring another size
    };
    for (const S_THostile& row : hostile) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " split " << row.split << " index "
                                        << row.index << " copies " << row.copies);
        auto message = Message(row.width, row.height, row.split);
        for (int copy = 0; copy < row.copies; ++copy)
            message->m_parts.append(Part(2, static_cast<unsigned short>(row.index),
                                         PlainImage(row.declared.width(), row.declared.height(), qRgb(255, 255, 0))));
        Provider().ReceiveMessage(message.get());
        EXPECT_EQ(Provider().StoredPicture(kRemote), kept);
    }
    // A message for a stream this client does not hold changes nothing.
    auto stranger = Message(128, 128, 128);
    stranger->m_resID = 999;
    stranger->m_parts.append(Part(2, 0, PlainImage(128, 128)));
    Provider().ReceiveMessage(stranger.get());
    EXPECT_FALSE(Provider().HaveResource(999));
}

TEST_F(ImageStreamReceiverTest, AskingForAPictureAnswersOnlyForUploadedStoredStreams)
{
    S_TAskTexture ask;
    ask.m_resID = kStream;
    Provider().ReceiveMessage(&ask);
    EXPECT_TRUE(m_servers->m_sent.empty()) << "no picture stored";
    ASSERT_TRUE(Send(PlainImage(128, 128), true));
    Provider().ReceiveMessage(&ask);
    EXPECT_EQ(m_servers->m_sent.size(), 2u);
    ask.m_resID = kRemote;
    Provider().ReceiveMessage(&ask);
    EXPECT_EQ(m_servers->m_sent.size(), 2u) << "a stream this client does not upload";
}

} // namespace
