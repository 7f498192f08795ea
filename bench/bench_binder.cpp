// The script binder's three hot paths against the plain Lua calls they are
// built on:
//  - a bound method called from a Lua loop (p:GetX()) against a raw userdata
//    whose metatable holds a lua_CFunction doing luaL_checkudata, the count
//    check and lua_pushnumber;
//  - push_ptr + get_ptr of an instance, collected, against lua_newuserdata +
//    luaL_setmetatable + luaL_checkudata;
//  - a native call of a cached script handler (callMethod) against
//    lua_getfield, the same pushes and lua_pcall with a message handler.
// BM_BoundMethodCallBounded runs the first on a state made as packages get
// theirs (instruction hook and counted allocator): goal within 1.1x, checked.
// Run pinned to one core: taskset -c 2 build/release/bench/bench_binder
#include "BenchRatios.h"

#include <lua.hpp>

#include "zek/C_TScriptLimits.h"
#include "zek/ZEK.h"

#include <cstddef>
#include <memory>

namespace {

class Point
{
public:
    double GetX() const { return m_x; }

private:
    double m_x = 1.5;
};

class Handler : public ZEK::Hybrid<Handler>
{
public:
    bool Click(int button, float x, float y) { return callMethod("OnClick", button, x, y); }
};

constexpr const char* kRawMeta = "BenchRawPoint";
constexpr int kLoop = 1000;

int RawGetX(lua_State* L)
{
    auto* point = static_cast<Point**>(luaL_checkudata(L, 1, kRawMeta));
    if (lua_gettop(L) != 1)
        return luaL_error(L, "Error number of arguments (given %d -> expected %d)", lua_gettop(L) - 1, 0);
    lua_pushnumber(L, (*point)->GetX());
    return 1;
}

// What p:GetX() gives in the state.
double XOf(lua_State* L)
{
    if (luaL_dostring(L, "return p:GetX()") != LUA_OK || lua_type(L, -1) != LUA_TNUMBER)
        return -1;
    const double x = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return x;
}

int MessageHandler(lua_State*)
{
    return 1;
}

struct State
{
    explicit State(bool bounded = false)
    {
        static bool registered = false;
        if (!registered) {
            ZEK::Class<Point, ZEK::Instance::NoCopyNoDestroy>("Point").set("GetX", &Point::GetX);
            ZEK::Class<Handler, ZEK::Instance::NoCopy>("Handler").constructor<Handler()>().hybrid();
            registered = true;
        }
        if (bounded)
            limits = std::make_unique<C_TScriptLimits>(1000000000LL, std::size_t(512) << 20);
        L = bounded ? limits->NewState() : luaL_newstate();
        luaL_openlibs(L);
        ZEK::Manager::defaultManager()->registerZEK(L);
        pointClass = ZEK::Manager::defaultManager()->getClass("Point");
        handlerClass = ZEK::Manager::defaultManager()->getClass("Handler");

        luaL_newmetatable(L, kRawMeta);
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &RawGetX);
        lua_setfield(L, -2, "GetX");
        lua_pop(L, 1);
    }
    ~State() { lua_close(L); }

    // Compiles a loop over the global p into the function left on the stack.
    void loadLoop()
    {
        const char* code = "local p = p; for i = 1, 1000 do p:GetX() end";
        luaL_loadstring(L, code);
    }

    std::unique_ptr<C_TScriptLimits> limits;
    lua_State* L;
    ZEK::ClassInfo* pointClass;
    ZEK::ClassInfo* handlerClass;
    Point point;
};

void BoundMethodCall(benchmark::State& bench, bool bounded)
{
    State s(bounded);
    s.pointClass->push_ptr(s.L, &s.point);
    lua_setglobal(s.L, "p");
    s.loadLoop();
    bool ran = true;
    for (auto _ : bench) {
        lua_pushvalue(s.L, -1);
        // A bounded state's budget starts at each call from the program.
        if (bounded)
            ran = C_TScriptLimits::ProtectedCall(s.L, 0, 0, 0) == LUA_OK && ran;
        else
            lua_call(s.L, 0, 0);
    }
    // A loop stopped by the budget, or a method bound to another value,
    // would time less than the calls counted.
    if (corvale_bench::Produced(bench, ran, "the bounded state stopped the loop")
        && corvale_bench::Produced(bench, !bounded || lua_gethookmask(s.L) != 0, "the bounded state has no hook"))
        corvale_bench::Produced(bench, XOf(s.L) == s.point.GetX(), "the bound method gave no point's x");
    bench.SetItemsProcessed(bench.iterations() * kLoop);
}

void BM_BoundMethodCall(benchmark::State& bench)
{
    BoundMethodCall(bench, false);
}
BENCHMARK(BM_BoundMethodCall)->ComputeStatistics("min", corvale_bench::Fastest);

void BM_BoundMethodCallBounded(benchmark::State& bench)
{
    BoundMethodCall(bench, true);
}
BENCHMARK(BM_BoundMethodCallBounded)->ComputeStatistics("min", corvale_bench::Fastest);

void BM_RawMethodCall(benchmark::State& bench)
{
    State s;
    auto* box = static_cast<Point**>(lua_newuserdata(s.L, sizeof(Point*)));
    *box = &s.point;
    luaL_setmetatable(s.L, kRawMeta);
    lua_setglobal(s.L, "p");
    s.loadLoop();
    for (auto _ : bench) {
        lua_pushvalue(s.L, -1);
        lua_call(s.L, 0, 0);
    }
    corvale_bench::Produced(bench, XOf(s.L) == s.point.GetX(), "the raw method gave no point's x");
    bench.SetItemsProcessed(bench.iterations() * kLoop);
}
BENCHMARK(BM_RawMethodCall);

void BM_BinderPushGet(benchmark::State& bench)
{
    State s;
    bool same = true;
    for (auto _ : bench) {
        s.pointClass->push_ptr(s.L, &s.point);
        const void* got = s.pointClass->get_ptr(s.L, -1);
        same = got == &s.point && same;
        benchmark::DoNotOptimize(got);
        lua_pop(s.L, 1);
    }
    corvale_bench::Produced(bench, same, "the binder gave back another instance");
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_BinderPushGet);

void BM_RawPushGet(benchmark::State& bench)
{
    State s;
    bool same = true;
    for (auto _ : bench) {
        auto* box = static_cast<Point**>(lua_newuserdata(s.L, sizeof(Point*)));
        *box = &s.point;
        luaL_setmetatable(s.L, kRawMeta);
        const Point* got = *static_cast<Point**>(luaL_checkudata(s.L, -1, kRawMeta));
        same = got == &s.point && same;
        benchmark::DoNotOptimize(got);
        lua_pop(s.L, 1);
    }
    corvale_bench::Produced(bench, same, "the userdata gave back another point");
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_RawPushGet);

void BM_CallMethodCached(benchmark::State& bench)
{
    State s;
    luaL_dostring(s.L, "function ZEK.Handler:OnClick(button, x, y) return true end");
    Handler handler;
    handler.attach(s.L);
    handler.Click(1, 2.0f, 3.0f); // caches the handler
    bool handled = true;
    for (auto _ : bench) {
        handled = handler.Click(1, 2.0f, 3.0f) && handled;
        benchmark::DoNotOptimize(handled);
    }
    corvale_bench::Produced(bench, handled, "the script's handler did not answer the click");
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_CallMethodCached);

void BM_RawHandlerCall(benchmark::State& bench)
{
    State s;
    luaL_dostring(s.L, "handlers = {OnClick = function(self, button, x, y) return true end}");
    Handler handler;
    lua_getglobal(s.L, "handlers");
    const int table = lua_gettop(s.L);
    bool handled = true;
    for (auto _ : bench) {
        const int top = lua_gettop(s.L);
        lua_pushcfunction(s.L, &MessageHandler);
        lua_getfield(s.L, table, "OnClick");
        s.handlerClass->push_ptr(s.L, &handler);
        lua_pushinteger(s.L, 1);
        lua_pushnumber(s.L, 2.0f);
        lua_pushnumber(s.L, 3.0f);
        const int status = lua_pcall(s.L, 4, 1, top + 1);
        handled = status == LUA_OK && lua_toboolean(s.L, -1) && handled;
        benchmark::DoNotOptimize(handled);
        lua_settop(s.L, top);
    }
    corvale_bench::Produced(bench, handled, "the raw handler did not answer the click");
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_RawHandlerCall);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_BoundMethodCall", "BM_RawMethodCall"},
                                   {"BM_BoundMethodCallBounded", "BM_BoundMethodCall", 1.1},
                                   {"BM_BinderPushGet", "BM_RawPushGet"}, {"BM_CallMethodCached", "BM_RawHandlerCall"})
