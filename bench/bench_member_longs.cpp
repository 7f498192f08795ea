// A script's read of a synchronised integer member, "members.x" on the map
// an object's MemberLongs gives, with 10, 256 and 4096 names in the object's
// list and x the last of them, against the same read from Lua through a plain
// QHash<QString, int> index (a userdata whose __index looks the Latin-1 key
// up). The names stay a plain list in the item, as peers and saves hold
// them; goal: within 2x at 4096 names.
#include <memory>

#include <QHash>
#include <QString>

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "BenchRatios.h"

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ZEK.h"

namespace {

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

// The board items of one table, as the core's host gives them.
class BenchHost : public I_TPackageHost
{
public:
    explicit BenchHost(C_TItemManager* table)
        : m_table(table)
    {
        Install(this);
    }
    ~BenchHost() override { Install(nullptr); }

    I_TItem* FindBoardItem(unsigned int id) override { return m_table->GetClientItem(id); }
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

private:
    C_TItemManager* m_table;
};

// The reference: a userdata whose __index reads the Latin-1 key through a
// hash of the same names.
using Index = QHash<QString, int>;

int IndexRead(lua_State* L)
{
    const auto* index = static_cast<const Index*>(lua_touserdata(L, 1));
    const char* key = lua_tolstring(L, 2, nullptr);
    lua_pushinteger(L, index->value(QString::fromLatin1(key != nullptr ? key : "")));
    return 1;
}

struct Board
{
    explicit Board(int names)
    {
        BenchPackages::Install();
        C_TClientSynchItem::Create();
        table = std::make_unique<C_TItemManager>(&resources, nullptr);
        table->AddItem(static_cast<I_TSynchItem*>(new C_TItem(table.get(), 1)));
        host = std::make_unique<BenchHost>(table.get());
        RegisterZEKTypes();
        L = luaL_newstate();
        luaL_openlibs(L);
        ZEK::Manager::defaultManager()->registerZEK(L);
        const QByteArray script = "o = ZEK.SynchObject(0, false); members = o.MemberLongs; "
                                  "for i = 1, "
                                  + QByteArray::number(names) + " do members['n' .. i] = i end; x = 'n"
                                  + QByteArray::number(names) + "'; function ReadMember() return members[x] end";
        if (luaL_dostring(L, script.constData()) != LUA_OK)
            std::abort();
        for (int i = 1; i <= names; ++i)
            index.insert(QStringLiteral("n%1").arg(i), i);
        auto* copy = static_cast<Index*>(lua_newuserdata(L, sizeof(Index)));
        new (copy) Index(index);
        lua_newtable(L);
        lua_pushcfunction(L, &IndexRead);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "hashed");
        if (luaL_dostring(L, "function ReadHash() return hashed[x] end") != LUA_OK)
            std::abort();
    }
    ~Board()
    {
        // The userdata copy of the hash is plain memory of the state.
        lua_getglobal(L, "hashed");
        static_cast<Index*>(lua_touserdata(L, -1))->~Index();
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_setglobal(L, "hashed");
        table->Shut();
        table.reset();
        lua_close(L);
        host.reset();
        C_TClientSynchItem::Destroy();
        I_TPackageManager::Destroy();
    }
    // Calls the read function; its result.
    lua_Integer Call(const char* function)
    {
        lua_getglobal(L, function);
        lua_call(L, 0, 1);
        const lua_Integer value = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return value;
    }

    I_TResourceManager resources;
    std::unique_ptr<C_TItemManager> table;
    std::unique_ptr<BenchHost> host;
    lua_State* L = nullptr;
    Index index;
};

void BM_MemberLongRead(benchmark::State& state)
{
    Board board(static_cast<int>(state.range(0)));
    if (board.Call("ReadMember") != state.range(0))
        state.SkipWithError("the member read gave another value");
    lua_Integer read = 0;
    for (auto _ : state) {
        read = board.Call("ReadMember");
        benchmark::DoNotOptimize(read);
    }
    corvale_bench::Produced(state, read == state.range(0), "the member read gave another value");
}

void BM_HashIndexRead(benchmark::State& state)
{
    Board board(static_cast<int>(state.range(0)));
    if (board.Call("ReadHash") != state.range(0))
        state.SkipWithError("the hash read gave another value");
    lua_Integer read = 0;
    for (auto _ : state) {
        read = board.Call("ReadHash");
        benchmark::DoNotOptimize(read);
    }
    corvale_bench::Produced(state, read == state.range(0), "the hash read gave another value");
}

} // namespace

BENCHMARK(BM_MemberLongRead)->Arg(10)->Arg(256)->Arg(4096);
BENCHMARK(BM_HashIndexRead)->Arg(10)->Arg(256)->Arg(4096);

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(argc, argv,
                                        {{"BM_MemberLongRead/10", "BM_HashIndexRead/10"},
                                         {"BM_MemberLongRead/256", "BM_HashIndexRead/256"},
                                         {"BM_MemberLongRead/4096", "BM_HashIndexRead/4096"}});
}
