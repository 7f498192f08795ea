// Sprites: bitmap lists, the shown index, size, alpha, rendering switches
// and magnet steps, all read back from the item.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include "items/I_TItem.h"
#include "zek/C_ZEKSpriteHybrid.h"

using shapes::ShapeFixture;

namespace {

// Runs sprite setters from script and compares the item's numbered properties and flags with what
// the getters answer. The fixture makes wrappers for resources 11 and 12 and one sprite whose
// bitmap list lives in property 5, its shown index in 6, its size in 8 and its colour in 19.
// Further tests cover refused input, items that another participant holds, a sprite without an
// item, and a pawn class loaded from a sample package.
class Sprites : public ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        Eval("red = Bitmap(11); blue = Bitmap(12); s = ZEK.Sprite(0, true)");
        m_id = IdOf("s");
    }
    unsigned int m_id = 0;
};

// One table row: the script to run, the property to look at afterwards and its expected elements.
// An empty script checks one more property after the row before it.
struct Step
{
    const char* code;
    unsigned short property;
    const char* elements;
};

} // namespace

TEST_F(Sprites, PropertiesFollowTheSetters)
{
    // Each line runs after the ones before it on one sprite.
    const Step steps[] = {
        {"s:SetBitmap(red)", 5, "[11]"},
        {"", 8, "[40, 30]"},
        {"s:SetBitmap(blue)", 5, "[12]"},
        {"", 8, "[40, 30]"}, // the first bitmap fixed the size
        {"s:AddBitmap(red)", 5, "[12, 11]"},
        {"s:SetBitmap(red)", 5, "[11, 11]"},
        {"s:SetBitmapID(12)", 5, "[12, 11]"},
        {"s:SetCurrentBitmapIndex(5)", 6, "[5]"},
        {"s:SetAlpha(128)", 19, "[255, 255, 255, 128]"},
        {"s:SetAlpha(300)", 19, "[255, 255, 255, 300]"},
        {"s:SetHighlightBitmap(blue)", 11, "[12]"},
        {"s:SetLocalOverwriteBitmap(red)", 10, "[11]"},
        {"s:SetHighlightBitmap(nil)", 11, "[12]"},
        {"s:SetMagnetStepY(7)", 46, "[0, 7]"},
        {"s:SetMagnetStepX(3)", 46, "[3, 7]"},
    };
    for (const Step& step : steps) {
        if (step.code[0] != '\0')
            Eval(step.code);
        EXPECT_EQ(Elements(m_id, step.property), step.elements) << step.code;
    }
    // With the index at 5 and only two bitmaps, GetBitmapID still answers 12, the first entry of
    // the list.
    EXPECT_EQ(Eval("result = s:GetAlpha() .. ' ' .. s:GetMagnetStepX() .. ' ' .. s:GetMagnetStepY() .. ' ' .. "
                   "s:GetCurrentBitmapIndex() .. ' ' .. s:GetBitmapCount() .. ' ' .. s:GetBitmapID()"),
              "300 3 7 5 2 12");
    EXPECT_EQ(Eval("result = s:GetBitmap():GetID() .. s:GetBitmapAt(1):GetID() .. "
                   "s:GetHighlightBitmap():GetID() .. s:GetLocalOverwriteBitmap():GetID()"),
              "12111211");
}

TEST_F(Sprites, ANewSpriteAnswersNeutralValues)
{
    // The six zeros are the bitmap id, count, index, alpha, X step and width. Of the two switches,
    // scale annotation starts on and iso rendering starts off.
    EXPECT_EQ(Eval("result = tostring(s:GetBitmap()) .. s:GetBitmapID() .. s:GetBitmapCount() .. "
                   "s:GetCurrentBitmapIndex() .. s:GetAlpha() .. s:GetMagnetStepX() .. s:GetWidth() .. "
                   "tostring(s:GetScaleAnnotation()) .. tostring(s:GetRender3DIso())"),
              "nil000000truefalse");
}

TEST_F(Sprites, AddBitmapCountsFromZeroAndGetBitmapAtChecksItsIndex)
{
    // AddBitmap answers the position of the new entry, so three calls give 0, 1 and 2, and the
    // final 3 is the count. The same bitmap may stand in the list twice.
    EXPECT_EQ(Eval("result = s:AddBitmap(red) .. s:AddBitmap(blue) .. s:AddBitmap(red) .. s:GetBitmapCount()"), "0123");
    // A refused nil also answers 0, the same as a successful first add, so only the unchanged list
    // below tells the two apart.
    EXPECT_EQ(Eval("result = s:AddBitmap(nil)"), "0");
    EXPECT_EQ(Elements(m_id, 5), "[11, 12, 11]");
    EXPECT_EQ(Elements(m_id, 8), "none") << "adding fixes no size";
    LogCapture log;
    // With three entries the valid indexes are 0 to 2, so -1 and 3 lie just outside on either
    // side. Both give nil and a log line, not a script error.
    EXPECT_EQ(Eval("result = tostring(s:GetBitmapAt(-1)) .. tostring(s:GetBitmapAt(3))"), "nilnil");
    EXPECT_TRUE(log.Contains("index invalid")) << log.Text().toStdString();
}

TEST_F(Sprites, RefusedBitmapsAreLoggedWithTheItem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"s:SetBitmap(nil)", "C_ZEKSprite::SetBitmap() bitmap NULL for item "},
        {"s:SetBitmap(Bitmap(0))", "C_ZEKSprite::SetBitmap() bitmap  res id 0 for item "},
        {"s:SetBitmapID(0)", "C_ZEKSprite::SetBitmapID() bitmap id 0 item "},
    };
    for (const auto& [code, line] : cases) {
        // A fresh capture for each row keeps a line logged by an earlier row from satisfying this
        // one.
        LogCapture log;
        Eval(code);
        EXPECT_TRUE(log.Contains(QLatin1String(line) + QString::number(m_id))) << code << log.Text().toStdString();
        EXPECT_TRUE(log.Contains("callstack")) << code;
        EXPECT_EQ(Elements(m_id, 5), "none") << code;
    }
    EXPECT_TRUE(Fails("s:SetBitmap()", "Error number of arguments (given 0 -> expected 1)"));
}

TEST_F(Sprites, TheLocalIndexAndMagnetStepsStayOnThisParticipant)
{
    // The local setter comes first and makes property 6 local. The ordinary setter then changes
    // its value from 1 to 2 but leaves it local.
    Eval("s:SetCurrentLocalBitmapIndex(1); s:SetCurrentBitmapIndex(2); s:SetMagnetStepX(4)");
    I_TItem* item = Item(m_id);
    EXPECT_TRUE(item->GetIProperty(6)->IsLocal());
    EXPECT_TRUE(item->GetIProperty(46)->IsLocal());
    EXPECT_EQ(Elements(m_id, 6), "[2]");
    // The counterpart: a sprite that only ever used the ordinary setter has an index that is not
    // local.
    Eval("t = ZEK.Sprite(0, true); t:SetCurrentBitmapIndex(1)");
    EXPECT_FALSE(Item(IdOf("t"))->GetIProperty(6)->IsLocal());
}

TEST_F(Sprites, SwitchesAreItemFlags)
{
    I_TItem* item = Item(m_id);
    Eval("s:SetRender3DIso(false)");
    EXPECT_TRUE(item->GetFlag(6)) << "switching iso off keeps the release on top";
    Eval("s:SetRender3DIso(true)");
    EXPECT_TRUE(item->GetFlag(14));
    EXPECT_FALSE(item->GetFlag(6));
    // Flag 19 has the opposite sense of the script's switch: it is set when scale annotation is
    // off.
    Eval("s:SetScaleAnnotation(false)");
    EXPECT_TRUE(item->GetFlag(19));
    EXPECT_EQ(Eval("result = tostring(s:GetScaleAnnotation()) .. tostring(s:GetRender3DIso())"), "falsetrue");
}

TEST_F(Sprites, GettersNeverMakeWrappersAndCheckTheirClass)
{
    // After red2 is made for resource 11, the older wrapper red is invalid, and the sprite's
    // getter reaches the bitmap through red2.
    Eval("s:AddBitmap(red); s:AddBitmap(blue)");
    // The last wrapper made for a resource answers.
    Eval("red2 = Bitmap(11)");
    EXPECT_TRUE(Fails("red:GetWidth()", "Invalid object for this method"));
    EXPECT_EQ(Eval("result = s:GetBitmap():GetWidth()"), "40");
    // A resource whose wrapper is a font is no bitmap.
    Eval("s:SetBitmapID(30); f = Font('verdana', 12)");
    // Only the wrapper is checked for its class: GetBitmap gives nil, while the id 30 is still
    // read from the item.
    EXPECT_EQ(Eval("result = tostring(s:GetBitmap()) .. s:GetBitmapID()"), "nil30");
    // Without size, the width is the shown bitmap's.
    Eval("u = ZEK.Sprite(0, true); u:SetBitmapID(12)");
    EXPECT_EQ(Eval("result = u:GetWidth() .. ' ' .. u:GetHeight()"), "20 10");
    // An id without a resource is not kept: 5000 reads back as 0, and the width falls to 0 with
    // it.
    Eval("u:SetBitmapID(5000)");
    EXPECT_EQ(Eval("result = u:GetWidth() .. ' ' .. u:GetBitmapID()"), "0 0");
}

TEST_F(Sprites, AParticipantWhoMayNotChangeTheItemChangesNothing)
{
    I_TItem* item = Item(m_id);
    Eval("s:AddBitmap(red)");
    item->Release();
    item->AcquireNoCallBack(0xB0BULL);
    ASSERT_FALSE(item->CanChangeItem());
    // The list already holds one bitmap, so a successful add would answer 1. The 0 and the
    // unchanged [11] below both show the refusal.
    EXPECT_EQ(Eval("result = s:AddBitmap(blue)"), "0");
    Eval("s:SetCurrentBitmapIndex(1); s:SetAlpha(3); s:SetBitmap(blue)");
    EXPECT_EQ(Elements(m_id, 5), "[11]");
    EXPECT_EQ(Elements(m_id, 6), "none");
    EXPECT_EQ(Elements(m_id, 19), "none");
}

TEST_F(Sprites, AnObjectWithoutItemTouchesNothing)
{
    // No item has id 99999, so the object exists with nothing behind it. Setters must then do
    // nothing, and getters answer 0 or nil without an error.
    Eval("n = ZEK.Sprite(99999, true)");
    EXPECT_EQ(Eval("n:SetBitmap(red); n:SetBitmapID(3); n:SetAlpha(4); n:AutoReplace(1, 2); "
                   "result = n:AddBitmap(red) .. n:GetAlpha() .. tostring(n:GetBitmap()) .. n:GetWidth()"),
              "00nil0");
    // No item holds it: the test frees it.
    lua_State* L = m_lua->get();
    lua_getglobal(L, "n");
    // Fetches the C++ object behind the Lua value on top of the stack and deletes it. The script
    // must not use n after this point.
    delete ZEK::Private::ClassArg<C_ZEKSpriteHybrid>::get_ptr(L, -1);
    lua_pop(L, 1);
}

TEST_F(Sprites, ASamplePawnTurnsOverOnAClick)
{
    QFile sample(QStringLiteral(CORVALE_TEST_DATA) + QStringLiteral("/packages/Sample/Sample.lua"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The leading newline keeps the added statement apart from the sample's last line, whatever
    // that line ends with.
    Eval(sample.readAll().toStdString() + "\nresult = 1");
    Eval("p = ZEK.Sprite.Pawn(0, true); p:SetClass('Pawn'); p:AddBitmap(red); p:AddBitmap(blue); p:SetMove(true)");
    const unsigned int id = IdOf("p");
    I_TItem* item = Item(id);
    EXPECT_EQ(item->GetClass(), QStringLiteral("Pawn"));
    EXPECT_EQ(Elements(id, 5), "[11, 12]");
    auto* pawn = item->GetZEKObject(false)->ToSprite();
    ASSERT_NE(pawn, nullptr);
    // Calls the script's OnClick from C++. With two bitmaps the first click moves the shown index
    // to 1, and the second brings it back to 0.
    EXPECT_TRUE(pawn->callMethod("OnClick", 1, 10.0f, 20.0f));
    EXPECT_EQ(Elements(id, 6), "[1]");
    EXPECT_TRUE(pawn->callMethod("OnClick", 1, 10.0f, 20.0f));
    EXPECT_EQ(Elements(id, 6), "[0]");
    // The object an existing pawn item gets: the class's own statement.
    EXPECT_EQ(
        C_ZEKSynchObject::CreationStatement(item),
        QStringLiteral("T_Item_%1 = ZEK.Sprite.Pawn(%1,true)\nT_Item_%1Res = T_Item_%1:GetBitmap() or Bitmap(11)\n")
            .arg(id));
}
