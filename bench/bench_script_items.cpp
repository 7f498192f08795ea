// A script reading a property value (TGetPropertyValue: the item lookup
// through the package host, the property, its type and one value) against a
// plain registered C function that reads three integers and pushes one, each
// called 1000 times by the same Lua loop. The trace is off, as in play: the
// property read must build no debug text, so a counting allocator checks that
// the loop allocates nothing.
// Run pinned to one core: taskset -c 2 build/release/bench/bench_script_items
#include "BenchRatios.h"

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/ScriptHelpers.h"
#include "zek/ScriptPropertyFunctions.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<unsigned long long> g_allocations{0};

} // namespace

// The counting operators stay out of line: gcc inlining one of a pair but
// not the other takes the malloc and the free for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

constexpr unsigned int kItem = 0x333333 + 7;
constexpr unsigned short kProperty = 2001;
constexpr int kCalls = 1000;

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

// What the core's host does for these calls, on a table of its own.
class BenchHost : public I_TPackageHost
{
public:
    explicit BenchHost(C_TItemManager* table)
        : m_table(table)
    {
        Install(this);
    }
    ~BenchHost() override { Install(nullptr); }
    I_TSynchItem* GetClientItem(unsigned int id) override { return m_table->GetClientItem(id); }
    I_TItem* GetClientBoardItem(unsigned int id, I_TSynchItem*& synch) override
    {
        I_TItem* item = m_table->GetClientItem(id);
        synch = item;
        return item;
    }
    I_TItem* BoardItem(I_TSynchItem* item) override { return dynamic_cast<I_TItem*>(item); }
    I_TProperty* ItemProperty(I_TItem* item, unsigned short id) override
    {
        return item != nullptr ? item->GetIProperty(id) : nullptr;
    }

private:
    C_TItemManager* m_table;
};

int ReadThreeIntegers(lua_State* L)
{
    const lua_Integer sum =
        lua_tointegerx(L, 1, nullptr) + lua_tointegerx(L, 2, nullptr) + lua_tointegerx(L, 3, nullptr);
    lua_pushinteger(L, sum);
    return 1;
}

constexpr const char* kLoops = R"(
function WithProperty(id, property)
    local v = 0
    for i = 1, 1000 do v = TGetPropertyValue(id, property, 2) end
    return v
end
function WithReference(id, property)
    local v = 0
    for i = 1, 1000 do v = ReadThreeIntegers(id, property, 2) end
    return v
end
)";

struct S_TBoard
{
    S_TBoard()
    {
        BenchPackages::Install();
        table = std::make_unique<C_TItemManager>(&resources, nullptr);
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 1)));
        I_TItem* item = table->CreateItem(1, false, kItem);
        item->CreateProperty(kProperty, I_TProperty::TLong, 4, true);
        item->SetPropertyValue(kProperty, 2, 42, true);
        host = std::make_unique<BenchHost>(table.get());
        L = luaL_newstate();
        lua_register(L, "TGetPropertyValue", TGetPropertyValue);
        lua_register(L, "ReadThreeIntegers", ReadThreeIntegers);
        ready = luaL_dostring(L, kLoops) == LUA_OK;
        g_debug = false;
    }
    ~S_TBoard()
    {
        lua_close(L);
        host.reset();
        table->Shut();
        table.reset();
        I_TPackageManager::Destroy();
    }

    // One loop of 1000 calls; its answer.
    lua_Integer Loop(const char* function)
    {
        lua_getglobal(L, function);
        lua_pushinteger(L, kItem);
        lua_pushinteger(L, kProperty);
        lua_Integer value = -1;
        if (lua_pcall(L, 2, 1, 0) == LUA_OK)
            value = lua_tointegerx(L, -1, nullptr);
        lua_pop(L, 1);
        return value;
    }

    I_TResourceManager resources;
    std::unique_ptr<C_TItemManager> table;
    std::unique_ptr<BenchHost> host;
    lua_State* L = nullptr;
    bool ready = false;
};

void RunLoop(benchmark::State& state, const char* function, lua_Integer expected)
{
    S_TBoard board;
    if (!board.ready || board.Loop(function) != expected) {
        state.SkipWithError("the loop does not answer what it reads");
        return;
    }
    const unsigned long long before = g_allocations.load();
    lua_Integer answer = expected;
    for (auto _ : state) {
        const lua_Integer value = board.Loop(function);
        answer = value != expected ? value : answer;
        benchmark::DoNotOptimize(answer);
    }
    const auto allocations = static_cast<double>(g_allocations.load() - before);
    state.counters["allocs/call"] = allocations / static_cast<double>(state.iterations() * kCalls);
    state.SetItemsProcessed(state.iterations() * kCalls);
    if (corvale_bench::Produced(state, answer == expected, "the loop does not answer what it reads"))
        corvale_bench::Produced(state, allocations == 0, "the calls allocated");
}

void BM_GetPropertyValue(benchmark::State& state)
{
    RunLoop(state, "WithProperty", 42);
}
BENCHMARK(BM_GetPropertyValue)->Unit(benchmark::kMicrosecond);

void BM_ThreeIntegersReference(benchmark::State& state)
{
    RunLoop(state, "WithReference", kItem + kProperty + 2);
}
BENCHMARK(BM_ThreeIntegersReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_GetPropertyValue", "BM_ThreeIntegersReference"}});
}
