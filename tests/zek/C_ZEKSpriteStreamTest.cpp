// Stream sprites and the streams they show: the first accepted stream fixes
// the item's kind and size.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "items/I_TItem.h"

using shapes::ShapeFixture;

namespace {

// Shows two streams of different kinds on one stream sprite and reads the result from the item:
// resource 20 is 640x480, resource 21 is 32x16. SetStream puts the resource id in property 5, and
// the first accepted stream also sets the item's type, property 4 and, unless a size is already
// there, property 8. Refused calls are checked through the log and through properties that stay
// "none".
class StreamSprites : public ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        Eval("video = Stream(20); video:SetWidth(640); video:SetHeight(480); image = Stream(21); "
             "image:SetWidth(32); image:SetHeight(16); s = ZEK.SpriteStream(0, true)");
        m_id = IdOf("s");
    }
    unsigned int m_id = 0;
};

} // namespace

TEST_F(StreamSprites, StreamsKeepTheirResourcesKindAndSize)
{
    // The kind belongs to the resource: 20 answers 5, 21 answers 7, and id 0 answers 0 because it
    // has no kind.
    EXPECT_EQ(Eval("result = video:GetType() .. ' ' .. image:GetType() .. ' ' .. Stream(0):GetType() .. ' ' .. "
                   "video:GetWidth() .. 'x' .. video:GetHeight() .. ' ' .. video:GetID()"),
              "5 7 0 640x480 20");
    EXPECT_TRUE(Fails("Stream()", "Error number of arguments (given 0 -> expected 1)"));
    EXPECT_TRUE(Fails("video:SetWidth()", "Error number of arguments (given 0 -> expected 1)"));
}

TEST_F(StreamSprites, TheFirstStreamFixesKindAndSize)
{
    Eval("s:SetStream(video)");
    I_TItem* item = Item(m_id);
    EXPECT_EQ(item->GetType(), 5);
    EXPECT_EQ(Elements(m_id, 4), "[6]");
    EXPECT_EQ(Elements(m_id, 5), "[20]");
    EXPECT_EQ(Elements(m_id, 8), "[640, 480]");
    LogCapture log;
    // A second stream of another kind is still shown, so property 5 moves from 20 to 21, but the
    // type, property 4 and the size stay those of the video and the log says so.
    Eval("s:SetStream(image)");
    EXPECT_EQ(item->GetType(), 5);
    EXPECT_EQ(Elements(m_id, 4), "[6]");
    EXPECT_EQ(Elements(m_id, 5), "[21]");
    EXPECT_EQ(Elements(m_id, 8), "[640, 480]");
    EXPECT_TRUE(log.Contains("type already set")) << log.Text().toStdString();
    // "721" is kind 7 followed by id 21: the getter speaks for the image stream, while the item
    // itself keeps type 5.
    EXPECT_EQ(Eval("result = s:GetStream():GetType() .. s:GetStreamID()"), "721");
}

TEST_F(StreamSprites, AnImageStreamAndASizeSetFirst)
{
    // The size set beforehand survives the first stream as [10, 0]. On reading, the width 10 is
    // used as it is, and the height 0 counts as unset and falls back to the image's 16.
    Eval("s:SetSize(10, 0); s:SetStream(image)");
    EXPECT_EQ(Item(m_id)->GetType(), 7);
    EXPECT_EQ(Elements(m_id, 4), "[3]");
    EXPECT_EQ(Elements(m_id, 8), "[10, 0]");
    EXPECT_EQ(Eval("result = s:GetWidth() .. ' ' .. s:GetHeight()"), "10 16");
}

TEST_F(StreamSprites, RefusedStreamsChangeNothing)
{
    // An unknown id such as 5000 is reported as resource id 0, and a bitmap passed as a stream is
    // reported as NULL, just like nil.
    const std::pair<const char*, const char*> cases[] = {
        {"s:SetStream(nil)", "C_ZEKSpriteStream::SetStream() stream NULL for item "},
        {"s:SetStream(Stream(0))", "C_ZEKSpriteStream::SetStream() stream  res id 0 for item "},
        {"s:SetStream(Stream(5000))", "C_ZEKSpriteStream::SetStream() stream  res id 0 for item "},
        {"s:SetStream(Bitmap(11))", "C_ZEKSpriteStream::SetStream() stream NULL for item "},
    };
    for (const auto& [code, line] : cases) {
        LogCapture log;
        Eval(code);
        EXPECT_TRUE(log.Contains(QLatin1String(line) + QString::number(m_id))) << code << log.Text().toStdString();
        EXPECT_EQ(Item(m_id)->GetType(), 0) << code;
        EXPECT_EQ(Elements(m_id, 5), "none") << code;
    }
    // A participant who may not change the item fixes no kind either.
    I_TItem* item = Item(m_id);
    // The item is released first so that it can be taken under another id. After that the script's
    // setters create neither the kind nor the colour property.
    item->Release();
    item->AcquireNoCallBack(0xB0BULL);
    Eval("s:SetStream(video); s:SetAlpha(9)");
    EXPECT_EQ(item->GetType(), 0);
    EXPECT_EQ(Elements(m_id, 4), "none");
    EXPECT_EQ(Elements(m_id, 19), "none");
}

TEST_F(StreamSprites, AlphaResetsTheColourAndGettersCheckTheClass)
{
    EXPECT_EQ(Eval("result = s:GetAlpha() .. tostring(s:GetStream()) .. s:GetStreamID() .. s:GetWidth()"), "0nil00");
    Eval("s:SetAlpha(300)");
    // Alpha is stored without clamping, so 300 stays 300, and the three colour parts are written
    // as 255 along with it.
    EXPECT_EQ(Elements(m_id, 19), "[255, 255, 255, 300]");
    // Changes the first colour part to 4 behind the script's back. The next SetAlpha must bring it
    // back to 255, which shows that it writes all four elements and not just the last.
    Item(m_id)->GetIProperty(19)->SetPropertyValue(0, 4, false);
    Eval("s:SetAlpha(7)");
    EXPECT_EQ(Elements(m_id, 19), "[255, 255, 255, 7]");
    // The stream's resource now links a bitmap: no stream, the sprite's own size.
    Eval("s:SetStream(video); b = Bitmap(20)");
    EXPECT_EQ(Eval("result = tostring(s:GetStream())"), "nil");
}
