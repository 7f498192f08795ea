// A sprite's script methods in a Lua loop (s:GetCurrentBitmapIndex() and
// s:SetAlpha(a)) against a raw userdata whose metatable holds lua_CFunctions
// doing luaL_checkudata, the count check, the same property calls on the
// same item and the push. Goal: within 1.3x.
// Run pinned to one core: taskset -c 2 build/release/bench/bench_shapes
#include <memory>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "BenchRatios.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/I_TProperty.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ZEK.h"

namespace {

// The Lua text in LoadLoop spells this 1000 out, so both must change together. Run derives from it
// the items processed and the last alpha, 1000 % 256 = 232.
constexpr int kLoop = 1000;
constexpr const char* kRawMeta = "BenchRawSprite";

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

// Send reports success and drops the message, so a property change made through the sprite costs
// no transmission in the timings.
class QuietClient : public C_TClientSynchItem
{
public:
    static void Install() { SetInstance(new QuietClient()); }

protected:
    bool Send(S_TMessage* /*message*/) override { return true; }
};

// The item table as the scripted objects reach it.
class BenchHost : public I_TPackageHost
{
public:
    explicit BenchHost(C_TItemManager* table)
        : m_table(table)
    {
    }
    I_TItem* FindBoardItem(unsigned int id) override
    {
        // An unknown id gives null here without GetClientItem being asked for it.
        return m_table->ItemExists(id) ? m_table->GetClientItem(id) : nullptr;
    }
    I_TItem* NewBoardItem(unsigned int parentId, bool local, unsigned int id) override
    {
        return m_table->CreateItem(parentId, local, id);
    }
    I_TSynchItem* SynchItem(I_TItem* item) override { return item; }
    I_TItem* BoardItem(I_TSynchItem* item) override { return dynamic_cast<I_TItem*>(item); }
    I_TProperty* ItemProperty(I_TItem* item, unsigned short id) override
    {
        return item != nullptr ? item->GetIProperty(id) : nullptr;
    }
    I_TProperty* CreateItemProperty(I_TItem* item, unsigned short id, I_TProperty::ePropertyType type,
                                    unsigned int count, bool local) override
    {
        return item != nullptr ? item->CreateProperty(id, type, count, local) : nullptr;
    }
    void SetItemScriptObject(I_TItem* item, C_ZEKSynchObject* object) override { item->SetZEKObject(object); }
    C_ZEKSynchObject* ItemScriptObject(I_TItem* item, bool create) override { return item->GetZEKObject(create); }

private:
    C_TItemManager* m_table;
};

// The userdata holds an I_TItem pointer, hence the double indirection. luaL_checkudata raises a
// Lua error for any value without the kRawMeta metatable, so the cast is reached only with a
// matching box.
int RawGetIndex(lua_State* L)
{
    auto* item = *static_cast<I_TItem**>(luaL_checkudata(L, 1, kRawMeta));
    // The colon call passes the object as argument 1, so a call without arguments has a top of 1.
    // The message subtracts it to count only what the script wrote.
    if (lua_gettop(L) != 1)
        return luaL_error(L, "Error number of arguments (given %d -> expected %d)", lua_gettop(L) - 1, 0);
    int index = 0;
    const I_TProperty* property = item->GetIProperty(PROPERTY_RESSOURCE_INDEX);
    // A missing property or a failed read answers 0 and raises no error.
    if (property == nullptr || !property->GetPropertyValue(0, &index))
        index = 0;
    lua_pushinteger(L, index);
    return 1;
}

int RawSetAlpha(lua_State* L)
{
    auto* item = *static_cast<I_TItem**>(luaL_checkudata(L, 1, kRawMeta));
    if (lua_gettop(L) != 2)
        return luaL_error(L, "Error number of arguments (given %d -> expected %d)", lua_gettop(L) - 1, 1);
    // With a null flag pointer, a value that cannot convert to an integer becomes 0 silently.
    const int alpha = static_cast<int>(lua_tointegerx(L, 2, nullptr));
    // Value 3 of the colour property is the alpha, the same one Run reads back. Without the
    // property the call does nothing, as no property is created here.
    if (I_TProperty* property = item->GetIProperty(PROPERTY_COLOR))
        property->SetPropertyValue(3, alpha, false);
    return 0;
}

struct Board
{
    Board()
    {
        BenchPackages::Install();
        QuietClient::Install();
        table = std::make_unique<C_TItemManager>(&resources, nullptr);
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 1)));
        host = std::make_unique<BenchHost>(table.get());
        I_TPackageHost::Install(host.get());
        RegisterZEKTypes();
        L = luaL_newstate();
        luaL_openlibs(L);
        ZEK::Manager::defaultManager()->registerZEK(L);
        // Both setters run once before any timing, since the raw functions only use properties
        // that already exist. The global id lets the C++ side fetch the very item behind the
        // sprite, so both benchmarks work on the same kind of item.
        luaL_dostring(L, "s = ZEK.Sprite(0, false); s:SetCurrentBitmapIndex(1); s:SetAlpha(1); id = s:GetID()");
        lua_getglobal(L, "id");
        item = table->GetClientItem(static_cast<unsigned int>(lua_tointeger(L, -1)));
        lua_pop(L, 1);

        luaL_newmetatable(L, kRawMeta);
        // lua_setfield pops the value it stores, so a copy of the metatable is pushed to become
        // its own __index. Method lookups on the userdata then find the functions stored in it.
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &RawGetIndex);
        lua_setfield(L, -2, "GetCurrentBitmapIndex");
        lua_pushcfunction(L, &RawSetAlpha);
        lua_setfield(L, -2, "SetAlpha");
        lua_pop(L, 1);
        // The box borrows the item: its metatable has no __gc, so collecting it leaves the item
        // alone.
        auto* box = static_cast<I_TItem**>(lua_newuserdata(L, sizeof(I_TItem*)));
        *box = item;
        luaL_setmetatable(L, kRawMeta);
        lua_setglobal(L, "raw");
    }
    ~Board()
    {
        table->Shut();
        table.reset();
        lua_close(L);
        // The host is uninstalled while it still exists, as the member itself is destroyed only
        // after this body.
        I_TPackageHost::Install(nullptr);
        C_TClientSynchItem::Destroy();
        I_TPackageManager::Destroy();
    }

    // Compiles the loop over the global named into the function on the stack.
    void LoadLoop(const char* name)
    {
        // The local s spares a global lookup per pass, and both benchmarks share the text, so only
        // the object's methods differ.
        const std::string code = std::string("local s = ") + name
                                 + "; for i = 1, 1000 do local index = s:GetCurrentBitmapIndex(); "
                                   "s:SetAlpha(i % 256) end";
        luaL_loadstring(L, code.c_str());
    }
    void Run(benchmark::State& bench)
    {
        for (auto _ : bench) {
            // lua_call pops the function it runs, so a copy is called and the chunk from LoadLoop
            // stays on top for the next iteration.
            lua_pushvalue(L, -1);
            lua_call(L, 0, 0);
            // Keep the change list from growing across iterations.
            item->SetItemChanged(false);
        }
        // The loop's last SetAlpha(1000 % 256) reached the item's colour.
        int alpha = 0;
        const I_TProperty* color = item->GetIProperty(PROPERTY_COLOR);
        corvale_bench::Produced(bench, color != nullptr && color->GetPropertyValue(3, &alpha) && alpha == kLoop % 256,
                                "the sprite's alpha was not set");
        // One item is one pass of the Lua loop, which makes two method calls.
        bench.SetItemsProcessed(bench.iterations() * kLoop);
    }

    // Declared before the table, which keeps a pointer to it, and so destroyed after it.
    I_TResourceManager resources;
    std::unique_ptr<C_TItemManager> table;
    std::unique_ptr<BenchHost> host;
    lua_State* L = nullptr;
    I_TItem* item = nullptr;
};

void BM_SpriteMethods(benchmark::State& bench)
{
    Board board;
    board.LoadLoop("s");
    board.Run(bench);
}
BENCHMARK(BM_SpriteMethods);

void BM_RawMethods(benchmark::State& bench)
{
    // A fresh board starts with alpha 1, so the 232 expected by Run can't be left over from the
    // other benchmark.
    Board board;
    board.LoadLoop("raw");
    board.Run(bench);
}
BENCHMARK(BM_RawMethods);

} // namespace

int main(int argc, char** argv)
{
    // BENCHMARK registers each function under its own name, so renaming one means changing these
    // strings too.
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_SpriteMethods", "BM_RawMethods"}});
}
