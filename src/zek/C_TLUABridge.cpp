#include "zek/C_TLUABridge.h"

#include <lua.hpp>

QString C_TLUABridge::lua_stacktrace(lua_State* state)
{
    QString text = QStringLiteral("\r\n callstack:");
    if (state == nullptr)
        return text;
    lua_Debug debug{};
    for (int level = 1; lua_getstack(state, level, &debug) != 0; ++level) {
        if (lua_getinfo(state, "Sln", &debug) == 0)
            break;
        text += QStringLiteral("\r\n file=") + QString::fromUtf8(debug.short_src) + QStringLiteral(" line=")
              + QString::number(debug.currentline) + QStringLiteral(" : ")
              + (debug.name != nullptr ? QString::fromUtf8(debug.name) : QString());
    }
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}
