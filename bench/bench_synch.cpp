// Item bytes of a whole table: Serialize and Deserialize of a 10,000-item table
// with the properties of a typical board item (position, colour, one text),
// both as plain synchronised items and as the board's own items in the board's
// item table (what a room entry decodes and a snapshot writes).
// Goals: Serialize within 5x a memcpy of the same bytes; Deserialize no slower
// than protobuf-lite parsing the same items (same fields, one message each,
// each kept, as the table keeps its items). A room entry decodes such a
// snapshot inside one 30 ms core tick. What is freed after a pass is freed
// outside the timing, and so is the allocator's tidying of it. All figures are
// CPU time (the self-timed ones measure their thread's CPU time).
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "bench_table.pb.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TProperty.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/C_TSynchItem.h"

namespace {

constexpr int kItems = 10000;

// CPU time of this thread: the self-timed benchmarks compare CPU time too,
// whatever else runs on the core.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// glibc keeps freed small blocks aside and merges them at the next large
// request: without this, a pass would pay inside its timing for the frees of
// the pass before it, in proportion to what that pass had built. Called after
// every untimed free, for the subjects and their references alike.
void SettleFrees()
{
    void* block = std::malloc(64 * 1024); // a large-bin request, below the mmap threshold
    benchmark::DoNotOptimize(block);
    std::free(block);
}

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

const unsigned short kProperties[] = {PROPERTY_COLOR, PROPERTY_POSITION_VALUE, PROPERTY_RESSOURCE_VALUE};

// type 0: an item of no scene kind (the board benchmarks decode the items'
// bytes; the scene objects they make are the display's cost, measured by
// bench_board_size).
std::unique_ptr<BenchTable> MakeTable(unsigned char type = 9)
{
    auto table = std::make_unique<BenchTable>();
    C_TProperty position(PROPERTY_POSITION_VALUE, nullptr, C_TProperty::TDouble, 4, false);
    C_TProperty colour(PROPERTY_COLOR, nullptr, C_TProperty::TLong, 4, false);
    C_TProperty text(PROPERTY_RESSOURCE_VALUE, nullptr, C_TProperty::TString, 1, false);
    for (int i = 0; i < kItems; ++i) {
        auto* item = new C_TSynchItem(C_TSynchCommonManager::kUserGlobalBlock + i, type, QStringLiteral("Text"));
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

// The same items as protobuf-lite messages, one encoded message each.
std::vector<std::string> MakeMessages(BenchTable& table)
{
    std::vector<std::string> messages;
    for (unsigned int id : table.GetItemIDList()) {
        const I_TSynchItem* item = table.GetItem(id);
        corvale::bench::BenchItem message;
        message.set_version(3);
        message.set_id(item->GetID());
        message.set_type(item->GetType());
        message.set_class_name(item->GetClass().toStdString());
        message.set_name(item->GetName().toStdString());
        message.set_owner(item->GetOwner());
        message.set_zone(item->GetZone());
        message.set_parent(item->GetParentID());
        for (unsigned short property : kProperties) {
            const C_TByteArray value = item->GetProperty(property);
            auto* entry = message.add_properties();
            entry->set_id(property);
            entry->set_value(value.constData(), static_cast<std::size_t>(value.size()));
        }
        messages.push_back(message.SerializeAsString());
    }
    return messages;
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
    corvale_bench::Produced(state, bytes > static_cast<std::size_t>(kItems), "the table wrote no item");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TableSerialize)->Unit(benchmark::kMillisecond);

void BM_TableDeserialize(benchmark::State& state)
{
    const C_TByteArray bytes = MakeTable()->Serialize();
    for (auto _ : state) {
        auto table = std::make_unique<BenchTable>();
        const double start = ThreadSeconds();
        const bool read = table->Deserialize(bytes);
        state.SetIterationTime(ThreadSeconds() - start);
        if (!read)
            state.SkipWithError("snapshot refused");
        else
            corvale_bench::Produced(state, table->ItemExists(C_TSynchCommonManager::kUserGlobalBlock + kItems - 1),
                                    "the snapshot gave not every item");
        benchmark::DoNotOptimize(table->GetItem(C_TSynchCommonManager::kUserGlobalBlock));
        table.reset();
        SettleFrees();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TableDeserialize)->UseManualTime()->Unit(benchmark::kMillisecond);

// The board's item table, read from the same bytes.
struct S_TBoard
{
    // The items' parent, as the board's system items hold it.
    S_TBoard()
        : table(std::make_unique<C_TItemManager>(&resources, nullptr))
    {
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 50)));
    }
    ~S_TBoard() { table->Shut(); }

    I_TResourceManager resources;
    std::unique_ptr<C_TItemManager> table;
};

void BM_BoardSerialize(benchmark::State& state)
{
    S_TBoard board;
    if (!board.table->Deserialize(MakeTable(0)->Serialize())) {
        state.SkipWithError("snapshot refused");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const C_TByteArray out = board.table->Serialize();
        bytes = static_cast<std::size_t>(out.size());
        benchmark::DoNotOptimize(out.constData());
    }
    corvale_bench::Produced(state, bytes > static_cast<std::size_t>(kItems), "the board wrote no item");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BoardSerialize)->Unit(benchmark::kMillisecond);

void BM_BoardDeserialize(benchmark::State& state)
{
    const C_TByteArray bytes = MakeTable(0)->Serialize();
    for (auto _ : state) {
        auto board = std::make_unique<S_TBoard>();
        const double start = ThreadSeconds();
        const bool read = board->table->Deserialize(bytes);
        state.SetIterationTime(ThreadSeconds() - start);
        if (!read)
            state.SkipWithError("snapshot refused");
        else
            corvale_bench::Produced(state,
                                    board->table->ItemExists(C_TSynchCommonManager::kUserGlobalBlock + kItems - 1),
                                    "the snapshot gave not every item");
        benchmark::DoNotOptimize(board->table->GetItem(C_TSynchCommonManager::kUserGlobalBlock));
        board.reset();
        SettleFrees();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BoardDeserialize)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProtobufLiteParse(benchmark::State& state)
{
    const auto table = MakeTable();
    const std::vector<std::string> messages = MakeMessages(*table);
    std::size_t total = 0;
    for (const std::string& message : messages)
        total += message.size();
    for (auto _ : state) {
        std::vector<std::unique_ptr<corvale::bench::BenchItem>> items;
        const double start = ThreadSeconds();
        items.reserve(messages.size());
        for (const std::string& message : messages) {
            auto item = std::make_unique<corvale::bench::BenchItem>();
            if (!item->ParseFromArray(message.data(), static_cast<int>(message.size())))
                state.SkipWithError("message refused");
            items.push_back(std::move(item));
        }
        state.SetIterationTime(ThreadSeconds() - start);
        corvale_bench::Produced(state, items.back()->id() == C_TSynchCommonManager::kUserGlobalBlock + kItems - 1,
                                "the last message gave not its item");
        benchmark::DoNotOptimize(items.back().get());
        items.clear();
        SettleFrees();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_ProtobufLiteParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of a snapshot made of copies: the same records copied from 10,000
// buffers of their own (as items keep them) into one, with their lengths.
void BM_CopyScatteredRecords(benchmark::State& state)
{
    const auto table = MakeTable();
    std::vector<QByteArray> records;
    for (unsigned int id : table->GetItemIDList())
        records.push_back(QByteArray(table->GetItem(id)->Serialize().constData(), table->GetItem(id)->SerializeSize()));
    const int total = table->Serialize().size();
    int copied = 0;
    for (auto _ : state) {
        QByteArray out(total, Qt::Uninitialized);
        char* cursor = out.data() + 3;
        for (const QByteArray& record : records) {
            const auto size = static_cast<quint16>(record.size());
            std::memcpy(cursor, &size, 2);
            std::memcpy(cursor + 2, record.constData(), static_cast<std::size_t>(record.size()));
            cursor += 2 + record.size();
        }
        copied = static_cast<int>(cursor - out.constData());
        benchmark::DoNotOptimize(out.constData());
    }
    // After the snapshot's three leading bytes, the copies fill its length.
    corvale_bench::Produced(state, copied == total, "the records copied fill not the snapshot");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_CopyScatteredRecords)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const C_TByteArray bytes = MakeTable()->Serialize();
    QByteArray target(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(
        state, std::memcmp(target.constData(), bytes.constData(), static_cast<std::size_t>(target.size())) == 0,
        "the copy holds not the snapshot");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(argc, argv,
                                        {{"BM_TableSerialize", "BM_MemcpySameBytes"},
                                         {"BM_CopyScatteredRecords", "BM_MemcpySameBytes"},
                                         {"BM_TableDeserialize", "BM_ProtobufLiteParse"},
                                         {"BM_BoardSerialize", "BM_MemcpySameBytes"},
                                         {"BM_BoardDeserialize", "BM_ProtobufLiteParse"},
                                         {"BM_TableDeserialize", "BM_MemcpySameBytes"}});
}
