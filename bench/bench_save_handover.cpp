// The tick's hand-over to a save worker: copies of the resource table (500
// package images) and of the item table (2,000 board items) bound to it,
// made on the GUI thread inside the 30 ms tick. Reference: the same item
// table's Save into a temporary folder, the work the copies keep off that
// thread. Goal: within 3x.
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDirIterator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/C_TResourceManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace {

constexpr int kItems = 2000;
constexpr int kResources = 500;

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

struct Table
{
    Table()
    {
        BenchPackages::Install();
        resources = std::make_unique<C_TResourceManager>();
        resources->Init();
        for (int i = 0; i < kResources; ++i)
            resources->CreateResource(I_TResource::TBitmap, I_TResource::TPackage, QStringLiteral("image%1.png").arg(i),
                                      QStringLiteral("image%1").arg(i), false, false, 1, 0);
        items = std::make_unique<C_TItemManager>(resources.get(), nullptr);
        items->AddItem(static_cast<I_TSynchItem*>(new C_TItem(items.get(), 1)));
        for (int i = 0; i < kItems; ++i) {
            I_TItem* item = items->CreateItem(1, false, C_TSynchCommonManager::kUserGlobalBlock + i);
            item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
            item->CreateProperty(PROPERTY_COLOR, I_TProperty::TLong, 4, false);
            item->SetPropertyValue(PROPERTY_COLOR, 0, 255, true);
            // A save keeps only the items of a type or a class: without one,
            // the table's file would hold none of them.
            item->CreateProperty(PROPERTY_TYPE, I_TProperty::TLong, 1, false);
        }
    }
    ~Table()
    {
        items->Shut();
        items.reset();
        resources.reset();
        I_TPackageManager::Destroy();
    }
    std::unique_ptr<C_TResourceManager> resources;
    std::unique_ptr<C_TItemManager> items;
};

Table& Shared()
{
    static Table table;
    return table;
}

void BM_HandOverCopies(benchmark::State& state)
{
    Table& table = Shared();
    bool copied = true;
    for (auto _ : state) {
        std::unique_ptr<I_TResourceManager> resources(static_cast<I_TResourceManager*>(table.resources->Clone()));
        std::unique_ptr<C_TItemManager> items(table.items->Clone(resources.get()));
        benchmark::DoNotOptimize(items.get());
        state.PauseTiming();
        copied = items->ItemExists(C_TSynchCommonManager::kUserGlobalBlock + kItems - 1) && copied;
        items->DeleteAllItems();
        items.reset();
        resources->DeleteAllItems();
        resources.reset();
        state.ResumeTiming();
    }
    corvale_bench::Produced(state, copied, "the copy holds not the table's items");
}
BENCHMARK(BM_HandOverCopies)->Unit(benchmark::kMillisecond);

void BM_ItemTableSave(benchmark::State& state)
{
    Table& table = Shared();
    QTemporaryDir folder;
    const QString path = folder.path() + "/";
    bool saved = true;
    for (auto _ : state) {
        saved = table.items->Save(path) && saved;
        benchmark::DoNotOptimize(saved);
    }
    // The table's file, whatever its name, holds the items.
    qint64 written = 0;
    for (QDirIterator file(folder.path(), QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        file.next();
        written += file.fileInfo().size();
    }
    corvale_bench::Produced(state, saved && written > kItems, "the table wrote no file");
}
BENCHMARK(BM_ItemTableSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_HandOverCopies", "BM_ItemTableSave"}});
}
