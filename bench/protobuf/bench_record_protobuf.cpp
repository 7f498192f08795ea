// The 200-byte item-update record (112) written (ToByte) and read back
// (ReadFromByte), scrambled without AES and cycling through all fifteen
// scrambler variants, against protobuf-lite serialising and parsing the same
// fields into a new message each time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatios.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TMessage.h"
#include "item_update.pb.h"

namespace {

// Header 20, array prefix 2, changes, item id 4, trailer 2: 200 bytes.
constexpr int kChanges = 200 - 28;

void BM_ItemUpdateRecord(benchmark::State& state)
{
    S_TAskUpdateItem record;
    record.m_buff = C_TByteArray(QByteArray(kChanges, 'c'));
    record.m_itemID = 0x18333340;
    record.m_sender = 0x0000000100000068ull;
    if (record.ToByte().size() != 200) {
        state.SkipWithError("the record is not 200 bytes");
        return;
    }
    unsigned short variant = 0;
    for (auto _ : state) {
        record.m_key = static_cast<unsigned short>(0x5A30 | variant);
        variant = static_cast<unsigned short>((variant + 1) % 15);
        C_TByteArray wire = record.ToByte();
        S_TMessage* read = nullptr;
        if (S_TMessage::ReadFromByte(wire, read, nullptr) != S_TMessage::eReadResult::Done) {
            state.SkipWithError("record not read back");
            break;
        }
        benchmark::DoNotOptimize(static_cast<S_TAskUpdateItem*>(read)->m_itemID);
        delete read;
    }
}
BENCHMARK(BM_ItemUpdateRecord);

void BM_ItemUpdateProtobufLite(benchmark::State& state)
{
    const std::string changes(kChanges, 'c');
    for (auto _ : state) {
        corvale_bench::ItemUpdate message;
        message.set_key(0x5A30);
        message.set_id(112);
        message.set_marker(0x4C564F43u);
        message.set_sender(0x0000000100000068ull);
        message.set_changes(changes);
        message.set_item_id(0x18333340);
        std::string wire;
        message.SerializeToString(&wire);
        corvale_bench::ItemUpdate back;
        if (!back.ParseFromString(wire)) {
            state.SkipWithError("message not parsed back");
            break;
        }
        benchmark::DoNotOptimize(back.item_id());
    }
}
BENCHMARK(BM_ItemUpdateProtobufLite);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_ItemUpdateRecord", "BM_ItemUpdateProtobufLite"})
