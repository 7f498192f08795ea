// Item bytes of a whole table: Serialize and Deserialize of a 10,000-item table
// with the properties of a typical board item (position, colour, one text),
// against memcpy of the same bytes. A room entry decodes such a snapshot inside
// one 30 ms core tick.
#include <chrono>
#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

#include "synch/C_TProperty.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/C_TSynchItem.h"

namespace {

constexpr int kItems = 10000;

class BenchTable : public C_TSynchCommonManager
{
public:
    ~BenchTable() override { Shut(); }
    BenchTable* Clone() const override { return new BenchTable(); }
    I_TSynchItem* FactoryItemNew() override { return new C_TSynchItem(0, 0, QString()); }
    bool Save(const QString&) override { return false; }
    bool Load(const QString&) override { return false; }
    void Start() override {}
    bool OnNewItem(I_TSynchItem*) override { return true; }
    void OnDeleteItem(I_TSynchItem*) override {}
};

std::unique_ptr<BenchTable> MakeTable()
{
    auto table = std::make_unique<BenchTable>();
    C_TProperty position(PROPERTY_POSITION_VALUE, nullptr, C_TProperty::TDouble, 4, false);
    C_TProperty colour(PROPERTY_COLOR, nullptr, C_TProperty::TLong, 4, false);
    C_TProperty text(PROPERTY_RESSOURCE_VALUE, nullptr, C_TProperty::TString, 1, false);
    for (int i = 0; i < kItems; ++i) {
        auto* item = new C_TSynchItem(C_TSynchCommonManager::kUserGlobalBlock + i, 9, QStringLiteral("Text"));
        item->SetName(QStringLiteral("note ") + QString::number(i));
        item->Acquire(0x0102030405060708ULL);
        item->SetParentID(50);
        position.SetPropertyValue(0, static_cast<float>(i), true);
        position.SetPropertyValue(1, static_cast<float>(i) * 0.5f, true);
        colour.SetPropertyValue(0, i & 0xFF, true);
        colour.SetPropertyValue(3, 255, true);
        text.SetPropertyValue(0, QStringLiteral("Sticky note text number ") + QString::number(i), true);
        item->SetProperty(PROPERTY_POSITION_VALUE, position.Serialize());
        item->SetProperty(PROPERTY_COLOR, colour.Serialize());
        item->SetProperty(PROPERTY_RESSOURCE_VALUE, text.Serialize());
        table->AddItem(item);
    }
    return table;
}

void BM_TableSerialize(benchmark::State& state)
{
    const auto table = MakeTable();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const C_TByteArray out = table->Serialize();
        bytes = static_cast<std::size_t>(out.size());
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TableSerialize)->Unit(benchmark::kMillisecond);

void BM_TableDeserialize(benchmark::State& state)
{
    const C_TByteArray bytes = MakeTable()->Serialize();
    double decodeMs = 0;
    for (auto _ : state) {
        BenchTable table;
        const auto start = std::chrono::steady_clock::now();
        if (!table.Deserialize(bytes))
            state.SkipWithError("snapshot refused");
        decodeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(table.GetItem(C_TSynchCommonManager::kUserGlobalBlock));
        state.PauseTiming();
        table.Shut();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    const double average = decodeMs / static_cast<double>(state.iterations());
    state.counters["decode_ms"] = average;
    state.counters["fits_30ms_tick"] = average < 30.0 ? 1 : 0;
}
BENCHMARK(BM_TableDeserialize)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const C_TByteArray bytes = MakeTable()->Serialize();
    QByteArray target(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace
