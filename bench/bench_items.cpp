// The item table's per-tick update pass: UpdateAllItem over 10,000 board items
// with 1 % (argument 100: every 100th item) and with 100 % of them changed,
// against building the same change records alone (SerializeChanges of the
// changed items). The pass runs inside the 30 ms core tick, so its cost over
// the records is what the table adds; goal: within 1.5x at 1 %. Requests are
// handed to a client whose link only counts the bytes.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include "global/S_TAskUpdateItem.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace {

constexpr int kItems = 10000;

class StartedPackage : public I_TPackage
{
public:
    bool IsStarted() override { return true; }
};

class BenchPackages : public I_TPackageManager
{
public:
    static void Install() { SetInstance(new BenchPackages()); }
    I_TPackage* GetCurrentPackage() override { return &m_package; }

private:
    StartedPackage m_package;
};

class CountingClient : public C_TClientSynchItem
{
public:
    static CountingClient* Install()
    {
        auto* client = new CountingClient();
        SetInstance(client);
        return client;
    }
    unsigned long long bytes = 0;

protected:
    bool Send(S_TMessage* message) override
    {
        bytes += message->GetMessageSize();
        return true;
    }
};

struct Board
{
    Board()
    {
        BenchPackages::Install();
        client = CountingClient::Install();
        table = std::make_unique<C_TItemManager>(&resources, nullptr);
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 1)));
        for (int i = 0; i < kItems; ++i) {
            I_TItem* item = table->CreateItem(1, false, C_TSynchCommonManager::kUserGlobalBlock + i);
            item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
            item->CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4, false);
            item->SetPropertyValue(PROPERTY_COLOR, 0, 255, true);
            items.push_back(item);
        }
        table->Update(true);
    }
    ~Board()
    {
        table->Shut();
        table.reset();
        C_TClientSynchItem::Destroy();
        I_TPackageManager::Destroy();
    }

    // Moves every step-th item: one changed property each.
    void Move(int step, float x)
    {
        for (size_t i = 0; i < items.size(); i += static_cast<size_t>(step))
            items[i]->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
    }

    I_TResourceManager resources;
    CountingClient* client = nullptr;
    std::unique_ptr<C_TItemManager> table;
    std::vector<I_TItem*> items;
};

void BM_UpdateAllItem(benchmark::State& state)
{
    Board board;
    const int step = static_cast<int>(state.range(0));
    float x = 0;
    const unsigned long long before = board.client->bytes;
    for (auto _ : state) {
        board.Move(step, x += 1.0F);
        board.table->UpdateAllItem();
    }
    corvale_bench::Produced(state, board.client->bytes > before, "the table sent no change");
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["bytes/pass"] = static_cast<double>(board.client->bytes) / static_cast<double>(state.iterations());
}

// The same change records, built alone, and the change state cleared.
void BM_ChangeRecordsOnly(benchmark::State& state)
{
    Board board;
    const int step = static_cast<int>(state.range(0));
    float x = 0;
    unsigned long long bytes = 0;
    for (auto _ : state) {
        board.Move(step, x += 1.0F);
        for (size_t i = 0; i < board.items.size(); i += static_cast<size_t>(step)) {
            S_TAskUpdateItem request;
            request.m_itemID = board.items[i]->GetID();
            request.m_buff = board.items[i]->SerializeChanges();
            bytes += request.GetMessageSize();
            board.items[i]->SetItemChanged(false);
        }
        benchmark::DoNotOptimize(bytes);
    }
    corvale_bench::Produced(state, bytes > 0, "no change record was built");
    state.SetItemsProcessed(state.iterations() * kItems);
}

} // namespace

BENCHMARK(BM_UpdateAllItem)->Arg(100)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeRecordsOnly)->Arg(100)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(
        argc, argv,
        {{"BM_UpdateAllItem/100", "BM_ChangeRecordsOnly/100"}, {"BM_UpdateAllItem/1", "BM_ChangeRecordsOnly/1"}});
}
