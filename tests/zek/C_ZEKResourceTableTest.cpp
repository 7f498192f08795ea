// Script bitmaps, fonts and streams on the real resource table: PNGs drawn
// into a temporary package folder, the table's own fonts, and streams the
// table makes (software drawing, no texture atlas).

#include "ScriptObjectFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "resources/C_TResourceManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "synch/C_TSynchCommonManager.h"

using scriptobjects::ScriptObjectFixture;

namespace {

// Each test gets its own resource table over its own package folder. The table is owned here and
// only lent to the core as a raw pointer, so it has to outlive every script call and be taken back
// before it is destroyed.
class ResourceTable : public ScriptObjectFixture
{
protected:
    void SetUp() override
    {
        ScriptObjectFixture::SetUp();
        // The flag is static and outlives the test. It is saved before the first ASSERT that can
        // leave SetUp early, because TearDown still runs then and would otherwise write back the
        // member's default false.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        ASSERT_TRUE(m_package.IsValid());
        ASSERT_TRUE(Draw("img/red.png", 40, 30, Qt::red));
        ASSERT_TRUE(Draw("img/blue.png", 20, 10, Qt::blue));
        m_resourceTable = NewTable();
        m_core->m_resourceManager = m_resourceTable.get();
        // The names the table scripts' libraries give the value classes.
        Eval("Bitmap = ZEK.Bitmap; Font = ZEK.Font; Stream = ZEK.Stream; result = 1");
    }
    void TearDown() override
    {
        // The core goes with the fixture: hand the table back first.
        m_core->m_resourceManager = nullptr;
        m_resourceTable.reset();
        ScriptObjectFixture::TearDown();
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // Makes a second, independent table over the same folder as well as the fixture's own, so that
    // a test can compare the ids two tables give to one name.
    std::unique_ptr<C_TResourceManager> NewTable() const
    {
        auto table = std::make_unique<C_TResourceManager>();
        table->Init();
        table->SetPackagePath(m_package.Path());
        return table;
    }
    bool Draw(const QString& file, int width, int height, const QColor& colour) const
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(colour);
        // QImage::save creates no folders, so the empty Write comes first and has to leave img/ in
        // place. The picture then replaces the empty file.
        return m_package.Write(file, QByteArray()) && picture.save(m_package.File(file), "PNG");
    }

    TempFolder m_package;
    std::unique_ptr<C_TResourceManager> m_resourceTable;
    bool m_savedOpenGL = false;
};

} // namespace

TEST_F(ResourceTable, APackagePictureBecomesALocalBitmapOfItsSize)
{
    EXPECT_EQ(Eval("red = Bitmap(0); red:Initialize('red', 'TPackage', 'img/red.png', false, false); "
                   "result = red:GetWidth() .. ' ' .. red:GetHeight() .. ' ' .. red:GetFileName() .. ' ' .. "
                   "red:GetType() .. ' ' .. red:GetLocation()"),
              "40 30 img/red.png " + std::to_string(I_TResource::TBitmap) + " "
                  + std::to_string(I_TResource::TPackage));
    // GetID comes back as text. std::stoul throws when it is not a number, so a script error fails
    // the test here instead of passing on a wrong id.
    const unsigned int id = static_cast<unsigned int>(std::stoul(Eval("result = red:GetID()")));
    EXPECT_FALSE(C_TSynchCommonManager::IsUserGlobal(id));
    // Ids up to kLastSystemId belong to the table itself, so a picture loaded by a script has to
    // lie above them.
    EXPECT_GT(id, C_TResourceManager::kLastSystemId);
    EXPECT_EQ(m_resourceTable->GetResourceByName(QStringLiteral("red")), m_resourceTable->GetResource(id));
    // A name has the same local id in every table: peers name it by that id.
    const std::unique_ptr<C_TResourceManager> other = NewTable();
    // The trailing 12 and 0 are what the script's Initialize passes as well, so both tables
    // receive the same request and only the table differs.
    EXPECT_EQ(other->CreateResource(I_TResource::TBitmap, I_TResource::TPackage, QStringLiteral("img/red.png"),
                                    QStringLiteral("red"), false, false, 12, 0),
              id);
    // A sprite showing it takes its size.
    EXPECT_EQ(Eval("s = ZEK.Sprite(0, true); s:SetBitmap(red); result = s:GetWidth() .. ' ' .. s:GetHeight()"),
              "40 30");
}

TEST_F(ResourceTable, RefusedPicturesMakeNothing)
{
    // The location keyword must match exactly: 'tpackage' is ignored without a log line. A path is
    // refused as soon as it holds two dots in a row, even inside a file name, which is why x...png
    // fails although it never leaves the folder.
    const struct
    {
        const char* code;
        const char* line; // nullptr: nothing logged
    } cases[] = {
        {"b:Initialize('n1', 'tpackage', 'img/red.png', false, false)", nullptr},
        {"b:Initialize('n2', 'TPackage', '../img/red.png', false, false)", "../img/red.png forbidden"},
        {"b:Initialize('n3', 'TPackage', 'img/../../red.png', false, false)", "img/../../red.png forbidden"},
        {"b:Initialize('n4', 'TPackage', 'img/x...png', false, false)", "img/x...png forbidden"},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps the refusal logged by one row from satisfying the next.
        LogCapture log;
        Eval(std::string("b = Bitmap(0); ") + c.code + "; result = 1");
        EXPECT_EQ(Eval("result = b:GetID()"), "0") << c.code;
        if (c.line == nullptr)
            EXPECT_TRUE(log.Lines().isEmpty()) << c.code << log.Text().toStdString();
        else
            EXPECT_TRUE(log.Contains(QLatin1String(c.line))) << c.code << log.Text().toStdString();
    }
    Eval("first = Bitmap(0); first:Initialize('red', 'TPackage', 'img/red.png', false, false); result = 1");
    LogCapture log;
    // The name 'red' is already taken, so the second creation is refused. The new bitmap stays at
    // id 0, and the first still shows the 40 pixel wide red picture, not the 20 pixel wide blue
    // one.
    EXPECT_EQ(Eval("again = Bitmap(0); again:Initialize('red', 'TPackage', 'img/blue.png', false, false); "
                   "result = again:GetID() .. ' ' .. first:GetWidth()"),
              "0 40");
    EXPECT_TRUE(log.Contains("Create ressource fail img/blue.png")) << log.Text().toStdString();
}

TEST_F(ResourceTable, IdsGiveTheTablesImageTheEmptyImageOrNothing)
{
    // Ids 1 and 2 exist without any script having created them, while 5000 is unknown to the table
    // and leaves the bitmap at 0.
    EXPECT_EQ(Eval("result = Bitmap(0):GetID() .. ' ' .. Bitmap(1):GetID() .. ' ' .. Bitmap(2):GetID() .. ' ' .. "
                   "Bitmap(5000):GetID()"),
              "0 1 2 0");
}

TEST_F(ResourceTable, EveryFontNameTheScriptsReachIsOneOfTheTablesFonts)
{
    // The sizes include 0 and values past the last step, such as verdana 97 and Handwriting 65,
    // because a size that maps to a name the table lacks would give id 0.
    const struct
    {
        const char* family;
        int size;
    } rows[] = {
        {"Serif", 6},        {"Serif", 8},        {"Serif", 10},       {"Serif", 12},       {"roboto", 50},
        {"verdana", 0},      {"verdana", 7},      {"verdana", 8},      {"verdana", 9},      {"verdana", 10},
        {"verdana", 11},     {"verdana", 12},     {"verdana", 13},     {"verdana", 14},     {"verdana", 16},
        {"verdana", 18},     {"verdana", 24},     {"verdana", 32},     {"verdana", 48},     {"verdana", 64},
        {"verdana", 96},     {"verdana", 97},     {"Handwriting", 16}, {"Handwriting", 32}, {"Handwriting", 48},
        {"Handwriting", 64}, {"Handwriting", 65},
    };
    for (const auto& row : rows) {
        const std::string call = std::string("Font('") + row.family + "', " + std::to_string(row.size) + ")";
        const unsigned int id = static_cast<unsigned int>(std::stoul(Eval("result = " + call + ":GetID()")));
        EXPECT_NE(id, 0U) << call;
        EXPECT_EQ(m_resourceTable->GetType(id), I_TResource::TText) << call;
    }
    // An unknown family is looked up under its own name, finds no font and gives id 0 without a
    // script error.
    EXPECT_EQ(Eval("result = Font('nofont', 12):GetID()"), "0");
}

TEST_F(ResourceTable, StreamsAnswerTheTypeTheTableMadeThemWith)
{
    for (const I_TResource::eResourceType type : {I_TResource::TVideoStream, I_TResource::TImageStream}) {
        // The type goes into the name because the table refuses a second resource of the same
        // name, and both streams live in one table.
        const unsigned int id = m_resourceTable->CreateResource(
            type, I_TResource::TLocal, QString(), QStringLiteral("stream%1").arg(type), false, false, 0, 0);
        ASSERT_NE(id, 0U) << type;
        EXPECT_EQ(Eval("result = Stream(" + std::to_string(id) + "):GetType()"), std::to_string(type));
    }
}
