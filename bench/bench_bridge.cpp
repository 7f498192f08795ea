// The per-frame call-out of a package (C_TLUABridge::Update: the mutex, the
// look-up of TFrameUpdate, the protected call and its boolean) against the
// plain Lua calls it is built on: lua_getglobal, lua_pcallk and
// lua_toboolean of the same function in the same state. The update is a
// bounded call (its clock, its backend requests' bound): goal within 14x,
// checked.
// Run pinned to one core: taskset -c 2 build/release/bench/bench_bridge
#include "BenchRatios.h"

#include "zek/C_TLUABridge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <lua.hpp>

#include <memory>

namespace {

constexpr const char* kScript = "FRAMES = 0\nfunction TInitLocal() end\n"
                                "function TFrameUpdate() FRAMES = FRAMES + 1 return true end\n";

// One package state set up through the bridge, as a package load makes it.
struct S_TBridge
{
    S_TBridge()
    {
        QFile file(folder.path() + "/Bench.lua");
        file.open(QIODevice::WriteOnly);
        file.write(kScript);
        file.close();
        bridge = std::make_unique<C_TLUABridge>(nullptr);
        ready = bridge->InitLocal(folder.path() + "/Bench.lua");
    }
    QTemporaryDir folder;
    std::unique_ptr<C_TLUABridge> bridge;
    bool ready = false;

    // How many frames the script counted.
    lua_Integer Frames() const
    {
        lua_State* L = bridge->GetLuaState();
        lua_getglobal(L, "FRAMES");
        const lua_Integer frames = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return frames;
    }
};

void BM_BridgeUpdate(benchmark::State& state)
{
    S_TBridge setup;
    if (!setup.ready) {
        state.SkipWithError("the bridge's state could not be set up");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.bridge->Update());
    corvale_bench::Produced(state, setup.Frames() >= static_cast<lua_Integer>(state.iterations()),
                            "the script's frame update was not called each time");
}
BENCHMARK(BM_BridgeUpdate)->ComputeStatistics("min", corvale_bench::Fastest);

void BM_RawFrameCall(benchmark::State& state)
{
    S_TBridge setup;
    if (!setup.ready) {
        state.SkipWithError("the bridge's state could not be set up");
        return;
    }
    lua_State* L = setup.bridge->GetLuaState();
    for (auto _ : state) {
        lua_getglobal(L, "TFrameUpdate");
        bool result = false;
        if (lua_pcallk(L, 0, 1, 0, 0, nullptr) == LUA_OK)
            result = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        benchmark::DoNotOptimize(result);
    }
    corvale_bench::Produced(state, setup.Frames() >= static_cast<lua_Integer>(state.iterations()),
                            "the script's frame update was not called each time");
}
BENCHMARK(BM_RawFrameCall)->ComputeStatistics("min", corvale_bench::Fastest);

} // namespace

int main(int argc, char** argv)
{
    // The set-up reads the platform's double-click interval.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_BridgeUpdate", "BM_RawFrameCall", 14}});
}
