// Framing of room-protocol records: write (ToByte) and read back
// (ReadFromByte) of typical records, keyless (scrambled only) and with an AES
// session key, against memcpy of the same bytes and against Crypto++ AES-CBC
// alone. Polling an incomplete record must cost the same whatever its length.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include "global/S_TBuffMessage.h"
#include "global/S_TMessage.h"
#include "utils/C_TCryptoAES.h"
#include "utils/C_TCryptoXOR32.h"

namespace
{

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

void WriteAndRead(benchmark::State& state, C_TCryptoAES* aes)
{
    auto record = MakeRecord(static_cast<int>(state.range(0)));
    if (!record) {
        state.SkipWithError("no byte-array record in the factory");
        return;
    }
    record->SetAesCrypto(aes);
    for (auto _ : state) {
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
    unsigned short seed = 0x2345;
    C_TCryptoXOR32 scrambler(C_TCryptoXOR32::Generate64KeyFrom16(seed, 255));
    for (auto _ : state) {
        scrambler.Encrypt(bytes.data() + 6, static_cast<unsigned long long>(bytes.size()) - 6);
        scrambler.Decrypt(bytes.data() + 6, static_cast<unsigned long long>(bytes.size()) - 6);
        benchmark::DoNotOptimize(bytes.data());
    }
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
    for (auto _ : state) {
        std::memcpy(wire.get(), source.get(), size);
        std::memcpy(back.get(), wire.get(), size);
        benchmark::DoNotOptimize(back.get());
        benchmark::ClobberMemory();
    }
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
    for (auto _ : state) {
        std::string cipherText, back;
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryptor(
            reinterpret_cast<const CryptoPP::byte*>(key.constData()), key.size(),
            reinterpret_cast<const CryptoPP::byte*>(iv.constData()));
        CryptoPP::StringSource(plain, true,
                               new CryptoPP::StreamTransformationFilter(encryptor, new CryptoPP::StringSink(cipherText)));
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryptor(
            reinterpret_cast<const CryptoPP::byte*>(key.constData()), key.size(),
            reinterpret_cast<const CryptoPP::byte*>(iv.constData()));
        CryptoPP::StringSource(cipherText, true,
                               new CryptoPP::StreamTransformationFilter(decryptor, new CryptoPP::StringSink(back)));
        benchmark::DoNotOptimize(back.data());
    }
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

} // namespace
