// The developer window's log tail.
//
// BM_LogTailRefresh: one refresh of the tail (C_TDevTail::updatelog) that
// finds 1,000 new log lines: taken from the process log, escaped, coloured
// by level, joined and appended to the view as one block.
//
// BM_AppendEscapedHtml: one appendHtml of the same escaped, coloured text,
// prepared beforehand, into a plain text view with the same block limit.
//
// Writing the lines into the log is not timed. Goal: the refresh within 2x
// the bare append.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_log_tail
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "BenchRatios.h"
#include "gui/C_TDevTail.h"
#include "gui/my_editText.h"
#include "utils/I_TLog.h"

namespace {

constexpr int kLines = 1000;

// Log-sized lines of the usual mix: most plain, some warnings and errors,
// with the markup characters a line may carry.
QStringList Lines()
{
    QStringList lines;
    for (int index = 0; index < kLines; ++index) {
        const char* level = index % 50 == 0 ? "<ERROR>" : index % 10 == 0 ? "<WARNING>" : "<LOG1>";
        lines << QStringLiteral("%1 C_TItemManager::Update() > item <%2> & frame %3")
                     .arg(QLatin1String(level))
                     .arg(index)
                     .arg(index * 7);
    }
    return lines;
}

void BM_LogTailRefresh(benchmark::State& state)
{
    I_TLog* log = GetLogInterface();
    log->TakeLastMessages();
    C_TDevTail tail;
    const QStringList lines = Lines();
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& line : lines)
            log->LogScript(line);
        state.ResumeTiming();
        tail.updatelog();
    }
    // The last line logged is in the panel.
    corvale_bench::Produced(state,
                            tail.Text()->toPlainText().contains(QStringLiteral("frame %1").arg((kLines - 1) * 7)),
                            "the panel shows no line of the log");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LogTailRefresh)->Unit(benchmark::kMillisecond);

void BM_AppendEscapedHtml(benchmark::State& state)
{
    // The lines as the log hands them over, with its own prefixes.
    I_TLog* log = GetLogInterface();
    log->TakeLastMessages();
    for (const QString& line : Lines())
        log->LogScript(line);
    const QString html = C_TDevTail::LinesToHtml(log->TakeLastMessages());
    QPlainTextEdit view;
    view.setMaximumBlockCount(5000);
    for (auto _ : state)
        view.appendHtml(html);
    corvale_bench::Produced(state, view.toPlainText().contains(QStringLiteral("frame %1").arg((kLines - 1) * 7)),
                            "the view holds no line appended");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AppendEscapedHtml)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_LogTailRefresh", "BM_AppendEscapedHtml"}});
}
