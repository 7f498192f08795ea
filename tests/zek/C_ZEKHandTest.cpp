// The scripts' hand: the pointers it composes from the package's bitmaps, the
// override cursor it shows on mode, state and overlay changes, its refusals,
// and the board modes its modes 6, 7 and 9 switch.
#include "ShapeFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"

namespace {

using shapes::ShapeFixture;

// Images with pictures: 41 red 16 x 16, 42 blue 120 x 30, 43 green 20 x 20,
// 44 yellow 16 x 16 (a colour badge).
class HandTest : public ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        Picture(41, 16, 16, Qt::red);
        Picture(42, 120, 30, Qt::blue);
        Picture(43, 20, 20, Qt::green);
        Picture(44, 16, 16, Qt::yellow);
        Eval("Hand = ZEK.Hand; h = Hand(); result = 1");
    }
    void TearDown() override
    {
        Eval("h = nil; result = 1");
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
        ShapeFixture::TearDown();
    }

    void Picture(unsigned int id, int width, int height, Qt::GlobalColor colour)
    {
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        auto image = std::make_unique<C_TResourceImage>(id);
        image->ChangeImage(picture);
        m_shapeResources.Add(std::move(image), id);
    }

    // The override cursor's image size, "none" without one.
    static std::string Shown()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (cursor == nullptr)
            return "none";
        const QSize size = cursor->pixmap().size();
        return std::to_string(size.width()) + "x" + std::to_string(size.height());
    }
    static QColor ShownAt(int x, int y)
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr ? cursor->pixmap().toImage().pixelColor(x, y) : QColor();
    }
};

TEST_F(HandTest, PointersAreComposedAroundTheirIconAndBounded)
{
    Picture(45, 8000, 40, Qt::red);
    Picture(46, 8000, 8000, Qt::red);
    const struct
    {
        int bitmap;
        const char* size;
    } cases[] = {
        {41, "100x58"},
        {42, "120x72"},
        // Huge bitmaps are scaled down to fit 256 x 256 before composing.
        {45, "256x43"},
        {46, "256x298"},
    };
    for (const auto& c : cases) {
        Eval("h:SetIconForMode(3, Bitmap(" + std::to_string(c.bitmap) + "), 0, 0); h:SetMode(3); result = 1");
        EXPECT_EQ(Shown(), c.size) << c.bitmap;
    }
    // A piece of a larger picture gives only that piece: the right half of
    // a picture that is red on the left and green on the right.
    QImage halves(120, 30, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(60, 0, 60, 30, Qt::green);
    auto* whole = m_shapeResources.Add(std::make_unique<C_TResourceImage>(47U), 47);
    whole->ChangeImage(halves);
    auto piece = std::make_unique<C_TResourceImage>(&m_shapeResources, whole);
    piece->SetPortion(60, 0, 60, 30);
    m_shapeResources.Add(std::move(piece), 48);
    Eval("h:SetIconForMode(3, Bitmap(48), 0, 0); h:SetMode(3); result = 1");
    EXPECT_EQ(Shown(), "100x72");
    EXPECT_EQ(ShownAt(0, 0), QColor(Qt::green));
    EXPECT_EQ(ShownAt(59, 29), QColor(Qt::green));
    EXPECT_EQ(ShownAt(60, 0).alpha(), 0);

    // The icon sits at the top-left corner; the rest is transparent.
    Eval("h:SetIconForMode(3, Bitmap(41), 0, 0); h:SetMode(3); result = 1");
    EXPECT_EQ(ShownAt(15, 15), QColor(Qt::red));
    EXPECT_EQ(ShownAt(16, 16).alpha(), 0);
    EXPECT_EQ(ShownAt(99, 57).alpha(), 0);
}

TEST_F(HandTest, BadInputIsLoggedAndIgnored)
{
    const struct
    {
        const char* code;
        const char* line;
    } cases[] = {
        {"h:SetMode(11)", "C_ZEKHand::SetMode 11 is invalid"},
        {"h:SetMode(0)", "C_ZEKHand::SetMode 0 is invalid"},
        {"h:SetIconForMode(0, Bitmap(41), 0, 0)", "C_ZEKHand::SetIconForMode 0 is invalid"},
        {"h:AddStateInMode(11, 2, Bitmap(41), 0, 0)", "C_ZEKHand::AddStateInMode 11 is invalid"},
        // The bitmap is checked before the mode.
        {"h:SetIconForMode(0, Bitmap(30), 0, 0)", "C_ZEKHand::SetIconForMode(0) resource30 is not a bitmap"},
        {"h:SetIconForMode(2, nil, 0, 0)", "C_ZEKHand::SetIconForMode(2) Bitmap is NULL"},
        {"h:AddStateInMode(2, 5, Bitmap(0), 0, 0)", "C_ZEKHand::AddStateInMode(2, 5) resource0 is NULL"},
        {"h:SetColorIcon(Bitmap(12), 0, 0)", "C_ZEKHand::SetColorIcon() resource12 texture is NULL"},
        {"h:AddOverlayIcon(0, Bitmap(43), 0, 0)", "C_ZEKHand::AddOverlayIcon id must be > 0"},
        {"h:AddOverlayIcon(-3, Bitmap(20), 0, 0)", "C_ZEKHand::AddOverlayIcon(-3) resource20 is not a bitmap"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Run(c.code), "") << c.code;
        EXPECT_TRUE(log.Contains(QLatin1String(c.line))) << c.code << ": " << log.Text().toStdString();
    }
    // An invalid mode acts as mode 1; nothing refused was stored.
    EXPECT_EQ(Eval("h:SetMode(4); h:SetMode(11); result = h:GetMode()"), "1");
    Eval("h:SetMode(2); h:SetState(5); result = 1");
    EXPECT_EQ(Shown(), "none");
    EXPECT_TRUE(Fails("h.SetMode(3)", "Invalid object for this method"));
    EXPECT_TRUE(Fails("h:SetMode()", "Error number of arguments (given 0 -> expected 1)"));
}

TEST_F(HandTest, ModeStateAndOverlayChooseTheShownPointer)
{
    Eval("h:SetIconForMode(2, Bitmap(41), 95, 5); h:AddStateInMode(2, 7, Bitmap(42), 0, 0); "
         "h:AddOverlayIcon(1, Bitmap(43), 0, 0); result = 1");
    EXPECT_EQ(Shown(), "none") << "nothing shows before a mode, state or overlay is chosen";

    Eval("h:SetMode(2); result = 1");
    EXPECT_EQ(Shown(), "100x58");
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(95, 5));
    // An overlay centred near the right edge enlarges the image by its size.
    Eval("h:SetOverlay(1); result = 1");
    EXPECT_EQ(Shown(), "120x78");
    EXPECT_EQ(ShownAt(95, 5), QColor(Qt::green));
    EXPECT_EQ(Eval("result = h:GetOverlay()"), "1");
    // The same overlay again pushes nothing more.
    Eval("h:SetOverlay(1); result = 1");
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(Shown(), "none");
    Eval("h:SetOverlay(1); h:SetOverlay(0); result = 1");
    EXPECT_EQ(Shown(), "100x58");

    Eval("h:SetState(7); result = 1");
    EXPECT_EQ(Shown(), "120x72");
    Eval("h:SetState(8); result = 1");
    EXPECT_EQ(Shown(), "none") << "a state without pointer leaves the widgets' own cursors";

    // A mode change starts at its base pointer, without overlay.
    Eval("h:SetState(7); h:SetOverlay(1); h:SetMode(2); result = 1");
    EXPECT_EQ(Eval("result = h:GetMode() .. h:GetState() .. h:GetOverlay()"), "200");
    EXPECT_EQ(Shown(), "100x58");
    // An overlay id without icon shows the plain pointer.
    Eval("h:SetOverlay(9); result = 1");
    EXPECT_EQ(Shown(), "100x58");
}

TEST_F(HandTest, TheColourBadgeGoesIntoEveryPointerBeforeAndAfter)
{
    // Given before: drawn into the pointers added later, 32 high at the hot spot.
    Eval("h:SetColorIcon(Bitmap(44), 0, 0); h:SetIconForMode(1, Bitmap(41), 50, 20); h:SetMode(1); result = 1");
    EXPECT_EQ(Shown(), "100x58");
    EXPECT_EQ(ShownAt(50, 20), QColor(Qt::yellow));
    EXPECT_EQ(ShownAt(34, 4), QColor(Qt::yellow));
    EXPECT_EQ(ShownAt(50, 37).alpha(), 0);

    // Given after: drawn into the pointers already stored, over the older
    // badge; the shown pointer is not refreshed until the next change.
    Eval("h:AddStateInMode(1, 3, Bitmap(42), 0, 10); h:SetColorIcon(Bitmap(43), 0, 0); result = 1");
    EXPECT_EQ(ShownAt(50, 20), QColor(Qt::yellow));
    Eval("h:SetMode(1); result = 1");
    EXPECT_EQ(ShownAt(50, 20), QColor(Qt::green));
    Eval("h:SetState(3); result = 1");
    EXPECT_EQ(Shown(), "120x72");
    EXPECT_EQ(ShownAt(0, 10), QColor(Qt::green));
}

class HandBoardModes : public HandTest
{
protected:
    void SetUp() override
    {
        HandTest::SetUp();
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1024, 768); };
        C_TScene::SetHooks(hooks);
        ASSERT_TRUE(C_TRendererView2DM::getInstance()->OpenRenderer());
    }
    void TearDown() override
    {
        C_TRendererView2DM::getInstance()->CloseRenderer();
        C_TScene::SetHooks({});
        HandTest::TearDown();
    }
};

TEST_F(HandBoardModes, ModesSixSevenAndNineSwitchTheBoardModes)
{
    const C_TRendererDisplay* display = C_TRendererView2DM::getInstance()->GetDisplay();
    ASSERT_NE(display, nullptr);
    const struct
    {
        const char* mode;
        bool unlock, kill, deleteLink;
    } cases[] = {
        {"7", false, true, false}, {"2", false, false, false}, {"6", true, false, false},
        {"9", false, false, true}, {"7", false, true, false},  {"11", false, false, false},
    };
    for (const auto& c : cases) {
        Eval(std::string("h:SetMode(") + c.mode + "); result = 1");
        EXPECT_EQ(display->isUnlockMode(), c.unlock) << c.mode;
        EXPECT_EQ(display->isKillMode(), c.kill) << c.mode;
        EXPECT_EQ(display->isDeleteLink(), c.deleteLink) << c.mode;
        EXPECT_EQ(display->isObjectMode(), c.unlock || c.kill) << c.mode;
    }
}

} // namespace
