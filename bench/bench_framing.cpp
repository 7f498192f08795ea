// Framing of room-protocol records: write (ToByte) and read back
// (ReadFromByte) of typical records, keyless (scrambled only) and with an AES
// session key, against memcpy of the same bytes and against Crypto++ AES-CBC
// alone. Polling an incomplete record must cost the same whatever its length.
// The record key decides the scrambler's variant (one to four passes): every
// benchmark cycles through all fifteen. Draining many small records from one
// receive buffer must cost the same per record at every buffer size.
#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <cstring>
#include <memory>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include "global/C_TRecordDrain.h"
#include "global/S_TBuffMessage.h"
#include "global/S_TMessage.h"
#include "utils/C_TCryptoAES.h"
#include "utils/C_TCryptoXOR32.h"

namespace {

// Sizes: a 200-byte item change, a 1,400-byte media buffer, a 64 KB record.
const int kSizes[] = {200, 1400, 65536};

const QByteArray kKeyText = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a3091412ff";

std::unique_ptr<S_TBuffMessage> MakeRecord(int payload)
{
    std::unique_ptr<S_TBuffMessage> record(
        dynamic_cast<S_TBuffMessage*>(S_TMessage::CreateMessageFromId(MSG_ALL_TABLE)));
    if (record) {
        record->m_buff = C_TByteArray(QByteArray(payload, 'r'));
        record->m_sender = 0x1234;
    }
    return record;
}

// The record key of the next variant: keys 0 to 14 give variants 0 to 14.
unsigned short NextKey(unsigned short& variant)
{
    const unsigned short key = static_cast<unsigned short>(0x5A30 | variant);
    variant = static_cast<unsigned short>((variant + 1) % 15);
    return key;
}

void WriteAndRead(benchmark::State& state, C_TCryptoAES* aes)
{
    auto record = MakeRecord(static_cast<int>(state.range(0)));
    if (!record) {
        state.SkipWithError("no byte-array record in the factory");
        return;
    }
    record->SetAesCrypto(aes);
    unsigned short variant = 0;
    for (auto _ : state) {
        record->m_key = NextKey(variant);
        C_TByteArray buffer = record->ToByte();
        S_TMessage* read = nullptr;
        if (S_TMessage::ReadFromByte(buffer, read, aes) != S_TMessage::eReadResult::Done) {
            state.SkipWithError("record not read back");
            break;
        }
        benchmark::DoNotOptimize(read);
        delete read;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_FramingKeyless(benchmark::State& state)
{
    WriteAndRead(state, nullptr);
}
BENCHMARK(BM_FramingKeyless)->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}});

void BM_FramingAes256(benchmark::State& state)
{
    C_TCryptoAES aes;
    aes.SetAesSessionKey(kKeyText);
    WriteAndRead(state, &aes);
}
BENCHMARK(BM_FramingAes256)->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}});

// The scrambler's share: scramble and unscramble the same bytes.
void BM_ScramblerAlone(benchmark::State& state)
{
    QByteArray bytes(static_cast<int>(state.range(0)) + 26, 'r');
    unsigned short variant = 0;
    for (auto _ : state) {
        unsigned short seed = NextKey(variant);
        C_TCryptoXOR32 scrambler(C_TCryptoXOR32::Generate64KeyFrom16(seed, 255));
        scrambler.Encrypt(bytes.data() + 6, static_cast<unsigned long long>(bytes.size()) - 6);
        scrambler.Decrypt(bytes.data() + 6, static_cast<unsigned long long>(bytes.size()) - 6);
        benchmark::DoNotOptimize(bytes.data());
    }
    // The bytes come back whole, and scrambled they differ.
    const QByteArray plain(bytes.size(), 'r');
    QByteArray scrambled = plain;
    unsigned short seed = NextKey(variant);
    C_TCryptoXOR32(C_TCryptoXOR32::Generate64KeyFrom16(seed, 255))
        .Encrypt(scrambled.data() + 6, static_cast<unsigned long long>(scrambled.size()) - 6);
    corvale_bench::Produced(state, bytes == plain && scrambled != plain, "the scrambler changed no byte, or lost some");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScramblerAlone)->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}});

// Reference: copying the record's bytes twice (out and in).
void BM_MemcpyReference(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0)) + 26;
    std::unique_ptr<char[]> source(new char[size]());
    std::unique_ptr<char[]> wire(new char[size]);
    std::unique_ptr<char[]> back(new char[size]);
    std::memset(back.get(), 1, size);
    for (auto _ : state) {
        std::memcpy(wire.get(), source.get(), size);
        std::memcpy(back.get(), wire.get(), size);
        benchmark::DoNotOptimize(back.get());
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, std::memcmp(back.get(), source.get(), size) == 0, "the copy brought no byte back");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MemcpyReference)->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}});

// Reference: Crypto++ AES-256-CBC encrypt then decrypt of the enciphered part
// (sender, payload, trailer), one cipher set-up per message as the link does.
void BM_CryptoppCbcReference(benchmark::State& state)
{
    const QByteArray key = QByteArray::fromHex(kKeyText);
    const QByteArray iv = C_TCryptoAES::InitialisationVector();
    const std::string plain(static_cast<size_t>(state.range(0)) + 14, 'r');
    size_t deciphered = 0;
    for (auto _ : state) {
        std::string cipherText, back;
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryptor(
            reinterpret_cast<const CryptoPP::byte*>(key.constData()), key.size(),
            reinterpret_cast<const CryptoPP::byte*>(iv.constData()));
        CryptoPP::StringSource(
            plain, true, new CryptoPP::StreamTransformationFilter(encryptor, new CryptoPP::StringSink(cipherText)));
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryptor(
            reinterpret_cast<const CryptoPP::byte*>(key.constData()), key.size(),
            reinterpret_cast<const CryptoPP::byte*>(iv.constData()));
        CryptoPP::StringSource(cipherText, true,
                               new CryptoPP::StreamTransformationFilter(decryptor, new CryptoPP::StringSink(back)));
        deciphered = back.size();
        benchmark::DoNotOptimize(back.data());
    }
    corvale_bench::Produced(state, deciphered == plain.size(), "the cipher gave back not the whole text");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CryptoppCbcReference)->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}});

// Polling a receive buffer that holds the first half of a record: the reader
// must answer "more bytes needed" after the header alone.
void BM_PollIncomplete(benchmark::State& state)
{
    auto record = MakeRecord(static_cast<int>(state.range(0)));
    if (!record) {
        state.SkipWithError("no byte-array record in the factory");
        return;
    }
    const C_TByteArray wire = record->ToByte();
    C_TByteArray buffer(wire.left(wire.size() / 2 + 10));
    for (auto _ : state) {
        S_TMessage* read = nullptr;
        if (S_TMessage::ReadFromByte(buffer, read, nullptr) != S_TMessage::eReadResult::NeedMore) {
            state.SkipWithError("an incomplete record was read");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_PollIncomplete)->Arg(100)->Arg(1 << 20);

// Draining: one receive buffer holding `count` pings (22 bytes each), read
// off record by record. The drain cuts what it read once; the reference copies
// the same bytes once. A constant ratio across the two sizes is a linear drain.
C_TByteArray Pings(int count)
{
    C_TByteArray stream;
    stream.reserve(count * 22);
    std::unique_ptr<S_TMessage> ping(S_TMessage::CreateMessageFromId(MSG_PING));
    unsigned short variant = 0;
    for (int i = 0; i < count; ++i) {
        ping->m_key = NextKey(variant);
        stream.append(ping->ToByte());
    }
    return stream;
}

void BM_DrainPings(benchmark::State& state)
{
    const C_TByteArray stream = Pings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        C_TByteArray buffer(stream);
        buffer.detach();
        state.ResumeTiming();
        int read = 0;
        C_TRecordDrain drain(buffer);
        for (;;) {
            S_TMessage* record = nullptr;
            const S_TMessage::eReadResult result = drain.Next(record, nullptr);
            delete record;
            if (result != S_TMessage::eReadResult::Done && result != S_TMessage::eReadResult::DoneMore)
                break;
            ++read;
            if (result == S_TMessage::eReadResult::Done)
                break;
        }
        if (read != state.range(0)) {
            state.SkipWithError("not every ping was read");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrainPings)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The same pings read with the one-record call, which cuts the buffer after
// each record: what draining cost before the read offset.
void BM_DrainPingsCutEach(benchmark::State& state)
{
    const C_TByteArray stream = Pings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        C_TByteArray buffer(stream);
        buffer.detach();
        state.ResumeTiming();
        int read = 0;
        for (;;) {
            S_TMessage* record = nullptr;
            const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(buffer, record, nullptr);
            delete record;
            if (result == S_TMessage::eReadResult::Done || result == S_TMessage::eReadResult::DoneMore)
                ++read;
            if (result != S_TMessage::eReadResult::DoneMore)
                break;
        }
        if (!corvale_bench::Produced(state, read == state.range(0), "not every ping was read"))
            break;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrainPingsCutEach)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_DrainMemcpyReference(benchmark::State& state)
{
    const C_TByteArray stream = Pings(static_cast<int>(state.range(0)));
    std::unique_ptr<char[]> copy(new char[static_cast<size_t>(stream.size())]());
    for (auto _ : state) {
        std::memcpy(copy.get(), stream.constData(), static_cast<size_t>(stream.size()));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, std::memcmp(copy.get(), stream.constData(), static_cast<size_t>(stream.size())) == 0,
                            "the copy holds not the pings");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrainMemcpyReference)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_FramingKeyless", "BM_MemcpyReference"},
                                   {"BM_FramingAes256", "BM_CryptoppCbcReference"},
                                   {"BM_ScramblerAlone", "BM_MemcpyReference"},
                                   {"BM_DrainPings", "BM_DrainMemcpyReference"},
                                   {"BM_DrainPingsCutEach", "BM_DrainMemcpyReference"})
