// The core's idle tick against the least it must do.
//
// BM_CoreIdleTick: C_TMain::Update of a core that is online (backend
// unplugged), has its window and a loaded package, and has nothing to do: no
// UI action, no log entry, no servers, no countdown due.
//
// BM_HandWrittenIdleTick: a loop body making the same kinds of calls by hand:
// two clock reads, one try-lock of a mutex, the locked swap of an empty map,
// and thirty calls through virtual functions and std::function hooks.
//
// Run pinned to one core: taskset -c 2 build/release/bench/bench_core_tick
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

#include "BenchRatios.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/CoreWiring.h"
#include "manager/I_TAdminGUI.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace {

class SilentGUI : public I_TAdminGUI
{
public:
    void ReceiveCoreMessage(int, long long, const QString&) override {}
    void ReceiveCoreMessageForceAsynch(int, long long, const QString&) override {}
    void ShowVorlequinUI(bool) override {}
    void HideVorlequinUI() override {}
    void Stop() override {}
};

// The home package, loaded and started, whose tick does nothing.
class HomePackage : public I_TPackage
{
public:
    QString GetName() override { return QStringLiteral("Main"); }
    bool IsStarted() override { return true; }
};

class IdlePackages : public I_TPackageManager
{
public:
    static void Install() { SetInstance(new IdlePackages()); }
    I_TPackage* GetCurrentPackage() override { return &m_home; }
    bool IsPackageLoaded() override { return true; }

private:
    HomePackage m_home;
};

// A core in temporary folders, wired as the program wires it, at its home
// package.
class IdleCore
{
public:
    IdleCore()
    {
        m_savedMachine = qgetenv("CORVALE_MACHINE_DIR");
        qputenv("CORVALE_MACHINE_DIR", QFile::encodeName(m_machine.path()));
        C_TMain::m_confFolder = m_user.path();
        C_TMain::Create();
        InstallCoreWiring();
        m_core = C_TMain::getInstance();

        IdlePackages::Install();
        m_core->SetupUI(&m_gui, nullptr, false, false, true);
        m_core->SetBOUnplugged(true);
        m_core->m_online = true;
        // The first ticks show the window and settle the countdowns.
        for (int i = 0; i < 10; ++i)
            m_core->Update();
    }

    ~IdleCore()
    {
        RemoveCoreWiring();
        C_TMain::Destroy();
        C_TPathManager::Destroy();
        C_TMain::m_confFolder.clear();
        qputenv("CORVALE_MACHINE_DIR", m_savedMachine);
    }

    IdleCore(const IdleCore&) = delete;
    IdleCore& operator=(const IdleCore&) = delete;

    C_TMain* Core() const { return m_core; }

private:
    QTemporaryDir m_user;
    QTemporaryDir m_machine;
    QByteArray m_savedMachine;
    SilentGUI m_gui;
    C_TMain* m_core = nullptr;
};

void BM_CoreIdleTick(benchmark::State& state)
{
    IdleCore idle;
    C_TMain* core = idle.Core();
    // A core that stopped or left its components returns before it reads its
    // clock: a tick that ran sets its time again (from 0, the core's first
    // millisecond).
    core->Tick().lastTickMs = -1;
    for (auto _ : state)
        core->Update();
    corvale_bench::Produced(state, core->Tick().lastTickMs >= 0, "the core's ticks did not run");
}
BENCHMARK(BM_CoreIdleTick);

class Step
{
public:
    virtual ~Step() = default;
    virtual int Run(int value) = 0;
};

class AddStep : public Step
{
public:
    explicit AddStep(int add)
        : m_add(add)
    {
    }
    int Run(int value) override { return value + m_add; }

private:
    int m_add;
};

void BM_HandWrittenIdleTick(benchmark::State& state)
{
    constexpr int kVirtualCalls = 20;
    constexpr int kHookCalls = 10;
    std::array<std::unique_ptr<Step>, kVirtualCalls> steps;
    for (int i = 0; i < kVirtualCalls; ++i)
        steps[static_cast<size_t>(i)] = std::make_unique<AddStep>(i);
    std::array<std::function<bool()>, kHookCalls> hooks;
    for (auto& hook : hooks)
        hook = [] { return true; };

    QElapsedTimer monotonic;
    monotonic.start();
    QMutex mainMutex;
    QMutex queueMutex;
    QMap<QString, QString> queue;
    long long last = 0;
    int value = 0;
    long long ran = 0;
    for (auto _ : state) {
        const long long now = monotonic.elapsed();
        benchmark::DoNotOptimize(now - last);
        last = now;
        {
            QMap<QString, QString> taken;
            QMutexLocker lock(&queueMutex);
            taken.swap(queue);
            benchmark::DoNotOptimize(taken.isEmpty());
        }
        if (mainMutex.tryLock()) {
            for (auto& step : steps)
                value = step->Run(value);
            for (auto& hook : hooks)
                value += hook() ? 1 : 0;
            mainMutex.unlock();
            ++ran;
        }
        benchmark::DoNotOptimize(QDateTime::currentMSecsSinceEpoch());
        benchmark::DoNotOptimize(value);
    }
    corvale_bench::Produced(state, ran == static_cast<long long>(state.iterations()),
                            "the steps did not run each tick");
}
BENCHMARK(BM_HandWrittenIdleTick);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_CoreIdleTick", "BM_HandWrittenIdleTick"}});
}
