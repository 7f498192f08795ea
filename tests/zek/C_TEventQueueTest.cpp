// The script event queue: dropped without a package, drained in order once
// per tick, events posted meanwhile wait, many producer threads at once.
#include <gtest/gtest.h>

#include <QList>

#include <atomic>
#include <thread>
#include <vector>

#include "zek/C_TEventManager.h"
#include "zek/C_ZEKShortcut.h"
#include "zek/I_TPackageManager.h"

namespace {

class Packages : public I_TPackageManager
{
public:
    static Packages* Install()
    {
        auto* packages = new Packages();
        SetInstance(packages);
        return packages;
    }
    bool IsPackageLoaded() override { return loaded; }
    std::atomic<bool> loaded{true};
};

// Records what the tick dispatches; an event whose handler posts another
// carries the posted one's id in m_iValue.
class RecordingManager : public C_TEventManager
{
public:
    bool SendEvent(const S_TEvent& event) override
    {
        sent.append(event.m_ID64);
        if (event.m_iValue != 0) {
            S_TEvent posted(S_TEvent::UserChanged);
            posted.m_ID64 = static_cast<unsigned long long>(event.m_iValue);
            AddEvent(posted);
        }
        return false;
    }
    QList<unsigned long long> sent;
};

class EventQueue : public ::testing::Test
{
protected:
    void SetUp() override { m_packages = Packages::Install(); }
    void TearDown() override { I_TPackageManager::Destroy(); }

    static S_TEvent Changed(unsigned long long id, int posts = 0)
    {
        S_TEvent event(S_TEvent::UserChanged);
        event.m_ID64 = id;
        event.m_iValue = posts;
        return event;
    }

    Packages* m_packages = nullptr;
    RecordingManager m_manager;
};

TEST_F(EventQueue, NothingIsQueuedWithoutAPackage)
{
    m_packages->loaded = false;
    m_manager.AddEvent(Changed(1));
    m_packages->loaded = true;
    m_manager.Update();
    EXPECT_TRUE(m_manager.sent.isEmpty());
}

TEST_F(EventQueue, EventsPostedByAHandlerWaitForTheNextTick)
{
    m_manager.AddEvent(Changed(1, 9));
    m_manager.AddEvent(Changed(2));
    m_manager.AddEvent(Changed(3));
    m_manager.Update();
    EXPECT_EQ(m_manager.sent, QList<unsigned long long>({1, 2, 3}));
    m_manager.Update();
    EXPECT_EQ(m_manager.sent, QList<unsigned long long>({1, 2, 3, 9}));
}

TEST_F(EventQueue, ResetDropsTheQueueAndTheShortcuts)
{
    m_manager.AddEvent(Changed(1));
    // Shortcuts find the manager through the core; here they are listed by hand.
    auto* kept = new C_ZEKShortcut(QStringLiteral("Ctrl+K"));
    auto* early = new C_ZEKShortcut(QString());
    m_manager.AddShortcut(kept);
    m_manager.AddShortcut(kept);
    m_manager.AddShortcut(early);
    EXPECT_EQ(m_manager.ShortcutCount(), 2);
    m_manager.RemoveShortcut(early); // what a shortcut destroyed by a script does
    delete early;
    m_manager.Reset();
    EXPECT_EQ(m_manager.ShortcutCount(), 0);
    m_manager.Update();
    EXPECT_TRUE(m_manager.sent.isEmpty());
}

TEST_F(EventQueue, ProducerThreadsLoseNothingAndKeepTheirOrder)
{
    constexpr int kThreads = 4;
    constexpr unsigned long long kEach = 10000;
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([this, t, &done] {
            for (unsigned long long n = 0; n < kEach; ++n)
                m_manager.AddEvent(Changed((static_cast<unsigned long long>(t) << 32) | n));
            ++done;
        });
    }
    // Drain while they post; then once more for what came last.
    while (done.load() < kThreads)
        m_manager.Update();
    for (std::thread& producer : producers)
        producer.join();
    m_manager.Update();

    ASSERT_EQ(m_manager.sent.size(), static_cast<int>(kThreads * kEach));
    std::vector<unsigned long long> next(kThreads, 0);
    for (const unsigned long long id : m_manager.sent) {
        const auto thread = static_cast<size_t>(id >> 32);
        ASSERT_LT(thread, next.size());
        ASSERT_EQ(id & 0xFFFFFFFFULL, next[thread]) << "thread " << thread;
        ++next[thread];
    }
}

} // namespace
