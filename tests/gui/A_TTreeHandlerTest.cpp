#include "gui/A_TTreeHandler.h"

#include <QFont>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QColor kGrey(190, 190, 190);
constexpr unsigned short kA = 0;
constexpr unsigned short kC = 2;
constexpr unsigned short kUnknown = 9;

class Panel : public A_TTreeHandler
{
public:
    void onClick(QTreeWidgetItem* /*item*/, int /*column*/) override {}
};

bool Grey(const QTreeWidgetItem* row, int columns)
{
    for (int column = 0; column < columns; ++column) {
        if (row->background(column).color() != kGrey || row->background(column).style() == Qt::NoBrush)
            return false;
    }
    return true;
}

TEST(A_TTreeHandler, EverySecondRowOfAKindIsShadedAndThePhaseSurvivesClears)
{
    Panel tree;
    tree.setHeader({"NAME", "VALUE", "ACTION"});
    tree.addTreeRoot(0, "a");
    tree.addTreeRoot(1, "b");
    tree.addTreeRoot(2, "c");
    EXPECT_FALSE(Grey(tree.Root(0), 3));
    EXPECT_TRUE(Grey(tree.Root(1), 3));
    EXPECT_FALSE(Grey(tree.Root(2), 3));

    // Children alternate in one sequence across the roots.
    tree.addTreeChild(kA, "a1", "x");
    tree.addTreeChild(kC, "c1", "y");
    EXPECT_FALSE(Grey(tree.Root(0)->child(0), 3));
    EXPECT_TRUE(Grey(tree.Root(2)->child(0), 3));

    tree.clearRootItem();
    EXPECT_EQ(tree.Root(0), nullptr);
    EXPECT_EQ(tree.Tree()->topLevelItemCount(), 0);
    tree.addTreeRoot(7, "d");
    EXPECT_TRUE(Grey(tree.Root(7), 3)) << "the fourth root ever made";
}

TEST(A_TTreeHandler, ValuesRenderAsTextErrorsOrButtons)
{
    Panel tree;
    tree.setHeader({"NAME", "VALUE", "ACTION"});
    struct Case
    {
        const char* value;
        const char* shown;
        bool red;
        bool button;
    };
    const Case cases[] = {
        {"plain", "plain", false, false},
        {"BUTTON : Show", "Show", false, true},
        {"a : b BUTTON : Refresh", "Refresh", false, true},
        {"it went wrong: ERROR", "it went wrong: ERROR", true, false},
        {"ERROR : BUTTON : Show", "ERROR : BUTTON : Show", true, false},
        {"<b>bold</b>", "<b>bold</b>", false, false},
    };
    unsigned short id = 0;
    for (const Case& c : cases) {
        tree.addTreeRoot(id, "row", c.value);
        const QTreeWidgetItem* row = tree.Root(id++);
        EXPECT_EQ(row->text(1), c.shown) << c.value;
        EXPECT_EQ(row->foreground(1).color() == Qt::red && row->foreground(1).style() != Qt::NoBrush, c.red) << c.value;
        EXPECT_EQ(row->background(1).color() == QColor("#3092d1"), c.button) << c.value;
        if (c.button) {
            EXPECT_EQ(row->foreground(1).color(), QColor(Qt::white));
            EXPECT_EQ(row->font(1).family(), "Verdana");
            EXPECT_EQ(row->font(1).pointSize(), 12);
            EXPECT_EQ(row->textAlignment(1), int(Qt::AlignCenter));
        }
    }

    // A cell once red keeps its colour when it later shows plain text.
    tree.setTreeRootValue(3, 1, "fine now");
    EXPECT_EQ(tree.Root(3)->text(1), "fine now");
    EXPECT_EQ(tree.Root(3)->foreground(1).color(), QColor(Qt::red));
}

TEST(A_TTreeHandler, UnknownRootsAndColumnsChangeNothing)
{
    Panel tree;
    tree.setHeader({"NAME", "VALUE", "ACTION"});
    tree.addTreeRoot(0, "a", "1");
    tree.setTreeRootValue(9, 1, "x");
    tree.setTreeRootValue(0, 3, "x");
    tree.addTreeChild(kUnknown, "lost", "x");
    tree.addTreeChild(kUnknown, "lost", "x", "y", "z");
    tree.addTreeChildPix(9, "lost", "x", nullptr, "z");
    tree.clearTreeChild(9);
    EXPECT_EQ(tree.addTreeChild(kUnknown, "lost", static_cast<unsigned short>(1), static_cast<unsigned short>(2)),
              nullptr);
    EXPECT_EQ(tree.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(tree.Root(0)->childCount(), 0);
    EXPECT_EQ(tree.Root(0)->text(1), "1");
}

TEST(A_TTreeHandler, FourLabelsGiveAWideNameAStretchedValueAndFixedColumns)
{
    Panel tree;
    tree.setHeader({"NAME", "VALUE", "ICON", "ACTION"});
    const QHeaderView* header = tree.Tree()->header();
    EXPECT_EQ(tree.Tree()->columnCount(), 4);
    EXPECT_EQ(header->sectionSize(0), 400);
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionResizeMode(3), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionSize(2), 100);
    EXPECT_EQ(header->sectionSize(3), 100);
    EXPECT_FALSE(header->stretchLastSection());
}

} // namespace
