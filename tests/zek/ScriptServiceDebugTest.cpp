// The scripts' values for the developer window's watcher and the figures of
// a profiling package, as the packages call them.

#include "ScriptServiceFixture.h"

#include "synch/C_TSynchCommonManager.h"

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

class DebugFunctions : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        I_TScriptServices::Install(&m_developer);
    }

    DeveloperServices m_developer;
};

TEST_F(DebugFunctions, WatcherValuesPassOnlyWhileTheWindowIsShown)
{
    EXPECT_EQ(Show("TSetDebug('net', 'ping', 12)"), "0:");
    EXPECT_EQ(Show("TSetDebug('only one')"), "0:");
    EXPECT_TRUE(m_developer.debug.isEmpty());
    EXPECT_EQ(m_log.Count("bad argument list size"), 0) << "a hidden window costs no check";

    m_developer.visible = true;
    EXPECT_EQ(Show("TSetDebug('net', 'ping', 12)"), "0:");
    EXPECT_EQ(Show("TSetDebug('net', '<b>loss</b>')"), "0:");
    EXPECT_EQ(m_developer.debug, QStringList{"net/ping=12"});
    EXPECT_EQ(m_log.Count("SYSTEM > TSetDebug() > bad argument list size"), 1);
}

TEST_F(DebugFunctions, AnItemIsDescribedByScopeOwnerAndZone)
{
    I_TItem* global = Settled();
    ASSERT_NE(global, nullptr);
    I_TItem* local = m_table->CreateItem(1, true, 0);
    ASSERT_NE(local, nullptr);
    local->Release();
    m_developer.named = global->GetOwner();
    m_developer.visible = true;
    ASSERT_NE(global->GetOwner(), 0U);
    ASSERT_TRUE(C_TSynchCommonManager::IsUserGlobal(global->GetID()));
    ASSERT_EQ(local->GetOwner(), 0U);

    EXPECT_EQ(Show(QStringLiteral("TSetDebugItem(%1, 'items', 'a')").arg(global->GetID()).toStdString()), "0:");
    EXPECT_EQ(Show(QStringLiteral("TSetDebugItem(%1, 'items', 'b')").arg(local->GetID()).toStdString()), "0:");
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
    EXPECT_EQ(m_developer.debug.size(), 3);
    EXPECT_GE(m_log.Count("TSetDebugItem()"), 1) << m_log.Text().toStdString();
}

TEST_F(DebugFunctions, ProfilerFiguresArePassedAsTheyCome)
{
    EXPECT_EQ(Show("TAddProfilerInfo('TFrameUpdate', 70000, 5)"), "0:");
    EXPECT_EQ(Show("TAddProfilerInfo('TFrameUpdate', 5)"), "0:");
    EXPECT_EQ(Show("TAddProfilerStack('a')"), "0:");
    EXPECT_EQ(Show("TCloseProfilerStack(12)"), "0:");
    EXPECT_EQ(Show("TCloseProfilerStack(30)"), "0:");
    EXPECT_EQ(Show("TCloseProfilerStack()"), "0:");
    EXPECT_EQ(m_developer.profiler,
              QStringList({"info TFrameUpdate 70000 5", "open a", "close 12", "close 30", "close 0"}));
    EXPECT_EQ(m_log.Count("SYSTEM > TAddProfilerInfo() > bad argument list size"), 1);
}

} // namespace
} // namespace scriptservices
