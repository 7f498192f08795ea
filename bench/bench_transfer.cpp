// A 64 MiB content sent and received as packets: cut by C_TResourcePacketizer,
// reassembled in memory by C_TResourceUnPacketizer, digest computed on both
// sides, against the reference: two raw MD5 passes and one memcpy of the bytes
// into a fresh buffer.
#include "global/S_TResourceData.h"
#include "resources/C_TResourcePacketizer.h"
#include "resources/C_TResourceUnPacketizer.h"

#include "BenchRatios.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kSize = 64 * 1024 * 1024;

const QByteArray& Content()
{
    static QByteArray content;
    if (content.isEmpty()) {
        content.resize(kSize);
        unsigned int x = 0x1234567u;
        for (int i = 0; i < kSize; ++i) {
            x = x * 1103515245u + 12345u;
            content[i] = static_cast<char>(x >> 24);
        }
    }
    return content;
}

void BM_PacketizeReassembleVerify(benchmark::State& state)
{
    const QByteArray& content = Content();
    for (auto _ : state) {
        C_TResourcePacketizer sender(7, RT_Image, content);
        C_TResourceUnPacketizer receiver(sender.GetInfo(), true);
        S_TResourceData message;
        message.m_resID = 7;
        s_TResPacket packet;
        while (sender.takeLastPacket(packet)) {
            message.m_buff = packet.m_buff;
            message.m_packetIndex = packet.m_index;
            receiver.AddPacket(&message);
        }
        if (!receiver.isComplete() || receiver.GetData().size() != kSize)
            state.SkipWithError("transfer incomplete");
        benchmark::DoNotOptimize(receiver.GetData().constData());
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * kSize);
}
BENCHMARK(BM_PacketizeReassembleVerify)->Unit(benchmark::kMillisecond);

void BM_TwoMd5PassesAndMemcpy(benchmark::State& state)
{
    const QByteArray& content = Content();
    QByteArray sent;
    QByteArray received;
    for (auto _ : state) {
        sent = QCryptographicHash::hash(content, QCryptographicHash::Md5);
        benchmark::DoNotOptimize(sent);
        // A received content lands in memory of its own, as the receiver's does.
        std::unique_ptr<char[]> copy(new char[kSize]);
        std::memcpy(copy.get(), content.constData(), kSize);
        benchmark::ClobberMemory();
        received = QCryptographicHash::hash(QByteArray::fromRawData(copy.get(), kSize), QCryptographicHash::Md5);
        benchmark::DoNotOptimize(received);
    }
    corvale_bench::Produced(state, sent.size() == 16 && received == sent, "the copy's digest is not the content's");
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * kSize);
}
BENCHMARK(BM_TwoMd5PassesAndMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_PacketizeReassembleVerify", "BM_TwoMd5PassesAndMemcpy"})
