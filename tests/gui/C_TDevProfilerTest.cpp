/*
 * Drives the profiler panel through its button and its recording calls and reads the outcome from
 * its tree. A click reaches the script bridge of the current package, which keeps the SetProfiling
 * call for comparison. Function figures and call-stack frames go straight into the panel and need
 * no package.
 */
#include "gui/C_TDevProfiler.h"

#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

// Keeps each call as name=value with the first parameter only; a boolean becomes "true" or "false"
// through QVariant.
class RecordingBridge : public I_TScriptBridge
{
public:
    bool PlateformCallBack(const QString& name, const QVariantList& parameters) override
    {
        calls << name + "=" + parameters.value(0).toString();
        return true;
    }
    QStringList calls;
};

class Package : public I_TPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &bridge; }
    RecordingBridge bridge;
};

class Packages : public I_TPackageManager
{
public:
    // SetInstance makes it the current manager. The returned pointer is not to be used after
    // I_TPackageManager::Destroy(), which TearDown also calls in tests that installed none.
    static Packages* Install()
    {
        auto* packages = new Packages;
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    Package package;
};

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

class DevProfiler : public ::testing::Test
{
protected:
    void TearDown() override { I_TPackageManager::Destroy(); }
    C_TDevProfiler m_profiler;
};

TEST_F(DevProfiler, TheButtonSwitchesTheRunningPackageAndClearsOnlyOnStart)
{
    Packages* packages = Packages::Install();
    // Added before the start, so the first click must remove it; the second click stops the
    // profiling and keeps TFrameUpdate.
    m_profiler.TAddProfilerInfo("old", 1, 1);
    m_profiler.StartButton()->click();
    EXPECT_EQ(m_profiler.StartButton()->text(), "STOP PROFILING");
    EXPECT_EQ(Find(m_profiler.Tree(), "old"), nullptr);
    m_profiler.TAddProfilerInfo("TFrameUpdate", 30, 12);
    m_profiler.StartButton()->click();
    EXPECT_EQ(m_profiler.StartButton()->text(), "START PROFILING");
    EXPECT_NE(Find(m_profiler.Tree(), "TFrameUpdate"), nullptr) << "the rows stay for reading";
    EXPECT_EQ(packages->package.bridge.calls, QStringList({"SetProfiling=true", "SetProfiling=false"}));

    // Without a package nothing is sent, and the button still turns.
    I_TPackageManager::Destroy();
    m_profiler.StartButton()->click();
    EXPECT_TRUE(m_profiler.Profiling());
}

TEST_F(DevProfiler, FunctionFiguresAreCutToSixteenBits)
{
    // The second argument lands in column 2 cut to 16 bits: 70000 - 65536 = 4464. The third goes
    // to column 1.
    m_profiler.TAddProfilerInfo("f", 70000, 5);
    const QTreeWidgetItem* row = Find(m_profiler.Tree(), "f");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent()->text(0), "Function list");
    EXPECT_EQ(row->text(1), "5");
    EXPECT_EQ(row->text(2), "4464");
}

TEST_F(DevProfiler, FramesNestAndUnbalancedClosesNeverBreakTheTree)
{
    m_profiler.TAddStack("a");
    m_profiler.TAddStack("b");
    // Closes go innermost first: 12 ends b, then 30 ends a.
    m_profiler.TCloseStack(12);
    m_profiler.TCloseStack(30);
    const QTreeWidgetItem* a = Find(m_profiler.Tree(), "a");
    const QTreeWidgetItem* b = Find(m_profiler.Tree(), "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->parent()->text(0), "Call stack");
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(a->text(1), "30");
    EXPECT_EQ(b->text(1), "12");
    EXPECT_EQ(a->text(2), "1");

    // One close too many lands on the root, the next does nothing.
    m_profiler.TCloseStack(7);
    const QTreeWidgetItem* root = Find(m_profiler.Tree(), "Call stack");
    EXPECT_EQ(root->text(1), "7");
    // The root already has its 7; further closes with 99 must neither change it nor spoil the
    // place where the next frame is added.
    for (int close = 0; close < 100; ++close)
        m_profiler.TCloseStack(99);
    EXPECT_EQ(root->text(1), "7");

    // A frame opened afterwards hangs under the root again.
    m_profiler.TAddStack("late");
    const QTreeWidgetItem* late = Find(m_profiler.Tree(), "late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->parent(), root);
}

} // namespace
