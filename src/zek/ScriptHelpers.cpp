#include "zek/ScriptHelpers.h"

#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackageHost.h"

#include <QRegularExpression>
#include <QSet>

#include <lua.hpp>

bool g_debug = false;
int g_debugID = 0;

int NeedDebug()
{
    return g_debugID;
}

void AddDebugInfo(QString& text, lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: text += lua_toboolean(L, index) ? QStringLiteral("true") : QStringLiteral("false"); break;
    case LUA_TNUMBER: text += QString::asprintf("%g", static_cast<double>(lua_tonumber(L, index))); break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* bytes = lua_tolstring(L, index, &length);
        if (length <= static_cast<size_t>(kDebugValueBytes)) {
            text += QString::fromLatin1(bytes, static_cast<int>(length));
            break;
        }
        text += QString::fromLatin1(bytes, kDebugValueBytes);
        text +=
            QStringLiteral("\u2026 (") + QString::number(length - kDebugValueBytes) + QStringLiteral(" more bytes)");
        break;
    }
    default: text += QString::fromLatin1(lua_typename(L, lua_type(L, index))); break;
    }
}

QString GetDebugInfo(lua_State* L)
{
    QString text = C_TLUABridge::lua_stacktrace(L);
    if (L == nullptr)
        return text;
    const int top = lua_gettop(L);
    for (int index = 1; index <= top && index <= kDebugValues; ++index) {
        if (index > 1)
            text += QStringLiteral(", ");
        AddDebugInfo(text, L, index);
    }
    if (top > kDebugValues)
        text += QStringLiteral(", \u2026 (") + QString::number(top - kDebugValues) + QStringLiteral(" more values)");
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

QString lua_getString(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return QString();
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return QString::fromUtf8(bytes, static_cast<int>(length));
}

namespace {

// The error lines of the item lookups, kept out of the calls' way.
[[gnu::cold, gnu::noinline]] void LogItemLookup(lua_State* L, const QString& name, const char* what)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(QStringLiteral("SYSTEM > ") + name + QLatin1String(what) + GetDebugInfo(L));
}

// The id at index; false for none: -1 silently, 0 with its line.
inline bool ItemIdAt(lua_State* L, int index, const QString& name, unsigned int& id)
{
    const lua_Integer value = lua_tointegerx(L, index, nullptr);
    if (value == -1)
        return false;
    if (value == 0) {
        LogItemLookup(L, name, " > item ID  = 0 ");
        return false;
    }
    id = static_cast<unsigned int>(value);
    return true;
}

inline I_TSynchItem* FoundItem(lua_State* L, const QString& name, I_TSynchItem* item)
{
    if (item == nullptr)
        LogItemLookup(L, name, " > item NULL ");
    return item;
}

} // namespace

I_TSynchItem* T_GetItem(lua_State* L, int index, const QString& name)
{
    unsigned int id = 0;
    if (!ItemIdAt(L, index, name, id))
        return nullptr;
    return FoundItem(L, name, I_TPackageHost::Get()->GetClientItem(id));
}

I_TSynchItem* T_GetItem(lua_State* L, int index, const QString& name, I_TItem*& board)
{
    board = nullptr;
    unsigned int id = 0;
    if (!ItemIdAt(L, index, name, id))
        return nullptr;
    I_TSynchItem* item = nullptr;
    board = I_TPackageHost::Get()->GetClientBoardItem(id, item);
    return FoundItem(L, name, item);
}

QString FormatCode(const QString& code)
{
    QString result;
    result.reserve(code.size());
    for (const QChar unit : code) {
        const ushort u = unit.unicode();
        if (u == '-' || u == '.' || u == '_' || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z'))
            result += unit;
        else if (u >= 'A' && u <= 'Z')
            result += QChar(u + ('a' - 'A'));
        else
            return QString();
    }
    return result;
}

bool PutLuaFunctionOnStack(lua_State* L, const QString& name, int& count)
{
    count = 0;
    if (name.isEmpty()) {
        if (I_TLog* log = GetLogInterface())
            log->ErrorScript(QStringLiteral("PutLuaFunctionOnStack() > function name empty"));
        return false;
    }
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 1 || dot > name.size() - 2) {
        LOG_ERROR(QStringLiteral("PutLuaFunctionOnStack() > ") + name + QStringLiteral(" no module specify"));
        return false;
    }
    const QString module = name.left(dot);
    QString function = name.mid(dot + 1);
    QString arguments;
    if (function.endsWith(QLatin1Char(')'))) {
        const int open = function.indexOf(QLatin1Char('('));
        const int close = function.indexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
            arguments = function.mid(open + 1, close - open - 1);
        if (open >= 0)
            function.truncate(open);
    }

    // The look-up runs protected: a module that is no table (nil, a number)
    // or an index metamethod that raises makes it fail as a missing function
    // instead of raising past the caller.
    lua_pushcfunction(L, [](lua_State* S) -> int {
        lua_getglobal(S, lua_tostring(S, 1));
        lua_pushvalue(S, 2);
        lua_gettable(S, -2);
        return 1;
    });
    const QByteArray moduleName = module.toUtf8();
    lua_pushlstring(L, moduleName.constData(), static_cast<size_t>(moduleName.size()));
    const QByteArray functionName = function.toUtf8();
    lua_pushlstring(L, functionName.constData(), static_cast<size_t>(functionName.size()));
    if (C_TScriptLimits::ProtectedCall(L, 2, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    if (!lua_isfunction(L, -1)) {
        LOG_ERROR(QStringLiteral("PutLuaFunctionOnStack() the ") + name
                  + QStringLiteral(" LUA function doesn't exists"));
        lua_pop(L, 1);
        return false;
    }
    if (arguments.isEmpty())
        return true;
    QString rest = arguments;
    while (true) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma == 0)
            break;
        const QString piece = comma < 0 ? rest : rest.left(comma);
        lua_pushnumber(L, static_cast<lua_Number>(piece.toULongLong()));
        ++count;
        if (comma < 0)
            return true;
        rest = rest.mid(comma + 1);
    }
    lua_pushnumber(L, static_cast<lua_Number>(rest.toULongLong()));
    ++count;
    return true;
}

bool IsAllowedCallbackName(const QString& name)
{
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)(\\([0-9, ]*\\))?$"));
    static const QSet<QString> libraries = {
        QStringLiteral("os"),     QStringLiteral("io"),     QStringLiteral("debug"), QStringLiteral("package"),
        QStringLiteral("string"), QStringLiteral("table"),  QStringLiteral("math"),  QStringLiteral("coroutine"),
        QStringLiteral("bit32"),  QStringLiteral("socket"), QStringLiteral("mime"),  QStringLiteral("ZEK")};
    static const QSet<QString> baseFunctions = {
        QStringLiteral("assert"),   QStringLiteral("collectgarbage"), QStringLiteral("dofile"),
        QStringLiteral("error"),    QStringLiteral("getmetatable"),   QStringLiteral("ipairs"),
        QStringLiteral("load"),     QStringLiteral("loadfile"),       QStringLiteral("loadstring"),
        QStringLiteral("next"),     QStringLiteral("pairs"),          QStringLiteral("pcall"),
        QStringLiteral("print"),    QStringLiteral("rawequal"),       QStringLiteral("rawget"),
        QStringLiteral("rawlen"),   QStringLiteral("rawset"),         QStringLiteral("require"),
        QStringLiteral("select"),   QStringLiteral("setmetatable"),   QStringLiteral("tonumber"),
        QStringLiteral("tostring"), QStringLiteral("type"),           QStringLiteral("unpack"),
        QStringLiteral("xpcall"),   QStringLiteral("module")};
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return false;
    const QString module = match.captured(1);
    const QString function = match.captured(2);
    if (libraries.contains(module))
        return false;
    if (module == QLatin1String("_G") && (baseFunctions.contains(function) || libraries.contains(function)))
        return false;
    return true;
}
