// Core messages from a worker thread to the main window.
//
// BM_CoreMessagesFromWorker: 10,000 messages 52 (the microphone level the
// audio engine sends from its recording thread) through
// Vorlequin::ReceiveCoreMessage: handed over to the GUI thread, both halves
// run there, in order.
//
// BM_BareQueuedInvoke: the same 10,000 id, value and text triples, each one
// a queued QMetaObject::invokeMethod of a lambda that only counts them.
//
// Each iteration: a worker thread sends all, the GUI thread delivers all.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_core_messages
#include <benchmark/benchmark.h>

#include <QApplication>

#include <thread>

#include "BenchRatios.h"
#include "gui/Vorlequin.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kMicrophoneLevel = 52;

void DeliverUntil(const int& count)
{
    while (count < kMessages)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_CoreMessagesFromWorker(benchmark::State& state)
{
    Vorlequin window;
    int count = 0;
    qint64 last = -1;
    bool ordered = true;
    QObject::connect(&window, &Vorlequin::MessageFromCoreSignal, &window, [&](int id, qint64 value) {
        if (id != kMicrophoneLevel)
            return;
        ordered = ordered && value == last + 1;
        last = value;
        ++count;
    });
    for (auto _ : state) {
        count = 0;
        last = -1;
        std::thread worker([&window] {
            for (int i = 0; i < kMessages; ++i)
                window.ReceiveCoreMessage(kMicrophoneLevel, i, QString());
        });
        worker.join();
        DeliverUntil(count);
    }
    corvale_bench::Produced(state, ordered, "messages out of order");
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_CoreMessagesFromWorker)->Unit(benchmark::kMillisecond);

void BM_BareQueuedInvoke(benchmark::State& state)
{
    QObject receiver;
    int count = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        count = 0;
        std::thread worker([&] {
            for (int i = 0; i < kMessages; ++i) {
                const int id = kMicrophoneLevel;
                const qint64 value = i;
                const QString text;
                QMetaObject::invokeMethod(
                    &receiver,
                    [&count, &sum, id, value, text] {
                        sum += id + value + text.size();
                        ++count;
                    },
                    Qt::QueuedConnection);
            }
        });
        worker.join();
        DeliverUntil(count);
    }
    benchmark::DoNotOptimize(sum);
    const qint64 batch = static_cast<qint64>(kMessages) * kMicrophoneLevel + qint64(kMessages) * (kMessages - 1) / 2;
    corvale_bench::Produced(state, sum == static_cast<qint64>(state.iterations()) * batch,
                            "not every call reached the receiver");
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BareQueuedInvoke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_CoreMessagesFromWorker", "BM_BareQueuedInvoke"}});
}
