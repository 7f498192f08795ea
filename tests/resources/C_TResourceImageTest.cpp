#include "resources/C_TResourceImage.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/C_TSaveManager.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"
#include "resources/ResourceTable.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/InstanceCounters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Saves through an in-memory device, which must be open for writing before QImage::save() can use
// it. JPG is lossy, so the tests that ask for it compare sizes and flags, not colours.
QByteArray Encoded(int w, int h, const char* format, QColor colour = QColor(40, 90, 160))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The file format follows from the extension in the path. QImage::save() creates no folders and
// returns false on failure, so callers make subfolders first and assert the result.
bool WriteImage(const QString& path, int w, int h, QImage::Format format, QColor colour)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image.save(path);
}

// Keeps the reported paths in call order, so a test can compare the whole list and notice a
// missing, extra or misplaced entry.
class RecordingSaves : public C_TSaveManager
{
public:
    void AddFileHashToCurrentSave(const QString& path) override { m_files << path; }
    QStringList m_files;
};

// Joins folder and name without adding a separator, so m_folder has to end with a slash: "theme/"
// and "button.png" give "theme/button.png".
class FolderThemes : public C_TCustoResMgr
{
public:
    explicit FolderThemes(const QString& folder)
        : m_folder(folder)
    {
    }
    QString GetResPath(const QString& name) const override { return m_folder + name; }
    QString m_folder;
};

class ResourceImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        // The counts are kept as a starting point instead of being expected at zero, so objects
        // that were alive before the test don't matter.
        m_textures = Balance(QStringLiteral("C_TTexture"));
        m_masks = Balance(QStringLiteral("C_TBitMask"));
        m_resources = Balance(QStringLiteral("C_TResource"));
    }
    void TearDown() override
    {
        // The table goes first because the images it holds still use textures and masks; counting
        // before that would report them as leaks.
        m_table.reset();
        EXPECT_EQ(Balance(QStringLiteral("C_TTexture")), m_textures);
        EXPECT_EQ(Balance(QStringLiteral("C_TBitMask")), m_masks);
        EXPECT_EQ(Balance(QStringLiteral("C_TResource")), m_resources);
        // Restored after the table is destroyed, so resources go away under the same flag value
        // the test ended with. It also undoes the test that leaves the flag set to true.
        C_TMain::openGLOK = m_savedOpenGL;
    }
    // Instances alive now: constructions minus destructions. A class name that was never counted
    // gives 0 - 0 = 0.
    static int Balance(const QString& name) { return NewCounts().value(name) - DeleteCounts().value(name); }

    // Hands the image over to the table and returns a plain pointer to it. That pointer is good
    // until the table drops the id or is reset in TearDown(), and a test must not delete it.
    C_TResourceImage* Image(unsigned int id, I_TResource::eResourceLocation location, const QString& path)
    {
        auto* image = new C_TResourceImage(m_table.get(), location);
        image->SetID(id);
        image->SetPath(path);
        return m_table->Hold(image);
    }

    TempFolder m_folder;
    std::unique_ptr<ResourceTable> m_table = std::make_unique<ResourceTable>();
    bool m_savedOpenGL = false;
    int m_textures = 0;
    int m_masks = 0;
    int m_resources = 0;
};

} // namespace

TEST_F(ResourceImageTest, MissingFilesShowTheFallbackOnlyForTheEmptyImage)
{
    // A null texture is the normal answer for a file that isn't there, as id 20 shows below; this
    // image gets a 32x32 picture instead and doesn't count as failed.
    C_TResourceImage* empty = Image(1, I_TResource::TLocal, QStringLiteral("#empty#"));
    C_TTexture* texture = empty->GetImage();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->size(), QSize(32, 32));
    EXPECT_FALSE(empty->HasLoadFailed());
    EXPECT_EQ(empty->width(), 32);

    LogCapture log;
    C_TResourceImage* missing = Image(20, I_TResource::TLocal, m_folder.File(QStringLiteral("gone.png")));
    EXPECT_EQ(missing->GetImage(), nullptr);
    EXPECT_TRUE(missing->HasLoadFailed());
    EXPECT_TRUE(log.Contains("C_TResourceImage::LoadRessource() Loading img " + m_folder.File("gone.png") + " failed"));
    // Emptied so that only the second attempt could write here. Silence then shows that a failed
    // load is remembered and the file is not looked for again.
    log.Clear();
    missing->LoadRessource();
    EXPECT_TRUE(log.Lines().isEmpty()) << "never tried again";
}

TEST_F(ResourceImageTest, FileLoadBuildsMaskMipmapsAndRoundedCorners)
{
    ASSERT_TRUE(WriteImage(m_folder.File("tall.png"), 40, 200, QImage::Format_ARGB32, Qt::black));
    C_TResourceImage* image = Image(21, I_TResource::TLocal, m_folder.File("tall.png"));
    // Too large for a 40x200 picture on purpose: after the load the radius reads 20, half of the
    // shorter side.
    image->SetRadius(50);
    image->SetMipmap(true);
    C_TTexture* texture = image->GetImage();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(image->GetRadius(), 20);
    EXPECT_EQ(image->width(), 40);
    EXPECT_EQ(image->height(), 200);
    EXPECT_TRUE(texture->IsMipmapped());
    C_TBitMask* mask = image->GetAlpha();
    ASSERT_NE(mask, nullptr);
    // The source is filled with opaque black, so a clear bit at (0, 0) can only come from the
    // rounding. With radius 20 the corner's circle is centred near (20, 20), about 28 pixels away
    // from that point; (20, 100) lies in the middle of the picture.
    EXPECT_FALSE(mask->isOn(0, 0)) << "the rounded corner is transparent";
    EXPECT_TRUE(mask->isOn(20, 100));
    EXPECT_TRUE(image->IsUpdated());
    EXPECT_TRUE(image->IsUpdated()) << "a full-resolution image keeps reporting";
    // From here on reading the flag uses it up: the first IsUpdated() answers true, the next one
    // false.
    image->SetUpdatedOnce();
    EXPECT_TRUE(image->IsUpdated());
    EXPECT_FALSE(image->IsUpdated());

    // The mask has already been built and returned above, so this also covers switching it off
    // afterwards.
    image->SetNoHitMask(true);
    EXPECT_EQ(image->GetAlpha(), nullptr);
}

TEST_F(ResourceImageTest, ImagesOverTheSideLimitFailToLoad)
{
    // Only 2 pixels high: one side over the limit is enough for a refusal, however small the total
    // number of pixels.
    ASSERT_TRUE(WriteImage(m_folder.File("wide.png"), 4097, 2, QImage::Format_RGB32, Qt::white));
    LogCapture log;
    C_TResourceImage* image = Image(22, I_TResource::TLocal, m_folder.File("wide.png"));
    EXPECT_EQ(image->GetImage(), nullptr);
    EXPECT_TRUE(image->HasLoadFailed());
    EXPECT_TRUE(log.Contains("C_TResourceImage::LoadRessource() Too big size " + m_folder.File("wide.png")));
}

TEST_F(ResourceImageTest, ReceivedLowThenFullResolution)
{
    C_TResourceImage* image = Image(0x333360, I_TResource::TRemote, QStringLiteral("x.jpg"));
    image->LoadRessourceFromImgBuffer(Encoded(100, 50, "JPG"), false);
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_TRUE(image->IsLowResolution());
    EXPECT_FALSE(image->GetImage()->IsFullResolution());
    // A low-resolution image reports four times its pixel size, 100x50 becoming 400x200. That
    // equals the size of the full picture sent later, so the layout doesn't move when it arrives.
    EXPECT_EQ(image->width(), 400);
    EXPECT_EQ(image->height(), 200);
    EXPECT_TRUE(image->NeedUpdate());
    EXPECT_TRUE(image->IsUpdated());
    EXPECT_FALSE(image->IsUpdated()) << "a low-resolution image reports once";

    // Two calls, two paths: while the table has no full version the id is asked for, and once
    // m_hasFull is set it is loaded instead. One entry in each list shows that neither call did
    // both.
    image->CheckUpdate();
    m_table->m_hasFull = true;
    image->CheckUpdate();
    EXPECT_EQ(m_table->m_asked, QList<unsigned int>{0x333360});
    EXPECT_EQ(m_table->m_loaded, QList<unsigned int>{0x333360});

    C_TTexture* low = image->GetImage();
    image->LoadRessourceFromImgBuffer(Encoded(10, 10, "PNG"), false);
    EXPECT_EQ(image->GetImage(), low) << "a second low-resolution buffer is ignored";

    image->LoadRessourceFromImgBuffer(Encoded(400, 200, "PNG"), true);
    EXPECT_NE(image->GetImage(), nullptr);
    EXPECT_FALSE(image->IsLowResolution());
    EXPECT_FALSE(image->NeedUpdate());
    // Still 400, but now from the pixels themselves: the factor of four no longer applies at full
    // resolution.
    EXPECT_EQ(image->width(), 400);
    EXPECT_EQ(m_table->TexturesToDelete().size(), 1u) << "the low-resolution texture waits for the tick";
    // The replaced texture is only listed until a full tick, so a pointer such as low stays
    // readable up to this call and must not be used after it.
    m_table->Update(true);
    EXPECT_TRUE(m_table->TexturesToDelete().empty());

    // The loading image never takes received bytes.
    C_TResourceImage* loading = Image(2, I_TResource::TLocal, QStringLiteral("#empty#"));
    // Raised by hand as a witness: accepting a full-resolution buffer clears this flag, as seen
    // above, so finding it still set proves that the bytes were ignored.
    loading->SetNeedUpdate(true);
    loading->LoadRessourceFromImgBuffer(Encoded(10, 10, "PNG"), true);
    EXPECT_TRUE(loading->NeedUpdate());
}

TEST_F(ResourceImageTest, ARepeatedLowResolutionKeepsTheImageWaitingForItsFullOne)
{
    // The low resolution comes twice to a participant at the table: once as
    // its author shares it, once more as the file server answers the
    // participant's own ask. The second copy changes nothing.
    C_TResourceImage* image = Image(0x333363, I_TResource::TRemote, QStringLiteral("w.jpg"));
    image->LoadRessourceFromImgBuffer(Encoded(100, 50, "JPG"), false);
    C_TTexture* low = image->GetImage();
    image->LoadRessourceFromImgBuffer(Encoded(100, 50, "JPG"), false);
    EXPECT_EQ(image->GetImage(), low);
    EXPECT_TRUE(image->IsLowResolution());
    // This flag has to survive the repeated buffer, or the image would stop waiting and stay at
    // low resolution.
    EXPECT_TRUE(image->NeedUpdate());
    image->CheckUpdate();
    EXPECT_EQ(m_table->m_asked, QList<unsigned int>{0x333363}) << "the full resolution is still asked for";

    // Once at full resolution, a late low resolution neither replaces it nor
    // makes it wait again.
    image->LoadRessourceFromImgBuffer(Encoded(400, 200, "PNG"), true);
    C_TTexture* full = image->GetImage();
    // The pointer comparison shows that the texture was not swapped, and the two flags that the
    // image didn't fall back to its earlier waiting state.
    image->LoadRessourceFromImgBuffer(Encoded(100, 50, "JPG"), false);
    EXPECT_EQ(image->GetImage(), full);
    EXPECT_FALSE(image->IsLowResolution());
    EXPECT_FALSE(image->NeedUpdate());
}

TEST_F(ResourceImageTest, OversizedReceivedImagesAreRefusedBeforeDecoding)
{
    // A full-resolution buffer over 16384 a side leaves the low-resolution
    // image as it was, still waiting for its full resolution.
    C_TResourceImage* image = Image(0x333361, I_TResource::TRemote, QStringLiteral("y.png"));
    image->LoadRessourceFromImgBuffer(Encoded(10, 10, "PNG"), false);
    C_TTexture* before = image->GetImage();
    LogCapture log;
    image->LoadRessourceFromImgBuffer(Encoded(16385, 2, "PNG"), true);
    // The log prints the id in decimal: 0x333361 is 3355489. The size appears as width x height.
    EXPECT_TRUE(log.Contains(QStringLiteral("refused 16385x2 image for res 3355489")));
    EXPECT_EQ(image->GetImage(), before);
    EXPECT_TRUE(image->IsLowResolution());
    EXPECT_TRUE(image->NeedUpdate());

    // A low-resolution buffer over 4096 a side is never decoded.
    for (const QSize size : {QSize(4097, 2), QSize(2, 4097)}) {
        // Each round builds a new image under the same id, which is why the loop drops it from the
        // table at its end.
        C_TResourceImage* fresh = Image(0x333362, I_TResource::TRemote, QStringLiteral("z.png"));
        log.Clear();
        fresh->LoadRessourceFromImgBuffer(Encoded(size.width(), size.height(), "PNG"), false);
        EXPECT_TRUE(log.Contains(QStringLiteral("refused"))) << size.width() << "x" << size.height();
        EXPECT_FALSE(fresh->IsLowResolution());
        // Still the unset value: no picture was decoded, so no size was ever stored.
        EXPECT_EQ(fresh->PortionWidth(), -1);
        m_table->Drop(0x333362);
    }
}

TEST_F(ResourceImageTest, PathsStayInsideTheirFolder)
{
    QDir(m_folder.Path()).mkpath(QStringLiteral("package/img"));
    QDir(m_folder.Path()).mkpath(QStringLiteral("libs"));
    ASSERT_TRUE(WriteImage(m_folder.File("package/img/ok.png"), 4, 4, QImage::Format_RGB32, Qt::red));
    ASSERT_TRUE(WriteImage(m_folder.File("secret.png"), 4, 4, QImage::Format_RGB32, Qt::red));
    // The link itself lies inside the libraries folder, so its path text looks fine; only
    // following it to its target shows that the file is outside.
    ASSERT_TRUE(QFile::link(m_folder.File("secret.png"), m_folder.File("libs/link.png")));
    m_table->SetPackagePath(m_folder.File("package/"));
    m_table->m_libraries = m_folder.File("libs/");

    // Dots alone are no reason to refuse. This path goes down, up and down again and ends at
    // package/img/ok.png, still within the package folder.
    C_TResourceImage* inside = Image(30, I_TResource::TPackage, QStringLiteral("img/../img/ok.png"));
    EXPECT_NE(inside->GetImage(), nullptr);
    struct S_TCase
    {
        I_TResource::eResourceLocation location;
        const char* path;
    };
    unsigned int id = 31;
    // The first three cases lead to a real, readable picture, so a null image there means refusal
    // and not a missing file. For example, package/ plus img/../../secret.png goes down one level
    // and up two, ending beside the package folder. The last case is an absolute path.
    for (const S_TCase c :
         {S_TCase{I_TResource::TPackage, "../secret.png"}, S_TCase{I_TResource::TPackage, "img/../../secret.png"},
          S_TCase{I_TResource::TLibraries, "link.png"}, S_TCase{I_TResource::TPackage, "/etc/hostname"}}) {
        // A new capture for each case, so a message from an earlier path can't satisfy the check
        // of a later one.
        LogCapture log;
        C_TResourceImage* image = Image(id++, c.location, QString::fromUtf8(c.path));
        EXPECT_EQ(image->GetImage(), nullptr) << c.path;
        EXPECT_TRUE(image->HasLoadFailed()) << c.path;
        EXPECT_TRUE(log.Contains(QStringLiteral("refused path outside its folder"))) << c.path;
    }
}

TEST_F(ResourceImageTest, ThemeImagesAreFoundByFileNameAlone)
{
    QDir(m_folder.Path()).mkpath(QStringLiteral("theme"));
    ASSERT_TRUE(WriteImage(m_folder.File("theme/button.png"), 6, 3, QImage::Format_RGB32, Qt::red));
    FolderThemes themes(m_folder.File("theme/"));
    C_TMain::Create();
    C_TMain::getInstance()->m_custoManager = &themes;

    // Only the part after the last slash reaches GetResPath(): "any/folder/button.png" becomes
    // "button.png", found in the theme folder.
    C_TResourceImage* image = Image(70, I_TResource::TThemes, QStringLiteral("any/folder/button.png"));
    EXPECT_EQ(image->GetPath(), m_folder.File("theme/button.png"));
    EXPECT_NE(image->GetImage(), nullptr);
    LogCapture log;
    // Here the part after the last slash is "..", which would name the parent folder rather than a
    // file, so it is refused before any loading.
    C_TResourceImage* parent = Image(71, I_TResource::TThemes, QStringLiteral("theme/.."));
    EXPECT_EQ(parent->GetImage(), nullptr);
    EXPECT_TRUE(parent->HasLoadFailed());
    EXPECT_TRUE(log.Contains(QStringLiteral("refused theme file name")));

    // The manager is a local object of this test, so C_TMain must let go of it before either of
    // them is destroyed.
    C_TMain::getInstance()->m_custoManager = nullptr;
    C_TMain::Destroy();
}

TEST_F(ResourceImageTest, UnloadFreesOnlyAnUnsharedTexture)
{
    ASSERT_TRUE(WriteImage(m_folder.File("a.png"), 8, 8, QImage::Format_RGB32, Qt::red));
    C_TResourceImage* image = Image(40, I_TResource::TLocal, m_folder.File("a.png"));
    ASSERT_NE(image->GetImage(), nullptr);
    image->toUpload(true);
    EXPECT_FALSE(image->Unload()) << "its content still has to be uploaded";
    image->toUpload(false);
    // Lowering the upload mark makes IsUploaded() answer true once; the read clears it, as
    // IsUpdated() does for a low-resolution image.
    EXPECT_TRUE(image->IsUploaded());
    EXPECT_FALSE(image->IsUploaded());
    ResourceTable copies;
    // The clone shares the texture of the original and so holds a use of it. It belongs to the
    // unique_ptr and not to the copies table, so resetting the pointer ends that use.
    std::unique_ptr<I_TResource> clone(image->Clone(&copies));
    EXPECT_FALSE(image->Unload()) << "shared with a clone";
    clone.reset();
    EXPECT_TRUE(image->Unload());
    // The full tick deletes the texture just given up, so the GetImage() that follows has to load
    // the file again.
    m_table->Update(true);
    EXPECT_NE(image->GetImage(), nullptr) << "loaded again on demand";

    C_TResourceImage* loading = Image(2, I_TResource::TLocal, QStringLiteral("#empty#"));
    ASSERT_NE(loading->GetImage(), nullptr);
    EXPECT_FALSE(loading->Unload());
    // Built on another image, it shows that image's texture and has none of its own to free.
    auto* sub = new C_TResourceImage(m_table.get(), loading);
    sub->SetID(41);
    m_table->Hold(sub);
    EXPECT_FALSE(sub->Unload());
}

TEST_F(ResourceImageTest, SaveCopiesFilesOrWritesPixels)
{
    RecordingSaves saves;
    C_TMain::Create();
    C_TMain::getInstance()->m_saveManager = &saves;
    QDir(m_folder.Path()).mkpath(QStringLiteral("save"));
    const QString save = m_folder.File(QStringLiteral("save/"));

    ASSERT_TRUE(WriteImage(m_folder.File("Photo.PNG"), 6, 6, QImage::Format_ARGB32, Qt::red));
    C_TResourceImage* file = Image(50, I_TResource::TLocal, m_folder.File("Photo.PNG"));
    // An image backed by a file is stored under its id with the extension in lower case: Photo.PNG
    // becomes 50.png.
    file->Save(save);
    EXPECT_EQ(file->GetRelativePath(), QStringLiteral("50.png"));
    EXPECT_TRUE(QFile::exists(save + "50.png"));

    C_TResourceImage* received = Image(51, I_TResource::TRemote, QStringLiteral("remote.jpg"));
    received->LoadRessourceFromImgBuffer(Encoded(20, 10, "JPG"), false);
    received->Save(save);
    // The relative path leaves out the _low_res marker that the file on disk carries. The file
    // holds the 20x10 pixels as received, without the enlargement that width() and height() apply.
    EXPECT_EQ(received->GetRelativePath(), QStringLiteral("51.JPG"));
    EXPECT_EQ(QImage(save + "51_low_res.JPG").size(), QSize(20, 10));
    // The save manager hears the full path of the file really written, so the second entry carries
    // the marker.
    EXPECT_EQ(saves.m_files, QStringList({save + "50.png", save + "51_low_res.JPG"}));

    C_TMain::getInstance()->m_saveManager = nullptr;
    C_TMain::Destroy();
}

TEST_F(ResourceImageTest, SubImagesAndColouring)
{
    QImage sheet(20, 10, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    // The left half stays transparent and the right half becomes opaque white. White is chosen so
    // that multiplying by a colour gives exactly that colour.
    for (int x = 10; x < 20; ++x)
        for (int y = 0; y < 10; ++y)
            sheet.setPixelColor(x, y, QColor(255, 255, 255, 255));
    C_TResourceImage* root = Image(60, I_TResource::TLocal, QStringLiteral("sheet"));
    // The pixels are set directly; the path "sheet" names no file and is not needed for loading.
    root->ChangeImage(sheet);
    EXPECT_FALSE(root->isPortion());
    root->Set9PatchCenter(1, 1, 2, 2);
    EXPECT_TRUE(root->isPortion()) << "a nine-patch top image";
    root->Set9PatchCenter(-1, -1, -1, -1);

    auto* sub = m_table->Hold(new C_TResourceImage(m_table.get(), root));
    sub->SetID(61);
    sub->SetPortion(10, 0, 10, 10);
    EXPECT_EQ(sub->GetImage(), root->GetImage());
    EXPECT_EQ(sub->GetAlpha(), root->GetAlpha());
    EXPECT_TRUE(sub->NeedUpdate()) << "answers its root's flag";
    sub->See();
    EXPECT_TRUE(root->HasBeenSeen());
    EXPECT_TRUE(sub->isPortion());

    // Without OpenGL the colour is multiplied into a private copy of the white half. Red is 255 *
    // 255 / 255 = 255, green is 0 and alpha is 255 * 128 / 255 = 128, with 1 of slack for
    // rounding. The sub-image then owns its texture and no longer has a root.
    sub->SetColor(QColor(255, 0, 0, 128), false);
    EXPECT_FALSE(sub->GetColor().isValid()) << "baked into the pixels";
    EXPECT_EQ(sub->GetRoot(), nullptr);
    ASSERT_NE(sub->GetImage(), root->GetImage());
    EXPECT_EQ(sub->PortionWidth(), 10);
    const QColor pixel = sub->GetImage()->toImage().pixelColor(5, 5);
    EXPECT_EQ(pixel.red(), 255);
    EXPECT_EQ(pixel.green(), 0);
    EXPECT_NEAR(pixel.alpha(), 128, 1);

    LogCapture log;
    // An image with no root has nothing to take uncoloured pixels from, so the call only logs.
    root->SetColor(Qt::blue, false);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TResourceImage::SetColor() need a ressource to apply color")));

    // With OpenGL on, the colour is kept as a value and the root stays attached, so no pixels are
    // copied. TearDown() puts the flag back.
    C_TMain::openGLOK = true;
    auto* tinted = m_table->Hold(new C_TResourceImage(m_table.get(), root));
    tinted->SetID(62);
    tinted->SetColor(Qt::green, true);
    EXPECT_EQ(tinted->GetColor(), QColor(Qt::green)) << "the renderer tints while drawing";
    EXPECT_EQ(tinted->GetRoot(), root);
}
