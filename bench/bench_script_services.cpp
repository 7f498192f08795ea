// A script measuring a text in a font resource (TGetStringSize called from a
// Lua loop: the call, the font resource looked up by name, the metrics)
// against QFontMetricsF::size on the same font and text.
// Run pinned to one core: taskset -c 2 build/release/bench/bench_script_services
#include "BenchRatios.h"

#include "resources/C_TResourceFont.h"
#include "resources/I_TResourceManager.h"
#include "zek/C_ZEKResource.h"
#include "zek/ScriptConfFunctions.h"

#include <QApplication>
#include <QFontMetricsF>

#include <lua.hpp>

#include <cmath>

namespace {

constexpr const char* kText = "Le petit cheval blanc court dans le pre";

// A resource table that holds one font resource, "body".
class FontTable : public I_TResourceManager
{
public:
    FontTable()
        : m_font(1U)
    {
        m_font.SetFontName(QStringLiteral("DejaVu Sans"));
        m_font.SetSize(12);
    }
    I_TResource* GetResourceByName(const QString& name) override
    {
        return name == QLatin1String("body") ? &m_font : nullptr;
    }
    C_TResourceFont m_font;
};

void BM_ScriptStringSize(benchmark::State& state)
{
    FontTable table;
    C_ZEKResource::S_TServices services;
    services.resourceManager = [&table]() -> I_TResourceManager* { return &table; };
    C_ZEKResource::SetServices(services);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "TGetStringSize", TGetStringSize);
    luaL_dostring(
        L,
        (std::string("function measure() local w, h = TGetStringSize('") + kText + "', 'body') return w end").c_str());
    double width = 0;
    for (auto _ : state) {
        lua_getglobal(L, "measure");
        lua_pcall(L, 0, 1, 0);
        width = lua_tonumber(L, -1);
        benchmark::DoNotOptimize(width);
        lua_pop(L, 1);
    }
    // The text's width in the resource's font, as Qt measures it.
    const double expected =
        QFontMetricsF(*table.m_font.GetFont()).size(Qt::TextSingleLine, QString::fromLatin1(kText)).width();
    corvale_bench::Produced(state, width > 0 && std::abs(width - expected) < 1.0, "the script measured no text");
    lua_close(L);
    C_ZEKResource::SetServices({});
}
BENCHMARK(BM_ScriptStringSize);

void BM_FontMetricsSize(benchmark::State& state)
{
    FontTable table;
    const QFontMetricsF metrics(*table.m_font.GetFont());
    const QString text = QString::fromLatin1(kText);
    double width = 0;
    for (auto _ : state) {
        width = metrics.size(Qt::TextSingleLine, text).width();
        benchmark::DoNotOptimize(width);
    }
    corvale_bench::Produced(state, width > 0, "Qt measured no text");
}
BENCHMARK(BM_FontMetricsSize);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_ScriptStringSize", "BM_FontMetricsSize"}});
}
