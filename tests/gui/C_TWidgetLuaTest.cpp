/*
 * Places a panel inside an area by dock number and margins and checks its position. Setting a dock
 * does not move the panel; the next placement does, whether OnResize or a margin setter causes it.
 * Off the table no placement takes effect.
 */
#include "gui/C_TWidgetLua.h"

#include <gtest/gtest.h>

namespace {

// A 100 x 30 panel inside an 800 x 600 area.
class WidgetLuaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_area.resize(800, 600);
        m_panel = new C_TWidgetLua(&m_area, nullptr);
        m_panel->resize(100, 30);
        // The constructor records an offset of its own, so both are zeroed to let dock and margins
        // alone decide.
        m_panel->SetX(0);
        m_panel->SetY(0);
    }

    QWidget m_area;
    C_TWidgetLua* m_panel = nullptr;
};

TEST_F(WidgetLuaTest, DocksPlaceOnePixelPastTheCorner)
{
    const struct
    {
        int dock;
        int left, right, top, bottom;
        // The 1 is added last. Centred: (800 - 100) / 2 + 1 = 351 and (600 - 30) / 2 + 1 = 286.
        // Dock 8 counts from the right and bottom: 800 - 100 - 10 + 1 = 691 and 600 - 30 - 20 + 1
        // = 551. Centred margins pull against each other: 350 + 10 - 4 + 1 = 357.
        QPoint expected;
    } cases[] = {
        {0, 0, 0, 0, 0, QPoint(351, 286)},  {8, 0, 10, 0, 20, QPoint(691, 551)}, {9, 0, 0, 0, 0, QPoint(351, 286)},
        {9, 10, 4, 0, 0, QPoint(357, 286)}, {12, 5, 5, 5, 5, QPoint(351, 286)},  {-1, 5, 5, 5, 5, QPoint(351, 286)},
        {1, 0, 0, 7, 0, QPoint(351, 8)},    {3, 7, 0, 0, 0, QPoint(8, 286)},     {5, 7, 0, 9, 0, QPoint(8, 10)},
        {6, 0, 7, 9, 0, QPoint(694, 10)},   {7, 7, 0, 0, 9, QPoint(8, 562)},
    };
    for (const auto& c : cases) {
        m_panel->SetDock(c.dock);
        m_panel->SetMarginLeft(c.left);
        m_panel->SetMarginRight(c.right);
        m_panel->SetMarginTop(c.top);
        m_panel->SetMarginBottom(c.bottom);
        m_panel->OnResize(800, 600);
        EXPECT_EQ(m_panel->pos(), c.expected) << "dock " << c.dock;
    }
}

TEST_F(WidgetLuaTest, DockAloneWaitsForThePlacement)
{
    m_panel->OnResize(800, 600);
    m_panel->SetDock(5);
    EXPECT_EQ(m_panel->pos(), QPoint(351, 286));
    // The margin stays 0, yet setting it places the panel with the new dock.
    m_panel->SetMarginTop(0);
    EXPECT_EQ(m_panel->pos(), QPoint(1, 1));
}

TEST_F(WidgetLuaTest, OffTheTableNothingMoves)
{
    m_panel->OnResize(800, 600);
    m_panel->SetIsOnTable(false);
    EXPECT_EQ(m_panel->pos(), QPoint(0, 0));
    m_panel->SetMarginLeft(50);
    m_panel->OnResize(800, 600);
    EXPECT_EQ(m_panel->pos(), QPoint(0, 0));
    m_panel->SetIsOnTable(true);
    EXPECT_EQ(m_panel->pos(), QPoint(0, 0)) << "until the next placement";
}

TEST(WidgetLua, OffsetsAreRecordedFromTheConstruction)
{
    QWidget area;
    area.resize(800, 600);
    // Declared after its parent, so it is destroyed first and the parent does not delete it.
    C_TWidgetLua panel(&area, nullptr);
    // A new child is 100 x 30 at (0, 0): its centre sits left of and above the area's.
    EXPECT_EQ(panel.GetX(), 0 + panel.width() / 2 - 400);
    EXPECT_EQ(panel.GetY(), 0 + panel.height() / 2 - 300);
    C_TWidgetLua alone(nullptr, nullptr);
    // Without a parent no area centre is subtracted.
    EXPECT_EQ(alone.GetX(), alone.pos().x() + alone.width() / 2);
}

} // namespace
