/*
 * Checks that resources survive the trip through a synchronisation item, and how the factory, the
 * dumps, cloning and the common flags behave. A resource writes its fields into numbered
 * properties of an item, the item is turned into bytes and back, and CreateFromSynchItem picks the
 * class from type and location before reading the properties. Other tests build items by hand to
 * feed the factory short or contradictory data. Resources returned by the factory belong to the
 * caller, while those given to a table with Hold are left to it.
 */
#include "resources/C_TResourceAudio.h"
#include "resources/C_TResourceAudioStream.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceRemoteFile.h"
#include "resources/C_TResourceVideo.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/C_TTexture.h"
#include "resources/ResourceTable.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/InstanceCounters.h"

#include <QFont>
#include <QImage>

#include <memory>

#include <gtest/gtest.h>

namespace {

using Item = std::unique_ptr<C_TSynchResource>;
using Resource = std::unique_ptr<C_TResource>;

// The resource rebuilt on the other side: item, bytes, item, factory.
Resource Travel(ResourceTable& table, C_TResource& resource, unsigned long long owner = 77)
{
    // The owner passed here is the item's own. It is separate from the owner some resources store
    // in their properties, and the tests use the difference to see which one a copy reports.
    const Item sent(resource.ToSynchItem(owner));
    EXPECT_EQ(sent->GetID(), resource.GetID());
    EXPECT_EQ(sent->GetOwner(), owner);
    // Starts with a type and location of its own that Deserialize has to replace; otherwise the
    // factory would build a bitmap for everything.
    Item received(new C_TSynchResource(I_TResource::TBitmap, I_TResource::TPackage, 0));
    EXPECT_TRUE(received->Deserialize(sent->Serialize()));
    // Both items die on return, so the rebuilt resource cannot depend on them.
    return Resource(C_TResource::CreateFromSynchItem(&table, received.get()));
}

QString DumpOf(C_TResource& resource)
{
    QString text;
    resource.Dump(text);
    return text;
}

Item ItemWith(I_TResource::eResourceType type, I_TResource::eResourceLocation location, unsigned int id,
              const C_TByteArray& property1, unsigned int parent = 0)
{
    Item item(new C_TSynchResource(type, location, 0));
    item->SetID(id);
    item->Acquire(5);
    // Property 1 is taken as raw bytes, which lets a test pass payloads that ToSynchItem would not
    // write. A parent of 0 stands for no parent.
    item->SetProperty(1, property1);
    item->SetParentID(parent);
    return item;
}

} // namespace

TEST(ResourceFamilyTest, EveryClassTravelsThroughItsItem)
{
    ResourceTable table;

    C_TResourceLocalFile file(&table, I_TResource::TFile, I_TResource::TCache);
    file.SetID(0x333340);
    // The accented letters check that the path's text encoding survives the trip.
    file.SetPath(QStringLiteral("docs/Rapport été.pdf"));
    // Eight different bytes, so a truncated or reordered owner would show.
    file.SetOwner(0x1122334455667788ULL);
    Resource copy = Travel(table, file);
    auto* fileCopy = dynamic_cast<C_TResourceLocalFile*>(copy.get());
    ASSERT_NE(fileCopy, nullptr);
    EXPECT_EQ(fileCopy->GetType(), I_TResource::TFile);
    EXPECT_EQ(fileCopy->GetLocation(), I_TResource::TCache);
    EXPECT_EQ(fileCopy->GetID(), 0x333340u);
    EXPECT_EQ(fileCopy->GetRelativePath(), file.GetRelativePath());
    // The owner comes from the resource's property and not from the item, whose owner is 77 here.
    EXPECT_EQ(fileCopy->GetOwner(), file.GetOwner());
    EXPECT_TRUE(fileCopy->IsLocalFile());

    C_TResourceLocalFile remote(&table, I_TResource::TFile, I_TResource::TRemote);
    remote.SetID(9);
    // Assigning to copy destroys the resource rebuilt before, so pointers such as fileCopy must
    // not be used from here on. The same holds for each later assignment.
    copy = Travel(table, remote);
    // The factory chooses by location as well as type: a remote file returns as
    // C_TResourceRemoteFile although it was sent from a C_TResourceLocalFile.
    EXPECT_NE(dynamic_cast<C_TResourceRemoteFile*>(copy.get()), nullptr);
    EXPECT_FALSE(copy->IsLocalFile());

    C_TResourceImage image(&table, I_TResource::TPackage);
    image.SetID(12);
    image.SetPath(QStringLiteral("img/board.png"));
    // The -1 checks that portions are read back as signed numbers.
    image.SetPortion(3, -1, 640, 480);
    image.Set9PatchCenter(10, 11, 12, 13);
    image.SetMipmap(true);
    image.SetTiling(true);
    copy = Travel(table, image);
    auto* imageCopy = dynamic_cast<C_TResourceImage*>(copy.get());
    ASSERT_NE(imageCopy, nullptr);
    EXPECT_EQ(imageCopy->GetRelativePath(), QStringLiteral("img/board.png"));
    EXPECT_EQ(imageCopy->PortionX(), 3);
    EXPECT_EQ(imageCopy->PortionY(), -1);
    EXPECT_EQ(imageCopy->PortionWidth(), 640);
    EXPECT_EQ(imageCopy->PortionHeight(), 480);
    // 10 + 11 + 12 + 13 = 46.
    EXPECT_EQ(imageCopy->x9() + imageCopy->y9() + imageCopy->width9() + imageCopy->height9(), 46);
    EXPECT_TRUE(imageCopy->hasMipmap());
    EXPECT_TRUE(imageCopy->isTiling());
    // An image does not carry an owner, and it must not take over the item's 77 either.
    EXPECT_EQ(imageCopy->GetOwner(), 0u);

    C_TResourceImageStream stream(&table);
    stream.SetID(0x333400);
    stream.SetOwner(0xABCDEF);
    stream.SetSize(1280, 720);
    stream.SetFormat(3);
    copy = Travel(table, stream);
    auto* streamCopy = dynamic_cast<C_TResourceImageStream*>(copy.get());
    ASSERT_NE(streamCopy, nullptr);
    EXPECT_EQ(streamCopy->GetOwner(), 0xABCDEFu);
    EXPECT_EQ(streamCopy->width(), 1280);
    EXPECT_EQ(streamCopy->height(), 720);
    EXPECT_EQ(streamCopy->format(), 3);
    // Streams are given no location when constructed; both the original and the copy are local.
    EXPECT_EQ(streamCopy->GetLocation(), I_TResource::TLocal);

    C_TResourceVideoStream video(&table);
    video.SetID(0x333401);
    copy = Travel(table, video);
    EXPECT_NE(dynamic_cast<C_TResourceVideoStream*>(copy.get()), nullptr);
    // A rebuilt video stream asks for an update at once.
    EXPECT_TRUE(copy->NeedUpdate());

    C_TResourceFont font(&table, I_TResource::TLocal);
    font.SetID(0x1833331C);
    font.SetFontName(QStringLiteral("Liberation Mono"));
    font.SetIDName(QStringLiteral("Handwriting"));
    font.SetSize(46);
    copy = Travel(table, font);
    auto* fontCopy = dynamic_cast<C_TResourceFont*>(copy.get());
    ASSERT_NE(fontCopy, nullptr);
    EXPECT_EQ(fontCopy->GetFontName(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(fontCopy->GetIDName().isEmpty()) << "the id name does not travel";
    // The size does not travel either: the 46 set above is lost and the copy has the default.
    EXPECT_EQ(fontCopy->GetSize(), C_TResourceFont::kDefaultSize);

    C_TResourceAudio audio(&table, I_TResource::TLibraries);
    C_TResourceVideo film(&table, I_TResource::TThemes);
    C_TResourceAudioStream voice(&table, I_TResource::TLocal);
    // These three have neither id nor path set, so type and location are all there is to compare.
    // The casts give the list a single element type.
    for (C_TResource* resource :
         {static_cast<C_TResource*>(&audio), static_cast<C_TResource*>(&film), static_cast<C_TResource*>(&voice)}) {
        copy = Travel(table, *resource);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetType(), resource->GetType());
        EXPECT_EQ(copy->GetLocation(), resource->GetLocation());
    }
}

TEST(ResourceFamilyTest, ShortPropertiesKeepTheFields)
{
    ResourceTable table;
    // A stream property of 12 bytes is too short: width and height stay -1.
    Item stream = ItemWith(I_TResource::TVideoStream, I_TResource::TLocal, 40, C_TByteArray(12, '\x7F'));
    Resource resource(C_TResource::CreateFromSynchItem(&table, stream.get()));
    auto* video = dynamic_cast<C_TResourceStream*>(resource.get());
    ASSERT_NE(video, nullptr);
    // Had the short property been read, a field would hold 0x7F7F7F7F instead of -1. The check on
    // its length must come before any field is assigned.
    EXPECT_EQ(video->width(), -1);
    EXPECT_EQ(video->height(), -1);
    EXPECT_EQ(video->GetOwner(), 0u);

    // A path without owner bytes: owner 0. A path whose count runs past the
    // end: the path stays empty.
    C_TByteArray path(2 + 5, '\0');
    // Writes a two-byte count followed by the characters: 2 + 5 bytes for a.png, which leaves no
    // room for an owner.
    path.SetData(0U, QStringLiteral("a.png"));
    Item file = ItemWith(I_TResource::TFile, I_TResource::TLocal, 41, path);
    resource.reset(C_TResource::CreateFromSynchItem(&table, file.get()));
    auto* local = dynamic_cast<C_TResourceLocalFile*>(resource.get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetRelativePath(), QStringLiteral("a.png"));
    EXPECT_EQ(local->GetOwner(), 0u);
    // Five bytes keep the count of 5 but just three characters. The path is dropped as a whole,
    // not shortened to a.p.
    Item cut = ItemWith(I_TResource::TFile, I_TResource::TLocal, 42, path.left(5));
    resource.reset(C_TResource::CreateFromSynchItem(&table, cut.get()));
    EXPECT_TRUE(dynamic_cast<C_TResourceLocalFile*>(resource.get())->GetRelativePath().isEmpty());

    // An image whose property 2 has 17 bytes keeps its unknown portion.
    Item image = ItemWith(I_TResource::TBitmap, I_TResource::TLocal, 43, path);
    image->SetProperty(2, C_TByteArray(17, '\x01'));
    resource.reset(C_TResource::CreateFromSynchItem(&table, image.get()));
    auto* bitmap = dynamic_cast<C_TResourceImage*>(resource.get());
    ASSERT_NE(bitmap, nullptr);
    // Four bytes of 0x01 would read as 16843009, so -1 shows that nothing was taken from the
    // property.
    EXPECT_EQ(bitmap->PortionWidth(), -1);
    EXPECT_FALSE(bitmap->is9Patch());
}

TEST(ResourceFamilyTest, FactoryRefusals)
{
    ResourceTable table;
    // Two possible parents: a font, which exists but is no bitmap, and an image, which is
    // accepted.
    auto* font = new C_TResourceFont(&table, I_TResource::TLocal);
    font->SetID(30);
    table.Hold(font);
    auto* parent = new C_TResourceImage(&table, I_TResource::TPackage);
    parent->SetID(31);
    parent->SetPath(QStringLiteral("sheet.png"));
    table.Hold(parent);

    struct S_TCase
    {
        const char* name;
        int type;
        int location;
        unsigned int id;
        unsigned int parent;
        const char* logged; // null: a resource is built
    };
    // The first rows vary type and location with no parent. The last three have a valid type and
    // location and fail on the parent: wrong kind, not in the table, or the item's own id.
    const S_TCase cases[] = {
        {"html", 8, 4, 50, 0, nullptr},
        {"type 10", 10, 4, 51, 0, "unknown type"},
        {"location 7", 1, 7, 52, 0, "unknown location"},
        {"font parent", 1, 1, 53, 30, "C_TResource::CreateFromSynchItem Parent(30) of res 53 is not a bitmap resource"},
        {"absent parent", 1, 1, 54, 99, "C_TResource::CreateFromSynchItem Parent(99) of res 54 is NULL"},
        {"itself", 1, 1, 55, 55, "is the resource itself"},
    };
    for (const S_TCase& c : cases) {
        // Made anew for each row, so a message from an earlier row cannot satisfy a later one.
        LogCapture log;
        // The casts let the table hold numbers that have no enumerator.
        Item item = ItemWith(static_cast<I_TResource::eResourceType>(c.type),
                             static_cast<I_TResource::eResourceLocation>(c.location), c.id, C_TByteArray(), c.parent);
        EXPECT_EQ(C_TResource::CreateFromSynchItem(&table, item.get()), nullptr) << c.name;
        // The null result above is expected of every row; the log check alone depends on this
        // column.
        if (c.logged) {
            EXPECT_TRUE(log.Contains(QString::fromUtf8(c.logged))) << c.name << log.Text().toStdString();
        }
    }
    EXPECT_EQ(C_TResource::CreateFromSynchItem(&table, nullptr), nullptr);

    // A sub-image of an image: its root is the parent, its id the item's.
    Item sub = ItemWith(I_TResource::TBitmap, I_TResource::TPackage, 56, C_TByteArray(), 31);
    Resource resource(C_TResource::CreateFromSynchItem(&table, sub.get()));
    auto* image = dynamic_cast<C_TResourceImage*>(resource.get());
    ASSERT_NE(image, nullptr);
    // The root is the very object held by the table, found through its id 31, and not a copy.
    EXPECT_EQ(image->GetRoot(), parent);
    EXPECT_EQ(image->GetID(), 56u);
    EXPECT_TRUE(image->isPortion());
}

TEST(ResourceFamilyTest, Dumps)
{
    ResourceTable table;
    struct S_TCase
    {
        // Owns the resource, so a case can be moved but not copied; the loop below therefore goes
        // over references.
        Resource resource;
        QString dump;
    };
    auto file = [&](int location) {
        auto* resource =
            new C_TResourceLocalFile(&table, I_TResource::TFile, static_cast<I_TResource::eResourceLocation>(location));
        resource->SetPath(QStringLiteral("f.txt"));
        return Resource(resource);
    };
    // Set up through plain pointers first; the entries in the array then take ownership of both
    // objects.
    auto* stream = new C_TResourceVideoStream(&table);
    stream->SetOwner(0xBEEF);
    stream->SetSize(320, 240);
    stream->SetFormat(2);
    auto* font = new C_TResourceFont(&table, I_TResource::TLocal);
    font->SetFontName(QStringLiteral("Tahoma"));
    // Locations 1, 4 and 6 are printed by name here, and 2, 3 and 5 fall back to UNKNOW. The
    // comparison is exact, so that spelling, the leading space and the space after 0x are all part
    // of the expected text.
    S_TCase cases[] = {
        {file(1), QStringLiteral(" type=TFile location=TPackage path=f.txt")},
        {file(2), QStringLiteral(" type=TFile location=UNKNOW path=f.txt")},
        {file(3), QStringLiteral(" type=TFile location=UNKNOW path=f.txt")},
        {file(4), QStringLiteral(" type=TFile location=TLocal path=f.txt")},
        {file(5), QStringLiteral(" type=TFile location=UNKNOW path=f.txt")},
        {file(6), QStringLiteral(" type=TFile location=TRemote path=f.txt")},
        {Resource(stream), QStringLiteral(" type=TVideoStream location=TLocal owner:0x beef w=320 h=240 format: 2")},
        {Resource(font), QStringLiteral(" type=TText location=TLocal name=Tahoma")},
    };
    for (S_TCase& c : cases)
        EXPECT_EQ(DumpOf(*c.resource), c.dump);
    EXPECT_EQ(C_TResource::TypeName(0), QStringLiteral("UNKNOW"));
    // Type 8 has a name although the factory returns null for it in the refusals test.
    EXPECT_EQ(C_TResource::TypeName(8), QStringLiteral("THTML"));
}

TEST(ResourceFamilyTest, CloneKeepsTheSharedTextureWhenItsSourceDies)
{
    // The counters run for the whole program, so the test compares the increase since this point
    // and not absolute values.
    const int made = NewCounts().value(QStringLiteral("C_TTexture"));
    const int gone = DeleteCounts().value(QStringLiteral("C_TTexture"));
    {
        ResourceTable table;
        ResourceTable copies;
        auto* image = new C_TResourceImage(&table, I_TResource::TLocal);
        image->SetID(0x333350);
        // This path is not read: the pixels are supplied by ChangeImage below, which also gives
        // the portion width of 8 seen in the clone.
        image->SetPath(QStringLiteral("/nowhere/photo.jpg"));
        QImage pixels(8, 4, QImage::Format_ARGB32);
        pixels.fill(QColor(10, 200, 30));
        image->ChangeImage(pixels);
        Resource clone(dynamic_cast<C_TResource*>(image->Clone(&copies)));
        auto* cloneImage = dynamic_cast<C_TResourceImage*>(clone.get());
        ASSERT_NE(cloneImage, nullptr);
        EXPECT_EQ(cloneImage->GetID(), 0x333350u);
        EXPECT_EQ(cloneImage->GetRelativePath(), image->GetRelativePath());
        EXPECT_EQ(cloneImage->PortionWidth(), 8);
        C_TTexture* shared = image->GetImage();
        EXPECT_EQ(cloneImage->GetImage(), shared);
        // One use by the original and one by the clone; neither may free the texture while the
        // other still holds it.
        EXPECT_EQ(shared->useCount(), 2);
        EXPECT_FALSE(cloneImage->Unload()) << "a shared texture stays";

        // The source dies first and its table runs its pending work. The clone, which belongs to
        // the other table, must still have the same texture with its pixels intact.
        delete image;
        table.Update(true);
        EXPECT_EQ(cloneImage->GetImage(), shared);
        EXPECT_EQ(shared->toImage().pixelColor(7, 3), QColor(10, 200, 30));
        clone.reset();
        copies.Update(true);
    }
    // Taken after the block so that both tables are gone too: as many textures were destroyed as
    // were created.
    EXPECT_EQ(NewCounts().value(QStringLiteral("C_TTexture")) - made,
              DeleteCounts().value(QStringLiteral("C_TTexture")) - gone);
}

TEST(ResourceFamilyTest, FontObject)
{
    C_TResourceFont unnamed(1u);
    EXPECT_EQ(unnamed.GetFont(), nullptr);
    // Setting bold before there is a name must neither fail nor create a font object.
    unnamed.SetBold(true);
    EXPECT_EQ(unnamed.GetFont(), nullptr);

    // No table is needed to build the font object.
    C_TResourceFont font(nullptr, I_TResource::TLocal);
    font.SetFontName(QStringLiteral("Arial Narrow"));
    font.SetSize(11);
    QFont* object = font.GetFont();
    ASSERT_NE(object, nullptr);
    // Points become pixels at 96 per 72 with integer division: 11 * 96 / 72 = 1056 / 72 = 14.
    EXPECT_EQ(object->pixelSize(), 11 * 96 / 72);
    EXPECT_EQ(object->family(), QStringLiteral("Arial Narrow"));
    EXPECT_TRUE(object->styleStrategy() & QFont::PreferAntialias);
    font.SetSize(60);
    // The size is used when the QFont is created and not afterwards; a new object would have 60 *
    // 96 / 72 = 80 pixels.
    EXPECT_EQ(font.GetFont()->pixelSize(), 14) << "an existing font keeps its size";
    font.SetBold(true);
    // Unlike the size, bold acts on the existing object: this pointer was fetched before the call
    // and sees the new weight.
    EXPECT_EQ(object->weight(), 75);
    font.SetBold(false);
    EXPECT_EQ(object->weight(), 50);
}

TEST(ResourceFamilyTest, CommonFlags)
{
    C_TResourceLocalFile file(nullptr, I_TResource::TFile, I_TResource::TLocal);
    // A new resource counts as updated and uploaded, so it asks for no transfer until a flag is
    // set.
    EXPECT_TRUE(file.IsUpdated());
    EXPECT_TRUE(file.IsUploaded());
    EXPECT_FALSE(file.NeedUpload());
    file.toUpload(true);
    // The request can be withdrawn again: toUpload(false) clears what toUpload(true) set.
    EXPECT_TRUE(file.NeedUpload());
    file.toUpload(false);
    EXPECT_FALSE(file.NeedUpload());
    file.SetNeedUpdate(true);
    EXPECT_TRUE(file.NeedUpdate());
    // The location is changed before the path is set, so the path below is handled as a remote
    // one.
    file.SetLocation(I_TResource::TRemote);
    EXPECT_EQ(file.GetPath(), QString()) << "no path yet";
    file.SetPath(QStringLiteral("/abs/x"));
    EXPECT_EQ(file.GetPath(), QStringLiteral("/abs/x")) << "remote paths are kept as given";
}
