// Script bitmaps and fonts: the resources they wrap, their refusals and
// their lifetime with the resource.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "zek/C_ZEKFont.h"

using shapes::ShapeFixture;

namespace {

// Adds nothing to ShapeFixture. The Eval, Fails and m_shapeResources the tests call are inherited,
// and the name just groups the cases that need them. FontNames below calls a static function, so
// it is a plain TEST with no fixture.
class Bitmaps : public ShapeFixture
{};

} // namespace

TEST_F(Bitmaps, IdsGiveTheirResourceTheSubstituteOrNothing)
{
    // The five zeros are width, height, id, type and location in that order, followed by an empty
    // file name, a nil subrect and false. Id 0 thus gives a usable object that holds no resource,
    // not an error.
    EXPECT_EQ(Eval("local b = Bitmap(0); result = b:GetWidth() .. b:GetHeight() .. b:GetID() .. b:GetType() .. "
                   "b:GetLocation() .. '[' .. b:GetFileName() .. ']' .. tostring(b:GetSubrect()) .. "
                   "tostring(b:IsSubImage())"),
              "00000[]nilfalse");
    // GetID need not return the number the bitmap was made with: 7 comes back as 1, the
    // substitute, while 5000 comes back as 0, no resource at all. Id 11 is 40 wide.
    EXPECT_EQ(Eval("result = Bitmap(7):GetID() .. ' ' .. Bitmap(5000):GetID() .. ' ' .. Bitmap(11):GetWidth()"),
              "1 0 40");
    // b is a Lua global so that the next Eval can read it. SetID(3) leaves the id at 12: a script
    // cannot point a wrapper at another resource this way.
    Eval("b = Bitmap(12); b:SetID(3)");
    EXPECT_EQ(Eval("result = b:GetID()"), "12");
}

TEST_F(Bitmaps, InitializeRefusesLocationsPathsAndNamesTwice)
{
    // What counts is where the path ends up: 'img/../red.png' goes down one and back up, so it
    // passes, while 'a/../../x.png' ends one above its start and is refused. A leading '..' passes
    // for TLocal but not for TPackage. Runs of dots inside a file name are refused too. 'tpackage'
    // fails without a log line, so the case of a location matters.
    const struct
    {
        const char* path;
        const char* location;
        const char* line; // nullptr: nothing logged
        bool made;
    } cases[] = {
        {"img/red.png", "TPackage", nullptr, true},
        {"img/red.png", "tpackage", nullptr, false},
        {"img/../red.png", "TPackage", nullptr, true},
        {"../red.png", "TPackage", "C_ZEKBitmap::C_ZEKBitmap() ../red.png forbidden", false},
        {"a/../../x.png", "TPackage", "C_ZEKBitmap::C_ZEKBitmap() a/../../x.png forbidden", false},
        {"a/b..c..png", "TLocal", "C_ZEKBitmap::C_ZEKBitmap() a/b..c..png forbidden", false},
        {"a/x...png", "TCache", "C_ZEKBitmap::C_ZEKBitmap() a/x...png forbidden", false},
        {"../shared/x.png", "TLocal", nullptr, true},
    };
    int name = 0;
    for (const auto& c : cases) {
        // A new capture for each row, because rows without a line require an empty log and would
        // fail on a message left by an earlier one.
        LogCapture log;
        // Names run from n0 to n7, so that no row can be refused for a name already in use.
        const std::string unique = "n" + std::to_string(name++);
        Eval(std::string("b = Bitmap(0); b:Initialize('") + unique + "', '" + c.location + "', '" + c.path
             + "', false, false)");
        EXPECT_EQ(Eval("result = tostring(b:GetID() ~= 0)"), c.made ? "true" : "false") << c.path;
        if (c.line == nullptr)
            EXPECT_TRUE(log.Lines().isEmpty()) << c.path << log.Text().toStdString();
        else
            EXPECT_TRUE(log.Contains(QLatin1String(c.line))) << c.path << log.Text().toStdString();
    }
    LogCapture log;
    // Location and path are those of the first row, which was accepted as n0; here the name is
    // 'red'. The id stays 0 after the refusal.
    Eval("b = Bitmap(0); b:Initialize('red', 'TPackage', 'img/red.png', false, false)");
    EXPECT_TRUE(log.Contains("C_ZEKBitmap::C_ZEKBitmap() Create ressource fail img/red.png"));
    EXPECT_EQ(Eval("result = b:GetID()"), "0");
}

TEST_F(Bitmaps, TheLastWrapperOfAResourceAnswersAndEarlierHandlesDie)
{
    Eval("a = Bitmap(11); b = Bitmap(11); s = ZEK.Sprite(0, true); s:SetBitmapID(11)");
    // Making b over resource 11 ended a, although a is still a Lua value; calling it raises an
    // error.
    EXPECT_TRUE(Fails("a:GetID()", "Invalid object for this method"));
    EXPECT_EQ(Eval("result = s:GetBitmap():GetID()"), "11");
    // A bitmap initialised again drops its link to the first image.
    Eval("c = Bitmap(0); c:Initialize('one', 'TPackage', 'one.png', false, false); first = c:GetID(); "
         "c:Initialize('two', 'TPackage', 'two.png', false, false); s:SetBitmapID(first)");
    EXPECT_EQ(Eval("result = tostring(s:GetBitmap()) .. tostring(c:GetID() ~= first)"), "niltrue");
    // The table drops the image: every handle wrapping it dies.
    m_shapeResources.Remove(12);
    // With 12 removed, asking for it gives the substitute, as asking for 7 did above.
    Eval("d = Bitmap(12)");
    EXPECT_EQ(Eval("result = d:GetID()"), "1");
    m_shapeResources.Remove(11);
    // b was the live wrapper of 11 until the resource was removed.
    EXPECT_TRUE(Fails("b:GetWidth()", "Invalid object for this method"));
    EXPECT_EQ(Eval("result = tostring(s:GetBitmap())"), "nil");
}

TEST(FontNames, FamiliesAndSizesMapOntoTheTablesNames)
{
    // Serif rows round up to an even size, no lower than 6: 7 gives 8, 11 gives 12, -3 gives 6.
    // Handwriting moves on after each 16: 16 has no suffix, 17 gets _2, 33 gets _3. The verdana
    // rows sit on both sides of most steps, such as 16 and 17. Families match by case, so
    // 'Verdana', like 'roboto' and the empty name, comes back unchanged.
    const struct
    {
        const char* family;
        int size;
        const char* name;
    } rows[] = {
        {"Serif", -3, "Serif_6"},
        {"Serif", 6, "Serif_6"},
        {"Serif", 7, "Serif_8"},
        {"Serif", 8, "Serif_8"},
        {"Serif", 10, "Serif_10"},
        {"Serif", 11, "Serif_12"},
        {"roboto", 50, "roboto"},
        {"verdana", 0, "verdana_tiny"},
        {"verdana", 6, "verdana_tiny"},
        {"verdana", 7, "verdana_7"},
        {"verdana", 8, "verdana_8"},
        {"verdana", 9, "verdana_small"},
        {"verdana", 10, "verdana_10"},
        {"verdana", 11, "verdana_11"},
        {"verdana", 12, "verdana_medium"},
        {"verdana", 13, "verdana_13"},
        {"verdana", 14, "verdana_14"},
        {"verdana", 15, "verdana_medium2"},
        {"verdana", 16, "verdana_medium2"},
        {"verdana", 17, "verdana_18"},
        {"verdana", 18, "verdana_18"},
        {"verdana", 19, "verdana_large"},
        {"verdana", 24, "verdana_large"},
        {"verdana", 25, "verdana_big"},
        {"verdana", 32, "verdana_big"},
        {"verdana", 33, "verdana_huge"},
        {"verdana", 48, "verdana_huge"},
        {"verdana", 49, "verdana_giant"},
        {"verdana", 64, "verdana_giant"},
        {"verdana", 65, "verdana_kraken"},
        {"verdana", 96, "verdana_kraken"},
        {"verdana", 97, "verdana_titan"},
        {"Handwriting", 16, "Handwriting"},
        {"Handwriting", 17, "Handwriting_2"},
        {"Handwriting", 32, "Handwriting_2"},
        {"Handwriting", 33, "Handwriting_3"},
        {"Handwriting", 49, "Handwriting_4"},
        {"Handwriting", 65, "Handwriting_5"},
        {"Verdana", 12, "Verdana"},
        {"", 12, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(C_ZEKFont::ResourceName(QLatin1String(row.family), row.size), QLatin1String(row.name))
            << row.family << " " << row.size;
}

TEST_F(Bitmaps, FontsWrapTheirNamedResource)
{
    // GetName returns the family the script asked for, not the table's name, which is
    // verdana_medium for size 12.
    EXPECT_EQ(Eval("local f = Font('verdana', 12); result = f:GetName() .. ' ' .. f:GetSize() .. ' ' .. f:GetID()"),
              "verdana 12 30");
    // An unknown font keeps its name and size and reports id 0.
    EXPECT_EQ(Eval("local f = Font('nofont', 5); result = f:GetName() .. ' ' .. f:GetSize() .. ' ' .. f:GetID()"),
              "nofont 5 0");
    EXPECT_TRUE(Fails("Font('verdana')", "Error number of arguments (given 1 -> expected 2)"));
}
