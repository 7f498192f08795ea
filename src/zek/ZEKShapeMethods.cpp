/*
 * Serves the shape bindings with the Lua stack trace of the running package and with colours
 * pushed as script values.
 */
#include "zek/ZEKShapeMethods.h"

#include "zek/C_TLUABridge.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

namespace ZEKShapeMethods {

QString CurrentStackTrace()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    lua_State* L = bridge != nullptr ? bridge->GetLuaState() : nullptr;
    return L != nullptr ? C_TLUABridge::lua_stacktrace(L) : QString();
}

int PushOwnedColour(lua_State* L, const C_TColor* colour)
{
    if (colour == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    ZEK::Private::ClassArg<C_TColor>::require(L);
    // colour is only read and not freed here, so the caller still owns it, for instance through
    // the unique_ptr from ReadColour.
    ZEK::Private::ClassArg<C_TColor>::push_copy(L, colour);
    return 1;
}

} // namespace ZEKShapeMethods
