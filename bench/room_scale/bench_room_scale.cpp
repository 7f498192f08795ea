// What a room costs per participant as it fills: corvale-localserver and N
// real client processes (N = 2, 5, 10, 20, 40) on one X display, all seated
// at one table of the MoveProbe package, whose first participant moves a
// token one step every frame, as a steady drag does.
//
// Over a fixed window of that drag, which opens once the filled room's
// contact exchange has gone quiet (exchange_s: how long it went on after the
// drag began), it reads, from /proc/<pid>/stat:
// - client_cpu: each client's CPU seconds per second, the mean over the N;
//   mover_cpu and receiver_cpu split it between the dragging client and the
//   others (the mean of the N - 1);
// - relay_cpu: the local server's process (the room's relay, with the
//   backend and the media servers, which sit idle here);
// and, from the clients' log lines (one clock: one machine), the delay from
// a step on the mover's board ("token moved at X, Y, step N") to the same
// place on each other board ("token seen at X, Y"): delay_median_ms,
// delay_p95_ms. steps_per_s is the drag's pace (one step a frame of the
// mover), read from the step numbers of the mover's lines and their times,
// and client_cpu_ms_per_step the client CPU per step: a loaded machine slows
// the frames, and with them the CPU a second. A package keeps to a rate of
// log lines far below a frame's pace, so the probe logs the first
// kProbeBurst steps of every kProbePeriod only, on both sides; a run where
// the rate dropped any of its lines (the client's "SYSTEM > N lines of the
// package were dropped", or a sampled step the mover's lines skip) fails:
// its figures would be the bound's, not the room's.
// Each figure is also given as a ratio against the room of 2 (..._x2),
// which runs first; relay_per_client_x2 compares the relay's CPU divided by
// N. The goal: client_cpu_x2 within 1.5 at 40. sync_requests counts the
// backend requests that a client's window thread waited for ("start
// synchronous") while seated, over the settling time and the window: the
// automatic contact exchange of a filling room must make none.
//
// Needs an X display and xdotool, as the real-process tests do. Run with the
// build's launcher, pinned like the tests:
//   taskset -c 0-5 build/debug/xvfb-launcher.sh build/debug/bench/bench_room_scale
// CORVALE_BENCH_CLIENT names another client program to measure (a release
// build's "build/release/src/corvale"); the default is this build's. The
// clients draw the board a person's client picks on the display, as the
// person would see it: on Mesa's software rasterizer, the board without
// OpenGL. CORVALE_BENCH_OPENGL=1 has them draw the OpenGL board, as the
// real-process tests do; there the rasterizer's threads, not the room,
// take most of the machine.
#include <benchmark/benchmark.h>

#include "../BenchRatios.h"

#include "localserver/LocalServerProcess.h"
#include "localserver/Meeting.h"
#include "localserver/SeatedClient.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kRoomCode = QStringLiteral("SCALE1");
const QString kProbeStarted = QStringLiteral("MoveProbe > session started");
const QString kMoving = QStringLiteral("MoveProbe > moving");
// The drag runs this long before the window opens, so that every board has
// drawn the token and the relay's queues have settled.
constexpr int kSettleMs = 3000;
constexpr int kWindowMs = 20000;
// A filled room's clients make their contact exchange once the arrivals
// stop: each asks the backend about every participant it met, a few thousand
// requests at 40, which the window would measure in place of the drag. It
// opens once no client has asked for kExchangeQuietMs (longer than the
// clients' own 5 s of quiet before they ask), within kExchangeBoundMs.
constexpr qint64 kExchangeQuietMs = 6000;
constexpr qint64 kExchangeBoundMs = 180000;
// The probe's PROBE_PERIOD and PROBE_BURST: its lines tell steps 0 to 3 of
// every 32.
constexpr qint64 kProbePeriod = 32;
constexpr qint64 kProbeBurst = 4;

QString Address(int participant)
{
    return QStringLiteral("p%1@corvale.local").arg(participant);
}

// The accounts p1 .. pN and their room, whose table is the probe.
bool WriteRooms(const TempFolder& folder, int participants)
{
    QJsonArray accounts;
    for (int participant = 1; participant <= participants; ++participant)
        accounts.append(QJsonObject{{QStringLiteral("email"), Address(participant)},
                                    {QStringLiteral("password"), QStringLiteral("corvale")},
                                    {QStringLiteral("nickname"), QStringLiteral("P%1").arg(participant)},
                                    {QStringLiteral("id"), QString::number(0x100 + participant, 16)}});
    const QJsonObject room{{QStringLiteral("name"), QStringLiteral("Scale")},
                           {QStringLiteral("code"), kRoomCode},
                           {QStringLiteral("kind"), QStringLiteral("permanent")},
                           {QStringLiteral("owner"), Address(1)},
                           {QStringLiteral("package"), QStringLiteral("MoveProbe")}};
    QFile file(folder.File(QStringLiteral("rooms.json")));
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("accounts"), accounts}, {QStringLiteral("rooms"), QJsonArray{room}}})
            .toJson();
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// User and system CPU seconds the process has used; negative when its stat
// cannot be read.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is the
    // third of the line, utime and stime the 14th and 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1.0;
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// The probe's lines of a client's output within the window: the place each
// names, the step's number on the mover's lines (-1 on the others) and when
// it was logged.
struct S_TPlaceLine
{
    QString place;
    qint64 step = -1;
    qint64 atMs = 0;
};

std::vector<S_TPlaceLine> PlaceLines(const QString& output, const QString& what, qint64 fromMs, qint64 toMs)
{
    // "corvale.log: 2026.12.16 13:09:53.495 <SCRIPT> MoveProbe > token moved at 12, -100, step 1712"
    const QRegularExpression pattern(QStringLiteral(R"((\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3}) <SCRIPT> )"
                                                    R"(MoveProbe > token %1 at (-?\d+, -?\d+)(?:, step (\d+))?)")
                                         .arg(what));
    std::vector<S_TPlaceLine> lines;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(output);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QDateTime at = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"));
        const qint64 ms = at.toMSecsSinceEpoch();
        const qint64 step = match.capturedLength(3) > 0 ? match.captured(3).toLongLong() : -1;
        if (at.isValid() && ms >= fromMs && ms <= toMs)
            lines.push_back({match.captured(2), step, ms});
    }
    return lines;
}

// Whether a client's output says the package's log rate dropped lines.
bool LinesDropped(const QString& output)
{
    static const QRegularExpression pattern(QStringLiteral(R"(SYSTEM > \d+ lines of the package were dropped)"));
    return pattern.match(output).hasMatch();
}

// The sampled steps from 0 to step.
qint64 SampledUpTo(qint64 step)
{
    return step / kProbePeriod * kProbeBurst + std::min(step % kProbePeriod, kProbeBurst - 1) + 1;
}

// The mover's pace in steps a second from its lines within the window: the
// steps between the first and the last over the time between them; 0 when
// there are fewer than two. *complete is false when the lines skip a
// sampled step, which only a bound on the lines does.
double StepsPerSecond(const std::vector<S_TPlaceLine>& lines, qint64 fromMs, bool* complete)
{
    std::vector<S_TPlaceLine> window;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(window),
                 [&](const S_TPlaceLine& line) { return line.atMs >= fromMs && line.step >= 0; });
    *complete =
        window.empty()
        || static_cast<qint64>(window.size()) == SampledUpTo(window.back().step) - SampledUpTo(window.front().step) + 1;
    if (window.size() < 2 || window.back().atMs <= window.front().atMs)
        return 0.0;
    return 1000.0 * static_cast<double>(window.back().step - window.front().step)
           / static_cast<double>(window.back().atMs - window.front().atMs);
}

// The backend requests a client's output shows it waited for within the span.
int SynchronousRequests(const QString& output, qint64 fromMs, qint64 toMs)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3}) <LOG1> C_THttp::ExecRequest\(\) \S+ start synchronous)"));
    int count = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(output);
    while (matches.hasNext()) {
        const QDateTime at =
            QDateTime::fromString(matches.next().captured(1), QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"));
        if (at.isValid() && at.toMSecsSinceEpoch() >= fromMs && at.toMSecsSinceEpoch() <= toMs)
            ++count;
    }
    return count;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

// The figures of the room of 2, which the larger rooms are compared with.
std::map<std::string, double>& PairFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

// The room and its participants for one run; the clients end before the
// server when it goes.
struct S_TRoomRun
{
    TempFolder folder;
    LocalServerProcess server;
    std::vector<std::unique_ptr<SeatedClient>> clients;
};

bool Seat(S_TRoomRun& run, int participants, std::string* failure)
{
    QString reason;
    if (!WriteRooms(run.folder, participants) || !StartWithProbes(run.server, run.folder, &reason)) {
        *failure = "the local server did not start: " + reason.toStdString();
        return false;
    }
    const QString program = qEnvironmentVariable("CORVALE_BENCH_CLIENT");
    const QStringList board = qEnvironmentVariable("CORVALE_BENCH_OPENGL") == QLatin1String("1")
                                  ? QStringList()
                                  : QStringList{QStringLiteral("CORVALE_OPENGL=0")};
    for (int participant = 1; participant <= participants; ++participant) {
        auto who = std::make_unique<SeatedClient>(QStringLiteral("scale-p%1").arg(participant));
        if (!program.isEmpty())
            who->UseProgram(program);
        // The probe asks nothing; no microphone is opened at entry.
        who->KeepMicrophoneQuestion();
        const ::testing::AssertionResult entered = Enter(*who, run.server, Address(participant), kRoomCode, board);
        if (!entered || !who->WaitFor(kProbeStarted)) {
            *failure = "participant " + std::to_string(participant) + " was not seated: " + entered.message();
            return false;
        }
        run.clients.push_back(std::move(who));
    }
    SeatedClient& mover = *run.clients.front();
    if (!mover.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+j")) || !mover.WaitFor(kMoving)) {
        *failure = "the drag did not start:\n" + mover.Trace();
        return false;
    }
    return true;
}

// Runs the event loop for that long: the clients' output keeps being read,
// so that none of them blocks on a full pipe.
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until the clients' contact exchange has gone quiet (every contact
// request starts with its "users/exists" look-up); the seconds from the
// call to the last request seen.
double WaitForContactExchange(const S_TRoomRun& run)
{
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    qint64 lastMs = startMs;
    qint64 seen = -1;
    for (qint64 now = startMs; now - lastMs < kExchangeQuietMs && now - startMs < kExchangeBoundMs;
         now = QDateTime::currentMSecsSinceEpoch()) {
        qint64 requests = 0;
        for (const auto& who : run.clients)
            requests += who->Count(QStringLiteral("/api/users/exists start"));
        if (requests != seen) {
            seen = requests;
            lastMs = now;
        }
        RunFor(500);
    }
    return static_cast<double>(lastMs - startMs) / 1000.0;
}

void SetWithRatio(benchmark::State& state, const std::string& name, double value, int participants)
{
    state.counters[name] = value;
    std::map<std::string, double>& pair = PairFigures();
    if (participants == 2)
        pair[name] = value;
    else if (pair.count(name) != 0 && pair[name] > 0.0)
        state.counters[name + "_x2"] = value / pair[name];
}

void BM_RoomScale(benchmark::State& state)
{
    const int participants = static_cast<int>(state.range(0));
    if (!HasXDisplay()) {
        state.SkipWithError("no X display to show the clients on");
        return;
    }
    for (auto _ : state) {
        S_TRoomRun run;
        std::string failure;
        if (!Seat(run, participants, &failure)) {
            state.SkipWithError(failure.c_str());
            return;
        }
        const double exchangeSeconds = WaitForContactExchange(run);
        RunFor(kSettleMs);

        std::vector<double> before;
        for (const auto& who : run.clients)
            before.push_back(CpuSeconds(who->Pid()));
        const double relayBefore = CpuSeconds(run.server.Pid());
        const qint64 fromMs = QDateTime::currentMSecsSinceEpoch();
        RunFor(kWindowMs);
        const qint64 toMs = QDateTime::currentMSecsSinceEpoch();
        const double seconds = static_cast<double>(toMs - fromMs) / 1000.0;
        std::vector<double> used;
        for (size_t at = 0; at < run.clients.size(); ++at)
            used.push_back((CpuSeconds(run.clients[at]->Pid()) - before[at]) / seconds);
        const double relay = (CpuSeconds(run.server.Pid()) - relayBefore) / seconds;
        state.SetIterationTime(seconds);

        // Each place the mover reached, then every receiver's sight of it.
        QHash<QString, qint64> moved;
        const std::vector<S_TPlaceLine> steps =
            PlaceLines(run.clients.front()->Output(), QStringLiteral("moved"), fromMs - kSettleMs, toMs);
        for (const S_TPlaceLine& step : steps)
            moved.insert(step.place, step.atMs);
        std::vector<double> delays;
        for (size_t at = 1; at < run.clients.size(); ++at)
            for (const S_TPlaceLine& seen :
                 PlaceLines(run.clients[at]->Output(), QStringLiteral("seen"), fromMs, toMs)) {
                const auto step = moved.constFind(seen.place);
                if (step != moved.constEnd() && step.value() <= seen.atMs)
                    delays.push_back(static_cast<double>(seen.atMs - step.value()));
            }

        double clients = 0.0;
        for (double cpu : used)
            clients += cpu;
        const double receivers = clients - used.front();
        SetWithRatio(state, "client_cpu", clients / participants, participants);
        SetWithRatio(state, "mover_cpu", used.front(), participants);
        SetWithRatio(state, "receiver_cpu", receivers / (participants - 1), participants);
        SetWithRatio(state, "relay_cpu", relay, participants);
        SetWithRatio(state, "relay_per_client", relay / participants, participants);
        SetWithRatio(state, "delay_median_ms", Percentile(delays, 0.5), participants);
        SetWithRatio(state, "delay_p95_ms", Percentile(delays, 0.95), participants);
        // A loaded machine slows the drag itself (the mover's frames): the
        // CPU per step the mover made tells what each step costs a client.
        bool complete = true;
        const double stepsPerSecond = StepsPerSecond(steps, fromMs, &complete);
        const bool dropped = std::any_of(run.clients.begin(), run.clients.end(),
                                         [](const auto& who) { return LinesDropped(who->Output()); });
        // A room where nothing moved, or no one saw it, measures an idle
        // room; one whose probe lines a bound cut measures the bound.
        if (!corvale_bench::Produced(state, stepsPerSecond > 0.0, "the mover made no step in the window")
            || !corvale_bench::Produced(state, !delays.empty(), "no receiver saw the mover's steps")
            || !corvale_bench::Produced(state, !dropped && complete,
                                        "the package's log rate dropped probe lines: the figures are the bound's"))
            return;
        state.counters["steps_per_s"] = stepsPerSecond;
        if (stepsPerSecond > 0.0)
            SetWithRatio(state, "client_cpu_ms_per_step", 1000.0 * clients / participants / stepsPerSecond,
                         participants);
        state.counters["sights"] = static_cast<double>(delays.size());
        state.counters["exchange_s"] = exchangeSeconds;
        int synchronous = 0;
        for (const auto& who : run.clients)
            synchronous += SynchronousRequests(who->Output(), fromMs - kSettleMs, toMs);
        state.counters["sync_requests"] = synchronous;
    }
}
BENCHMARK(BM_RoomScale)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The console report, remembering whether a benchmark failed.
class C_TFailureReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_failed = m_failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool Failed() const { return m_failed; }

private:
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    // The clients are driven and their windows read on the X display.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    C_TFailureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Failed())
        std::fprintf(stderr, "A benchmark failed: its figure is not a measure.\n");
    return reporter.Failed() ? 1 : 0;
}
