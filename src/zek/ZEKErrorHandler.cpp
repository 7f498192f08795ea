#include "zek/ZEKErrorHandler.h"

#include "zek/C_TScriptLimits.h"

#include <cstdlib>
#include <string>

namespace ZEK {

int ErrorHandler::call(lua_State* L, int arguments, int results)
{
    const int functionIndex = lua_gettop(L) - arguments;
    pushMessageFunction(L);
    lua_insert(L, functionIndex);
    const int status = C_TScriptLimits::ProtectedCall(L, arguments, results, functionIndex);
    lua_remove(L, functionIndex);
    return status;
}

void ErrorHandler::pushMessageFunction(lua_State* L)
{
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &ErrorHandler::stackHandler, 1);
}

int ErrorHandler::stackHandler(lua_State* L)
{
    if (auto* handler = static_cast<ErrorHandler*>(lua_touserdata(L, lua_upvalueindex(1))))
        handler->process(L);
    return 1;
}

void ErrorHandler::process(lua_State* L)
{
    m_state = L;
    const int type = lua_type(L, -1);
    begin(type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : nullptr);
    for (int level = 0; lua_getstack(L, level, &m_debug) != 0; ++level) {
        if (lua_getinfo(L, "Slnu", &m_debug) == 0)
            std::abort();
        stackElement(level);
    }
    const String& text = end();
    lua_pushlstring(L, text.data(), text.size());
    m_state = nullptr;
}

void ErrorHandler::begin(const char*)
{
}
void ErrorHandler::stackElement(int)
{
}

const char* ErrorHandler::SE_name() const
{
    return m_state != nullptr ? m_debug.name : nullptr;
}
const char* ErrorHandler::SE_nameWhat() const
{
    return m_state != nullptr ? m_debug.namewhat : nullptr;
}
const char* ErrorHandler::SE_what() const
{
    return m_state != nullptr ? m_debug.what : nullptr;
}
const char* ErrorHandler::SE_source() const
{
    return m_state != nullptr ? m_debug.source : nullptr;
}
const char* ErrorHandler::SE_shortSource() const
{
    return m_state != nullptr ? m_debug.short_src : nullptr;
}
int ErrorHandler::SE_currentLine() const
{
    return m_state != nullptr ? m_debug.currentline : -1;
}
int ErrorHandler::SE_numberOfUpvalues() const
{
    return m_state != nullptr ? m_debug.nups : -1;
}
int ErrorHandler::SE_lineDefined() const
{
    return m_state != nullptr ? m_debug.linedefined : -1;
}
int ErrorHandler::SE_lastLineDefined() const
{
    return m_state != nullptr ? m_debug.lastlinedefined : -1;
}

void DefaultErrorHandler::begin(const char* error)
{
    m_text.clear();
    m_text += "ZEK Exception: \n";
    m_text.append(55, '-');
    m_text += "\nLua Error:\n\t";
    m_text += error != nullptr ? error : "Unknown Error";
    m_text += "\nTraceback:\n";
}

void DefaultErrorHandler::stackElement(int level)
{
    m_text += "\t [ ";
    m_text += std::to_string(level).c_str();
    m_text += " (";
    m_text += SE_what() != nullptr ? SE_what() : "";
    m_text += ") ] ";
    if (SE_currentLine() > 0) {
        m_text += SE_shortSource();
        m_text += ':';
        m_text += std::to_string(SE_currentLine()).c_str();
    }
    const char* name = SE_name();
    if (name != nullptr) {
        m_text += " @ ";
        m_text += name;
        const char* nameWhat = SE_nameWhat();
        if (nameWhat != nullptr && nameWhat[0] != '\0') {
            m_text += '(';
            m_text += nameWhat;
            m_text += ')';
        }
    }
    m_text += '\n';
}

} // namespace ZEK
