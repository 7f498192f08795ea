/*
 * Drives a resource provider through messages and clock ticks and checks what it sends, stores and
 * logs. One fixture stands for a single participant; a second one adds the owner of a shared file.
 * Nothing travels between two providers by itself: one fills its sent list, the test relays chosen
 * messages to the other and clears the list. Time moves only through the test clock, so uploads,
 * repeated asks and background requests fall on the ticks a test makes. Provider() has to be
 * called before Image() or File(), which attach their resources to the table it creates.
 */
#include "global/ScriptEventTypes.h"
#include "resources/C_TPermanentRoomCache.h"
#include "resources/C_TResourcePacketizer.h"
#include "resources/C_TResourceUnPacketizer.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

#include "ImageProviderFixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An id other than the local participant's, so images under it are ones that this participant
// receives.
constexpr unsigned long long kOwner = 0xB0B;
// Equal to the id that RecordingServers gives the local user, which makes a resource with this
// owner the participant's own.
constexpr unsigned long long kViewer = RecordingServers::kUser;

// The fill matters, because a QImage made from a size alone has undefined pixels and its encoding
// would differ from run to run.
QImage Picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    return picture;
}

QByteArray Png(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Decodes the bytes to get the size. Data that is not an image gives a null image of size 0 by 0,
// so a comparison with a real size fails as it should.
QSize SizeOf(const QByteArray& encoded)
{
    return QImage::fromData(encoded).size();
}

// One participant: its table, its provider, and what the core says.
class ImageProviderTest : public ::testing::Test
{
protected:
    // Sets up the hooks and the cache folder but no provider: each test calls Provider() itself,
    // because it chooses there whether a cache is used.
    void SetUp() override
    {
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        RecordingServers::Install();
        m_core.exportFolder = m_folder.File("export/");
        m_core.Install();
        QDir().mkpath(m_folder.File("cache"));
    }
    void TearDown() override
    {
        // The provider was built on a raw pointer to the table and goes before it. The hooks are
        // cleared next, since they are static and would otherwise outlast this fixture's m_core.
        m_provider.reset();
        m_table.reset();
        C_TResourceImageProvider::SetHooks({});
        I_TServersManager::Destroy();
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // Replaces the table and the provider, with all resources made so far, so references and
    // pointers from an earlier call must not be used afterwards. Without a cache, finished content
    // has no cache file to be served from.
    WiredProvider& Provider(bool cache = true)
    {
        m_table = std::make_unique<ProviderTable>();
        m_provider = std::make_unique<WiredProvider>(m_table.get());
        // The link back can be set only now, as the provider's constructor already needs the
        // table.
        m_table->provider = m_provider.get();
        if (cache)
            m_provider->SetCache(m_folder.File("cache/"));
        return *m_provider;
    }
    // The table must exist already. Id and owner are set before Hold, so the table receives the
    // image complete; an owner of 0 stands for one that is not known yet.
    C_TResourceImage* Image(unsigned int id, unsigned long long owner)
    {
        auto* image = new C_TResourceImage(m_table.get(), I_TResource::TLocal);
        image->SetID(id);
        image->SetOwner(owner);
        return m_table->Hold(image);
    }
    // Works as Image() does, for a plain file. On the downloading side the path is the owner's,
    // and the name of the saved file is derived from it.
    C_TResourceLocalFile* File(unsigned int id, unsigned long long owner, const QString& path)
    {
        auto* file = new C_TResourceLocalFile(m_table.get(), I_TResource::TFile, I_TResource::TLocal);
        file->SetID(id);
        file->SetOwner(owner);
        file->SetPath(path);
        return m_table->Hold(file);
    }
    // Hands the message over directly, so the sender is whatever the test wrote into it or the
    // message's default.
    void Receive(S_TMessage& message) { m_provider->ReceiveMessage(&message); }

    TestClock m_clock;
    TempFolder m_folder;
    S_TCoreState m_core;
    std::unique_ptr<ProviderTable> m_table;
    std::unique_ptr<WiredProvider> m_provider;
    bool m_savedOpenGL = false;
};

// ---- owner's side ----

TEST_F(ImageProviderTest, LargePictureIsReducedAndItsLowResolutionIsAQuarter)
{
    // The last argument of the generating calls decides about the reduction. With false, 6000 by
    // 3000 is brought down to a longest side of 4096, and 3000 * 4096 / 6000 gives 2048. The low
    // resolution is a quarter of the result on each side, 1024 by 512.
    WiredProvider& provider = Provider();
    Image(5000, kOwner);
    const QImage picture = Picture(6000, 3000);
    ASSERT_TRUE(m_folder.Write("big.png", Png(picture)));
    int width = 0;
    int height = 0;
    EXPECT_TRUE(provider.GenerateTextureFromfiles(5000, QString(), m_folder.File("big.png"), width, height, false));
    EXPECT_EQ(QSize(width, height), QSize(4096, 2048));
    EXPECT_EQ(SizeOf(provider.LowResolution(5000)), QSize(1024, 512));
    // The content is now served from the room's cache.
    const QString cached = provider.GetCache()->GetPathForResource(5000, provider.TextureHolder(5000)->GetInfo().m_md5);
    // The cache path is built from the id and the MD5 of the content, so changed content under the
    // same id gets another path.
    EXPECT_TRUE(QFile::exists(cached));
    EXPECT_EQ(static_cast<C_TResourceImage*>(m_table->GetResource(5000))->GetRelativePath(), cached);

    Image(5001, kOwner);
    // With true the picture keeps its size, although it is wider than 4096, and the quarter is
    // taken from the full size: 6000 / 4 = 1500 and 3000 / 4 = 750.
    EXPECT_TRUE(provider.GenerateTextureFromImage(5001, picture, width, height, true));
    EXPECT_EQ(QSize(width, height), QSize(6000, 3000));
    EXPECT_EQ(SizeOf(provider.LowResolution(5001)), QSize(1500, 750));
    EXPECT_EQ(provider.GetNbResource(), 2u);

    // Without a resource the low resolution is still kept.
    EXPECT_FALSE(provider.GenerateTextureFromImage(5002, Picture(40, 40), width, height, false));
    EXPECT_FALSE(provider.LowResolution(5002).isEmpty());
}

TEST_F(ImageProviderTest, MemoryCountsOnlyContentHeldInMemory)
{
    // No cache here, so that the generated picture stays in memory and has a weight to count.
    WiredProvider& provider = Provider(false);
    Image(7, kOwner);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(provider.GenerateTextureFromImage(7, Picture(64, 64), width, height, true));
    const unsigned long long first = provider.MemoryUsed();
    EXPECT_GT(first, 0u);
    ASSERT_TRUE(provider.GenerateTextureFromImage(7, Picture(128, 128), width, height, true));
    // The second picture replaces the first under the same id. The total must equal the new size
    // alone, which shows that the old size was taken off.
    EXPECT_EQ(provider.MemoryUsed(), provider.TextureHolder(7)->GetInfo().m_size);

    // A picture kept on disk in the high-memory mode weighs nothing.
    m_core.highMemory = true;
    Image(8, kOwner);
    ASSERT_TRUE(m_folder.Write("disk.png", Png(Picture(32, 32))));
    // Measured just before the call, so that the comparison isolates what the picture on disk
    // adds.
    const unsigned long long before = provider.MemoryUsed();
    EXPECT_TRUE(provider.GenerateTextureFromfiles(8, QString(), m_folder.File("disk.png"), width, height, false));
    EXPECT_FALSE(provider.TextureHolder(8)->IsInMemory());
    EXPECT_EQ(provider.MemoryUsed(), before);

    // Image 8 was not counted, so freeing it must subtract nothing. The total is unsigned: taking
    // off a size that was never added would wrap it to a huge number instead of reaching 0.
    provider.FreeHighResource(8);
    provider.FreeResource(7);
    EXPECT_EQ(provider.MemoryUsed(), 0u);
    EXPECT_FALSE(provider.HaveResource(7u));
}

TEST_F(ImageProviderTest, GivingAnnouncesThenSendsTheLowResolution)
{
    LogCapture log;
    WiredProvider& provider = Provider();
    Image(7, kOwner);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(provider.GenerateTextureFromImage(7, Picture(64, 64), width, height, true));
    EXPECT_TRUE(provider.GiveResource(7, false));
    // The order counts: the announcement with the content's digest goes first and the low
    // resolution follows. Asking to give with false puts nothing in the upload queue.
    ASSERT_EQ(provider.Ids(), (QList<unsigned short>{MSG_NEW_RESOURCE_DATA, MSG_TEXTURE_BUFFER}));
    EXPECT_EQ(provider.sent[0].bytes, provider.TextureHolder(7)->GetInfo().m_md5);
    EXPECT_EQ(provider.sent[0].value, 0);
    EXPECT_EQ(provider.sent[1].bytes, provider.LowResolution(7));
    EXPECT_EQ(provider.sent[1].value, 0);

    EXPECT_TRUE(provider.GiveResource(7, true));
    EXPECT_TRUE(provider.GiveResource(7, true));
    // A full picture is not sent at once but queued for UpdateUpload. Each call adds an entry,
    // even for the same holder; a shared file asked for twice is queued once, as a later test
    // shows.
    ASSERT_EQ(provider.UploadQueue().size(), 2u);
    EXPECT_EQ(provider.UploadQueue()[0], provider.TextureHolder(7));
    EXPECT_EQ(provider.UploadQueue()[1], provider.TextureHolder(7));

    // A received image: no announcement, but the low resolution still goes.
    Image(9, kViewer + 1);
    S_TTextureBuffer low;
    low.m_resID = 9;
    low.m_buff = provider.LowResolution(7);
    Receive(low);
    // The announcement gives image 9 a holder for content that has not arrived, which is the state
    // in which the provider has a low resolution but no full content of its own.
    S_TNewResourceData announce;
    Announce(announce, 9, "full content", RT_Image, kViewer + 1);
    Receive(announce);
    // Whatever the two received messages caused is dropped, so that the ids below belong to
    // GiveResource.
    provider.sent.clear();
    EXPECT_TRUE(provider.GiveResource(9, false));
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::GiveResource() Don't own hd resource id 9"));
    EXPECT_EQ(provider.Ids(), (QList<unsigned short>{MSG_TEXTURE_BUFFER}));
    EXPECT_FALSE(provider.GiveResource(10, false));
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::GiveResource() no resource id 10 (null or not bitmap)"));
}

// ---- receiving side ----

TEST_F(ImageProviderTest, AnnouncementPicksMemoryFileOrCache)
{
    // A cache is set, but the made-up digest of the first three announcements matches nothing in
    // it. They must therefore prepare a download.
    WiredProvider& provider = Provider();
    Image(21, kOwner);
    struct S_TCase
    {
        unsigned int size;
        bool highMemory;
        bool inMemory;
    };
    // The limit is 10 * 1024 * 1024 = 10485760 bytes: content of exactly that size goes to a file,
    // one byte less stays in memory. In the high-memory mode even 100 bytes go to a file. The rows
    // share one id, so each announcement replaces the holder of the row before.
    for (const S_TCase c :
         {S_TCase{10485760, false, false}, S_TCase{10485759, false, true}, S_TCase{100, true, false}}) {
        m_core.highMemory = c.highMemory;
        S_TNewResourceData announce;
        announce.m_resID = 21;
        announce.m_dataSize = c.size;
        announce.m_md5 = QByteArray(16, 'x');
        announce.m_sender = kOwner;
        Receive(announce);
        I_TPacketizer* holder = provider.TextureHolder(21);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->GetKind(), I_TPacketizer::kReceiverKind);
        EXPECT_EQ(holder->IsInMemory(), c.inMemory) << c.size;
    }

    // The same content already in the cache: no download, it can be served.
    const QByteArray content = "the full picture";
    const QString cached =
        provider.GetCache()->GetPathForResource(21, QCryptographicHash::hash(content, QCryptographicHash::Md5));
    // The content is written where the provider would have stored it itself, under the path made
    // from the id and digest. Closing the file flushes it before the announcement makes the
    // provider look.
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    S_TNewResourceData again;
    Announce(again, 21, content, RT_Image, kOwner);
    Receive(again);
    ASSERT_NE(provider.TextureHolder(21), nullptr);
    // The holder is of the sender kind at once, since the whole content is at hand and this
    // participant can pass it on.
    EXPECT_EQ(provider.TextureHolder(21)->GetKind(), I_TPacketizer::kSenderKind);
    EXPECT_TRUE(provider.TextureHolder(21)->isComplete());
    EXPECT_EQ(static_cast<C_TResourceImage*>(m_table->GetResource(21))->GetRelativePath(), cached);
    EXPECT_TRUE(provider.sent.empty());
}

TEST_F(ImageProviderTest, StrayMessagesCreateNothing)
{
    LogCapture log;
    WiredProvider& provider = Provider();
    Image(30, kOwner);
    // The image exists, but no announcement came before the packet. There is no holder that knows
    // the size or digest, so the packet is dropped instead of creating one.
    S_TResourceData packet;
    packet.m_resID = 30;
    packet.m_buff = QByteArray("x");
    Receive(packet);
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::Ret_ResourceData() Unknown res 30"));
    EXPECT_EQ(provider.TextureHolder(30), nullptr);
    EXPECT_EQ(provider.FileHolder(30), nullptr);

    // A texture message may carry the low resolution only. Full content has to come in packets,
    // where it is checked against the announced digest.
    S_TTextureBuffer full;
    full.m_resID = 30;
    full.m_fullRes = true;
    full.m_buff = Png(Picture(8, 8));
    Receive(full);
    EXPECT_TRUE(log.Contains("Full res texture not managed anymore - must transfert by packet"));
    EXPECT_FALSE(provider.HaveResource(30u));

    // An ask for an unknown id returns false and sends nothing, which the exact list of ids below
    // confirms: the one message in it belongs to image 30. Its value 1 marks a request for the
    // full resolution.
    EXPECT_FALSE(provider.AskResource(31, true));
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::AskResource() invalid res to ask Id 31"));
    EXPECT_TRUE(provider.AskResource(30, true));
    ASSERT_EQ(provider.Ids(), (QList<unsigned short>{MSG_ASK_TEXTURE}));
    EXPECT_EQ(provider.sent[0].value, 1);
}

TEST_F(ImageProviderTest, AnnouncementsOnlyFromTheOwnerOrTheServerAndWithinLimits)
{
    LogCapture log;
    WiredProvider& provider = Provider();
    Image(40, kOwner);
    Image(41, kViewer); // this participant's own
    // The sender is neither the image's owner nor the server, so no holder may appear.
    S_TNewResourceData forged;
    Announce(forged, 40, "abc", RT_Image, kOwner + 5);
    Receive(forged);
    EXPECT_EQ(provider.TextureHolder(40), nullptr);
    S_TNewResourceData own;
    // Sender 0 is not refused for being a stranger; the announcement fails because the image
    // belongs to this participant, who has the content and does not receive it.
    Announce(own, 41, "abc", RT_Image, 0);
    Receive(own);
    EXPECT_EQ(provider.TextureHolder(41), nullptr);
    // No image 42 exists, so there is no owner to compare with and no holder yet. Further down,
    // tests show that such an announcement waits for its item.
    S_TNewResourceData unknown;
    Announce(unknown, 42, "abc", RT_Image, kOwner);
    Receive(unknown);
    EXPECT_EQ(provider.TextureHolder(42), nullptr);

    // The limit is inclusive: three announced bytes are refused at 2 and accepted at 3. The same
    // message passes the second time, so a refusal leaves nothing behind that blocks a later
    // announcement.
    m_core.maxDownload = 2;
    S_TNewResourceData big;
    Announce(big, 40, "abc", RT_Image, kOwner);
    Receive(big);
    EXPECT_EQ(provider.TextureHolder(40), nullptr);
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::AcceptableSize() res 40 announces 3 bytes: refused"));
    m_core.maxDownload = 3;
    Receive(big);
    EXPECT_NE(provider.TextureHolder(40), nullptr);

    // Requests to send packets again are taken from the server alone. The image's owner is not
    // enough, although it may announce and send the content.
    S_TAskUploadResourceData repeat;
    repeat.m_resID = 40;
    repeat.m_sender = kOwner;
    Receive(repeat);
    EXPECT_TRUE(log.Contains("not the server: dropped"));
}

TEST_F(ImageProviderTest, CompletedImageIsStoredOnceAndLoaded)
{
    LogCapture log;
    WiredProvider& provider = Provider();
    C_TResourceImage* image = Image(50, kOwner);
    const QByteArray content = Png(Picture(100, 60));
    S_TNewResourceData announce;
    Announce(announce, 50, content, RT_Image, kOwner);
    Receive(announce);
    // Cuts the content as the sending side does, so the packets fit the announcement made from the
    // same bytes.
    C_TResourcePacketizer sender(50, RT_Image, content);
    s_TResPacket packet;
    std::vector<s_TResPacket> packets;
    // takeLastPacket fills its argument and returns false once nothing is left. The packets are
    // collected first because one of them is needed again after completion.
    while (sender.takeLastPacket(packet))
        packets.push_back(packet);
    const auto deliver = [this](const s_TResPacket& p) {
        S_TResourceData data;
        data.m_resID = 50;
        data.m_packetIndex = p.m_index;
        data.m_buff = p.m_buff;
        Receive(data);
    };
    for (const s_TResPacket& p : packets)
        deliver(p);
    const QString cached = provider.GetCache()->GetPathForResource(50, announce.m_md5);
    EXPECT_EQ(image->GetRelativePath(), cached);
    // Compares the stored bytes and not just the path, so a wrongly joined file would be noticed.
    EXPECT_EQ(m_folder.Read("cache/" + QFileInfo(cached).fileName()), content);
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_TRUE(image->GetImage()->IsFullResolution());
    EXPECT_EQ(log.Count("download complete."), 1);
    // A late duplicate of a packet must not complete the download a second time, hence the count
    // of 1 before and after.
    deliver(packets.front());
    EXPECT_EQ(log.Count("download complete."), 1);
}

// An image's announcement may come over the file link before its item over
// the logical one, and its packets too: the announcement waits for the item,
// whose owner decides; packets that came first are asked again. An item may
// name its owner a frame after it arrives: the packets that follow take the
// announcement then.
TEST_F(ImageProviderTest, AnImageAnnouncedBeforeItsItemArrivesWhole)
{
    WiredProvider& provider = Provider();
    const QByteArray content = Png(Picture(100, 60));
    struct S_TCase
    {
        unsigned int id;
        unsigned long long sender;
        bool packetsFirst;
        bool received;
        bool ownerLate;
    };
    // Image 55 gets its item before the packets and 56 after them. For 57 the sender turns out not
    // to be the owner, so nothing may be received. For 58 the item arrives with owner 0 and names
    // its owner only later.
    for (const S_TCase& c : {S_TCase{55, kOwner, false, true, false}, S_TCase{56, kOwner, true, true, false},
                             S_TCase{57, kOwner + 5, false, false, false}, S_TCase{58, kOwner, false, true, true}}) {
        LogCapture log;
        provider.sent.clear();
        C_TResourcePacketizer packetizer(c.id, RT_Image, content);
        s_TResPacket packet;
        std::vector<s_TResPacket> packets;
        while (packetizer.takeLastPacket(packet))
            packets.push_back(packet);
        // May be called twice for one case: the packets are kept in the vector, so the second call
        // repeats the whole content with the same sender.
        const auto deliver = [&] {
            for (const s_TResPacket& p : packets) {
                S_TResourceData data;
                data.m_resID = c.id;
                data.m_packetIndex = p.m_index;
                data.m_buff = p.m_buff;
                data.m_sender = c.sender;
                Receive(data);
            }
        };
        S_TNewResourceData announce;
        Announce(announce, c.id, content, RT_Image, c.sender);
        Receive(announce);
        if (c.packetsFirst)
            deliver();
        // Until the item is there nobody can say who may send the content, so no holder is made.
        // The packets are not logged as unknown, because an announcement for the id is waiting.
        EXPECT_EQ(provider.TextureHolder(c.id), nullptr) << c.id;
        EXPECT_FALSE(log.Contains("Unknown res")) << c.id;

        C_TResourceImage* image = Image(c.id, c.ownerLate ? 0 : kOwner);
        // Tells the provider that the item has come. With a known owner the waiting announcement
        // is accepted or dropped here; with owner 0 it has to go on waiting.
        provider.TakeEarlyAnnouncement(c.id);
        if (c.ownerLate) {
            EXPECT_EQ(provider.TextureHolder(c.id), nullptr) << c.id;
            image->SetOwner(kOwner);
        } else {
            EXPECT_EQ(provider.TextureHolder(c.id) != nullptr, c.received) << c.id;
        }
        // Packets that came before the item were not kept, so the provider asks for the full
        // content, value 1. In the other cases none were lost and an ask would only bring the same
        // bytes twice.
        if (c.packetsFirst) {
            ASSERT_EQ(provider.Ids(), QList<unsigned short>{MSG_ASK_TEXTURE}) << c.id;
            EXPECT_EQ(provider.sent[0].value, 1) << c.id;
        } else {
            EXPECT_TRUE(provider.sent.empty()) << c.id;
        }
        // For 56 this is the answer to the ask. For 58 the first packet finds the owner known by
        // now and takes up the announcement, so that this packet is not lost.
        deliver();
        EXPECT_EQ(image->GetImage() != nullptr && image->GetImage()->IsFullResolution(), c.received) << c.id;
        // The message appears for 57 alone, the case whose sender is not the owner.
        EXPECT_EQ(log.Contains("who is not its owner: dropped"), !c.received) << c.id;
        // Taken once: the item seen again changes nothing.
        provider.sent.clear();
        provider.TakeEarlyAnnouncement(c.id);
        EXPECT_TRUE(provider.sent.empty()) << c.id;
    }
}

// ---- pacing and memory ----

TEST_F(ImageProviderTest, UploadsArePacedByTheFileBitrate)
{
    // The varied pixels keep the PNG from shrinking too far. A plain colour would fit in a packet
    // or two, and the upload would end before the budget did; the check for more than 8 packets
    // below guards this.
    QImage noisy(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            noisy.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    struct S_TCase
    {
        unsigned long long bitrate;
        std::vector<unsigned int> queued;
        // Packets expected in one tick. With packets of 1400 bytes and a budget of 3000, one
        // queued picture sends 1400, 2800 and 4200, stopping after the third. Two pictures send
        // 2800 in each pass, so a second pass reaches 5600 and makes four packets. A bitrate of 0
        // still allows one pass, one packet for each queued picture.
        int packets;
    };
    // 100,000 B/s over 30 ms is 3000 bytes: whole passes until the budget is spent.
    for (const S_TCase& c :
         {S_TCase{100000, {60}, 3}, S_TCase{100000, {60, 61}, 4}, S_TCase{0, {60}, 1}, S_TCase{0, {60, 61}, 2}}) {
        // A new provider for each row starts with an empty queue and no time stamp, so no row
        // inherits budget or uploads from the one before.
        WiredProvider& provider = Provider(false);
        m_core.bitrate = c.bitrate;
        int width = 0;
        int height = 0;
        for (unsigned int id : c.queued) {
            Image(id, kOwner);
            ASSERT_TRUE(provider.GenerateTextureFromImage(id, noisy, width, height, true));
            ASSERT_GT(provider.TextureHolder(id)->GetNbPacket(), 8u);
            provider.GiveResource(id, true);
        }
        provider.UpdateUpload(); // the first tick only stamps the time
        EXPECT_EQ(provider.Count(MSG_RESOURCE_DATA), 0);
        m_clock.Advance(30);
        provider.UpdateUpload();
        EXPECT_EQ(provider.Count(MSG_RESOURCE_DATA), c.packets) << c.bitrate << " " << c.queued.size();
    }
}

TEST_F(ImageProviderTest, EmptyContentIsCompleteAtItsFirstVisit)
{
    // Empty content has no packet to send, so completion cannot hang on a last packet being taken.
    // The queue entry must end when the upload first reaches it, otherwise it would stay there for
    // good.
    LogCapture log;
    WiredProvider& provider = Provider(false);
    ASSERT_TRUE(m_folder.Write("empty.txt", QByteArray()));
    File(70, kViewer, m_folder.File("empty.txt"));
    ASSERT_TRUE(provider.GenerateResourceFromFile(70, m_folder.File("empty.txt")));
    S_TAskResourceData ask;
    ask.m_resID = 70;
    Receive(ask);
    // The first call only stamps the time; the call after 30 ms is the one that visits the queue.
    provider.UpdateUpload();
    m_clock.Advance(30);
    provider.UpdateUpload();
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::UpdateUpload() res 70 upload complete."));
    EXPECT_TRUE(provider.UploadQueue().empty());
}

TEST_F(ImageProviderTest, BackgroundRequestWaitsFifteenSecondsAndAsksTheLowestId)
{
    WiredProvider& provider = Provider(false);
    // The ids are added out of order, so that asking for the lowest one cannot be confused with
    // asking for the first one added.
    for (unsigned int id : {83u, 81u, 82u}) {
        Image(id, kOwner);
        S_TTextureBuffer low;
        low.m_resID = id;
        low.m_buff = Png(Picture(4, 4));
        Receive(low);
    }
    // Image 81 now has a download of its own and no longer needs a background request, which
    // leaves 82 as the lowest candidate.
    S_TNewResourceData announce;
    Announce(announce, 81, "content", RT_Image, kOwner);
    Receive(announce);
    // The wait must be exceeded, not just reached: nothing is asked at 15000 ms and one image at
    // 15001.
    m_clock.Advance(15000);
    provider.UpdateDownload();
    EXPECT_TRUE(m_table->m_asked.isEmpty());
    m_clock.Advance(1);
    provider.UpdateDownload();
    EXPECT_EQ(m_table->m_asked, (QList<unsigned int>{82}));
    // In the high-memory mode the background requests stop. Image 83 still lacks its full picture
    // and the wait has passed again, yet the list does not grow.
    m_core.highMemory = true;
    m_clock.Advance(15001);
    provider.UpdateDownload();
    EXPECT_EQ(m_table->m_asked.size(), 1);
}

TEST_F(ImageProviderTest, MemoryCheckSwitchesModeOnceAndKeepsTheImagePassed)
{
    LogCapture log;
    WiredProvider& provider = Provider(false);
    C_TResourceImage* kept = Image(90, kOwner);
    C_TResourceImage* other = Image(91, kOwner);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(provider.GenerateTextureFromImage(91, Picture(32, 32), width, height, true));
    ASSERT_TRUE(provider.GenerateTextureFromImage(90, Picture(32, 32), width, height, true));
    ASSERT_NE(other->GetImage(), nullptr);
    ASSERT_NE(kept->GetImage(), nullptr);

    // Memory use equal to the limit is still allowed; the check acts when the use is greater.
    m_core.limit = provider.MemoryUsed();
    EXPECT_FALSE(provider.CheckMemory(90));
    // Over the limit by one byte, but outside a meeting, so nothing may be freed. The next call
    // differs in the meeting flag alone.
    m_core.inMeeting = false;
    m_core.limit = provider.MemoryUsed() - 1;
    EXPECT_FALSE(provider.CheckMemory(90));
    m_core.inMeeting = true;
    EXPECT_TRUE(provider.CheckMemory(90));
    EXPECT_EQ(m_core.highMemoryOn, 1);
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::CheckMemory() 91,  removed."));
    // The id passed to CheckMemory names the image in use, and it is spared when the others are
    // removed.
    EXPECT_NE(provider.TextureHolder(90), nullptr);
    EXPECT_EQ(provider.TextureHolder(91), nullptr);
    // The mode is on already, so a second call frees nothing more and does not switch it on again.
    EXPECT_FALSE(provider.CheckMemory(90));
    EXPECT_EQ(m_core.highMemoryOn, 1);
}

// ---- shared files ----

// The owner of a shared file beside the fixture's participant, who downloads.
class SharedFileTest : public ImageProviderTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it installs the hooks and the core state that both providers use.
        ImageProviderTest::SetUp();
        // Five packets of 1400 bytes and one of 100 make 7100 bytes, with packet indexes 0 to 5.
        // The tests below count on these numbers.
        m_content = QByteArray(1400 * 5 + 100, 'f');
        // The pattern repeats after 253 bytes, which does not divide 1400: packet 1 starts at
        // value 135, packet 2 at 17. Packets put in the wrong place therefore change the content.
        for (int i = 0; i < m_content.size(); ++i)
            m_content[i] = static_cast<char>(i % 253);
        ASSERT_TRUE(m_folder.Write("owner/Report.PDF", m_content));
        m_ownerTable = std::make_unique<ProviderTable>();
        m_owner = std::make_unique<WiredProvider>(m_ownerTable.get());
        m_ownerTable->provider = m_owner.get();
        // The fixture's own provider plays the downloader. It has no cache, so a finished file can
        // be looked for in the export folder alone.
        Provider(false);
        auto* shared = new C_TResourceLocalFile(m_ownerTable.get(), I_TResource::TFile, I_TResource::TLocal);
        shared->SetID(kFile);
        shared->SetOwner(kOwner);
        m_ownerTable->Hold(shared);
        // The downloader's copy of the item carries the owner's path. It serves to name the saved
        // file, while the bytes have to come in packets.
        File(kFile, kOwner, m_folder.File("owner/Report.PDF"));
        ASSERT_TRUE(m_owner->GenerateResourceFromFile(kFile, m_folder.File("owner/Report.PDF")));
        // One announcement must pass, and each test of this fixture starts from the state it
        // leaves: the downloader knows size and digest but has no packet. Relay leaves the sent
        // list as it is, hence the clearing.
        ASSERT_EQ(Relay(*m_owner, *m_provider, kOwner, MSG_NEW_RESOURCE_DATA), 1);
        m_owner->sent.clear();
    }
    void TearDown() override
    {
        // The owner goes before its table, for the same reason as in the base, and both go before
        // the base removes the hooks and servers they share.
        m_owner.reset();
        m_ownerTable.reset();
        ImageProviderTest::TearDown();
    }
    // The downloader's request reaches the owner, who sends ticks' worth.
    void OwnerTicks(int ticks)
    {
        // The update comes before the clock moves, so the owner's very first tick only stamps the
        // time. At bitrate 0 each later tick sends one packet of a single upload. Eight ticks
        // therefore cover the stamp, the six packets of the file and a last visit that empties the
        // queue.
        for (int i = 0; i < ticks; ++i) {
            m_owner->UpdateUpload();
            m_clock.Advance(30);
        }
    }
    // Announcements are relayed before packets, since the downloader needs a holder to put packets
    // in. Messages of other kinds, such as a removal, are not relayed and are lost when the list
    // is cleared.
    void Deliver()
    {
        Relay(*m_owner, *m_provider, kOwner, MSG_NEW_RESOURCE_DATA);
        Relay(*m_owner, *m_provider, kOwner, MSG_RESOURCE_DATA);
        m_owner->sent.clear();
    }
    // Puts the request to the owner directly. The downloader's own request stays in its sent list,
    // where the tests check it, and is not relayed.
    void AskOwner()
    {
        S_TAskResourceData ask;
        ask.m_resID = kFile;
        m_owner->ReceiveMessage(&ask);
    }

    // Written 8193 in decimal, the form in which it appears in the expected log lines.
    static constexpr unsigned int kFile = 0x2001;
    QByteArray m_content;
    std::unique_ptr<ProviderTable> m_ownerTable;
    std::unique_ptr<WiredProvider> m_owner;
};

TEST_F(SharedFileTest, DownloadPausesResumesAndLandsBesideTakenNames)
{
    LogCapture log;
    // The names Report.pdf and Report_2.pdf are taken, so the download must land in Report_3.pdf
    // without touching them. The owner's file ends in .PDF; the saved extension is in lower case.
    ASSERT_TRUE(m_folder.Write("export/Report.pdf", "1"));
    ASSERT_TRUE(m_folder.Write("export/Report_2.pdf", "2"));
    // The size is known from the announcement, before a single byte has been asked for.
    EXPECT_EQ(m_provider->GetResourceSize(kFile), static_cast<unsigned int>(m_content.size()));
    EXPECT_FALSE(m_owner->DownloadFile(kFile));
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::DownloadFile(8193) user is owner of the file."));

    ASSERT_TRUE(m_provider->DownloadFile(kFile));
    EXPECT_EQ(m_provider->Ids(), (QList<unsigned short>{MSG_ASK_RESOURCE_DATA}));
    // Asked twice but queued once, so that the file is not sent double.
    AskOwner();
    AskOwner();
    EXPECT_EQ(m_owner->UploadQueue().size(), 1u);
    OwnerTicks(3); // the first only stamps the time: two packets at bitrate 0
    Deliver();
    ASSERT_EQ(m_core.events.size(), 2u);
    EXPECT_EQ(m_core.events[1].type, S_TEventTypes::OnDownload);
    // The event carries the bytes received so far, 2 * 1400 = 2800, and in its value the full size
    // of 7100.
    EXPECT_EQ(m_core.events[1].id32, 2800u);
    EXPECT_EQ(m_core.events[1].value, m_content.size());

    m_provider->sent.clear();
    ASSERT_TRUE(m_provider->PauseDownloadFile(kFile));
    // A second DownloadFile on a paused download resumes it: the provider sends a status of 2
    // after the pause's 1 instead of a new request, and the packets already received stay valid.
    ASSERT_TRUE(m_provider->DownloadFile(kFile));
    ASSERT_EQ(m_provider->Ids(),
              (QList<unsigned short>{MSG_UPDATE_TRANSFERT_RESOURCE_STATUS, MSG_UPDATE_TRANSFERT_RESOURCE_STATUS}));
    EXPECT_EQ(m_provider->sent[0].value, 1);
    EXPECT_EQ(m_provider->sent[1].value, 2);

    // The pause was not relayed, so the owner simply goes on. Four packets remain and the fifth
    // tick finds the upload finished.
    OwnerTicks(5);
    Deliver();
    EXPECT_TRUE(m_owner->UploadQueue().empty());
    EXPECT_TRUE(m_provider->HaveFile(kFile));
    EXPECT_EQ(m_folder.Read("export/Report_3.pdf"), m_content);
    EXPECT_EQ(m_core.EventTypes().back(), S_TEventTypes::DownloadComplete);
    // One event for each of the six packets, with the completion after the last of them.
    EXPECT_EQ(m_core.EventTypes().count(S_TEventTypes::OnDownload), 6);
    EXPECT_FALSE(m_provider->DownloadFile(kFile));
    EXPECT_TRUE(log.Contains("C_TResourceImageProvider::DownloadFile(8193) file already downloaded."));

    // The whole file sent again stores nothing more.
    AskOwner();
    OwnerTicks(8);
    Deliver();
    // The two files written at the start and the download make three. A fourth would mean that the
    // repeated content was saved under the next free name.
    EXPECT_EQ(QDir(m_folder.File("export")).entryList(QDir::Files).size(), 3);
}

TEST_F(SharedFileTest, ReceivedNamesStayPlainInsideTheExportFolder)
{
    // The path as the owner's item gives it, and the file name expected in the export folder.
    struct S_TCase
    {
        QString ownerPath;
        QString saved;
    };
    // Both slash and backslash end a folder, and only the last part of a path is used. A name that
    // begins with a dot falls back to download. The part before the extension is held to 200 bytes
    // in UTF-8: 200 letters n, or 100 of the two-byte letter E9. In the last row x and 49
    // four-byte characters take 197 bytes, and a fiftieth would make 201.
    const S_TCase cases[] = {
        {"/home/a/../../etc/passwd", "passwd"},
        {"C:\\Users\\a\\..\\evil.sh", "evil.sh"},
        {"/tmp/.hidden", "download"},
        {QString("/tmp/na") + QChar(7) + "me.TXT", "name.txt"},
        // What hides how the name reads goes, the extension stays.
        {QString("/tmp/doc") + QChar(0x202E) + "fdp.exe", "docfdp.exe"},
        {QString("/tmp/a") + QChar(0x200B) + "b" + QChar(0x2028) + "c.txt", "abc.txt"},
        {"/tmp/line\nfeed.txt", "linefeed.txt"},
        // Too long to be written: shortened, whole characters, the extension kept.
        {"/tmp/" + QString(300, 'n') + ".pdf", QString(200, 'n') + ".pdf"},
        {"/tmp/" + QString(150, QChar(0xE9)) + ".txt", QString(100, QChar(0xE9)) + ".txt"},
        {"/tmp/x" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60) + ".txt",
         "x" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(49) + ".txt"},
    };
    for (const S_TCase& c : cases) {
        // Each row needs a downloader that has not yet received the file. The owner from SetUp is
        // kept, so its announcement is rebuilt by hand here and not sent again by the owner.
        Provider(false);
        File(kFile, kOwner, c.ownerPath);
        S_TNewResourceData announce;
        Announce(announce, kFile, m_content, RT_File, kOwner);
        m_provider->ReceiveMessage(&announce);
        AskOwner();
        OwnerTicks(8);
        Deliver();
        // Reading back the full content under the expected name proves both the name and that the
        // file lies directly in the export folder.
        EXPECT_EQ(m_folder.Read("export/" + c.saved), m_content) << c.ownerPath.toStdString();
        QFile::remove(m_folder.File("export/" + c.saved));
    }
}

// Data packets count only from the owner or the server; a content whose
// digest fails all the same is asked for again, a few times at most.
TEST_F(SharedFileTest, DataFromAStrangerIsDroppedAndABadDigestIsAskedAgain)
{
    // The owner's packets as the downloader receives them, each changed first.
    const auto deliver = [&](const std::function<void(S_TResourceData&)>& change) {
        // The packets are rebuilt one at a time and handed to the caller's function just before
        // delivery. That function may alter the packet, its sender included, or slip in a message
        // of its own first.
        for (const S_TSent& s : m_owner->sent) {
            if (s.id != MSG_RESOURCE_DATA)
                continue;
            S_TResourceData packet;
            packet.m_resID = s.resID;
            packet.m_packetIndex = s.index;
            packet.m_buff = s.bytes;
            packet.m_sender = kOwner;
            change(packet);
            m_provider->ReceiveMessage(&packet);
        }
        m_owner->sent.clear();
    };
    // One complete transfer: the request, enough ticks for all six packets, then their delivery.
    const auto download = [&](const std::function<void(S_TResourceData&)>& change) {
        AskOwner();
        OwnerTicks(8);
        deliver(change);
    };

    {
        // A stranger overwrites a packet the owner already sent.
        LogCapture log;
        ASSERT_TRUE(m_provider->DownloadFile(kFile));
        // The foreign packet is slipped in before the last real one, while the download is still
        // open. It has the right length and an index already received, so if it were taken, the
        // digest of the whole file would fail.
        download([&](S_TResourceData& packet) {
            if (packet.m_packetIndex != 5)
                return;
            S_TResourceData spoiled;
            spoiled.m_resID = kFile;
            spoiled.m_packetIndex = 0;
            spoiled.m_buff = C_TByteArray(QByteArray(1400, 'X'));
            spoiled.m_sender = kOwner + 1;
            m_provider->ReceiveMessage(&spoiled);
        });
        EXPECT_TRUE(m_provider->HaveFile(kFile));
        EXPECT_EQ(m_folder.Read("export/Report.pdf"), m_content);
        EXPECT_TRUE(log.Contains("Ret_ResourceData() res 8193 from " + QString::number(kOwner + 1)
                                 + " who is not its owner: dropped"));
        QFile::remove(m_folder.File("export/Report.pdf"));
    }

    // Flips bits of one byte in packet 2. The xor with a non-zero value is sure to change the byte
    // while size, index and sender stay correct, so nothing but the digest can reveal it.
    const auto corrupt = [](S_TResourceData& packet) {
        if (packet.m_packetIndex == 2)
            packet.m_buff[7] = static_cast<char>(packet.m_buff[7] ^ 0x55);
    };
    {
        // One transfer spoiled on its way: the whole content is asked again and then saved.
        Provider(false);
        File(kFile, kOwner, m_folder.File("owner/Report.PDF"));
        S_TNewResourceData announce;
        Announce(announce, kFile, m_content, RT_File, kOwner);
        m_provider->ReceiveMessage(&announce);
        LogCapture log;
        download(corrupt);
        EXPECT_FALSE(m_provider->HaveFile(kFile));
        // DownloadFile was not called in this block, so the single request is the one the provider
        // made itself after the digest failed.
        EXPECT_EQ(m_provider->Ids(), QList<unsigned short>{MSG_ASK_RESOURCE_DATA});
        EXPECT_TRUE(log.Contains("res 8193 corrupted: asked again (1 of 3)"));
        // The same packets pass unchanged this time, and the file must come out right with nothing
        // left of the spoiled attempt.
        download([](S_TResourceData&) {});
        EXPECT_TRUE(m_provider->HaveFile(kFile));
        EXPECT_EQ(m_folder.Read("export/Report.pdf"), m_content);
        QFile::remove(m_folder.File("export/Report.pdf"));
    }
    {
        // Spoiled every time: three new requests, then the download gives up.
        Provider(false);
        File(kFile, kOwner, m_folder.File("owner/Report.PDF"));
        S_TNewResourceData announce;
        Announce(announce, kFile, m_content, RT_File, kOwner);
        m_provider->ReceiveMessage(&announce);
        LogCapture log;
        // The first three failed rounds each lead to a new request and the fourth gives up. The
        // two rounds after that must neither ask again nor log a second time.
        for (int round = 0; round < 6; ++round)
            download(corrupt);
        EXPECT_EQ(m_provider->Count(MSG_ASK_RESOURCE_DATA), C_TResourceImageProvider::kMaxDigestRetries);
        EXPECT_EQ(log.Count("still corrupted after 3 new requests: given up"), 1);
        EXPECT_FALSE(m_provider->HaveFile(kFile));
        EXPECT_FALSE(QFile::exists(m_folder.File("export/Report.pdf")));
    }
}

TEST_F(SharedFileTest, RepeatRequestsRemovalAndChangesReachTheDownloader)
{
    LogCapture log;
    // A range beyond the file: nothing queued, nothing sent.
    S_TAskUploadResourceData beyond;
    beyond.m_resID = kFile;
    // Packets 5 and 6 are requested, but the file ends with packet 5. The range is refused as a
    // whole, not cut to what exists, and the file's own holder remains.
    beyond.m_offset = 5;
    beyond.m_nbPacket = 2;
    m_owner->ReceiveMessage(&beyond);
    EXPECT_TRUE(m_owner->UploadQueue().empty());
    EXPECT_TRUE(m_owner->sent.empty());
    EXPECT_NE(m_owner->FileHolder(kFile), nullptr);

    // A range inside: the part is sent, then dropped.
    S_TAskUploadResourceData inside;
    inside.m_resID = kFile;
    // Packet 5 alone, the last one with its 100 bytes. Of the three ticks the first stamps the
    // time, the second sends the packet, and by the end the part has left the queue.
    inside.m_offset = 5;
    inside.m_nbPacket = 1;
    m_owner->ReceiveMessage(&inside);
    OwnerTicks(3);
    ASSERT_EQ(m_owner->Ids(), (QList<unsigned short>{MSG_RESOURCE_DATA}));
    EXPECT_EQ(m_owner->sent[0].index, 5u);
    EXPECT_TRUE(m_owner->UploadQueue().empty());
    m_owner->sent.clear();

    // The file changes on the owner's disk in mid-transfer.
    ASSERT_TRUE(m_provider->DownloadFile(kFile));
    AskOwner();
    OwnerTicks(2);
    Deliver();
    // Eight bytes longer, 7108 in all. The length changes too, so the new announcement can be told
    // from the old one by its size.
    const QByteArray changed = m_content + "and more";
    ASSERT_TRUE(m_folder.Write("owner/Report.PDF", changed));
    // The request for a range makes the owner notice the change. It sends no packet of a content
    // that no longer matches, but a deletion with cause 1 and a fresh announcement.
    m_owner->ReceiveMessage(&inside);
    ASSERT_EQ(m_owner->Ids(), (QList<unsigned short>{MSG_DELETE_RESOURCE_DATA, MSG_NEW_RESOURCE_DATA}));
    EXPECT_EQ(m_owner->sent[0].value, 1);
    EXPECT_EQ(m_owner->sent[1].size, static_cast<unsigned int>(changed.size()));
    m_core.events.clear();
    // Deliver passes on the new announcement but not the deletion, so the reset seen below is
    // caused by the announcement alone.
    Deliver();
    ASSERT_EQ(m_core.events.size(), 1u);
    EXPECT_EQ(m_core.events[0].type, S_TEventTypes::OnReset);
    EXPECT_EQ(m_core.events[0].id32, static_cast<unsigned int>(changed.size()));
    // The packet received from the old content must be gone, otherwise old and new bytes would be
    // mixed in one file.
    EXPECT_FALSE(static_cast<I_TUnPacketizer*>(m_provider->FileHolder(kFile))->hasPacket());
    // After the reset there is nothing to resume, so the download starts with a new request and
    // not with a status message.
    ASSERT_TRUE(m_provider->DownloadFile(kFile));
    EXPECT_EQ(m_provider->sent.back().id, MSG_ASK_RESOURCE_DATA);
    AskOwner();
    OwnerTicks(9);
    Deliver();
    EXPECT_EQ(m_folder.Read("export/Report.pdf"), changed);

    // Removal stops a queued upload and tells the room.
    AskOwner();
    ASSERT_EQ(m_owner->UploadQueue().size(), 1u);
    m_owner->RemoveFile(kFile);
    EXPECT_TRUE(m_owner->UploadQueue().empty());
    EXPECT_EQ(m_owner->FileHolder(kFile), nullptr);
    ASSERT_EQ(m_owner->Ids(), (QList<unsigned short>{MSG_DELETE_RESOURCE_DATA}));
    // Cause 0 stands for a removal, as against the 1 sent when the content was replaced.
    EXPECT_EQ(m_owner->sent[0].value, 0);
    S_TDeleteResourceData removal;
    removal.m_resID = kFile;
    removal.m_cause = 0;
    // A removal from someone other than the owner leaves the file in place; the same message with
    // the owner as sender takes effect.
    removal.m_sender = kOwner + 1;
    m_provider->ReceiveMessage(&removal);
    EXPECT_NE(m_provider->FileHolder(kFile), nullptr);
    removal.m_sender = kOwner;
    m_provider->ReceiveMessage(&removal);
    EXPECT_EQ(m_provider->FileHolder(kFile), nullptr);
    EXPECT_EQ(m_core.EventTypes().back(), S_TEventTypes::OnRemoved);
}

} // namespace

namespace {

// A file's announcement may come over the file link before its item over the
// logical one: it waits for the item, whose owner then decides.
TEST_F(SharedFileTest, AnAnnouncementBeforeItsItemWaitsForTheOwnerToBeKnown)
{
    struct S_TCase
    {
        unsigned int id;
        unsigned long long sender;
        unsigned int expected;
    };
    const unsigned int size = static_cast<unsigned int>(m_content.size());
    // The first announcement comes from the later owner and is accepted with its full size. The
    // second comes from another sender, so it is dropped and the size stays 0. Both ids differ
    // from kFile, which SetUp has already announced.
    for (const S_TCase& c : {S_TCase{0x2101, kOwner, size}, S_TCase{0x2102, 0x999, 0u}}) {
        LogCapture log;
        S_TNewResourceData early;
        Announce(early, c.id, m_content, RT_File, c.sender);
        Receive(early);
        // While the item is absent the size is reported as 0, as for a file that was not
        // announced.
        EXPECT_EQ(m_provider->GetResourceSize(c.id), 0u) << c.id;
        File(c.id, kOwner, QStringLiteral("Report.PDF"));
        // Called when the item enters the list of files, and the point at which the waiting
        // announcement is compared with the item's owner.
        m_provider->addToHistoryFile(c.id);
        EXPECT_EQ(m_provider->GetResourceSize(c.id), c.expected) << c.id;
        EXPECT_EQ(log.Contains("who is not its owner: dropped"), c.expected == 0) << c.id;
        // Taken once: the item seen again changes nothing.
        m_provider->addToHistoryFile(c.id);
        EXPECT_EQ(m_provider->GetResourceSize(c.id), c.expected) << c.id;
    }
}

// The packets may overtake the item too: they are not kept, since whose they
// are is not known yet, and the content is asked again once the item comes.
TEST_F(SharedFileTest, PacketsBeforeTheItemAreAskedAgainOnceItComes)
{
    // Starts a downloader without the item and announcement from SetUp, so that kFile is unknown
    // to it when the packets arrive.
    Provider(false);
    LogCapture log;
    S_TNewResourceData announce;
    Announce(announce, kFile, m_content, RT_File, kOwner);
    Receive(announce);
    AskOwner();
    OwnerTicks(8);
    // Several packets are relayed, but the log line below must come once, not for each of them.
    ASSERT_GT(Relay(*m_owner, *m_provider, kOwner, MSG_RESOURCE_DATA), 1);
    m_owner->sent.clear();
    // No request goes out yet: before the item is there, the provider cannot tell whether the
    // announcement will be accepted.
    EXPECT_TRUE(m_provider->sent.empty());
    EXPECT_EQ(log.Count("sent before its item: asked again once it comes"), 1);
    EXPECT_FALSE(log.Contains("Unknown res"));

    File(kFile, kOwner, QStringLiteral("Report.PDF"));
    m_provider->addToHistoryFile(kFile);
    EXPECT_EQ(m_provider->Ids(), QList<unsigned short>{MSG_ASK_RESOURCE_DATA});
    AskOwner();
    OwnerTicks(8);
    // The second transfer brings the whole file again, because none of the early packets was kept.
    Deliver();
    EXPECT_TRUE(m_provider->HaveFile(kFile));
    EXPECT_EQ(m_folder.Read("export/Report.pdf"), m_content);
}

} // namespace

namespace {

// ---- asks that wait for their answer ----

TEST_F(ImageProviderTest, AnUnansweredAskIsMadeAgainThenThePictureSaysItCouldNotBeLoaded)
{
    WiredProvider& provider = Provider(false);
    C_TResourceImage* image = Image(91, kOwner);
    ASSERT_TRUE(provider.AskResource(91, false));
    EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), 1);
    // One millisecond short of the bound, where nothing may be repeated yet.
    m_clock.Advance(C_TResourceImageProvider::kAskAnswerMs - 1);
    provider.Update();
    EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), 1) << "asked again before its bound";
    // The first ask was made above, so the loop covers asks 2 to kMaxAsks, one for each full
    // period without an answer.
    for (int ask = 2; ask <= C_TResourceImageProvider::kMaxAsks; ++ask) {
        m_clock.Advance(C_TResourceImageProvider::kAskAnswerMs);
        provider.Update();
        EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), ask);
        EXPECT_EQ(provider.sent.back().resID, 91u);
        EXPECT_EQ(provider.sent.back().value, 0) << "the low resolution is asked again";
    }
    // The last ask has just been sent and still gets its own period. Only the update after that
    // period gives up.
    EXPECT_FALSE(provider.GaveUp(91, false));
    EXPECT_FALSE(image->ShowsNotLoaded());
    LogCapture log;
    m_clock.Advance(C_TResourceImageProvider::kAskAnswerMs);
    provider.Update();
    EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), C_TResourceImageProvider::kMaxAsks) << "no ask past the last";
    EXPECT_TRUE(provider.GaveUp(91, false));
    EXPECT_TRUE(log.Contains(QStringLiteral("res 91 could not be loaded")));
    // The picture says so instead of a red cross alone, in a box of its own.
    EXPECT_TRUE(image->ShowsNotLoaded());
    // HaveResource turns true although no content came, because the image now holds a picture of
    // its own that says so.
    EXPECT_TRUE(provider.HaveResource(image, false)) << "the table shows the image, not the loading picture";
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_FALSE(image->GetImage()->GetImage().isNull());
    // Ten further periods show that giving up is final as far as asking goes. Content that arrives
    // later is still accepted, as the next step checks.
    m_clock.Advance(10 * C_TResourceImageProvider::kAskAnswerMs);
    provider.Update();
    EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), C_TResourceImageProvider::kMaxAsks);

    // The picture that comes after all takes the box's place.
    S_TTextureBuffer low;
    low.m_resID = 91;
    low.m_buff = Png(Picture(8, 6));
    Receive(low);
    EXPECT_FALSE(image->ShowsNotLoaded());
    ASSERT_NE(image->GetImage(), nullptr);
    // The size of 8 by 6 identifies the received picture, so the check cannot pass with the
    // earlier box still in place.
    EXPECT_EQ(image->GetImage()->GetImage().size(), QSize(8, 6));
}

TEST_F(ImageProviderTest, AnAnsweredAskOrAContentOnItsWayIsNotAskedAgain)
{
    WiredProvider& provider = Provider(false);
    Image(92, kOwner);
    ASSERT_TRUE(provider.AskResource(92, false));
    S_TTextureBuffer low;
    low.m_resID = 92;
    low.m_buff = Png(Picture(4, 4));
    Receive(low);
    // The low resolution answers the ask for it, and no entry is left that could be repeated
    // later.
    EXPECT_EQ(provider.AsksWaiting(), 0);

    // The full content: its packets keep the ask answered while they come.
    const QByteArray content = Png(Picture(300, 300)) + QByteArray(1400 * 3, 'x');
    S_TNewResourceData announce;
    Announce(announce, 92, content, RT_Image, kOwner);
    Receive(announce);
    ASSERT_TRUE(provider.AskResource(92, true));
    const int asked = provider.Count(MSG_ASK_TEXTURE);
    // Each packet arrives one millisecond before the bound, so the transfer as a whole lasts
    // several periods while no single gap reaches one. This works only if every packet starts the
    // wait anew. The padding of 4200 bytes ensures at least four packets, as the plain picture
    // alone compresses to little.
    for (unsigned int index = 0; index * 1400 < static_cast<unsigned int>(content.size()); ++index) {
        m_clock.Advance(C_TResourceImageProvider::kAskAnswerMs - 1);
        provider.Update();
        S_TResourceData packet;
        packet.m_sender = kOwner;
        packet.m_resID = 92;
        packet.m_packetIndex = index;
        // The last piece may be shorter than 1400 bytes, since mid stops at the end of the
        // content.
        packet.m_buff = content.mid(static_cast<int>(index * 1400), 1400);
        Receive(packet);
    }
    EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), asked);
    EXPECT_EQ(provider.AsksWaiting(), 0);
}

} // namespace

namespace {

// ---- a push waited for ----

// An image that another participant has just put on the table waits for its
// owner's push of the low resolution and asks for it only once the push is
// late, so that an ask never crosses the push and brings the same bytes again.
TEST_F(ImageProviderTest, AnImagePutOnTheTableAsksForItsLowResolutionOnlyWhenTheOwnersPushIsLate)
{
    // The rows differ in when the push comes, whether the image leaves first and how many asks are
    // then expected. The second row pushes one millisecond before the wait ends, the latest moment
    // at which no ask may go out.
    const struct
    {
        unsigned long long pushedAfter; // 0: no push
        bool leaves;
        int asks;
        const char* why;
    } cases[] = {
        {1, false, 0, "pushed in the tick after the item"},
        {C_TResourceImageProvider::kPushWaitMs - 1, false, 0, "pushed just within the wait"},
        {0, false, 1, "never pushed: asked once the wait is over"},
        {0, true, 0, "gone from the table before the wait is over"},
    };
    for (const auto& c : cases) {
        // The provider is dropped before the table it points to, in the same order as in TearDown.
        // The clock is not set back, so each case measures its wait from the moment it calls
        // AwaitLowResolution.
        m_provider.reset();
        m_table.reset();
        WiredProvider& provider = Provider(false);
        Image(95, kOwner);
        provider.AwaitLowResolution(95);
        // An update with no time passed must stay silent; otherwise the ask would cross a push
        // that is already on its way.
        provider.Update();
        EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), 0) << c.why << ": asked at once";
        if (c.pushedAfter != 0) {
            m_clock.Advance(c.pushedAfter);
            provider.Update();
            S_TTextureBuffer low;
            low.m_resID = 95;
            low.m_sender = kOwner;
            low.m_buff = Png(Picture(4, 3));
            Receive(low);
        }
        // An image that is freed takes its waiting entry with it, so the update after the wait has
        // nothing left to ask for.
        if (c.leaves)
            provider.FreeResource(95);
        // A whole wait is added even after a push, which takes those rows past the bound too and
        // shows that the push ended the waiting.
        m_clock.Advance(C_TResourceImageProvider::kPushWaitMs);
        provider.Update();
        EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), c.asks) << c.why;
        EXPECT_FALSE(provider.AwaitsPush(95)) << c.why;
        if (c.asks != 0) {
            EXPECT_EQ(provider.sent.back().resID, 95u) << c.why;
            EXPECT_EQ(provider.sent.back().value, 0) << c.why << ": the low resolution is asked";
            // From then on an ordinary ask, made again when unanswered.
            EXPECT_EQ(provider.AsksWaiting(), 1) << c.why;
            // The wait for the push has turned into an ordinary ask with its own period. A second
            // one after kAskAnswerMs shows that the usual repetition has taken over.
            m_clock.Advance(C_TResourceImageProvider::kAskAnswerMs);
            provider.Update();
            EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), c.asks + 1) << c.why;
        }
        m_clock.Advance(10 * C_TResourceImageProvider::kPushWaitMs);
    }
}

// The owner's push relayed to a participant whose item came first: the
// participant's board gets the picture and its provider never asks.
TEST_F(ImageProviderTest, TheOwnersPushAnswersAnImageThatCameFirst)
{
    ProviderTable ownerTable;
    // Declared after its table, so it is destroyed first and does not outlive the table it points
    // to.
    WiredProvider owner(&ownerTable);
    ownerTable.provider = &owner;
    auto* own = new C_TResourceImage(&ownerTable, I_TResource::TLocal);
    own->SetID(96);
    own->SetOwner(kOwner);
    ownerTable.Hold(own);
    int width = 0;
    int height = 0;
    // The low resolution of a 40 by 32 picture is a quarter on each side, 10 by 8, which is the
    // size the receiving image shows at the end.
    ASSERT_TRUE(owner.GenerateTextureFromImage(96, Picture(40, 32), width, height, false));

    WiredProvider& provider = Provider(false);
    C_TResourceImage* image = Image(96, kOwner);
    provider.AwaitLowResolution(96);
    // The push consists of the announcement and the low resolution, and both stay in the owner's
    // list until they are relayed. The update in between stands for a tick of the receiver while
    // they are under way.
    ASSERT_TRUE(owner.GiveResource(96, false));
    provider.Update();
    EXPECT_EQ(Relay(owner, provider, kOwner, MSG_NEW_RESOURCE_DATA), 1);
    EXPECT_EQ(Relay(owner, provider, kOwner, MSG_TEXTURE_BUFFER), 1);
    // The full wait passes after the push has arrived, so the absence of an ask is due to the push
    // and not to missing time.
    m_clock.Advance(C_TResourceImageProvider::kPushWaitMs);
    provider.Update();
    EXPECT_EQ(provider.Count(MSG_ASK_TEXTURE), 0);
    // Compares the encoded bytes of both sides: the receiver keeps what the owner sent and does
    // not encode the picture again.
    EXPECT_EQ(provider.LowResolution(96), owner.LowResolution(96));
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_EQ(image->GetImage()->GetImage().size(), QSize(10, 8));
}

} // namespace
