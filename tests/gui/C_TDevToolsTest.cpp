/*
 * Exercises the developer tools window as a whole: its docks, showing and hiding, saved geometry,
 * relayed values, styling and the jumps between inspector tabs. Calls on the window are passed on
 * to the watcher and the profiler, and a click on a Show cell fills the ID field of another tab
 * and brings a tab forward. The geometry lives in a QSettings store that outlasts the window, so
 * the fixture empties it around each test and no test starts from another's placement.
 */
#include "gui/C_TDevTools.h"

#include "gui/C_TDevInspector.h"
#include "gui/C_TDevProfiler.h"
#include "gui/C_TDevWatcher.h"
#include "gui/C_TWatchAll.h"
#include "gui/C_TWatchItem.h"
#include "gui/C_TWatchObject.h"
#include "gui/C_TWatchResource.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the store in which the window keeps its geometry. QSettings can't be copied; the return
// works because C++17 builds the object directly in the caller. A temporary writes its changes out
// when it is destroyed.
QSettings Store()
{
    return QSettings(QStringLiteral("corvale"), QStringLiteral("DevTools"));
}

class DevTools : public ::testing::Test
{
protected:
    void SetUp() override { Store().clear(); }
    void TearDown() override { Store().clear(); }
};

TEST_F(DevTools, FourDocksStackedAsTabsWithTheLogInFront)
{
    C_TDevTools tools;
    EXPECT_EQ(tools.windowTitle(), "corvale - developer tools");
    ASSERT_EQ(tools.Docks().size(), 4);
    QStringList titles;
    for (QDockWidget* dock : tools.Docks()) {
        titles << dock->windowTitle();
        EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
        EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetMovable);
        EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetFloatable);
    }
    // Docks() keeps this order, while the tab bar below has its own, with LOG last and current.
    EXPECT_EQ(titles, QStringList({"LOG", "INSPECTOR", "WATCHER", "PROFILER"}));
    tools.show();
    QTabBar* tabs = nullptr;
    for (QTabBar* bar : tools.findChildren<QTabBar*>()) {
        // The inspector has a four-tab bar of its own that begins with OBJECT, so the count alone
        // would not tell the two apart.
        if (bar->count() == 4 && bar->tabText(0) == "INSPECTOR")
            tabs = bar;
    }
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(1), "PROFILER");
    EXPECT_EQ(tabs->tabText(2), "WATCHER");
    EXPECT_EQ(tabs->tabText(3), "LOG");
    EXPECT_EQ(tabs->currentIndex(), 3);
}

TEST_F(DevTools, ShowHideClosingAndMinimising)
{
    C_TDevTools tools;
    EXPECT_FALSE(tools.isVisible());
    tools.show_hide();
    EXPECT_TRUE(tools.isVisible());
    tools.show_hide();
    EXPECT_FALSE(tools.isVisible());

    tools.show_hide();
    tools.close();
    EXPECT_FALSE(tools.isVisible());
    tools.show_hide();
    EXPECT_TRUE(tools.isVisible()) << "a closed window counts as hidden";

    // Qt still counts a minimised window as visible, so a test of isVisible() alone would make
    // show_hide hide it.
    tools.showMinimized();
    tools.show_hide();
    EXPECT_TRUE(tools.isVisible());
    EXPECT_FALSE(tools.isMinimized()) << "a minimised window comes back rather than hiding";

    tools.shortcutF5();
    EXPECT_TRUE(tools.isVisible());
}

TEST_F(DevTools, AMoveIsSavedAndRestoredAtTheNextStart)
{
    QRect placed;
    {
        // The inner scope destroys the first window before the second one reads the store.
        C_TDevTools tools;
        tools.show_hide();
        tools.setGeometry(120, 90, 700, 420);
        placed = tools.geometry();
        // An older geometry may be stored already, so the check fails only if the current one is
        // there.
        EXPECT_FALSE(Store().contains("geometry_tools")
                     && Store().value("geometry_tools").toByteArray() == tools.saveGeometry())
            << "the save waits 100 ms";
        QTRY_VERIFY_WITH_TIMEOUT(Store().contains("geometry_tools"), 2000);
        // The key may first hold an older state, so its presence is not enough: this waits for the
        // current bytes.
        QTRY_COMPARE_WITH_TIMEOUT(Store().value("geometry_tools").toByteArray(), tools.saveGeometry(), 2000);
    }
    C_TDevTools again;
    again.show_hide();
    EXPECT_EQ(again.geometry().size(), placed.size());
}

TEST_F(DevTools, TheRelaysReachTheWatcherAndTheProfiler)
{
    C_TDevTools tools;
    QWidget main;
    tools.SetMainWindow(&main);
    tools.TSetDebug("Sample", "tokens", "4");
    // The tree shows the figures in the opposite order: 7 goes to column 1 and 3 to column 2.
    tools.TAddProfilerInfo("TFrameUpdate", 3, 7);
    tools.TAddProfilerStack("frame");
    tools.TCloseProfilerStack(9);
    EXPECT_EQ(tools.Watcher()->Tree()->findItems("tokens", Qt::MatchExactly | Qt::MatchRecursive).value(0)->text(1),
              "4");
    const QTreeWidgetItem* info =
        tools.Profiler()->Tree()->findItems("TFrameUpdate", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(1), "7");
    EXPECT_EQ(info->text(2), "3");
    EXPECT_EQ(tools.Profiler()->Tree()->findItems("frame", Qt::MatchExactly | Qt::MatchRecursive).value(0)->text(1),
              "9");
    tools.Stop();
    EXPECT_FALSE(tools.Watcher()->Running());
}

TEST_F(DevTools, AShowOnTheAllTabOpensTheOtherTabs)
{
    C_TDevInspector inspector;
    EXPECT_EQ(inspector.Tabs()->tabText(0), "OBJECT");
    EXPECT_EQ(inspector.Tabs()->tabText(3), "ALL");
    C_TWatchAll* all = inspector.AllTab();
    const unsigned short items = 0;
    const unsigned short resources = 1;
    // The ID comes from the row's own text: "[0] itemID : 4242" yields 4242. Root 0 holds items
    // and root 1 resources.
    all->addTreeChild(items, "[0] itemID : 4242", "{}", "", "BUTTON : Show");
    all->addTreeChild(resources, "[0] resourceID : 77", "{}", "", "BUTTON : Show");

    QTreeWidgetItem* itemRow = all->Root(items)->child(0);
    all->onClick(itemRow, 1);
    all->onClick(all->Root(items), 3);
    EXPECT_TRUE(inspector.ItemTab()->LineEdit()->text().isEmpty()) << "only the Show cell of a row counts";
    all->onClick(itemRow, 3);
    // An item fills both the ITEM and the OBJECT field and brings OBJECT forward; a resource goes
    // to tab 2.
    EXPECT_EQ(inspector.Tabs()->currentIndex(), 0);
    EXPECT_EQ(inspector.ItemTab()->LineEdit()->text(), "4242");
    EXPECT_EQ(inspector.ObjectTab()->LineEdit()->text(), "4242");

    all->onClick(all->Root(resources)->child(0), 3);
    EXPECT_EQ(inspector.Tabs()->currentIndex(), 2);
    EXPECT_EQ(inspector.ResourceTab()->LineEdit()->text(), "77");
    // The jump also ran the lookup, which fails because there is no item 4242.
    EXPECT_EQ(inspector.ItemTab()->Tree()->topLevelItem(0)->text(1), "ERROR : Item 4242 doesn't exist.");
}

TEST_F(DevTools, ResourceLocationsAreNamedOrNumbered)
{
    C_TWatchAll all;
    EXPECT_EQ(all.LocationName(6), "Remote");
    EXPECT_EQ(all.LocationName(0), "Unknown");
    EXPECT_EQ(all.LocationName(9), "9");
    EXPECT_EQ(all.Root(0)->text(1), "0");
    EXPECT_EQ(all.Root(1)->text(1), "0");
}

// The object tab's Show cells: objects it watches itself, bitmaps in the
// RESOURCE tab, the plain parent in the ITEM tab; other cells do nothing.
TEST_F(DevTools, ObjectShowCellsLeadToTheirTabs)
{
    C_TDevInspector inspector;
    C_TWatchObject* object = inspector.ObjectTab();
    // Row numbers of the object tab: 17 leads to RESOURCE (tab 2) and 7 to ITEM (tab 1). The value
    // in column 1 is the ID to open, and the text set in column 2 makes that cell a Show cell.
    const unsigned short bitmapRow = 17;
    const unsigned short parentRow = 7;
    object->addTreeRoot(bitmapRow, "[Object] Bitmap", "321");
    object->setTreeRootValue(bitmapRow, 2, "BUTTON : Show");
    object->addTreeRoot(parentRow, "Parent", "4242");
    object->setTreeRootValue(parentRow, 2, "BUTTON : Show");

    // Counts the jumps and keeps their tab index; the click in column 1 must add none.
    QSignalSpy tabs(object, &C_TWatchObject::showClicked);
    object->onClick(object->Root(bitmapRow), 1);
    EXPECT_EQ(tabs.count(), 0);
    object->onClick(object->Root(bitmapRow), 2);
    EXPECT_EQ(inspector.Tabs()->currentIndex(), 2);
    EXPECT_EQ(inspector.ResourceTab()->LineEdit()->text(), "321");
    object->onClick(object->Root(parentRow), 2);
    EXPECT_EQ(inspector.Tabs()->currentIndex(), 1);
    EXPECT_EQ(inspector.ItemTab()->LineEdit()->text(), "4242");
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.at(0).at(0).toInt(), 2);
    EXPECT_EQ(tabs.at(1).at(0).toInt(), 1);
}

// The dock tabs the window lays out when it first shows read on the main
// window's colours, as the rest of the window does: the style sheet set
// before they existed left them in the default look, dark grey on the
// window's near-black.
TEST_F(DevTools, TheDockTabsTakeTheMainWindowsStyle)
{
    QWidget main;
    main.setStyleSheet(QStringLiteral("QMainWindow { background-color: #1f2630; } "
                                      "QTabBar::tab { background: #27303b; color: #9aa5b1; padding: 6px 10px; }"));
    C_TDevTools tools;
    tools.SetMainWindow(&main);
    tools.resize(700, 500);
    tools.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tools));
    QTabBar* tabs = nullptr;
    for (QTabBar* bar : tools.findChildren<QTabBar*>())
        if (bar->parent() == &tools && bar->count() == 4)
            tabs = bar;
    ASSERT_NE(tabs, nullptr);
    const auto styled = [tabs] {
        const QImage picture = tabs->grab().toImage();
        // Two pixels in from the corner lies inside the padding of 6 by 10 pixels, so no letter
        // covers the background that is compared with #27303b from the sheet above.
        const QPoint inside = tabs->tabRect(0).topLeft() + QPoint(2, 2);
        return picture.pixelColor(inside) == QColor(0x27, 0x30, 0x3b);
    };
    // The style may arrive after the first paint, so the tab bar is grabbed again until it
    // matches, for up to 15 s.
    EXPECT_TRUE(QTest::qWaitFor(styled, 15000));
}

} // namespace
