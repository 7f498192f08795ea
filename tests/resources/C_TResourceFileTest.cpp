// The resource file of a saved table ("res.vorl") and the images beside it.
#include "resources/RecordingTable.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The record of one image as a save writes it: u16 byte count, item bytes.
QByteArray Record(unsigned int id, const QString& path, unsigned long long owner = 0)
{
    // The throwaway image exists just to produce its synch item. The item starts out under
    // kPlaceholderOwner and is released before it is serialized, so the bytes carry no owner, as
    // the records that the save test below reads back.
    C_TResourceImage image(nullptr, I_TResource::TLocal);
    image.SetID(id);
    image.SetPath(path);
    image.SetOwner(owner);
    std::unique_ptr<C_TSynchResource> item(image.ToSynchItem(C_TSynchResource::kPlaceholderOwner));
    item->Release();
    const QByteArray bytes = item->Serialize();
    uchar count[2];
    // The length goes through a 16-bit cast, so a record of 65536 bytes or more would wrap to a
    // wrong count. The short paths used here stay far below that.
    qToLittleEndian<quint16>(static_cast<quint16>(bytes.size()), count);
    // The explicit length 2 is needed because the high byte of a small count is zero: 60 bytes
    // give 3C 00, and a construction that looked for a terminator would drop the second byte.
    return QByteArray(reinterpret_cast<const char*>(count), 2) + bytes;
}

// Gives each test one initialised table, a source folder for the original pictures and a save
// folder for what Save writes and Load reads. Tests that reload build a second RecordingTable,
// which has to be gone before TearDown compares the resource balance.
class ResourceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is static and outlives the test, so its value is kept here and put back in
        // TearDown.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        // Taken before the table exists, so that the baseline holds none of this test's own
        // resources.
        m_resources = Balance("C_TResource");
        m_servers = RecordingServers::Install();
        m_table = std::make_unique<RecordingTable>();
        // A failed ASSERT here makes the test framework skip the test body but still run TearDown,
        // which therefore has to cope with a table that did not initialise.
        ASSERT_TRUE(m_table->Init());
    }
    void TearDown() override
    {
        // The table goes first because the resources it holds would otherwise still be counted in
        // the balance below. The comparison is with the baseline from SetUp and not with zero, so
        // resources alive before the test do not matter.
        m_table.reset();
        I_TServersManager::Destroy();
        EXPECT_EQ(Balance("C_TResource"), m_resources);
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // A shared local image of this participant from a new file of the source folder.
    unsigned int SharedImage(const QString& name, QImage::Format format = QImage::Format_RGB32)
    {
        // The picture's file format follows from the extension in the name, as QImage::save picks
        // it from there. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value. Callers check the returned id, where 0 means that no resource was created.
        QImage pixels(20, 10, format);
        pixels.fill(Qt::darkCyan);
        EXPECT_TRUE(pixels.save(m_source.File(name)));
        return m_table->CreateResource(I_TResource::TBitmap, I_TResource::TLocal, m_source.File(name), QString(), false,
                                       false, 1, 0);
    }
    QByteArray SavedFile() const { return m_save.Read(QStringLiteral("res.vorl")); }
    bool WriteFile(const QByteArray& bytes) const { return m_save.Write(QStringLiteral("res.vorl"), bytes); }
    C_TResourceImage* LoadedImage(RecordingTable& table, unsigned int id)
    {
        // The id is put into m_low before the lookup, so that whatever GetResource sets off
        // already finds it there. The cast gives null for a resource that is not an image, hence
        // the null checks at the callers.
        table.Images()->m_low.insert(id);
        return dynamic_cast<C_TResourceImage*>(table.GetResource(id));
    }

    // Declared ahead of the table, so the hooks are built before it and outlive it.
    TableHooks m_hooks;
    TempFolder m_source;
    TempFolder m_save;
    RecordingServers* m_servers = nullptr;
    std::unique_ptr<RecordingTable> m_table;
    bool m_savedOpenGL = false;
    int m_resources = 0;
};

} // namespace

// Init alone leaves 30 resources in a table, as the reload test below counts, yet none of them
// gets a record. The progress total is then 0 and a single step is reported.
TEST_F(ResourceFileTest, ATableWithoutSharedImagesWritesTheVersionLineOnly)
{
    ASSERT_TRUE(m_table->Save(m_save.Path()));
    EXPECT_EQ(SavedFile(), QByteArray("5.2\n"));
    EXPECT_EQ(m_hooks.progress, QStringList({"0#|:|~0"}));
    EXPECT_EQ(m_hooks.savedFiles, QStringList({m_save.File("res.vorl")}));
}

TEST_F(ResourceFileTest, SavedImagesComeBackSharedByThisParticipant)
{
    const unsigned int first = SharedImage(QStringLiteral("a.png"));
    const unsigned int second = SharedImage(QStringLiteral("b.jpg"));
    const unsigned int third = SharedImage(QStringLiteral("c.png"), QImage::Format_ARGB32);
    ASSERT_TRUE(first && second && third);
    // A package image takes no part in the save: it adds no record, no file and nothing to the
    // progress total.
    m_table->CreateResource(I_TResource::TBitmap, I_TResource::TPackage, QStringLiteral("skin.png"),
                            QStringLiteral("skin"), false, false, 1, 0);

    m_table->SaveProgressCount();
    ASSERT_TRUE(m_table->Save(m_save.Path()));
    // The first entry, with -1, comes from SaveProgressCount; a Save without that call starts at
    // 0. Each shared image weighs 20, so three make a total of 60 and the steps run 0, 20, 40, 60.
    EXPECT_EQ(m_hooks.progress, QStringList({"-1#|:|~60", "0#|:|~60", "20#|:|~60", "40#|:|~60", "60#|:|~60"}));
    EXPECT_TRUE(QFile::exists(m_save.File(QString::number(first) + ".png")));
    EXPECT_TRUE(QFile::exists(m_save.File(QString::number(second) + ".jpg")));
    auto* kept = dynamic_cast<C_TResourceImage*>(m_table->GetResource(first));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetRelativePath(), m_source.File("a.png")) << "the live image keeps its own file";

    // Records: u16 count, then item bytes with version 3 and the id; the
    // path is the file's name in the save folder, the owner released.
    const QByteArray file = SavedFile();
    ASSERT_TRUE(file.startsWith("5.2\n"));
    // Skips the four bytes of the version line. Each turn then moves on by 2 plus the count, and a
    // lone byte left at the end would stop the loop and fail the comparison of position with the
    // file size.
    int position = 4;
    QList<unsigned int> ids;
    while (position + 2 <= file.size()) {
        const int count = qFromLittleEndian<quint16>(file.constData() + position);
        const QByteArray bytes = file.mid(position + 2, count);
        // QByteArray::mid returns fewer bytes when the count runs past the end, so the comparison
        // catches a record that is cut short.
        ASSERT_EQ(bytes.size(), count);
        EXPECT_EQ(bytes.at(0), 3);
        // The version takes byte 0 and the id bytes 1 to 4, low byte first, so a readable record
        // needs at least five bytes.
        ids.append(qFromLittleEndian<quint32>(bytes.constData() + 1));
        // Built with the location TPackage on purpose: the TLocal expected below can then only
        // come from the record.
        C_TSynchResource item(I_TResource::TBitmap, I_TResource::TPackage, 0);
        ASSERT_TRUE(item.Deserialize(C_TByteArray(bytes)));
        EXPECT_EQ(item.GetResType(), I_TResource::TBitmap);
        EXPECT_EQ(item.GetResLocation(), I_TResource::TLocal);
        EXPECT_EQ(item.GetParentID(), 0u);
        EXPECT_EQ(item.GetOwner(), 0u);
        QString path;
        item.GetProperty(1).GetData(0U, path);
        // The dot belongs to the prefix, otherwise id 12 would also accept a file called 123.png.
        EXPECT_TRUE(path.startsWith(QString::number(ids.last()) + ".")) << path.toStdString();
        position += 2 + count;
    }
    EXPECT_EQ(position, file.size());
    EXPECT_EQ(ids, QList<unsigned int>({first, second, third}));

    RecordingTable reopened;
    ASSERT_TRUE(reopened.Init());
    ASSERT_TRUE(reopened.Load(m_save.Path()));
    EXPECT_EQ(m_hooks.pumps, 2);
    for (unsigned int id : ids) {
        C_TResourceImage* image = LoadedImage(reopened, id);
        ASSERT_NE(image, nullptr) << id;
        EXPECT_EQ(image->GetOwner(), RecordingServers::kUser) << id;
        EXPECT_TRUE(QFile::exists(image->GetPath())) << id;
        EXPECT_TRUE(image->NeedUpload()) << id << ": offered to the file server again";
        EXPECT_NE(reopened.GetItem(id), nullptr) << id;
    }
    EXPECT_EQ(reopened.m_calls->filter(QStringLiteral("image give")).size(), 3);

    // Capturing starts after the first load, so the three messages counted belong to the second
    // one, which meets each id already in the table.
    LogCapture log;
    ASSERT_TRUE(reopened.Load(m_save.Path()));
    EXPECT_EQ(log.Count("loading an already existing resources"), 3);
    EXPECT_EQ(reopened.GetNbResource(), 33u) << "30 of Init and three images, none twice";
}

TEST_F(ResourceFileTest, AnImageSavedAtLowResolutionLoadsFromItsLowResolutionFile)
{
    // Just the low resolution file exists, while the record names the plain one. Load has to try
    // the named file first, log that it is absent and then fall back to the name with _low_res
    // before the extension.
    QImage(10, 10, QImage::Format_RGB32).save(m_save.File("3355445_low_res.png"));
    ASSERT_TRUE(WriteFile(QByteArray("5.2\n") + Record(3355445, QStringLiteral("3355445.png"))));
    LogCapture log;
    ASSERT_TRUE(m_table->Load(m_save.Path()));
    EXPECT_TRUE(log.Contains(m_save.File("3355445.png") + " does not exist, try low res."));
    ASSERT_NE(LoadedImage(*m_table, 3355445), nullptr);
    EXPECT_TRUE(m_table->m_calls->contains("image give 3355445 low"));
}

TEST_F(ResourceFileTest, OlderSavesKeepStoredPathsThatNameReadableImages)
{
    const QString outside = m_source.File(QStringLiteral("kept.png"));
    QImage(10, 10, QImage::Format_RGB32).save(outside);
    m_source.Write(QStringLiteral("notes.png"), QByteArray("not an image"));
    // Under this version line an absolute path outside the save folder is accepted, whereas the
    // same kind of path under 5.2 is refused in the next test. The three records cover a readable
    // image, a text file with an image's extension and a file that does not exist; the content
    // decides, not the extension.
    ASSERT_TRUE(WriteFile(QByteArray("0.11\n") + Record(3355445, outside)
                          + Record(3355446, m_source.File(QStringLiteral("notes.png")))
                          + Record(3355447, m_source.File(QStringLiteral("gone.png")))));
    LogCapture log;
    ASSERT_TRUE(m_table->Load(m_save.Path()));
    ASSERT_NE(LoadedImage(*m_table, 3355445), nullptr);
    EXPECT_FALSE(m_table->ResourceExists(3355446));
    EXPECT_FALSE(m_table->ResourceExists(3355447));
    EXPECT_TRUE(log.Contains(m_source.File("gone.png") + " does not exist."));
    EXPECT_TRUE(log.Contains("is not an image"));
}

TEST_F(ResourceFileTest, HostileFilesAreSkippedWithoutReadingPastTheirEnd)
{
    QImage(10, 10, QImage::Format_RGB32).save(m_save.File("3355445.png"));
    const QString elsewhere = m_source.File(QStringLiteral("private.png"));
    QImage(10, 10, QImage::Format_RGB32).save(elsewhere);
    const QByteArray good = Record(3355445, QStringLiteral("3355445.png"));
    // Each row places a faulty part beside one good record. FF 00 announces 255 bytes where one
    // follows. 03 00 announces three bytes, which hold the version and two of the four id bytes;
    // the reader steps over them and still finds the good record. Without a version line nothing
    // is read, so the good record is lost too. The explicit array lengths keep the zero bytes
    // inside.
    const struct
    {
        const char* why;
        QByteArray file;
        const char* logged;
        bool loadsGood;
    } cases[] = {
        {"count past the end", QByteArray("5.2\n") + good + QByteArray("\xFF\x00\x03", 3), "runs past the end", true},
        {"record shorter than its id", QByteArray("5.2\n") + QByteArray("\x03\x00\x03\x01\x02", 5) + good,
         "shorter than its id", true},
        {"bad first line", QByteArray("garbage\n") + good, "has no version line", false},
        {"path outside the save folder", QByteArray("5.2\n") + Record(3355446, elsewhere) + good,
         "names a file outside the save folder", true},
        {"parent folder", QByteArray("5.2\n") + Record(3355446, QStringLiteral("../private.png")) + good,
         "names a file outside the save folder", true},
        {"not a shared id", QByteArray("5.2\n") + Record(7, QStringLiteral("3355445.png")) + good,
         "is not a shared resource", true},
    };
    for (const auto& entry : cases) {
        // A new table for each row, since a good record loaded by an earlier row would otherwise
        // be met as already existing and the count would not rise.
        RecordingTable table;
        ASSERT_TRUE(table.Init());
        const unsigned int count = table.GetNbResource();
        ASSERT_TRUE(WriteFile(entry.file)) << entry.why;
        LogCapture log;
        // Load reports success even for the bad first line; what went wrong shows in the log and
        // in the resource count.
        EXPECT_TRUE(table.Load(m_save.Path())) << entry.why;
        EXPECT_TRUE(log.Contains(QString::fromLatin1(entry.logged))) << entry.why << "\n" << log.Text().toStdString();
        EXPECT_EQ(table.GetNbResource(), count + (entry.loadsGood ? 1 : 0)) << entry.why;
        EXPECT_FALSE(table.ResourceExists(3355446)) << entry.why;
    }
}

TEST_F(ResourceFileTest, MissingFilesAndUnwritableFolders)
{
    LogCapture log;
    EXPECT_FALSE(m_table->Load(m_save.File(QStringLiteral("nowhere/"))));
    EXPECT_TRUE(log.Contains("C_TResourceManager::Load() > cannot open"));

    ASSERT_TRUE(WriteFile(QByteArray("5.2\n") + Record(3355445, QStringLiteral("3355445.png"))));
    // A record whose picture is found under neither name is skipped, and the load as a whole still
    // succeeds. Compare the call above, where the resource file itself cannot be opened and the
    // result is false.
    EXPECT_TRUE(m_table->Load(m_save.Path()));
    EXPECT_FALSE(m_table->ResourceExists(3355445));
    EXPECT_TRUE(log.Contains(m_save.File("3355445_low_res.png") + " does not exist."));

    SharedImage(QStringLiteral("a.png"));
    EXPECT_FALSE(m_table->Save(m_save.File(QStringLiteral("nowhere/"))));
    // The hook hears of a saved file only when the save succeeds, and this test has made no other
    // save.
    EXPECT_TRUE(m_hooks.savedFiles.isEmpty());
}

TEST_F(ResourceFileTest, AllSharedImagesFullOnlyWhenNoneHoldsItsLowResolutionAlone)
{
    EXPECT_TRUE(m_table->HasAllGlobalResFull()) << "no shared image at all";
    const unsigned int own = SharedImage(QStringLiteral("a.png"));
    // This participant's own image counts as full even though its id is in m_low: its picture
    // comes from its own file.
    m_table->Images()->m_low.insert(own);
    m_table->GetResource(own)->SetNeedUpdate(false);
    dynamic_cast<C_TResourceImage*>(m_table->GetResource(own))->GetImage();
    EXPECT_TRUE(m_table->HasAllGlobalResFull());

    const unsigned int remote = 5 * C_TSynchCommonManager::kUserGlobalBlock + 1;
    C_TResourceImage source(nullptr, I_TResource::TLocal);
    source.SetID(remote);
    source.SetOwner(0xB0B);
    std::unique_ptr<C_TSynchResource> item(source.ToSynchItem(0xB0B));
    item->Release();
    // Two different releases meet here: item->Release() above belongs to the synch item, while
    // item.release() gives up the pointer's ownership so that it is not deleted a second time at
    // the end of the test.
    ASSERT_TRUE(m_table->AddItem(item.release()));
    QImage small(5, 5, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray jpeg;
    {
        // The inner block ends the buffer before the encoded bytes are used.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "JPG");
    }
    m_table->Images()->m_low.insert(remote);
    auto* image = dynamic_cast<C_TResourceImage*>(m_table->GetResource(remote));
    ASSERT_NE(image, nullptr);
    image->LoadRessourceFromImgBuffer(jpeg, false);
    image->SetNeedUpdate(true);
    // Cleared so that the request expected below must come from HasAllGlobalResFull itself. That
    // call is more than a query: for an image held in low resolution alone it also asks for the
    // full one.
    m_table->m_calls->clear();
    EXPECT_FALSE(m_table->HasAllGlobalResFull());
    EXPECT_TRUE(m_table->m_calls->contains("image ask " + QString::number(remote) + " full"));
}
