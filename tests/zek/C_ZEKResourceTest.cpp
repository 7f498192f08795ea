/*
 * Runs Lua snippets against the bitmap, font and shared file classes, with a fake table that holds
 * real resource objects and records the creations asked of it. The fixture hands that table to the
 * script classes through static services, fills it with ids 5 to 9, and clears the services again
 * afterwards. Scripts look resources up by id or name, and bitmap initialisers go back to the
 * table for a new image. A script object and its resource are linked in both directions, so the
 * tests also remove or rewrap a resource and check what the older Lua handle still answers.
 */
#include "ZEKTestSupport.h"

#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/OsServicesStub.h"
#include "zek/C_ZEKBitmap.h"
#include "zek/C_ZEKFont.h"
#include "zek/C_ZEKSharedFile.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <memory>

using namespace ZekTest;

namespace {

// A resource table of a few generated resources, by id and by name.
class FakeResources : public I_TResourceManager
{
public:
    // QMap::value gives a null pointer for an unknown id, which is how an id like 1234 comes to
    // mean no resource.
    I_TResource* GetResource(unsigned int id) override { return m_byId.value(id); }
    I_TResource* GetResourceByName(const QString& name) override { return m_byName.value(name); }

    // Takes ownership and returns the pointer under its own type, so the fixture can keep it
    // without a cast. The given id overrides whatever the constructor set. Adding a used id again
    // redirects the lookup to the newer resource, while the older one stays alive in m_owned.
    template <class R>
    R* Add(std::unique_ptr<R> resource, unsigned int id, const QString& name = QString())
    {
        R* raw = resource.get();
        raw->SetID(id);
        m_byId.insert(id, raw);
        if (!name.isEmpty())
            m_byName.insert(name, raw);
        m_owned.push_back(std::move(resource));
        return raw;
    }
    // Destroys the resource while script objects may still point to it, which is what the test of
    // dead resources needs. The id entry goes first, so no lookup can find the resource during its
    // destruction. An unknown id yields null, matches nothing owned and changes nothing. The name
    // map is left alone, so this suits resources added without a name, like image 5.
    void Remove(unsigned int id)
    {
        I_TResource* resource = m_byId.take(id);
        for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
            if (it->get() == resource) {
                m_owned.erase(it);
                return;
            }
        }
    }

    // Image creations: each call recorded; a new image of the next id unless refuse is set.
    unsigned int CreateResource(I_TResource::eResourceType type, I_TResource::eResourceLocation location,
                                const QString& path, const QString& name, bool flag, bool tiling, int value1,
                                int value2) override
    {
        // Recorded before the refusal is decided, so refused calls show up in the list too. Enums
        // and flags print as numbers: a package bitmap named card with its first flag set reads
        // "create 1 1 cards/ace.png [card] 1 0 12 0".
        calls << QStringLiteral("create %1 %2 %3 [%4] %5 %6 %7 %8")
                     .arg(type)
                     .arg(location)
                     .arg(path, name)
                     .arg(flag)
                     .arg(tiling)
                     .arg(value1)
                     .arg(value2);
        // nextId is not advanced here. A test that creates several images sets it before each one,
        // so that the id it reads back tells which call made the image.
        return refuse ? 0U : Add(std::make_unique<C_TResourceImage>(nextId), nextId)->GetID();
    }
    unsigned int CreateSubResource(I_TResource* parent, int x, int y, int width, int height, const QString& name,
                                   int x9, int y9, int w9, int h9) override
    {
        // A null parent is written as 0. QString reads %10 as marker ten, not as %1 followed by a
        // zero, so the ten values land in order.
        calls << QStringLiteral("portion of %1: %2 %3 %4 %5 [%6] %7 %8 %9 %10")
                     .arg(parent != nullptr ? parent->GetID() : 0U)
                     .arg(x)
                     .arg(y)
                     .arg(width)
                     .arg(height)
                     .arg(name)
                     .arg(x9)
                     .arg(y9)
                     .arg(w9)
                     .arg(h9);
        return refuse ? 0U : Add(std::make_unique<C_TResourceImage>(nextId), nextId)->GetID();
    }
    QStringList calls;
    unsigned int nextId = 40;
    bool refuse = false;

private:
    // Both maps only point into m_owned, which alone keeps the resources alive.
    QMap<unsigned int, I_TResource*> m_byId;
    QMap<QString, I_TResource*> m_byName;
    std::vector<std::unique_ptr<I_TResource>> m_owned;
};

// A Lua snippet and the text expected from it: the value of its global result, or, for the binding
// errors, a part of the error message.
struct Case
{
    const char* code;
    const char* result;
};

class ZEKResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes have to be registered before a test opens its LuaState, which each test body
        // does after SetUp.
        RegisterZEKTypes();
        C_ZEKResource::S_TServices services;
        // The services are static but the lambdas capture this fixture, so they must not stay
        // installed beyond the test.
        services.resourceManager = [this]() -> I_TResourceManager* { return &m_resources; };
        services.exportFolder = [this] { return m_exports.Path(); };
        C_ZEKResource::SetServices(services);
        // Through this hook a resource lets go of its script object, so that a Lua handle ends up
        // without an object instead of with a dangling one.
        C_TResource::SetScriptObjectDeleter(&C_ZEKResource::ResourceUnlinked);

        auto image = std::make_unique<C_TResourceImage>(5U);
        image->SetSize(64, 32);
        m_image = m_resources.Add(std::move(image), 5);
        auto portion = std::make_unique<C_TResourceImage>(&m_resources, m_image);
        // All eight numbers of the portion and its centre differ enough to show a swapped getter:
        // they read back as 481612 and 1234.
        portion->SetPortion(4, 8, 16, 12);
        portion->Set9PatchCenter(1, 2, 3, 4);
        m_resources.Add(std::move(portion), 6);
        auto font = std::make_unique<C_TResourceFont>(7U);
        // 21 is unlike any size the scripts ask for, so a font that answers 12 is giving the
        // requested size and not the resource's.
        font->SetSize(21);
        m_resources.Add(std::move(font), 7, "verdana_medium");
        m_resources.Add(std::make_unique<C_TResourceFont>(8U), 8, "verdana_tiny");
        auto file = std::make_unique<C_TResourceLocalFile>(&m_resources, I_TResource::TFile, I_TResource::TLocal);
        // The owner is shown to scripts in lower case hexadecimal without a prefix, so this one
        // reads "abc".
        file->SetOwner(0xABCULL);
        m_file = m_resources.Add(std::move(file), 9);
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown. With the hook and services emptied
        // first, the dying resources call nothing, and no lambda is left holding a pointer to a
        // fixture that is gone.
        C_TResource::SetScriptObjectDeleter({});
        C_ZEKResource::SetServices({});
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    TempFolder m_exports;
    FakeResources m_resources;
    C_TResourceImage* m_image = nullptr;
    C_TResourceLocalFile* m_file = nullptr;
};

TEST_F(ZEKResources, BitmapWrapsTheImageOfItsId)
{
    LuaState L;
    // A bitmap without an image answers zeros, false, nil and an empty name, and its setters do
    // nothing. Ids are cut to 32 bits: 4294967301 is 2^32 + 5 and gives image 5, while 'abc' and
    // nil give 0, hence "500". The text '6' counts as a number. An image without a nine patch
    // centre reports -1 for it, and every GetSubrect call returns a new object. SetID leaves the
    // bitmap on its image.
    const Case cases[] = {
        {"local b = ZEK.Bitmap(0); result = b:GetWidth() .. b:GetHeight() .. b:GetID() .. b:GetType() .. "
         "b:GetLocation() .. tostring(b:IsSubImage()) .. tostring(b:GetSubrect()) .. tostring(b:GetPatch9()) .. "
         "'[' .. b:GetFileName() .. ']'; b:DisableAlphaTest(); b:SetID(3)",
         "00000falsenilnil[]"},
        {"local b = ZEK.Bitmap(5); result = b:GetID() .. ',' .. b:GetType() .. ',' .. b:GetWidth() .. 'x' .. "
         "b:GetHeight() .. ',' .. tostring(b:IsSubImage())",
         "5,1,64x32,false"},
        {"local b = ZEK.Bitmap('6'); local r = b:GetSubrect(); local p = b:GetPatch9(); result = "
         "tostring(b:IsSubImage()) .. r:GetX() .. r:GetY() .. r:GetWidth() .. r:GetHeight() .. ',' .. p:GetX() .. "
         "p:GetY() .. p:GetWidth() .. p:GetHeight()",
         "true481612,1234"},
        {"local b = ZEK.Bitmap(5); local p = b:GetPatch9(); result = p:GetX() .. p:GetWidth()", "-1-1"},
        {"local b = ZEK.Bitmap(6); result = ZEK.rawptr(b:GetSubrect()) ~= ZEK.rawptr(b:GetSubrect())", "true"},
        {"local b = ZEK.Bitmap(5); b:SetID(99); result = b:GetID()", "5"},
        {"result = ZEK.Bitmap(4294967301):GetID() .. ZEK.Bitmap('abc'):GetID() .. ZEK.Bitmap(nil):GetID()", "500"},
        {"result = ZEK.Bitmap(1234):GetID()", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKResources, FontMapsFamilyAndSizeToTheTablesNames)
{
    LuaState L;
    // The family is case sensitive: 'Verdana' matches no known family, is looked up as it stands
    // and finds nothing, yet the font still remembers the name and size asked for. Size 0 selects
    // verdana_tiny, id 8, but reads back as 12.
    const Case cases[] = {
        {"local f = ZEK.Font('verdana', 12); result = f:GetID() .. f:GetName() .. f:GetSize()", "7verdana12"},
        {"local f = ZEK.Font('verdana', 0); result = f:GetID() .. ',' .. f:GetSize()", "8,12"},
        {"local f = ZEK.Font('Verdana', 12); result = f:GetID() .. f:GetName() .. f:GetSize()", "0Verdana12"},
        {"result = tostring(ZEK.Font('verdana', 12).GetType)", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;

    struct Name
    {
        const char* family;
        int size;
        const char* name;
    };
    // A size between two steps takes the next larger one, so Serif 7 gives Serif_8 and verdana 15
    // gives the same name as 16. A size on a step stays there: Handwriting changes at 17, not at
    // 16. Sizes below the first step, even negative ones, take the smallest font, and those above
    // the last take the largest. An unknown family is returned unchanged.
    const Name names[] = {
        {"Serif", 7, "Serif_8"},
        {"Serif", 0, "Serif_6"},
        {"Serif", 11, "Serif_12"},
        {"Handwriting", 16, "Handwriting"},
        {"Handwriting", 17, "Handwriting_2"},
        {"roboto", 50, "roboto"},
        {"verdana", 15, "verdana_medium2"},
        {"verdana", 16, "verdana_medium2"},
        {"verdana", -3, "verdana_tiny"},
        {"verdana", 97, "verdana_titan"},
        {"Arial", 9, "Arial"},
    };
    for (const Name& n : names)
        EXPECT_EQ(C_ZEKFont::ResourceName(n.family, n.size), n.name) << n.family << " " << n.size;
}

TEST_F(ZEKResources, BindingErrors)
{
    LuaState L;
    // The counts leave out the object itself, so GetWidth(1) called with a colon is given 1.
    // Called with a dot, the first argument stands in for the object. GetWidth(3, 4) has a wrong
    // count as well but reports the object, which shows that the object is checked first.
    const Case cases[] = {
        {"ZEK.Bitmap()", "Error number of arguments (given 0 -> expected 1)"},
        {"ZEK.Font('verdana')", "Error number of arguments (given 1 -> expected 2)"},
        {"ZEK.Sharedfile(1, 2)", "Error number of arguments (given 2 -> expected 1)"},
        {"ZEK.Bitmap(5):GetWidth(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"ZEK.Bitmap(5).GetWidth(3, 4)", "Invalid object for this method"},
        {"ZEK.Bitmap(5).GetSubrect(3)", "Invalid object for this method"},
        // A "Font" never passes for a "Bitmap".
        {"ZEK.Bitmap.GetWidth(ZEK.Font('verdana', 12))", "Invalid object for this method"},
        {"ZEK.Bitmap.GetSubrect(ZEK.Sharedfile(9))", "Invalid object for this method"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(L.Run(c.code), c.result)) << c.code << " gave " << L.Run(c.code);

    LogCapture capture;
    // A nil parent and a parent of another class are treated alike: each is logged as a null
    // bitmap, raises no script error and leaves the bitmap on image 5.
    EXPECT_EQ(L.Eval("local b = ZEK.Bitmap(5); b:InitSubBitmap(nil, 0, 0, 1, 1, 'n'); "
                     "b:InitSubBitmap(ZEK.Font('verdana', 12), 0, 0, 1, 1, 'n'); result = b:GetID()"),
              "5");
    EXPECT_EQ(capture.Count("C_ZEKBitmap::InitSubBitmap() Bitmap NULL"), 2) << capture.Text().toStdString();
    EXPECT_EQ(L.Eval("local b = ZEK.Bitmap(5); b:Initialize('', 'TPackage', 'a/../../x.png', false, false); "
                     "b:Initialize('', 'tpackage', 'x.png', false, false); result = b:GetID()"),
              "5");
    EXPECT_TRUE(capture.Contains("C_ZEKBitmap::C_ZEKBitmap() a/../../x.png forbidden"));
    // A keyword in other letters does nothing and logs nothing.
    EXPECT_EQ(capture.Count("x.png"), 1) << capture.Text().toStdString();
}

TEST_F(ZEKResources, BitmapInitialisersMakeTheirImageInTheTable)
{
    LuaState L;
    EXPECT_EQ(L.Eval("b = ZEK.Bitmap(0); b:Initialize('card', 'TPackage', 'cards/ace.png', true, false); "
                     "result = b:GetID()"),
              "40");
    // The fake table hands out whatever id stands here, so reading 41 back proves that the bitmap
    // moved to the image of this very call.
    m_resources.nextId = 41;
    EXPECT_EQ(L.Eval("b:InitializeRound('', 'TCache', 'round.png', false, 6); result = b:GetID()"), "41");
    m_resources.nextId = 42;
    EXPECT_EQ(L.Eval("b:InitSubBitmap(ZEK.Bitmap(5), 1, 2, 3, 4, 'part'); result = b:GetID()"), "42");
    m_resources.nextId = 43;
    EXPECT_EQ(L.Eval("b:InitPatch9Bitmap(ZEK.Bitmap(5), 0, 0, 8, 8, 'nine', 2, 2, 4, 4); result = b:GetID()"), "43");
    // A plain Initialize ends its request with 12 and 0, the round one with 1 and its own last
    // argument, 6. InitSubBitmap passes four times -1 as the centre, the same value that GetPatch9
    // reports for an image without one.
    EXPECT_EQ(m_resources.calls, (QStringList{QStringLiteral("create 1 1 cards/ace.png [card] 1 0 12 0"),
                                              QStringLiteral("create 1 5 round.png [] 0 0 1 6"),
                                              QStringLiteral("portion of 5: 1 2 3 4 [part] -1 -1 -1 -1"),
                                              QStringLiteral("portion of 5: 0 0 8 8 [nine] 2 2 4 4")}));

    // A refused creation keeps the image the bitmap had.
    m_resources.refuse = true;
    LogCapture capture;
    EXPECT_EQ(L.Eval("b:Initialize('', 'TLocal', 'gone.png', false, false); "
                     "b:InitSubBitmap(ZEK.Bitmap(5), 0, 0, 1, 1, ''); result = b:GetID()"),
              "43");
    // One line for each of the two refused calls: Initialize and InitSubBitmap report a refusal in
    // the same words.
    EXPECT_EQ(capture.Count("Create ressource fail"), 2) << capture.Text().toStdString();
    // A parent without an image gives none.
    EXPECT_EQ(L.Eval("b:InitSubBitmap(ZEK.Bitmap(0), 0, 0, 1, 1, 'x'); result = b:GetID()"), "43");
    // The table still refuses creations here, so this message, with the requested name x at its
    // end, is what tells a parent without an image from a refusal.
    EXPECT_TRUE(capture.Contains("C_ZEKBitmap::InitSubBitmap() parent resource is NULL x"));
}

TEST_F(ZEKResources, WrappersOfDeadOrRelinkedResourcesHoldNoObject)
{
    LuaState L;
    // Both handles are globals so that Lua does not collect them before their resources change.
    ASSERT_EQ(L.Run("kept = ZEK.Bitmap(5); old = ZEK.Sharedfile(9)"), "");
    EXPECT_EQ(L.Eval("result = kept:GetID()"), "5");
    // The handle outlives its image and loses its object. That differs from ZEK.Bitmap(0), which
    // is a valid object without an image: there GetID answers 0, here even GetID is a script
    // error.
    m_resources.Remove(5);
    EXPECT_TRUE(Contains(L.Run("kept:GetWidth()"), "Invalid object for this method"));
    EXPECT_TRUE(Contains(L.Run("kept:GetID()"), "Invalid object for this method"));

    // A later wrapper of the file replaces the first one.
    ASSERT_EQ(L.Run("newer = ZEK.Sharedfile(9)"), "");
    // A resource is linked to one script object at a time. Wrapping file 9 again breaks the first
    // handle, although the file itself is still in the table.
    EXPECT_TRUE(Contains(L.Run("old:GetOwner()"), "Invalid object for this method"));
    EXPECT_EQ(L.Eval("result = newer:GetOwner()"), "abc");
}

TEST_F(ZEKResources, SharedFileHandlers)
{
    LuaState L;
    // The handler is added to the class after the object was made and is still found. It returns
    // whether self is the same object as the global file, so a true result checks the object
    // passed as well as the call.
    ASSERT_EQ(L.Run("count = 0; file = ZEK.Sharedfile(9); "
                    "function ZEK.Sharedfile:DownloadComplete() count = count + 1; return ZEK.rawptr(self) == "
                    "ZEK.rawptr(file) end"),
              "");
    C_ZEKSharedFile* file = C_ZEKSharedFile::FromResource(m_file);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->DownloadComplete());
    // The script defines no OnRemoved, and a missing handler answers false.
    EXPECT_FALSE(file->OnRemoved());
    EXPECT_EQ(L.Eval("result = count"), "1");

    // Once a "Bitmap" wraps the file, no file handler reaches it.
    ASSERT_EQ(L.Run("b = ZEK.Bitmap(9)"), "");
    // The file is now linked to a bitmap object, so the lookup gives null instead of treating that
    // object as a shared file.
    EXPECT_EQ(C_ZEKSharedFile::FromResource(m_file), nullptr);
    EXPECT_EQ(L.Eval("result = count"), "1");
}

TEST_F(ZEKResources, SharedFileWithoutResource)
{
    LuaState L;
    StubOpener opener;
    // Every question gets an empty, zero or false answer, and Remove and SetOwner do nothing.
    // OpenDownloadFolder still works because the folder comes from the exportFolder service and
    // not from the resource.
    EXPECT_EQ(L.Eval("local f = ZEK.Sharedfile(0); result = '[' .. f:GetFileName() .. f:GetOwner() .. ']' .. "
                     "f:GetSize() .. tostring(f:IsCurrentUserOwner()) .. tostring(f:StartDownload()) .. "
                     "tostring(f:PauseDownload()) .. tostring(f:CancelDownload()) .. tostring(f:IsDownloaded()); "
                     "f:Remove(); f:SetOwner('1'); f:OpenDownloadFolder()"),
              "[]0falsefalsefalsefalsefalse");
    // Waits for the opener to be called once, then checks that the folder was passed as a file URL
    // and not as a bare path.
    const QList<QStringList> calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), QStringList{QUrl::fromLocalFile(m_exports.Path()).toString()});
}

TEST_F(ZEKResources, SharedFileOwnerAndTypeAnswers)
{
    // Without a room session the local user's id reads 0.
    auto shared = std::make_unique<C_TResourceLocalFile>(&m_resources, I_TResource::TFile, I_TResource::TLocal);
    // Scripts see only the last part of the path: Notes.txt.
    shared->SetPath(QStringLiteral("folder/Notes.txt"));
    shared->SetOwner(255);
    m_resources.Add(std::move(shared), 20);
    m_resources.Add(std::make_unique<C_TResourceLocalFile>(&m_resources, I_TResource::TFile, I_TResource::TLocal), 21);
    // Has the same class and owner as file 20 and differs in its type, so the empty answers
    // expected for 22 come from the type alone.
    auto picture = std::make_unique<C_TResourceLocalFile>(&m_resources, I_TResource::TBitmap, I_TResource::TLocal);
    picture->SetPath(QStringLiteral("picture.png"));
    picture->SetOwner(255);
    m_resources.Add(std::move(picture), 22);

    // SetOwner('1') runs before the answers are read, yet file 20 still says ff (255) and file 21
    // still says 0: a script cannot change the owner this way.
    const Case cases[] = {
        {"20", "[Notes.txt ff] false 0 false"},
        // Nobody shared it: it counts as the local user's.
        {"21", "[ 0] true 0 false"},
        // Not a shared file: the handle knows nothing of it.
        {"22", "[ ] false 0 false"},
        {"5", "[ ] false 0 false"},
    };
    LuaState L;
    for (const Case& c : cases) {
        EXPECT_EQ(L.Eval(std::string("local f = ZEK.Sharedfile(") + c.code
                         + "); f:SetOwner('1'); result = '[' .. f:GetFileName() .. ' ' .. f:GetOwner() .. '] ' .. "
                           "tostring(f:IsCurrentUserOwner()) .. ' ' .. f:GetSize() .. ' ' .. "
                           "tostring(f:StartDownload())"),
                  c.result)
            << c.code;
    }
}

} // namespace
