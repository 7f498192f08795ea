// Images and shared files travel between two participants over real links:
// each has its own resource table, image provider and file-server link, and
// the loopback relay plays the logical and the file server.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <vector>

#include "global/I_TMessageReceiver.h"
#include "global/S_TAskUploadResourceData.h"
#include "global/S_TDeleteResourceData.h"
#include "global/S_TResourceData.h"
#include "global/ScriptEventTypes.h"
#include "resources/C_TPermanentRoomCache.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "support/TwoParticipantsBoard.h"

using namespace twoparticipants;

namespace {

// Hands the file server's records to whoever's tick is reading them.
class CurrentReceiver : public I_TMessageReceiver
{
public:
    std::function<void(S_TMessage*)> deliver;
    void ReceiveMessage(S_TMessage* message) override { deliver(message); }
};

// A picture of four flat quarters, so its JPEG stays small and checkable.
QImage Quarters(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x >= width / 2 && y < height / 2)
                picture.setPixel(x, y, qRgb(40, 200, 40));
            else if (x < width / 2 && y >= height / 2)
                picture.setPixel(x, y, qRgb(40, 40, 200));
            else if (x >= width / 2 && y >= height / 2)
                picture.setPixel(x, y, qRgb(230, 230, 230));
        }
    }
    return picture;
}

QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) % 251);
    return bytes;
}

class SharedOverRelay : public TwoParticipantsBoard
{
protected:
    // What one participant holds beside its board.
    struct S_TOwn
    {
        std::unique_ptr<C_TResourceManager> resources;
        TempFolder folder;
        // Script events of shared files: type, resource, value.
        std::vector<std::vector<unsigned int>> events;
    };

    void BeforeParticipants() override
    {
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        C_TResourceManager::S_THooks tableHooks;
        tableHooks.coreStatus = [] { return 8; };
        C_TResourceManager::SetHooks(tableHooks);

        // Hooks are process-wide: each answers for the participant whose tick runs.
        C_TResourceImageProvider::S_THooks hooks;
        hooks.inAMeeting = [] { return true; };
        hooks.fileBitrate = [this] { return m_bitrate; };
        hooks.exportFolder = [this] { return Own(*m_servers->current).folder.File("export/"); };
        hooks.postEvent = [this](int type, unsigned int id, unsigned int id32, int /*value*/) {
            Own(*m_servers->current).events.push_back({static_cast<unsigned int>(type), id, id32});
        };
        C_TResourceImageProvider::SetHooks(hooks);

        for (S_TOwn* own : {&m_ownA, &m_ownB}) {
            own->resources = std::make_unique<C_TResourceManager>();
            own->resources->Init();
            QDir().mkpath(own->folder.File("cache"));
            QDir().mkpath(own->folder.File("export"));
            static_cast<C_TResourceImageProvider*>(own->resources->GetResourceContentProvider(I_TResource::TBitmap))
                ->SetCache(own->folder.File("cache/"));
        }
        // Both content providers hear the file server: each keeps to its own resources.
        m_receiver.deliver = [this](S_TMessage* message) {
            if (!m_servers->current)
                return;
            Provider(*m_servers->current)->ReceiveMessage(message);
            if (message->m_id >= MSG_ASK_TEXTURE && message->m_id <= MSG_SPLITTED_TEXTURE_BUFFER)
                StreamProvider(*m_servers->current)->ReceiveMessage(message);
        };
        for (int id = MSG_TEXTURE_BUFFER; id <= MSG_UPDATE_TRANSFERT_RESOURCE_STATUS; ++id)
            I_TMessageEmitter::getInstance()->RegisterReceiver(&m_receiver, id);
    }

    void Entered(Participant& p) override
    {
        C_TClientSynchItem::getInstance()->SetResourceTable(Own(p).resources.get());
    }

    // Each participant's tick is half of a 30 ms round.
    void Ticked(Participant& p) override
    {
        m_clock.Advance(15);
        Own(p).resources->Update(true);
    }

    void BeforeTeardown() override
    {
        I_TMessageEmitter::getInstance()->RemoveReceiver(&m_receiver);
        C_TClientSynchItem::getInstance()->SetResourceTable(nullptr);
        m_ownA.resources.reset();
        m_ownB.resources.reset();
        C_TResourceImageProvider::SetHooks({});
        C_TResourceManager::SetHooks({});
        C_TMain::openGLOK = m_savedOpenGL;
    }

    S_TOwn& Own(Participant& p) { return &p == &m_a ? m_ownA : m_ownB; }
    C_TResourceManager* Resources(Participant& p) { return Own(p).resources.get(); }
    C_TResourceImageProvider* Provider(Participant& p)
    {
        return static_cast<C_TResourceImageProvider*>(Resources(p)->GetResourceContentProvider(I_TResource::TBitmap));
    }
    C_TResourceStreamImageProvider* StreamProvider(Participant& p)
    {
        return static_cast<C_TResourceStreamImageProvider*>(
            Resources(p)->GetResourceContentProvider(I_TResource::TImageStream));
    }
    C_TResourceImage* ImageOf(Participant& p, unsigned int id)
    {
        return dynamic_cast<C_TResourceImage*>(Resources(p)->GetResource(id));
    }
    // The last value of a script event of this type for the resource; -1 when none.
    long long LastEvent(Participant& p, int type, unsigned int id)
    {
        long long value = -1;
        for (const auto& event : Own(p).events)
            if (event[0] == static_cast<unsigned int>(type) && event[1] == id)
                value = event[2];
        return value;
    }
    QStringList CacheNames(Participant& p) { return QDir(Own(p).folder.File("cache")).entryList(QDir::Files); }

    // B draws A's image at low resolution and holds its announcement. The
    // announcement travels on the file link beside the low resolution and
    // is dropped when it comes before the resource item on the logical link
    // (its owner is not known yet); B then asks for the low resolution once
    // more, which brings both again.
    bool ShownLow(unsigned int id)
    {
        const auto shown = [&] {
            C_TResourceImage* image = ImageOf(m_b, id);
            return image && image->GetImage() && image->IsLowResolution();
        };
        if (!Until(shown))
            return false;
        if (Provider(m_b)->TextureHolder(id) != nullptr)
            return true;
        Enter(m_b);
        Provider(m_b)->AskResource(id, false);
        return Until([&] { return shown() && Provider(m_b)->TextureHolder(id) != nullptr; });
    }

    // Both in the session with their file links logged in.
    void JoinWithFiles()
    {
        Join();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectFileLink(m_a));
        ASSERT_TRUE(ConnectFileLink(m_b));
        ASSERT_TRUE(Until([&] {
            return m_relay.Connected(true) == 2 && m_a.fileLink->GetUserID() == m_a.user
                   && m_b.fileLink->GetUserID() == m_b.user;
        }));
    }

    // A shares a file; B knows its size once the announcement and the item arrived.
    unsigned int ShareFile(const QByteArray& content)
    {
        if (!Own(m_a).folder.Write("shared/Report.pdf", content))
            return 0;
        Enter(m_a);
        const unsigned int id = Resources(m_a)->CreateResourceFromDropedFile(Own(m_a).folder.File("shared/Report.pdf"));
        if (id == 0 || !Until([&] {
                return Resources(m_b)->GetResource(id) != nullptr
                       && Provider(m_b)->GetResourceSize(id) == static_cast<unsigned int>(content.size());
            }))
            return 0;
        return id;
    }

    TestClock m_clock;
    // Bytes per second of the file traffic; 0: one packet per content and tick.
    unsigned long long m_bitrate = 0;
    bool m_savedOpenGL = false;
    S_TOwn m_ownA;
    S_TOwn m_ownB;
    CurrentReceiver m_receiver;
};

TEST_F(SharedOverRelay, ADroppedImageShowsLowThenAtFullResolutionOnTheOtherSide)
{
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    const QImage picture = Quarters(256, 128);
    Enter(m_a);
    const unsigned int id = Resources(m_a)->CreateResourceFromDropedImage(picture, false);
    ASSERT_NE(id, 0u);

    // B draws the quarter-size picture A sent at once.
    ASSERT_TRUE(ShownLow(id));
    C_TResourceImage* shown = ImageOf(m_b, id);
    EXPECT_EQ(shown->GetImage()->GetImage().size(), QSize(64, 32));
    EXPECT_EQ(shown->width(), 256);
    EXPECT_EQ(shown->height(), 128);
    EXPECT_GE(m_relay.Received(MSG_TEXTURE_BUFFER), 1);

    // B asks; A's packets arrive, pass the digest and replace the picture.
    Enter(m_b);
    Resources(m_b)->AskFullResTexture(id);
    ASSERT_TRUE(Until([&] {
        C_TResourceImage* image = ImageOf(m_b, id);
        return image && image->GetImage() && !image->IsLowResolution() && image->GetImage()->IsFullResolution();
    }));
    EXPECT_GE(m_relay.Received(MSG_ASK_TEXTURE), 1);
    EXPECT_GE(m_relay.Received(MSG_RESOURCE_DATA), 1);

    // The cache holds A's encoded bytes under "<base-36 id>#<digest>", the
    // name A's own cache gave them.
    const QStringList names = CacheNames(m_b);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names, CacheNames(m_a));
    EXPECT_TRUE(names.first().startsWith(QString::number(id, 36) + QLatin1Char('#'))) << names.first().toStdString();
    const QByteArray content = Own(m_a).folder.Read(QStringLiteral("cache/") + names.first());
    EXPECT_EQ(Own(m_b).folder.Read(QStringLiteral("cache/") + names.first()), content);

    // B's pixels are those of A's content.
    const QImage expected = QImage::fromData(content).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = ImageOf(m_b, id)->GetImage()->GetImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), picture.size());
    EXPECT_EQ(drawn, expected);
    EXPECT_NEAR(qGreen(drawn.pixel(200, 20)), 200, 16);
    EXPECT_NEAR(qBlue(drawn.pixel(20, 100)), 200, 16);
}

TEST_F(SharedOverRelay, ASharedFileIsDownloadedPausedResumedAndExported)
{
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    // One packet per tick (no bitrate): 401 packets leave time to pause
    // while A is still sending.
    const QByteArray content = Pattern(1400 * 400 + 123, 7);
    ASSERT_TRUE(Own(m_b).folder.Write("export/Report.pdf", "taken"));
    const unsigned int id = ShareFile(content);
    ASSERT_NE(id, 0u);

    Enter(m_b);
    ASSERT_TRUE(Provider(m_b)->DownloadFile(id));
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::OnDownload, id) >= 1400 * 4; }));
    ASSERT_TRUE(Provider(m_b)->PauseDownloadFile(id));
    // Only B ticks while the pause travels, so A cannot finish meanwhile.
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil(
        [&] {
            Tick(m_b);
            return m_relay.Received(MSG_UPDATE_TRANSFERT_RESOURCE_STATUS) == 1;
        },
        kWaitMs));
    // A sends the rest to the file server, which keeps it from the paused
    // download; B takes what was on its way before the pause, and no more.
    ASSERT_TRUE(Until([&] { return Provider(m_a)->UploadQueue().empty(); }));
    const auto caughtUp = [&] {
        return LastEvent(m_b, S_TEventTypes::OnDownload, id) == 1400LL * m_relay.SentTo(m_b.user, MSG_RESOURCE_DATA);
    };
    ASSERT_TRUE(Until(caughtUp));
    const long long paused = LastEvent(m_b, S_TEventTypes::OnDownload, id);
    EXPECT_LT(paused, content.size());
    int rounds = 0;
    Until([&] { return ++rounds == 20; });
    EXPECT_EQ(LastEvent(m_b, S_TEventTypes::OnDownload, id), paused);
    EXPECT_FALSE(QFileInfo::exists(Own(m_b).folder.File("export/Report_2.pdf")));

    Enter(m_b);
    ASSERT_TRUE(Provider(m_b)->DownloadFile(id));
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::DownloadComplete, id) >= 0; }));
    EXPECT_EQ(Own(m_b).folder.Read("export/Report_2.pdf"), content);
    EXPECT_EQ(Own(m_b).folder.Read("export/Report.pdf"), QByteArray("taken"));
    EXPECT_TRUE(Provider(m_b)->HaveFile(id));
}

TEST_F(SharedOverRelay, AFileChangedOnTheOwnersDiskIsAnnouncedAgainAndDownloadedAfresh)
{
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    // About five packets a round: the change is caught at the hundredth.
    m_bitrate = 1400 * 5 * 1000 / 30;
    const QByteArray first = Pattern(1400 * 150, 3);
    const unsigned int id = ShareFile(first);
    ASSERT_NE(id, 0u);
    Enter(m_b);
    ASSERT_TRUE(Provider(m_b)->DownloadFile(id));
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::OnDownload, id) >= 1400 * 10; }));

    const QByteArray second = Pattern(1400 * 160 + 700, 5);
    ASSERT_TRUE(Own(m_a).folder.Write("shared/Report.pdf", second));
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::OnReset, id) >= 0; }));
    EXPECT_EQ(m_relay.Received(MSG_DELETE_RESOURCE_DATA), 1);
    EXPECT_EQ(m_relay.Received(MSG_NEW_RESOURCE_DATA), 2);
    EXPECT_EQ(Provider(m_b)->GetResourceSize(id), static_cast<unsigned int>(second.size()));

    // B takes the new content from its start, without asking again.
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::DownloadComplete, id) >= 0; }));
    EXPECT_EQ(Own(m_b).folder.Read("export/Report.pdf"), second);
    EXPECT_EQ(m_relay.Received(MSG_ASK_RESOURCE_DATA), 1);
}

TEST_F(SharedOverRelay, CorruptedContentLeavesTheImageAtLowResolution)
{
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    const unsigned int id = Resources(m_a)->CreateResourceFromDropedImage(Quarters(256, 128), false);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(ShownLow(id));

    // The relay flips a byte of the first packet on its way.
    int corrupted = 0;
    m_relay.SetFileFilter([&](S_TMessage* record) {
        if (record->m_id == MSG_RESOURCE_DATA && corrupted++ == 0) {
            auto* packet = static_cast<S_TResourceData*>(record);
            packet->m_buff[0] = static_cast<char>(packet->m_buff[0] ^ 0x5A);
        }
        return true;
    });
    LogCapture log;
    Enter(m_b);
    Resources(m_b)->AskFullResTexture(id);
    ASSERT_TRUE(Until([&] { return log.Contains("C_TResourceUnPacketizer() invalid md5 - data corrupted"); }));
    for (int round = 0; round < 10; ++round) {
        Tick(m_a);
        Tick(m_b);
    }
    EXPECT_GE(corrupted, 1);
    EXPECT_TRUE(ImageOf(m_b, id)->IsLowResolution());
    EXPECT_FALSE(ImageOf(m_b, id)->GetImage()->IsFullResolution());
    EXPECT_TRUE(CacheNames(m_b).isEmpty()) << CacheNames(m_b).join(QLatin1Char(' ')).toStdString();
}

} // namespace

namespace {

TEST_F(SharedOverRelay, ADroppedDocumentPageReachesTheOtherSide)
{
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    // A converter leaves a small and a big picture per page.
    const QString base = Own(m_a).folder.File("Generated/page_0");
    QDir().mkpath(Own(m_a).folder.File("Generated"));
    ASSERT_TRUE(Quarters(68, 88).save(base + "_s.jpg", "JPG"));
    ASSERT_TRUE(Quarters(270, 350).save(base + "_b.jpg", "JPG"));
    Enter(m_a);
    const unsigned int id = Resources(m_a)->CreateResourceFromDropedPage(base, I_TResourceManager::FORMAT_JPG, true);
    ASSERT_NE(id, 0u);
    ImageOf(m_a, id)->SetSize(270, 350);

    // B draws the small picture at the page's size (to the quarter's rounding).
    ASSERT_TRUE(ShownLow(id));
    C_TResourceImage* shown = ImageOf(m_b, id);
    EXPECT_EQ(shown->GetImage()->GetImage().size(), QSize(68, 88));
    EXPECT_NEAR(shown->width(), 270, 3);
    EXPECT_NEAR(shown->height(), 350, 3);
}

// A shared screen: A's pictures reach B whole, then as the tiles that
// changed once the file server acknowledged the first.
TEST_F(SharedOverRelay, AnImageStreamReachesTheOtherSideWholeThenAsChangedTiles)
{
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    const unsigned int id = Resources(m_a)->CreateResource(I_TResource::TImageStream, I_TResource::TLocal, QString(),
                                                           QString(), false, false, 12, 0);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Until([&] { return Resources(m_b)->GetResource(id) != nullptr; }));

    QImage picture(256, 128, QImage::Format_RGB32);
    picture.fill(qRgb(200, 200, 200));
    unsigned int width = 0;
    unsigned int height = 0;
    Enter(m_a);
    ASSERT_TRUE(StreamProvider(m_a)->UpdateStreamFromImage(id, picture, width, height, false));
    ASSERT_TRUE(Until([&] { return !StreamProvider(m_b)->StoredPicture(id).isNull(); }));
    EXPECT_EQ(StreamProvider(m_b)->StoredPicture(id).size(), QSize(256, 128));

    // The acknowledgment lets the next picture go, as the one tile it changed.
    const int before = m_relay.Received(MSG_SPLITTED_TEXTURE_BUFFER);
    QPainter painter(&picture);
    painter.fillRect(QRect(64, 64, 64, 64), QColor(20, 40, 220));
    painter.end();
    ASSERT_TRUE(Until([&] {
        Enter(m_a);
        StreamProvider(m_a)->UpdateStreamFromImage(id, picture, width, height, false);
        return m_relay.Received(MSG_SPLITTED_TEXTURE_BUFFER) > before;
    }));
    ASSERT_TRUE(Until([&] { return qBlue(StreamProvider(m_b)->StoredPicture(id).pixel(90, 90)) > 180; }));
    EXPECT_EQ(StreamProvider(m_b)->StoredPicture(id).pixel(10, 10), qRgb(200, 200, 200));
}

} // namespace

// The file server keeps what lies on the table, as a deployment's does: once
// A has shared a picture and a file and left, B still reads both, the
// server answering from what it asked A for while A was there.
TEST_F(SharedOverRelay, APictureAndAFileStayReadableAfterTheirOwnerLeft)
{
    m_relay.SetKeepsContent(true);
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    Enter(m_a);
    const unsigned int picture = Resources(m_a)->CreateResourceFromDropedImage(Quarters(256, 128), false);
    ASSERT_NE(picture, 0u);
    const QByteArray content = Pattern(1400 * 5 + 17, 3);
    const unsigned int file = ShareFile(content);
    ASSERT_NE(file, 0u);
    // The server asked A for the picture's packets and the file's itself.
    ASSERT_TRUE(Until([&] {
        return m_relay.KeepsLowResolution(picture) && m_relay.KeepsContent(picture) && m_relay.KeepsContent(file);
    }));
    EXPECT_GE(m_relay.SentTo(m_a.user, MSG_ASK_UPLOAD_RESOURCE_DATA_PART), 1);
    // What it asked for alone went to nobody else.
    EXPECT_EQ(m_relay.SentTo(m_b.user, MSG_RESOURCE_DATA), 0);

    // A leaves: its file link closes.
    Enter(m_a);
    m_a.file.reset();
    m_a.fileLink.reset();
    ASSERT_TRUE(Until([&] { return m_relay.Connected(true) == 1; }));

    // B asks for the whole picture: the server sends it.
    Enter(m_b);
    Resources(m_b)->AskFullResTexture(picture);
    ASSERT_TRUE(Until([&] {
        C_TResourceImage* image = ImageOf(m_b, picture);
        return image && image->GetImage() && !image->IsLowResolution() && image->GetImage()->IsFullResolution();
    }));
    // And downloads the file.
    Enter(m_b);
    ASSERT_TRUE(Provider(m_b)->DownloadFile(file));
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::DownloadComplete, file) >= 0; }));
    EXPECT_EQ(Own(m_b).folder.Read("export/Report.pdf"), content);
    EXPECT_GE(m_relay.AnsweredFromStore(), 2);
    EXPECT_EQ(m_relay.Refused(MSG_ASK_TEXTURE), 0);
    EXPECT_EQ(m_relay.Refused(MSG_ASK_RESOURCE_DATA), 0);
    EXPECT_EQ(Provider(m_b)->AsksWaiting(), 0);
}

// What the file server keeps of a table is bounded: a file past the bound is
// not kept, the server asks its owner for none of it and says so, and the
// file still reaches a participant while its owner is there. A resource past
// the bound on their number is refused alike.
TEST_F(SharedOverRelay, TheFileServerKeepsNoMoreThanItsBound)
{
    QStringList lines;
    m_relay.SetLog([&lines](const QString& line) { lines << line; });
    m_relay.SetKeepsContent(true);
    // Room for the first file's six packets and no more.
    m_relay.SetStoreBound(1400 * 6 + 1000, 100);
    JoinWithFiles();
    if (HasFatalFailure())
        return;
    const QByteArray kept = Pattern(1400 * 5 + 17, 3);
    const unsigned int first = ShareFile(kept);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(Until([&] { return m_relay.KeepsContent(first); }));
    const int asked = m_relay.SentTo(m_a.user, MSG_ASK_UPLOAD_RESOURCE_DATA_PART);

    const QByteArray refused = Pattern(1400 * 5 + 17, 4);
    const unsigned int second = ShareFile(refused);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(Until([&] { return m_relay.NotKept() == 1; }));
    EXPECT_FALSE(m_relay.KeepsContent(second));
    EXPECT_EQ(m_relay.SentTo(m_a.user, MSG_ASK_UPLOAD_RESOURCE_DATA_PART), asked);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("table store full (8400 of 9400 bytes in 2 of 100 resources): "
                                                      "resource %1 (8400 bytes) not kept")
                                           .arg(second)))
        << lines.at(0).toStdString();

    // B downloads it from A, who is there.
    Enter(m_b);
    ASSERT_TRUE(Provider(m_b)->DownloadFile(second));
    ASSERT_TRUE(Until([&] { return LastEvent(m_b, S_TEventTypes::DownloadComplete, second) >= 0; }));
    EXPECT_EQ(Own(m_b).folder.Read("export/Report.pdf"), refused);
    EXPECT_FALSE(m_relay.KeepsContent(second));

    // Past the bound on their number, a new resource is not kept either.
    m_relay.SetStoreBound(C_TLoopbackLogicalRelay::kStoreBytes, 2);
    Enter(m_a);
    const unsigned int picture = Resources(m_a)->CreateResourceFromDropedImage(Quarters(256, 128), false);
    ASSERT_NE(picture, 0u);
    ASSERT_TRUE(Until([&] { return m_relay.NotKept() == 2; }));
    EXPECT_FALSE(m_relay.KeepsLowResolution(picture));
    EXPECT_TRUE(
        lines.last().contains(QStringLiteral("in 2 of 2 resources): resource %1 (0 bytes) not kept").arg(picture)))
        << lines.last().toStdString();
}
