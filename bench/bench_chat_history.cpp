// A chat's month file.
//
// BM_AppendToLongMonth: one message added to a loaded history whose month
// file already holds 10,000 lines: the file is opened, its closing "]"
// overwritten by the new object and the array closed again.
//
// BM_AppendToEmptyMonth: the same message added when the month has no file
// yet (the reference): the file is created and the array written whole.
//
// Both reopen the file on each message (the open file is closed while the
// timer is paused). Goal: the long month within 2x the empty one, whatever
// the file's length.
// Run: build/release/bench/bench_chat_history
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchRatios.h"
#include "contacts/C_TChatHistory.h"

namespace {

constexpr unsigned long long kPartner = 0x1a2b;

class C_TBenchSaveRoot
{
public:
    C_TBenchSaveRoot()
    {
        C_TChatHistory::S_THooks hooks;
        const QString root = m_dir.path() + QStringLiteral("/");
        hooks.saveRoot = [root] { return root; };
        C_TChatHistory::SetHooks(hooks);
    }
    ~C_TBenchSaveRoot() { C_TChatHistory::SetHooks({}); }
    QString MonthFile() const
    {
        const QDate today = QDate::currentDate();
        return C_TChatHistory::MonthFilePath(m_dir.path() + QStringLiteral("/"), today.year(), today.month(), kPartner);
    }

private:
    QTemporaryDir m_dir;
};

void Add(C_TChatHistory& history)
{
    history.AddMessage(kPartner, QStringLiteral("see you at the table at ten"), QDateTime::currentDateTime(), 255,
                       kPartner);
}

void BM_AppendToLongMonth(benchmark::State& state)
{
    C_TBenchSaveRoot root;
    C_TChatHistory history;
    history.Load(2000, 1, kPartner);
    for (int i = 0; i < 10000; ++i)
        Add(history);
    history.CloseSave();
    const qint64 before = QFileInfo(root.MonthFile()).size();
    for (auto _ : state) {
        state.PauseTiming();
        history.CloseSave();
        history.Clear(0);
        state.ResumeTiming();
        Add(history);
    }
    history.CloseSave();
    corvale_bench::Produced(state, QFileInfo(root.MonthFile()).size() > before, "the month's file did not grow");
}
BENCHMARK(BM_AppendToLongMonth)->Unit(benchmark::kMicrosecond);

void BM_AppendToEmptyMonth(benchmark::State& state)
{
    C_TBenchSaveRoot root;
    C_TChatHistory history;
    history.Load(2000, 1, kPartner);
    for (auto _ : state) {
        state.PauseTiming();
        history.CloseSave();
        history.Clear(0);
        QFile::remove(root.MonthFile());
        state.ResumeTiming();
        Add(history);
    }
    history.CloseSave();
    corvale_bench::Produced(state, QFileInfo(root.MonthFile()).size() > 0, "the month's file was not written");
}
BENCHMARK(BM_AppendToEmptyMonth)->Unit(benchmark::kMicrosecond);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_AppendToLongMonth", "BM_AppendToEmptyMonth"})
