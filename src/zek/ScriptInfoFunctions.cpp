#include "zek/ScriptInfoFunctions.h"

#include "network/C_TVorlBE.h"
#include "synch/C_TSynchCommonManager.h"
#include "utils/LogMacros.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptCallFunctions.h"

#include <QTime>

#include <cmath>

#include <lua.hpp>

int TGetAppInfo(lua_State* L)
{
    I_TPackageManager* manager = I_TPackageManager::getInstance();
    I_TPackage* package = manager != nullptr ? manager->GetCurrentPackage() : nullptr;
    lua_pushQString(L, package != nullptr ? package->GetName() + QStringLiteral(" Protocole") + QStringLiteral("5.2")
                                          : QString());
    return 1;
}

int TGetOS(lua_State* L)
{
    lua_pushliteral(L, "LINUX");
    return 1;
}

int THasUpgradeFailed(lua_State* L)
{
    I_TPackageManager* manager = I_TPackageManager::getInstance();
    lua_pushboolean(L, manager != nullptr && manager->HasUpgradeFailed());
    return 1;
}

int TGetRendererInfo(lua_State* L)
{
    const double rate = std::ceil(I_TScriptServices::Get()->FramesPerSecond());
    lua_pushQString(L, QStringLiteral("FPS=") + QString::number(static_cast<long long>(rate)));
    return 1;
}

int TGetCodepage(lua_State* L)
{
    lua_pushliteral(L, "");
    return 1;
}

int TIsUnplugged(lua_State* L)
{
    lua_pushboolean(L, I_TPackageHost::Get()->IsUnplugged());
    return 1;
}

int TGetMyUID(lua_State* L)
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    // Signing out drops the token; the account fields stay until the next sign-in.
    if (backend == nullptr || backend->m_authToken.isEmpty()) {
        lua_pushliteral(L, "");
        return 1;
    }
    const QByteArray key = backend->m_userKeyText.toLatin1();
    lua_pushlstring(L, key.constData(), static_cast<size_t>(key.size()));
    return 1;
}

int TSecToString(lua_State* L)
{
    ScriptCall::Trace(L, "TSecToString");
    if (!ScriptCall::CountAccepted(L, "TSecToString", lua_gettop(L) == 1))
        return 0;
    const int seconds = static_cast<int>(ScriptCall::Id(L, 1));
    // Reduced first: the time of day wraps every day, backwards for negative values.
    const int ofDay = ((seconds % 86400) + 86400) % 86400;
    lua_pushQString(L, QTime(0, 0).addSecs(ofDay).toString(QStringLiteral("hh:mm:ss")));
    return 1;
}

int TGetGlobal(lua_State* L)
{
    ScriptCall::Trace(L, "TGetGlobal");
    if (!ScriptCall::CountAccepted(L, "TGetGlobal", lua_gettop(L) == 1))
        return 0;
    if (C_TSynchCommonManager::IsUserGlobal(ScriptCall::Id(L, 1)))
        lua_pushliteral(L, "Global");
    else
        lua_pushliteral(L, "Local");
    return 1;
}

int TBreakPoint(lua_State* L)
{
    ScriptCall::Trace(L, "TBreakPoint");
    if (!ScriptCall::CountAccepted(L, "TBreakPoint", lua_gettop(L) >= 1))
        return 0;
    const int marker = static_cast<int>(ScriptCall::Id(L, 1));
    if (marker >= 1 && marker <= 5)
        LOG1(QStringLiteral("TBreakPoint ") + QString::number(marker) + QStringLiteral(" "));
    return 0;
}

int TBreak(lua_State* L)
{
    LOG1(lua_getString(L, 1) + GetDebugInfo(L));
    return 0;
}
