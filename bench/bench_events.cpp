// One event tick: Update dispatching 1,000 queued "OnDrop" events over 100
// scripted tokens, each through the item table lookup, the token's class
// stages and its Lua handler, against a Lua loop calling the same handlers
// on the same tokens. Goal: within 1.5x. The "Bounded" runs use a state made
// as packages get theirs (instruction hook and counted allocator, a call
// from the program per event): goal within 2.7x of the plain ones, checked.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "BenchRatios.h"

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ZEK.h"

namespace {

// The Lua script in Board repeats these two numbers as the literals 100 and 1000, so change both
// places together. With more tokens here than in the script, the id loop would index nil and raise
// a Lua error outside any protected call.
constexpr int kTokens = 100;
constexpr int kEvents = 1000;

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
    bool IsPackageLoaded() override { return true; }

private:
    StartedPackage m_package;
};

// The board items of one table and the event hub, as the core's host gives them.
class BenchHost : public I_TPackageHost
{
public:
    // Both pointers are borrowed from Board. Construction installs this host and destruction
    // installs null, whichever host is current, so two Boards must not overlap.
    BenchHost(C_TItemManager* table, C_TEventManager* events)
        : m_table(table)
        , m_events(events)
    {
        Install(this);
    }
    ~BenchHost() override { Install(nullptr); }

    I_TItem* FindBoardItem(unsigned int id) override
    {
        // An unknown id gives null without asking the table for the item.
        return m_table->ItemExists(id) ? m_table->GetClientItem(id) : nullptr;
    }
    I_TItem* NewBoardItem(unsigned int parentId, bool local, unsigned int id) override
    {
        return m_table->CreateItem(parentId, local, id);
    }
    I_TSynchItem* SynchItem(I_TItem* item) override { return item; }
    I_TItem* BoardItem(I_TSynchItem* item) override { return dynamic_cast<I_TItem*>(item); }
    I_TProperty* ItemProperty(I_TItem* item, unsigned short id) override { return item->GetIProperty(id); }
    I_TProperty* CreateItemProperty(I_TItem* item, unsigned short id, I_TProperty::ePropertyType type,
                                    unsigned int count, bool local) override
    {
        return item->CreateProperty(id, type, count, local);
    }
    void SetItemScriptObject(I_TItem* item, C_ZEKSynchObject* object) override { item->SetZEKObject(object); }
    C_ZEKSynchObject* ItemScriptObject(I_TItem* item, bool create) override { return item->GetZEKObject(create); }
    QString ItemCppClass(I_TItem* item) override { return item->GetCppClass(); }
    C_TEventManager* EventManager() override { return m_events; }

private:
    C_TItemManager* m_table;
    C_TEventManager* m_events;
};

struct Board
{
    explicit Board(bool bounded = false)
    {
        BenchPackages::Install();
        C_TClientSynchItem::Create();
        table = std::make_unique<C_TItemManager>(&resources, nullptr);
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 1)));
        host = std::make_unique<BenchHost>(table.get(), &events);
        RegisterZEKTypes();
        if (bounded)
            limits = std::make_unique<C_TScriptLimits>(1000000000LL, std::size_t(512) << 20);
        // Only the bounded state comes from the limits object, so that object has to be made
        // first.
        L = bounded ? limits->NewState() : luaL_newstate();
        luaL_openlibs(L);
        ZEK::Manager::defaultManager()->registerZEK(L);
        // Loop picks the same token for each i as EventTick does: i = 1 calls tokens[2], whose id
        // is ids[1], and i = 100 wraps to tokens[1], ids[0]. Over 1,000 calls each token is hit
        // ten times on both paths.
        const char* script = "drops = 0; Token = ZEK.SynchObject.Token; "
                             "function Token:OnDrop(id) drops = drops + 1; return true end; "
                             "tokens = {}; for i = 1, 100 do tokens[i] = Token(0, false) end; "
                             "function Loop() for i = 1, 1000 do tokens[(i % 100) + 1]:OnDrop(i) end end";
        // Running the script already creates the tokens, so it comes after the table, the host and
        // the types are set up.
        if (luaL_dostring(L, script) != LUA_OK)
            std::abort();
        for (int i = 1; i <= kTokens; ++i) {
            // Does tokens[i]:GetID() by hand. The stack grows to table, token, function and a copy
            // of the token as self; the call replaces the last two with the id, and popping three
            // leaves the stack as it was found.
            lua_getglobal(L, "tokens");
            lua_rawgeti(L, -1, i);
            lua_getfield(L, -1, "GetID");
            lua_pushvalue(L, -2);
            lua_call(L, 1, 1);
            ids.push_back(static_cast<unsigned int>(lua_tointeger(L, -1)));
            lua_pop(L, 3);
        }
        // Without this the first timed Update would also handle these events, not just its 1,000
        // drops.
        events.Update(); // the tokens' creation events
    }
    ~Board()
    {
        // Queued events go first, then the items, then the Lua state. A bounded state frees its
        // memory through the allocator it was made with; limits, being a member, is destroyed only
        // after this body and so outlives lua_close.
        events.Reset();
        table->Shut();
        table.reset();
        lua_close(L);
        host.reset();
        C_TClientSynchItem::Destroy();
        I_TPackageManager::Destroy();
    }
    lua_Integer Drops()
    {
        // The counter starts at 0 with each Board and is never reset, so it holds the total over
        // all iterations.
        lua_getglobal(L, "drops");
        const lua_Integer drops = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return drops;
    }

    // Declared before table, which keeps a pointer to it from construction, so it is also
    // destroyed later.
    I_TResourceManager resources;
    std::unique_ptr<C_TItemManager> table;
    C_TEventManager events;
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<C_TScriptLimits> limits;
    lua_State* L = nullptr;
    std::vector<unsigned int> ids;
};

void EventTick(benchmark::State& state, bool bounded)
{
    Board board(bounded);
    for (auto _ : state) {
        // Queueing is left out of the time; only the dispatch in Update is measured.
        state.PauseTiming();
        for (int i = 1; i <= kEvents; ++i) {
            S_TEvent drop(S_TEvent::OnDrop);
            drop.m_itemID = board.ids[static_cast<size_t>(i % kTokens)];
            drop.m_ID32 = static_cast<unsigned int>(i);
            board.events.AddEvent(drop);
        }
        state.ResumeTiming();
        board.events.Update();
    }
    // Three iterations, for example, must leave the counter at 3,000; a lost or repeated drop
    // breaks the equality.
    corvale_bench::Produced(state, board.Drops() == static_cast<lua_Integer>(state.iterations()) * kEvents,
                            "not every drop reached its handler");
}

void BM_EventTick(benchmark::State& state)
{
    EventTick(state, false);
}

void BM_EventTickBounded(benchmark::State& state)
{
    EventTick(state, true);
}

void BM_LuaLoop(benchmark::State& state)
{
    Board board;
    for (auto _ : state) {
        // One call from C++ covers all 1,000 handler calls, which then stay inside Lua.
        lua_getglobal(board.L, "Loop");
        lua_call(board.L, 0, 0);
    }
    corvale_bench::Produced(state, board.Drops() == static_cast<lua_Integer>(state.iterations()) * kEvents,
                            "not every drop reached its handler");
}

} // namespace

// The extra "min" figure is computed by Fastest across repetitions of the run.
BENCHMARK(BM_EventTick)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", corvale_bench::Fastest);
BENCHMARK(BM_EventTickBounded)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", corvale_bench::Fastest);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The pairs name benchmarks by string, so renaming a function means renaming it here too.
    return corvale_bench::RunWithRatios(argc, argv,
                                        {{"BM_EventTick", "BM_LuaLoop"}, {"BM_EventTickBounded", "BM_EventTick", 2.7}});
}
