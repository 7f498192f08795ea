// The resource table: ids, lookups, the room's resource items, creation,
// life and the clone.
#include "resources/C_TResourceAtlasManager.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceStream.h"
#include "resources/C_TTexture.h"
#include "resources/RecordingTable.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/Crc24.h"
#include "zek/C_ZEKUser.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QPixmap>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Offset between a name's CRC and its registered local id. Asking with GetNewLocalID(name, false)
// yields the bare CRC, while registering with true yields kLocalBase + CRC.
constexpr unsigned int kLocalBase = C_TSynchCommonManager::kLocalBase;

// Works out the expected id part on its own, as the CRC-24 of the UTF-8 bytes, so the tests can
// compare the table's ids with a value the table did not supply.
unsigned int Crc(const QString& name)
{
    return crc24(C_TByteArray(name.toUtf8()));
}

// The 16-bit checksum under which older saves know a name. GetMigratedLocalID takes this value and
// leads back to the CRC-24.
unsigned short Sum(const QString& name)
{
    // The bytes need a named variable: constData() points into them and must stay valid during the
    // qChecksum call.
    const QByteArray utf8 = name.toUtf8();
    return qChecksum(utf8.constData(), static_cast<uint>(utf8.size()));
}

// An item as another participant's client would send it.
C_TSynchResource* RoomItem(unsigned int id, I_TResource::eResourceType type, unsigned long long owner,
                           const QString& path = QString())
{
    // The resource is a throwaway source for ToSynchItem. The unique_ptr deletes it on return, so
    // it does not weigh on the resource balance checked in TearDown.
    std::unique_ptr<C_TResource> source;
    if (type == I_TResource::TBitmap) {
        auto* image = new C_TResourceImage(nullptr, I_TResource::TLocal);
        image->SetPath(path);
        image->SetOwner(owner);
        source.reset(image);
    } else if (type == I_TResource::TImageStream) {
        auto* stream = new C_TResourceImageStream(id);
        stream->SetOwner(owner);
        source.reset(stream);
    } else {
        // Every type other than TBitmap and TImageStream ends here, with the type passed through
        // to the file resource. For streams the path argument is ignored.
        auto* file = new C_TResourceLocalFile(nullptr, type, I_TResource::TLocal);
        file->SetPath(path);
        file->SetOwner(owner);
        source.reset(file);
    }
    // The id must be set before ToSynchItem runs, because the tests look the item up in the table
    // under this id.
    source->SetID(id);
    C_TSynchResource* item = source->ToSynchItem(owner);
    item->Release();
    // The caller takes charge of the item: the tests either pass it straight to AddItem or keep it
    // in a unique_ptr and release() it into AddItem later.
    return item;
}

// Gives each test a fresh RecordingTable with recording servers and an announcing client installed
// around it, and checks at the end that the test left no C_TResource or C_TTexture behind.
class ResourceTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // openGLOK is a static flag shared by the whole process, so its value is kept for TearDown
        // to restore. The tests run with it off.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        // The baselines are read before the servers, the client and the table exist, so whatever
        // those create and fail to give back shows up as a difference in TearDown.
        m_resources = Balance("C_TResource");
        m_textures = Balance("C_TTexture");
        m_servers = RecordingServers::Install();
        m_client = AnnouncingClient::Install();
        m_table = std::make_unique<RecordingTable>();
    }
    void TearDown() override
    {
        // The table goes first, while the client and the servers it talks to still exist. The
        // balances are compared only after all three are gone, as anything still held would count
        // as left over.
        m_table.reset();
        C_TClientSynchItem::Destroy();
        I_TServersManager::Destroy();
        EXPECT_EQ(Balance("C_TResource"), m_resources);
        EXPECT_EQ(Balance("C_TTexture"), m_textures);
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // A shared local image of this participant, built from a real file.
    unsigned int SharedImage(const QString& name = QStringLiteral("picture.png"))
    {
        QImage pixels(16, 12, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        pixels.save(m_folder.File(name));
        return m_table->CreateResource(I_TResource::TBitmap, I_TResource::TLocal, m_folder.File(name), QString(), false,
                                       false, 1, 0);
    }
    // The recorded provider calls in order, as text such as "image ask 77 full". Tests mostly
    // compare the whole list, so a wrong order or an extra call fails too. The reference is valid
    // only while m_table lives.
    const QStringList& Calls() const { return *m_table->m_calls; }

    // Lets a test steer the table's surroundings through status, avatars and webcams. Being
    // declared before m_table, it is destroyed after it.
    TableHooks m_hooks;
    TempFolder m_folder;
    // The fixture never deletes this pointer or m_client. Both end through the static Destroy
    // calls in TearDown.
    RecordingServers* m_servers = nullptr;
    AnnouncingClient* m_client = nullptr;
    std::unique_ptr<RecordingTable> m_table;
    bool m_savedOpenGL = false;
    int m_resources = 0;
    int m_textures = 0;
};

} // namespace

// ---- ids ----

TEST_F(ResourceTableTest, NamesGetTheirLocalIdOnceAndQueriesRecordNothing)
{
    const QString name = QStringLiteral("board_background");
    // With false the call only asks: the name is free, so the answer is the bare CRC, without
    // kLocalBase.
    EXPECT_EQ(m_table->GetNewLocalID(name, false), Crc(name));
    EXPECT_EQ(m_table->GetExistingLocalID(name), 0u) << "a question registers nothing";

    LogCapture log;
    // With true the name is registered and the id includes kLocalBase. From then on both forms
    // answer 0 for this name, so 0 means "not available", whether asking or registering.
    EXPECT_EQ(m_table->GetNewLocalID(name, true), kLocalBase + Crc(name));
    EXPECT_EQ(m_table->GetNewLocalID(name, true), 0u);
    EXPECT_TRUE(log.Contains("C_TResourceManager::GetNewLocalID(" + name + ") already exists"));
    EXPECT_EQ(m_table->GetNewLocalID(name, false), 0u);
    EXPECT_EQ(m_table->GetExistingLocalID(name), kLocalBase + Crc(name));
    EXPECT_EQ(m_table->GetResourceByName(name), nullptr) << "a registered name without a resource";
    EXPECT_EQ(m_table->GetNbResource(), 0u);
}

// Local ids come from a 24-bit checksum, so two names can claim the same id. The first one
// registered keeps it, and the second gets 0 from asking, registering and creating an image alike.
TEST_F(ResourceTableTest, ACrc24CollisionLeavesTheSecondNameWithoutAnId)
{
    // Maps each CRC to the name that produced it. With 2^24 possible values a repeat is expected
    // after roughly 5,000 scattered names, so the limit of 200,000 leaves ample room.
    QHash<unsigned int, QString> seen;
    QString first;
    QString second;
    // CRC-24 is linear: names that differ in a few neighbouring characters
    // never collide, so the candidates are scattered ones.
    for (int i = 0; first.isEmpty() && i < 200000; ++i) {
        const QString name = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Md5).toHex().left(10));
        const unsigned int crc = Crc(name);
        if (seen.contains(crc)) {
            first = seen.value(crc);
            second = name;
        }
        seen.insert(crc, name);
    }
    // Without a colliding pair the rest would run on empty names and show nothing, so the test
    // stops here.
    ASSERT_FALSE(first.isEmpty());

    ASSERT_EQ(m_table->GetNewLocalID(first, true), kLocalBase + Crc(first));
    LogCapture log;
    EXPECT_EQ(m_table->GetNewLocalID(second, false), 0u);
    EXPECT_EQ(m_table->GetNewLocalID(second, true), 0u);
    EXPECT_TRUE(
        log.Contains("C_TResourceManager::GetNewLocalID(" + second + ") CRC24 already exists for resource " + first));
    // The CRC of second is registered, but under first. The lookup has to compare the name as
    // well, or it would hand out the id of another resource.
    EXPECT_EQ(m_table->GetExistingLocalID(second), 0u);
    EXPECT_EQ(m_table->CreateLocalResourceFromImage(QImage(2, 2, QImage::Format_RGB32), second), 0u);
}

// A 16-bit checksum is ambiguous, so migration needs a rule for names that share one: the name
// registered first wins, and an unregistered checksum gives 0 and a log line.
TEST_F(ResourceTableTest, OlderSavesMigrateThroughTheFirstNameOfAChecksum)
{
    QHash<unsigned short, QString> seen;
    QString first;
    QString second;
    // 100,000 names over 65,536 possible checksums must repeat one.
    for (int i = 0; first.isEmpty() && i < 100000; ++i) {
        const QString name = QStringLiteral("image_%1").arg(i);
        const unsigned short sum = Sum(name);
        // The pair must differ in CRC-24. Otherwise second would be refused at registration and
        // the case of two registered names with one checksum would not arise.
        if (seen.contains(sum) && Crc(seen.value(sum)) != Crc(name)) {
            first = seen.value(sum);
            second = name;
        }
        seen.insert(sum, name);
    }
    ASSERT_FALSE(first.isEmpty());

    LogCapture log;
    EXPECT_EQ(m_table->GetMigratedLocalID(Sum(first)), 0u);
    // The log prints the checksum in hexadecimal, hence base 16 here.
    EXPECT_TRUE(
        log.Contains("C_TResourceManager::GetMigratedLocalID(" + QString::number(Sum(first), 16) + ") unknown CRC16"));
    EXPECT_NE(m_table->GetNewLocalID(first, true), 0u);
    EXPECT_NE(m_table->GetNewLocalID(second, true), 0u) << "equal checksums, different CRC-24: both register";
    // Both names are registered now, and the answer is the one of first. It is the bare CRC,
    // without the kLocalBase that GetNewLocalID adds when registering.
    EXPECT_EQ(m_table->GetMigratedLocalID(Sum(first)), Crc(first));
}

// ---- lookup ----

TEST_F(ResourceTableTest, LookupsAnswerPlaceholdersAndMoveTheCountersPastForeignIds)
{
    ASSERT_TRUE(m_table->Init());
    const unsigned int shared = SharedImage();
    ASSERT_NE(shared, 0u);
    // Init makes two placeholder images: id 1 stands in for an empty slot and id 2 for an image
    // still loading, which is marked as needing an update.
    I_TResource* empty = m_table->GetResource(1);
    I_TResource* loading = m_table->GetResource(2);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->NeedUpdate());
    const unsigned int count = m_table->GetNbResource();

    LogCapture log;
    // m_low holds the ids whose low resolution the recording provider claims to have. Taking the
    // id out makes GetResource answer the loading placeholder, and putting it back makes it answer
    // the image itself.
    m_table->Images()->m_low.remove(shared);
    EXPECT_EQ(m_table->GetResource(shared), loading) << "no low resolution yet";
    m_table->Images()->m_low.insert(shared);
    EXPECT_EQ(m_table->GetResource(shared)->GetID(), shared);
    // Unused low ids such as 5 and 1023 get the empty placeholder without a log line. An unknown
    // id such as 5000 gets null and an error, so callers have to check for null there.
    EXPECT_EQ(m_table->GetResource(5), empty);
    EXPECT_EQ(m_table->GetResource(1023), empty);
    EXPECT_FALSE(log.Contains("invalid resource ID"));

    EXPECT_EQ(m_table->GetResource(5000), nullptr);
    EXPECT_TRUE(log.Contains("C_TResourceManager::GetResource() > invalid resource ID=5000"));
    // An id 40 past this participant's first one. The lookup finds nothing, yet it moves the
    // counter, so the next id handed out is ahead + 1 and cannot repeat an id already seen in use.
    const unsigned int ahead = RecordingServers::FirstUserGlobalId() + 40;
    EXPECT_EQ(m_table->GetResource(ahead), nullptr);
    EXPECT_EQ(m_table->GetNewUserGLobalID(), ahead + 1) << "the counter moved past the id";
    EXPECT_EQ(m_table->GetResourceByName(QStringLiteral("nobody")), nullptr);
    EXPECT_FALSE(m_table->IsAGlobalLocalImage(ahead));
    // None of the failed lookups above may leave a resource behind.
    EXPECT_EQ(m_table->GetNbResource(), count);

    // The log is emptied so that the count below covers GetLocation alone. It is read before
    // GetType runs on the same id, which therefore cannot add to it.
    log.Clear();
    EXPECT_EQ(m_table->GetLocation(4242), 0);
    EXPECT_EQ(log.Count("invalid resource ID=4242"), 2);
    EXPECT_TRUE(log.Contains("SYSTEM > invalid resource ID=4242"));
    EXPECT_EQ(m_table->GetType(4242), 0);
}

// Checks which provider serves each content kind: files share the image provider, the two stream
// kinds have their own, and the remaining kinds have none.
TEST_F(ResourceTableTest, ProvidersByContentKind)
{
    EXPECT_EQ(m_table->GetResourceContentProvider(I_TResource::TBitmap), nullptr) << "none before Init";
    ASSERT_TRUE(m_table->Init());
    const struct
    {
        I_TResource::eResourceType type;
        I_TResource::eResourceType served;
    } cases[] = {{I_TResource::TBitmap, I_TResource::TBitmap},
                 {I_TResource::TFile, I_TResource::TBitmap},
                 {I_TResource::TImageStream, I_TResource::TImageStream},
                 {I_TResource::TVideoStream, I_TResource::TVideoStream}};
    for (const auto& entry : cases) {
        I_ResourceContentProvider* provider = m_table->GetResourceContentProvider(entry.type);
        ASSERT_NE(provider, nullptr) << entry.type;
        EXPECT_EQ(provider->GetResourceType(), entry.served) << entry.type;
    }
    for (auto type : {I_TResource::TAudioFile, I_TResource::TAudioStream, I_TResource::THTML, I_TResource::TText})
        EXPECT_EQ(m_table->GetResourceContentProvider(type), nullptr) << type;
    m_table->Start();
    // The list comparison also fixes the start order: image, then stream, then video.
    EXPECT_EQ(Calls(), QStringList({"image start", "stream start", "video start"}));
}

// ---- items of the room ----

TEST_F(ResourceTableTest, RoomImagesOfOthersAreAskedForAndNeverReadTheirPath)
{
    ASSERT_TRUE(m_table->Init());
    // The start of block number 5 of the per-user id blocks. The items of this test use small
    // offsets into it.
    const unsigned int base = 5 * C_TSynchCommonManager::kUserGlobalBlock;
    const QString secret = m_folder.File(QStringLiteral("secret.png"));
    // The file really exists. An empty path and a null image below therefore mean that the table
    // dropped the path, not that opening the file failed.
    QImage(4, 4, QImage::Format_RGB32).save(secret);
    const struct
    {
        unsigned int id;
        unsigned long long owner;
        const char* why;
    } cases[] = {{base + 1, 0xB0B, "another participant's image"},
                 {base + 2, RecordingServers::kUser, "names this participant, which never shared it"}};
    for (const auto& entry : cases) {
        m_table->m_calls->clear();
        ASSERT_TRUE(m_table->AddItem(RoomItem(entry.id, I_TResource::TBitmap, entry.owner, secret))) << entry.why;
        const QList<unsigned int> ids = m_table->GetResourceIDList();
        ASSERT_TRUE(ids.contains(entry.id)) << entry.why;
        // This comes after AddItem on purpose. While the item arrives the provider has no low
        // resolution, which leads to the "await" call. Afterwards GetResource must return the held
        // image instead of the loading placeholder.
        m_table->Images()->m_low.insert(entry.id);
        auto* held = dynamic_cast<C_TResourceImage*>(m_table->GetResource(entry.id));
        ASSERT_NE(held, nullptr) << entry.why;
        EXPECT_TRUE(held->NeedUpdate()) << entry.why;
        EXPECT_TRUE(held->GetPath().isEmpty()) << entry.why;
        EXPECT_EQ(held->GetImage(), nullptr) << entry.why << ": no local file is read";
        // Put on the table now: its owner pushes the low resolution with it.
        EXPECT_EQ(Calls(), QStringList({"image await low " + QString::number(entry.id)})) << entry.why;
    }
    // Receiving images of the room sends no texture to the servers.
    EXPECT_TRUE(m_servers->textures.isEmpty());
}

// Whoever comes in reads the table as it stands: nobody pushes the low
// resolutions of its images to a newcomer, who asks for each at once. An
// image put on the table afterwards waits for its owner's push again.
TEST_F(ResourceTableTest, TheImagesOfTheTableAsItStandsAreAskedForAtOnce)
{
    const unsigned int base = 5 * C_TSynchCommonManager::kUserGlobalBlock;
    C_TByteArray standing;
    {
        // A second table plays the room. It is gone before m_table starts, so only the serialized
        // bytes pass from one to the other.
        RecordingTable room;
        ASSERT_TRUE(room.Init());
        ASSERT_TRUE(room.AddItem(RoomItem(base + 1, I_TResource::TBitmap, 0xB0B)));
        ASSERT_TRUE(room.AddItem(RoomItem(base + 2, I_TResource::TBitmap, 0xC1E0)));
        standing = room.Serialize();
    }
    ASSERT_TRUE(m_table->Init());
    // Drops what was recorded so far, so that the list below shows the effect of Deserialize
    // alone.
    m_table->m_calls->clear();
    ASSERT_TRUE(m_table->Deserialize(standing));
    EXPECT_EQ(Calls(), QStringList({"image ask " + QString::number(base + 1) + " low",
                                    "image ask " + QString::number(base + 2) + " low"}));

    m_table->m_calls->clear();
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 3, I_TResource::TBitmap, 0xB0B)));
    // The same kind of item now leads to "await" instead of "ask": asking at once is limited to
    // the items read by Deserialize and must not stay switched on afterwards.
    EXPECT_EQ(Calls(), QStringList({"image await low " + QString::number(base + 3)}));
}

// When the provider already has an image, the table loads it rather than asking or waiting for it,
// and takes the best resolution available.
TEST_F(ResourceTableTest, RoomImagesAlreadyHeldLoadFromTheProvider)
{
    ASSERT_TRUE(m_table->Init());
    const unsigned int base = 5 * C_TSynchCommonManager::kUserGlobalBlock;
    // Both sets must be filled before AddItem, because the choice is made when the item arrives.
    // base + 1 has only a low copy and loads low. base + 2 has both and loads full, with no extra
    // low load.
    m_table->Images()->m_low << base + 1 << base + 2;
    m_table->Images()->m_full << base + 2;
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 1, I_TResource::TBitmap, 0xB0B)));
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 2, I_TResource::TBitmap, 0xB0B)));
    EXPECT_EQ(Calls(), QStringList({"image load low " + QString::number(base + 1),
                                    "image load full " + QString::number(base + 2)}));

    m_table->m_calls->clear();
    LogCapture log;
    // The qualified name calls the GetItem of C_TSynchCommonManager itself instead of a version in
    // a derived class. Announcing the item a second time must succeed without reloading the image.
    EXPECT_TRUE(m_table->OnNewItem(m_table->C_TSynchCommonManager::GetItem(base + 1)));
    EXPECT_TRUE(Calls().isEmpty()) << "a known id changes nothing";
    EXPECT_FALSE(log.Contains("OnNewItem"));
}

// The table remembers which files it shared under an id, and that record outlives the resources.
// When the room returns the item, the image is rebuilt from the record, whatever path the item
// carries.
TEST_F(ResourceTableTest, OwnSharedImagesComeBackFromTheFilesRecordedWhenShared)
{
    ASSERT_TRUE(m_table->Init());
    const QString page = m_folder.File(QStringLiteral("page1"));
    // The page is a base path without extension. The table derives the files from it: page1_s.jpg
    // for the low resolution and page1_b.jpg for the full one.
    const unsigned int id = m_table->CreateResourceFromDropedPage(page, I_TResourceManager::FORMAT_JPG, false);
    ASSERT_NE(id, 0u);
    const unsigned int failing = m_table->CreateResourceFromDropedPage(m_folder.File(QStringLiteral("page2")),
                                                                       I_TResourceManager::FORMAT_PNG, false);
    // The room hands the items back after the table lost its resources; the
    // item now names another file, which is never read.
    std::unique_ptr<C_TSynchResource> back(
        RoomItem(id, I_TResource::TBitmap, RecordingServers::kUser, QStringLiteral("/etc/passwd")));
    // Both items are prepared before the table is emptied, and the unique_ptrs hold them until
    // release() hands each one to AddItem.
    std::unique_ptr<C_TSynchResource> back2(RoomItem(failing, I_TResource::TBitmap, RecordingServers::kUser));
    m_table->DeleteAllItems();
    m_table->m_calls->clear();
    // Without this the provider could still claim the low resolution, and the table would load
    // that copy instead of going back to the files.
    m_table->Images()->m_low.clear();

    ASSERT_TRUE(m_table->AddItem(back.release()));
    EXPECT_EQ(Calls(), QStringList({"image files " + QString::number(id) + " " + page + "_s.jpg|" + page + "_b.jpg"}));
    // The rebuilt low resolution is passed on to the servers once, as a SERVER_FILE texture with
    // full set to false.
    ASSERT_EQ(m_servers->textures.size(), 1);
    EXPECT_EQ(m_servers->textures[0].kind, SERVER_FILE);
    EXPECT_EQ(m_servers->textures[0].id, id);
    EXPECT_FALSE(m_servers->textures[0].full);
    EXPECT_EQ(m_servers->textures[0].bytes, 0);

    m_table->m_calls->clear();
    // Makes the provider fail to build from files. The table then falls back to asking the room
    // for the low resolution. Only the last call is compared, since the failed attempt may be
    // recorded before it.
    m_table->Images()->m_generate = false;
    ASSERT_TRUE(m_table->AddItem(back2.release()));
    EXPECT_EQ(Calls().last(), "image ask " + QString::number(failing) + " low");
    EXPECT_EQ(m_servers->textures.size(), 1) << "a failed build sends nothing";
}

// Covers what the table does for streams and files of the room, what removing one frees, and that
// a removal also clears the memory of full resolution requests.
TEST_F(ResourceTableTest, RoomStreamsAndFiles)
{
    ASSERT_TRUE(m_table->Init());
    const unsigned int base = 5 * C_TSynchCommonManager::kUserGlobalBlock;
    // Four items lead to two calls. base + 1 is asked for, base + 2 belongs to this participant,
    // base + 3 is already held, and base + 4 is a file, which goes to the image provider as a
    // history entry.
    m_table->Streams()->m_held.insert(base + 3);
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 1, I_TResource::TImageStream, 0xB0B)));
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 2, I_TResource::TImageStream, RecordingServers::kUser)));
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 3, I_TResource::TImageStream, 0xB0B)));
    ASSERT_TRUE(m_table->AddItem(RoomItem(base + 4, I_TResource::TFile, 0xB0B, QStringLiteral("notes.txt"))));
    EXPECT_EQ(Calls(),
              QStringList({"stream ask " + QString::number(base + 1), "image history " + QString::number(base + 4)}));

    m_table->m_calls->clear();
    m_table->AskFullResTexture(base + 1);
    // The second request for the same id is swallowed, so the list below holds a single "ask ...
    // full".
    m_table->AskFullResTexture(base + 1);
    // The removal frees the id at all three providers, image, stream and video in that order,
    // although the resource is an image stream.
    ASSERT_TRUE(m_table->RemoveItem(base + 1));
    EXPECT_FALSE(m_table->ResourceExists(base + 1));
    const QString id = QString::number(base + 1);
    EXPECT_EQ(Calls(),
              QStringList({"image ask " + id + " full", "image free " + id, "stream free " + id, "video free " + id}));
    m_table->m_calls->clear();
    m_table->AskFullResTexture(base + 1);
    EXPECT_EQ(Calls(), QStringList({"image ask " + id + " full"})) << "the removal forgot the request";
}

// ---- creation ----

TEST_F(ResourceTableTest, CreationRefusalsLeaveTheTableUnchanged)
{
    ASSERT_TRUE(m_table->Init());
    // The one creation that succeeds. The count is taken after it, so each refusal that follows
    // has to leave exactly this state.
    const unsigned int image =
        m_table->CreateResource(I_TResource::TBitmap, I_TResource::TPackage, QStringLiteral("a.png"),
                                QStringLiteral("tile"), false, false, 1, 0);
    ASSERT_EQ(image, kLocalBase + Crc(QStringLiteral("tile")));
    const unsigned int count = m_table->GetNbResource();

    LogCapture log;
    EXPECT_EQ(m_table->CreateResource(I_TResource::THTML, I_TResource::TLocal, QStringLiteral("x.html"), QString(),
                                      false, false, 0, 0),
              0u);
    // The name "tile" is taken, so the creation fails and the first resource stays in place, as
    // the lookup by name near the end confirms.
    EXPECT_EQ(m_table->CreateResource(I_TResource::TBitmap, I_TResource::TPackage, QStringLiteral("b.png"),
                                      QStringLiteral("tile"), false, false, 1, 0),
              0u);
    // The source lies in a package (TPackage), and colouring is limited to local resources.
    EXPECT_EQ(m_table->CreateColoredResource(m_table->GetResource(image), QString(), Qt::red, false), 0u);
    EXPECT_TRUE(log.Contains("C_TResourceManager::CreateColoredResource() > only local resource can be colored"));
    // "verdana_8" is a font made by Init. A portion can be cut from an image, not from a font.
    EXPECT_EQ(m_table->CreateSubResource(m_table->GetResourceByName(QStringLiteral("verdana_8")), 0, 0, 2, 2, QString(),
                                         -1, -1, -1, -1),
              0u);
    EXPECT_TRUE(log.Contains("invalid ressource type to create sub ressource"));
    EXPECT_EQ(m_table->CreateQrCodeResource(QStringLiteral("https://example.org"), 128), 0u);
    EXPECT_EQ(m_table->GetNbResource(), count);
    EXPECT_EQ(m_table->GetResourceByName(QStringLiteral("tile"))->GetID(), image);
    EXPECT_TRUE(m_client->added.isEmpty());
}

// A portion of a portion does not chain to its parent. It refers to the root image directly, with
// the offsets already added up, so drawing needs no walk up the parents.
TEST_F(ResourceTableTest, SubImagesOfPortionsAddUpOnTheirRoot)
{
    ASSERT_NE(m_table->CreateLocalResourceFromImage(QImage(300, 200, QImage::Format_ARGB32), QStringLiteral("sheet")),
              0u);
    I_TResource* sheet = m_table->GetResourceByName(QStringLiteral("sheet"));
    const unsigned int portion =
        m_table->CreateSubResource(sheet, 100, 50, 80, 60, QStringLiteral("portion"), -1, -1, -1, -1);
    ASSERT_NE(portion, 0u);
    const unsigned int inner =
        m_table->CreateSubResource(m_table->GetResource(portion), 10, 10, 20, 20, QStringLiteral("inner"), 2, 3, 4, 5);
    auto* image = dynamic_cast<C_TResourceImage*>(m_table->GetResource(inner));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetRoot(), sheet);
    // The outer portion starts at (100, 50) and the inner one at (10, 10) inside it: 100 + 10 =
    // 110 and 50 + 10 = 60. The size stays the 20 x 20 asked for.
    EXPECT_EQ(QRect(image->x(), image->y(), image->width(), image->height()), QRect(110, 60, 20, 20));
    // The last four arguments are stored as given and are not shifted by the portion's offset.
    EXPECT_EQ(QRect(image->x9(), image->y9(), image->width9(), image->height9()), QRect(2, 3, 4, 5));
}

// Follows dropped pages, images and files from creation to deletion: the provider calls they
// cause, when the client announces them, and what a refusal leaves behind.
TEST_F(ResourceTableTest, DroppedContentIsSharedWithTheRoomAndAnnouncedOnlyInATable)
{
    ASSERT_TRUE(m_table->Init());
    const struct
    {
        I_TResourceManager::e_TFormat format;
        // The low resolution file is a JPG in both cases. Only the full one follows the format.
        const char* full;
    } pages[] = {{I_TResourceManager::FORMAT_PNG, "_b.png"}, {I_TResourceManager::FORMAT_JPG, "_b.jpg"}};
    for (const auto& page : pages) {
        m_table->m_calls->clear();
        const QString base = m_folder.File(QStringLiteral("doc"));
        const unsigned int id = m_table->CreateResourceFromDropedPage(base, page.format, true);
        auto* image = dynamic_cast<C_TResourceImage*>(m_table->GetResource(id));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetRelativePath(), base + page.full);
        EXPECT_EQ(image->GetOwner(), RecordingServers::kUser);
        EXPECT_TRUE(image->NeedUpload());
        EXPECT_EQ(Calls(), QStringList({"image files " + QString::number(id) + " " + base + "_s.jpg|" + base + page.full
                                            + "|full",
                                        "image give " + QString::number(id) + " low"}));
        EXPECT_NE(m_table->GetItem(id), nullptr);
    }
    EXPECT_TRUE(m_client->added.isEmpty()) << "outside a running table nothing is announced";

    // From here on the table counts as running, so creations and deletions must reach m_client.
    m_hooks.status = 8;
    m_table->m_calls->clear();
    const unsigned int dropped = m_table->CreateResourceFromDropedImage(QImage(8, 8, QImage::Format_RGB32), true);
    // A dropped image has no files, so its pixels go to the provider first, and both resolutions
    // are then given out, low before full. The pages above gave out only the low one.
    EXPECT_EQ(Calls(), QStringList({"image pixels " + QString::number(dropped) + " full",
                                    "image give " + QString::number(dropped) + " low",
                                    "image give " + QString::number(dropped) + " full"}));
    EXPECT_EQ(m_client->added, QList<unsigned int>({dropped}));

    m_table->DeleteResource(dropped);
    EXPECT_EQ(m_client->removed, QList<unsigned int>({dropped}));
    EXPECT_EQ(m_table->GetItem(dropped), nullptr);
    LogCapture log;
    // The id is already gone. The second deletion logs an error and must not announce the removal
    // again.
    m_table->DeleteResource(dropped);
    EXPECT_TRUE(log.Contains("C_TResourceManager::DeleteResource() > invalid resource ID=" + QString::number(dropped)));
    EXPECT_EQ(m_client->removed.size(), 1);

    // The provider now refuses files. The creation must answer 0 and take back the resource it may
    // have begun, which the unchanged count shows.
    m_table->Images()->m_acceptFiles = false;
    const unsigned int count = m_table->GetNbResource();
    EXPECT_EQ(m_table->CreateResourceFromDropedFile(m_folder.File(QStringLiteral("a.txt"))), 0u);
    EXPECT_EQ(m_table->GetNbResource(), count) << "a refused file leaves nothing behind";
    m_table->Images()->m_acceptFiles = true;
    // The test never writes a.txt. Whether the file is accepted depends here on the provider's
    // switch alone.
    const unsigned int file = m_table->CreateResourceFromDropedFile(m_folder.File(QStringLiteral("a.txt")));
    EXPECT_TRUE(m_table->IsAGlobalLocalFile(file));
    EXPECT_EQ(m_client->added.last(), file);
}

// One request per id is enough. The call made before Init must not be remembered as done, or the
// first request after Init would be swallowed and the list would be empty.
TEST_F(ResourceTableTest, FullResolutionIsAskedOnce)
{
    m_table->AskFullResTexture(77); // no provider: nothing to ask
    ASSERT_TRUE(m_table->Init());
    m_table->AskFullResTexture(77);
    m_table->AskFullResTexture(77);
    EXPECT_EQ(Calls(), QStringList({"image ask 77 full"}));
}

// ---- life ----

TEST_F(ResourceTableTest, InitMakesTheNamedFontsAndTheirIdsSurviveShut)
{
    // A sample of the fonts Init makes. The name does not tell family or size: "verdana_10" is
    // Arial Narrow at 9, and "Handwriting_5" is Liberation Mono at 125.
    const struct
    {
        const char* name;
        const char* family;
        int size;
    } fonts[] = {{"Serif_6", "Tahoma", 6},
                 {"Serif_12", "Tahoma", 12},
                 {"roboto", "roboto", 12},
                 {"verdana_tiny", "Arial Narrow", 6},
                 {"verdana_10", "Arial Narrow", 9},
                 {"verdana_11", "Arial Narrow", 10},
                 {"verdana_13", "Arial Narrow", 12},
                 {"verdana_18", "Arial Narrow", 17},
                 {"verdana_titan", "Arial Narrow", 110},
                 {"verdana_keyboard", "Terminal", 17},
                 {"Handwriting", "Liberation Mono", 15},
                 {"Handwriting_5", "Liberation Mono", 125}};
    ASSERT_TRUE(m_table->Init());
    EXPECT_EQ(m_table->GetNbResource(), 30u) << "28 fonts and the two placeholder images";
    QMap<QString, unsigned int> ids;
    for (const auto& font : fonts) {
        auto* resource = dynamic_cast<C_TResourceFont*>(m_table->GetResourceByName(QString::fromLatin1(font.name)));
        ASSERT_NE(resource, nullptr) << font.name;
        EXPECT_EQ(resource->GetFontName(), QString::fromLatin1(font.family)) << font.name;
        EXPECT_EQ(resource->GetSize(), font.size) << font.name;
        EXPECT_EQ(resource->GetID(), kLocalBase + Crc(QString::fromLatin1(font.name))) << font.name;
        ids.insert(QString::fromLatin1(font.name), resource->GetID());
    }
    auto* empty = dynamic_cast<C_TResourceImage*>(m_table->GetResource(1));
    ASSERT_NE(empty, nullptr);
    // "#empty#" is a marker, not a file on disk, yet the placeholder has an image to draw.
    EXPECT_EQ(empty->GetRelativePath(), QStringLiteral("#empty#"));
    EXPECT_TRUE(empty->hasMipmap());
    EXPECT_NE(empty->GetImage(), nullptr);

    // Shut drops resources, registered names and providers together. The table can be started
    // again afterwards.
    EXPECT_TRUE(m_table->Shut());
    EXPECT_EQ(m_table->GetNbResource(), 0u);
    EXPECT_EQ(m_table->GetExistingLocalID(QStringLiteral("verdana_medium")), 0u);
    EXPECT_EQ(m_table->GetResourceContentProvider(I_TResource::TBitmap), nullptr);
    ASSERT_TRUE(m_table->Init());
    // The ids come from the names and not from a counter, so a restarted table gives each font the
    // same id as before.
    for (auto it = ids.constBegin(); it != ids.constEnd(); ++it)
        EXPECT_EQ(m_table->GetExistingLocalID(it.key()), it.value()) << it.key().toStdString();
}

// The home package starts the table, then each table's package starts it
// again without a shut in between: nothing is made twice, nothing logged.
TEST_F(ResourceTableTest, ASecondInitKeepsWhatTheFirstMadeWithoutErrors)
{
    ASSERT_TRUE(m_table->Init());
    const unsigned int font = m_table->GetExistingLocalID(QStringLiteral("verdana_8"));
    const I_TResource* empty = m_table->GetResource(1);
    // The capture starts after the first Init, so it sees what the second one logs.
    LogCapture log;
    ASSERT_TRUE(m_table->Init());
    EXPECT_FALSE(log.Contains(QStringLiteral("<ERROR>"))) << log.Text().toStdString();
    EXPECT_FALSE(log.Contains(QStringLiteral("already exists"))) << log.Text().toStdString();
    EXPECT_EQ(m_table->GetNbResource(), 30u);
    EXPECT_EQ(m_table->GetExistingLocalID(QStringLiteral("verdana_8")), font);
    // Compares the pointer, not just the id: the second Init must keep the object itself, so that
    // pointers taken earlier stay valid.
    EXPECT_EQ(m_table->GetResource(1), empty);
}

// A participant's avatar and webcam still have ids tied to the slot. They are made only when a
// file is known, and replaced only when that file becomes another one.
TEST_F(ResourceTableTest, ParticipantPicturesAreRebuiltOnlyWhenTheirFileChanges)
{
    ASSERT_TRUE(m_table->Init());
    const unsigned int count = m_table->GetNbResource();
    C_ZEKUser nobody;
    nobody.SetUserId(0xB0B);
    nobody.SetSlot(4);
    m_table->CreateResourceForUser(4, 0xB0B);
    // The cast selects the overload that takes a user. A null user must create nothing.
    m_table->CreateResourceForUser(static_cast<C_ZEKUser*>(nullptr));
    EXPECT_EQ(m_table->GetNbResource(), count) << "no avatar, no webcam still";

    m_hooks.avatars.insert(0xB0B, QStringLiteral("avatar_b0b.png"));
    m_hooks.webcams.insert(0xB0B, QStringLiteral("still_b0b.jpg"));
    m_table->CreateResourceForUser(4, 0xB0B);
    // For slot 4 the avatar has id 14 and the webcam still id 204. Low ids without a resource
    // answer the empty placeholder, so the checks below compare with GetResource(1) rather than
    // with null.
    I_TResource* avatar = m_table->GetResource(14);
    I_TResource* still = m_table->GetResource(204);
    ASSERT_NE(avatar, m_table->GetResource(1));
    ASSERT_NE(still, m_table->GetResource(1));
    EXPECT_TRUE(avatar->NeedUpdate());
    m_table->CreateResourceForUser(4, 0xB0B);
    EXPECT_EQ(m_table->GetResource(14), avatar) << "same file: the same object";

    m_hooks.avatars.insert(0xB0B, QStringLiteral("avatar_b0b_2.png"));
    m_table->CreateResourceForUser(4, 0xB0B);
    // Looked up again instead of using avatar, whose object the new file has replaced. The webcam
    // file did not change, so the object under 204 must be the same.
    auto* renewed = dynamic_cast<C_TResourceImage*>(m_table->GetResource(14));
    ASSERT_NE(renewed, nullptr);
    EXPECT_TRUE(renewed->GetRelativePath().endsWith(QStringLiteral("avatar_b0b_2.png")));
    EXPECT_EQ(m_table->GetResource(204), still);
}

// A clone has its own resource objects but shares their textures. It has no providers and no
// names, and stays silent towards the room. The last part follows a shared texture until it is
// deleted.
TEST_F(ResourceTableTest, CloneCopiesEveryResourceSharingTexturesWithoutProvidersOrNames)
{
    ASSERT_TRUE(m_table->Init());
    const unsigned int shared = SharedImage();
    m_table->Images()->m_low.insert(shared);
    auto* original = dynamic_cast<C_TResourceImage*>(m_table->GetResource(shared));
    ASSERT_NE(original, nullptr);
    C_TTexture* texture = original->GetImage();
    ASSERT_NE(texture, nullptr);
    // The count before cloning. The clone's copy of the image adds exactly one use to the same
    // texture.
    const int uses = texture->useCount();

    std::unique_ptr<I_TResourceManager> clone(m_table->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetResourceIDList(), m_table->GetResourceIDList());
    for (unsigned int id : m_table->GetResourceIDList()) {
        I_TResource* copy = clone->GetResource(id);
        ASSERT_NE(copy, nullptr) << id;
        EXPECT_NE(copy, m_table->GetResource(id)) << id;
        EXPECT_EQ(copy->GetType(), m_table->GetResource(id)->GetType()) << id;
    }
    auto* copy = dynamic_cast<C_TResourceImage*>(clone->GetResource(shared));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetImage(), texture);
    EXPECT_EQ(texture->useCount(), uses + 1);
    EXPECT_EQ(clone->GetResourceContentProvider(I_TResource::TBitmap), nullptr);
    EXPECT_EQ(clone->GetResourceByName(QStringLiteral("verdana_8")), nullptr);
    EXPECT_EQ(clone->GetExistingLocalID(QStringLiteral("verdana_8")), 0u);

    // With this status the live table would announce its changes, so the empty lists below show
    // that the clone itself holds back.
    m_hooks.status = 8;
    EXPECT_NE(clone->CreateGlobalRes(copy, nullptr, false), 0u) << "a clone still registers its own item";
    clone->DeleteResource(shared);
    EXPECT_TRUE(m_client->added.isEmpty());
    EXPECT_TRUE(m_client->removed.isEmpty()) << "a clone never talks to the room";

    // The clone's uses come back to the live table, which deletes the
    // texture on its own thread once the original is gone too.
    clone.reset();
    EXPECT_EQ(texture->useCount(), uses + 1) << "the give-back waits for the live table";
    // Update takes in the use the clone gave back, which brings the count down to what it was
    // before cloning.
    m_table->Update(true);
    EXPECT_EQ(texture->useCount(), uses);
    // Read before the last owner goes, so the difference after deletion and Update is exactly this
    // one texture.
    const int textures = Balance("C_TTexture");
    m_table->DeleteResource(shared);
    m_table->Update(true);
    EXPECT_EQ(Balance("C_TTexture"), textures - 1);
}

// ---- threads ----

// A producer feeds whatever stream it finds under the table's lock while the
// GUI thread creates and deletes streams: a stream is never used after its
// deletion (the sanitizer build checks).
TEST_F(ResourceTableTest, ProducersFeedStreamsWhileTheGuiThreadCreatesAndDeletesThem)
{
    ASSERT_TRUE(m_table->Init());
    // The id of the stream to feed, passed from the GUI thread to the producer. 0 means that none
    // exists yet.
    std::atomic<unsigned int> current{0};
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    std::thread producer([&] {
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        const QPixmap pixmap = QPixmap::fromImage(frame);
        while (!stop.load()) {
            const unsigned int id = current.load();
            if (id == 0)
                continue;
            // The id may already be out of date when the lock is taken, in which case the cast
            // gives null and nothing is fed. The lock has to cover both the lookup and
            // UpdateFromPixmap: released in between, the stream could be deleted while it is being
            // filled.
            m_table->Lock();
            if (auto* stream = dynamic_cast<C_TResourceStream*>(m_table->GetResource(id))) {
                stream->UpdateFromPixmap(pixmap);
                ++fed;
            }
            m_table->Unlock();
        }
    });
    for (int round = 0; round < 300; ++round) {
        const unsigned int id = m_table->CreateResource(I_TResource::TImageStream, I_TResource::TLocal, QString(),
                                                        QString(), false, false, 0, 0);
        ASSERT_NE(id, 0u);
        current = id;
        // Waits until the producer has fed at least one more frame, so that the two threads really
        // overlap. The limit of 100,000 yields keeps a slow producer from hanging the test.
        const int before = fed.load();
        for (int spin = 0; spin < 100000 && fed.load() == before; ++spin)
            std::this_thread::yield();
        if (auto* stream = dynamic_cast<C_TResourceStream*>(m_table->GetResource(id)))
            stream->GetImage();
        m_table->DeleteResource(id);
        // Runs each round so that whatever the deletion left for the live table is dealt with
        // while the producer is still active.
        m_table->Update(true);
    }
    stop = true;
    // The producer uses the local atomics by reference, so it must have ended before they go out
    // of scope.
    producer.join();
    // If nothing had been fed, the loop would have passed without testing any overlap.
    EXPECT_GT(fed.load(), 0);
}
