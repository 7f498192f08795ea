// The webcam panel's grid: the division search, the placement and the
// repaint requests when the order of the tiles changes.
#include "gui/C_TSmartGridLayout.h"
#include "gui/C_TWebcamContainer.h"
#include "gui/C_TWebcamWidget.h"

#include <QImage>
#include <QSignalSpy>
#include <QWidget>
#include <QWidgetItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fixed-size item without height for width.
class FixedItem : public QLayoutItem
{
public:
    explicit FixedItem(const QSize& hint)
        : m_hint(hint)
    {
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_hint; }
    QSize maximumSize() const override { return m_hint; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }
    bool isEmpty() const override { return false; }

    QSize m_hint;
    QRect m_rect;
};

constexpr unsigned int kPanelDirection =
    C_TSmartGridLayout::FromLeft | C_TSmartGridLayout::FromTop | C_TSmartGridLayout::FillColumns;

struct Grid
{
    explicit Grid(int items, const QSize& hint = QSize(100, 100))
    {
        for (int i = 0; i < items; ++i) {
            auto* item = new FixedItem(hint);
            m_items.append(item);
            m_layout.addItem(item);
        }
        m_layout.setContentsMargins(0, 0, 0, 0);
    }
    C_TSmartGridLayout m_layout{4, kPanelDirection};
    QList<FixedItem*> m_items;
};

TEST(SmartGridLayout, DivisionScoresPickTheLargestTilesAndTiesGoToFewerRows)
{
    Grid grid(4);
    // One row of four columns of 100 shows every tile whole: score 4.0;
    // two rows halve them (2.0), three cut them to a third (1.32), four to a
    // quarter of the width (1.0).
    float reduction = 0;
    QVector<int> heights;
    EXPECT_EQ(grid.m_layout._OptimalDivision(400, 100, &heights, &reduction), 1);
    EXPECT_FLOAT_EQ(reduction, 1.0f);
    EXPECT_EQ(heights, QVector<int>({100}));
    float red2 = 0;
    grid.m_layout._ComputeReduction(2, 400, 100, red2);
    EXPECT_FLOAT_EQ(red2, 0.5f);
    float red3 = 0;
    grid.m_layout._ComputeReduction(3, 400, 100, red3);
    EXPECT_NEAR(red3, 1.0f / 3.0f, 1e-6);

    // A square of 200 shows four tiles of 100 whole in two rows of two.
    Grid square(4);
    EXPECT_EQ(square.m_layout._OptimalDivision(200, 200, nullptr, nullptr), 2);
    // Two tiles in 150 x 150: one row of two columns of 75 (0.75 each) and
    // two rows reduced to 75 (0.75 each) score the same: one row wins.
    Grid tie(2);
    EXPECT_EQ(tie.m_layout._OptimalDivision(150, 150, nullptr, nullptr), 1);
    EXPECT_EQ(tie.m_layout._OptimalDivision(100, 200, nullptr, nullptr), 2);
}

TEST(SmartGridLayout, PlacementFillsColumnsAndReducesRowsThatDoNotFit)
{
    const struct
    {
        const char* what;
        int items;
        QRect rect;
        QList<QRect> cells;
    } cases[] = {
        {"one item taller than the rectangle", 1, QRect(0, 0, 100, 50), {QRect(0, 0, 100, 50)}},
        {"one row",
         4,
         QRect(0, 0, 400, 100),
         {QRect(0, 0, 100, 100), QRect(100, 0, 100, 100), QRect(200, 0, 100, 100), QRect(300, 0, 100, 100)}},
        {"two columns of two, down first",
         4,
         QRect(10, 20, 200, 200),
         {QRect(10, 20, 100, 100), QRect(10, 120, 100, 100), QRect(110, 20, 100, 100), QRect(110, 120, 100, 100)}},
        {"rows that fit keep their height", 2, QRect(0, 0, 100, 500), {QRect(0, 0, 100, 100), QRect(0, 100, 100, 100)}},
        {"no height at all", 1, QRect(0, 0, 100, 0), {QRect(0, 0, 100, 0)}},
    };
    for (const auto& c : cases) {
        Grid grid(c.items);
        grid.m_layout.setGeometry(c.rect);
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(grid.m_items.at(i)->m_rect, c.cells.at(i)) << c.what << ", item " << i;
    }
    Grid flat(1);
    float reduction = 1;
    QVector<int> heights;
    flat.m_layout._OptimalDivision(100, 0, &heights, &reduction);
    EXPECT_FLOAT_EQ(reduction, 0.0f);
}

TEST(SmartGridLayout, OutOfRangeIndexesAnswerNullAndChangeNothing)
{
    Grid grid(2);
    EXPECT_EQ(grid.m_layout.itemAt(-1), nullptr);
    EXPECT_EQ(grid.m_layout.itemAt(2), nullptr);
    EXPECT_EQ(grid.m_layout.takeAt(2), nullptr);
    EXPECT_EQ(grid.m_layout.takeAt(-1), nullptr);
    EXPECT_EQ(grid.m_layout.count(), 2);
    EXPECT_EQ(grid.m_layout.sizeHint(), QSize(0, 0));
    C_TSmartGridLayout empty(4, kPanelDirection);
    empty.setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(empty.geometry(), QRect(0, 0, 100, 100));
}

TEST(SmartGridLayout, TilesShowingVideoComeFirstAndAChangedOrderRepaintsEveryTile)
{
    QWidget parent;
    auto* layout = new C_TSmartGridLayout(&parent, 4, kPanelDirection);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<C_TWebcamContainer*> tiles;
    QList<std::shared_ptr<QSignalSpy>> asked;
    for (int i = 0; i < 3; ++i) {
        auto* tile = new C_TWebcamContainer(nullptr);
        tile->Start();
        layout->addWidget(tile);
        tiles.append(tile);
        asked.append(std::make_shared<QSignalSpy>(tile->Webcam(), &C_TWebcamWidget::Dirty));
    }
    const auto clear = [&] {
        for (const auto& spy : asked)
            spy->clear();
    };
    layout->setGeometry(QRect(0, 0, 600, 100));
    const QPoint firstCell = tiles.at(0)->geometry().topLeft();
    clear();
    layout->setGeometry(QRect(0, 0, 600, 100));
    for (const auto& spy : asked)
        EXPECT_EQ(spy->count(), 0) << "an unchanged order asks no repaint";

    // The third tile receives video: it takes the first cell, the others follow in their order.
    tiles.at(2)->Webcam()->Update(QImage(QSize(64, 48), QImage::Format_RGB32));
    clear();
    layout->setGeometry(QRect(0, 0, 600, 100));
    EXPECT_EQ(tiles.at(2)->geometry().topLeft(), firstCell);
    EXPECT_LT(tiles.at(0)->geometry().left(), tiles.at(1)->geometry().left());
    EXPECT_GT(tiles.at(0)->geometry().left(), tiles.at(2)->geometry().left());
    for (const auto& spy : asked)
        EXPECT_EQ(spy->count(), 1) << "a new order repaints every tile";
}

} // namespace
