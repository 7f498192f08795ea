// The scripts' values for the developer window's watcher and the figures of
// a profiling package, as the packages call them.

#include "ScriptServiceFixture.h"

#include "manager/I_TDevTools.h"
#include "synch/C_TSynchCommonManager.h"

#include <QFile>

namespace scriptservices {
namespace {

// The developer window as the script functions reach it: shown or hidden,
// and what it was handed.
class DeveloperServices : public RecordingServices
{
public:
    bool DevtoolsVisible() override { return visible; }
    void SetDebug(const QString& group, const QString& key, const QString& value) override
    {
        debug << group + "/" + key + "=" + value;
    }
    // The id held in "named" is the one user with a name; any other id gets an empty string. A
    // test can therefore turn a known owner into an unknown one without touching the item.
    QString UserName(unsigned long long user) override { return user == named ? QStringLiteral("Ann") : QString(); }
    void AddProfilerInfo(const QString& name, unsigned int count, unsigned int time) override
    {
        profiler << QStringLiteral("info %1 %2 %3").arg(name).arg(count).arg(time);
    }
    void AddProfilerStack(const QString& name) override { profiler << QStringLiteral("open ") + name; }
    void CloseProfilerStack(unsigned int time) override { profiler << QStringLiteral("close %1").arg(time); }

    bool visible = false;
    unsigned long long named = 0;
    QStringList debug;
    QStringList profiler;
};

// These tests run the registered script functions against m_developer instead of the fixture's
// m_services, so what the scripts hand over is read from m_developer.
class DebugFunctions : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        // This comes after the base SetUp, which installs m_services itself and would otherwise
        // replace this object. The base TearDown installs nullptr, so nothing has to be undone
        // here.
        I_TScriptServices::Install(&m_developer);
    }

    DeveloperServices m_developer;
};

TEST_F(DebugFunctions, WatcherValuesPassOnlyWhileTheWindowIsShown)
{
    EXPECT_EQ(Show("TSetDebug('net', 'ping', 12)"), "0:");
    // One argument is too few, yet while the window is hidden this call is as silent as the good
    // one above. The same kind of mistake is logged below, once the window is shown.
    EXPECT_EQ(Show("TSetDebug('only one')"), "0:");
    EXPECT_TRUE(m_developer.debug.isEmpty());
    EXPECT_EQ(m_log.Count("bad argument list size"), 0) << "a hidden window costs no check";

    m_developer.visible = true;
    EXPECT_EQ(Show("TSetDebug('net', 'ping', 12)"), "0:");
    EXPECT_EQ(Show("TSetDebug('net', '<b>loss</b>')"), "0:");
    // Of the two calls made while the window is shown, the one with three arguments arrives, its
    // number turned into text. The one with two arguments leaves a log line and no value.
    EXPECT_EQ(m_developer.debug, QStringList{"net/ping=12"});
    EXPECT_EQ(m_log.Count("SYSTEM > TSetDebug() > bad argument list size"), 1);
}

TEST_F(DebugFunctions, AnItemIsDescribedByScopeOwnerAndZone)
{
    I_TItem* global = Settled();
    ASSERT_NE(global, nullptr);
    I_TItem* local = m_table->CreateItem(1, true, 0);
    ASSERT_NE(local, nullptr);
    // After the release the item has no owner, as the assertion on GetOwner() below confirms. That
    // is what leads to the "No owner" text.
    local->Release();
    m_developer.named = global->GetOwner();
    m_developer.visible = true;
    ASSERT_NE(global->GetOwner(), 0U);
    ASSERT_TRUE(C_TSynchCommonManager::IsUserGlobal(global->GetID()));
    ASSERT_EQ(local->GetOwner(), 0U);

    EXPECT_EQ(Show(QStringLiteral("TSetDebugItem(%1, 'items', 'a')").arg(global->GetID()).toStdString()), "0:");
    EXPECT_EQ(Show(QStringLiteral("TSetDebugItem(%1, 'items', 'b')").arg(local->GetID()).toStdString()), "0:");
    // The global item keeps its owner, but the owner's name is now empty. The expected text for
    // key "c" therefore has two spaces between "by" and "zone", where "Ann" stood for key "a".
    m_developer.named = 0;
    EXPECT_EQ(Show(QStringLiteral("TSetDebugItem(%1, 'items', 'c')").arg(global->GetID()).toStdString()), "0:");
    EXPECT_EQ(
        m_developer.debug,
        QStringList({QStringLiteral("items/a=Item G-%1 Own by Ann zone %2").arg(global->GetID()).arg(global->GetZone()),
                     QStringLiteral("items/b=Item L-%1 No owner zone %2").arg(local->GetID()).arg(local->GetZone()),
                     QStringLiteral("items/c=Item G-%1 Own by  zone %2").arg(global->GetID()).arg(global->GetZone())}));

    Quiet();
    EXPECT_EQ(Show("TSetDebugItem(987654, 'items', 'gone')"), "0:");
    EXPECT_EQ(Show("TSetDebugItem(-5, 'items', 'negative')"), "0:");
    // An id that no item has and a negative id add nothing to the three descriptions above.
    EXPECT_EQ(m_developer.debug.size(), 3);
    EXPECT_GE(m_log.Count("TSetDebugItem()"), 1) << m_log.Text().toStdString();
}

TEST_F(DebugFunctions, ProfilerFiguresArePassedAsTheyCome)
{
    // 70000 does not fit in 16 bits, so the expected "info TFrameUpdate 70000 5" also shows that
    // the count is not narrowed on its way.
    EXPECT_EQ(Show("TAddProfilerInfo('TFrameUpdate', 70000, 5)"), "0:");
    EXPECT_EQ(Show("TAddProfilerInfo('TFrameUpdate', 5)"), "0:");
    EXPECT_EQ(Show("TAddProfilerStack('a')"), "0:");
    EXPECT_EQ(Show("TCloseProfilerStack(12)"), "0:");
    EXPECT_EQ(Show("TCloseProfilerStack(30)"), "0:");
    EXPECT_EQ(Show("TCloseProfilerStack()"), "0:");
    // One open is followed by three closes and all of them are passed on, so the functions do not
    // pair them. A close without an argument passes 0, and the info call with two arguments adds
    // no entry.
    EXPECT_EQ(m_developer.profiler,
              QStringList({"info TFrameUpdate 70000 5", "open a", "close 12", "close 30", "close 0"}));
    EXPECT_EQ(m_log.Count("SYSTEM > TAddProfilerInfo() > bad argument list size"), 1);
}

} // namespace
} // namespace scriptservices

namespace scriptservices {
namespace {

// The developer window as the core reaches it.
class DeveloperWindow : public I_TDevTools
{
public:
    QWidget* Window() override { return nullptr; }
    void show_hide() override {}
    void shortcutF5() override {}
    void SetMainWindow(QWidget*) override {}
    void Stop() override {}
    void TSetDebug(const QString& group, const QString& key, const QString& value) override
    {
        values << group + "/" + key + "=" + value;
    }
    void TAddProfilerInfo(const QString&, unsigned int, unsigned int) override {}
    void TAddProfilerStack(const QString&) override {}
    void TCloseProfilerStack(unsigned int) override {}
    QStringList values;
};

// The shipped sample package answers the profiler's switch and reports its
// frame updates once a second, with its token count for the watcher.
TEST_F(DebugFunctions, TheSamplePackageReportsWhileProfiling)
{
    QFile sample(QStringLiteral(CORVALE_TEST_DATA "/../../packages/Sample/Sample.lua"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    ASSERT_EQ(Run(sample.readAll().toStdString()), "");
    DeveloperWindow window;
    // The core holds a plain pointer to a local object, so the pointer is set back to null at the
    // end of the test.
    m_core->m_devTools = &window;
    // Four ids are set here, which is where the expected "Sample/tokens=4" comes from.
    ASSERT_EQ(Run("SAMPLE_TOKEN_IDS = { [2001] = true, [2002] = true, [2003] = true, [2004] = true }"), "");

    // Forty frames of 30 ms move the test clock by 1200 ms, enough to pass the package's one
    // second between reports. An ASSERT in the lambda leaves the lambda, not the test.
    const auto frames = [this](int count) {
        for (int frame = 0; frame < count; ++frame) {
            m_clock.Advance(30);
            ASSERT_EQ(Run("TFrameUpdate()"), "");
        }
    };
    frames(40);
    EXPECT_TRUE(m_developer.profiler.isEmpty()) << "no report before the profiler is on";
    // The token count is looked up in the window the core holds, while the profiler figures are
    // looked up in m_developer.
    EXPECT_TRUE(window.values.contains("Sample/tokens=4")) << window.values.join(";").toStdString();

    EXPECT_EQ(Show("TPlateformCallBack('SetProfiling', true)"), "1:true");
    frames(40);
    // One full report is an open, an info and a close, in this order. More than one may have come,
    // so the size is a lower bound and the first three entries are checked.
    ASSERT_GE(m_developer.profiler.size(), 3);
    EXPECT_EQ(m_developer.profiler.at(0), "open TFrameUpdate");
    EXPECT_TRUE(m_developer.profiler.at(1).startsWith("info TFrameUpdate "))
        << m_developer.profiler.at(1).toStdString();
    EXPECT_TRUE(m_developer.profiler.at(2).startsWith("close "));

    EXPECT_EQ(Show("TPlateformCallBack('SetProfiling', false)"), "1:true");
    // The list keeps its earlier reports, so the check is that its size stays the same over
    // another 1200 ms.
    const int reports = m_developer.profiler.size();
    frames(40);
    EXPECT_EQ(m_developer.profiler.size(), reports);
    EXPECT_EQ(Show("TPlateformCallBack('Other', true)"), "1:false");
    m_core->m_devTools = nullptr;
}

} // namespace
} // namespace scriptservices
