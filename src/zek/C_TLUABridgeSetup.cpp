// The set-up of a package's Lua state: libraries by mode, the script
// interface, the folders, the library scripts, the main script and TInitLocal.

#include "zek/C_TLUABridge.h"

#include "global/CoreMessageIds.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TScriptServices.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ScriptConstants.h"
#include "zek/ScriptFunctions.h"
#include "zek/ScriptHelpers.h"
#include "zek/ZEKManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <lua.hpp>

#include <cstring>

// LuaSocket's cores (liblua5.2-socket, liblua5.2-mime). Debian's header
// luasocket.h includes a "compat.h" that the package does not ship, so the
// two entry points are declared here.
extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace {

// Settings number of the developer mode.
constexpr int kDevMode = 18;

// A positive whole number setting, or the default when unset or not one.
long long PositiveSetting(const QString& key, long long fallback)
{
    bool number = false;
    const long long value = I_TScriptServices::Get()->GetConf(key).toLongLong(&number);
    return number && value > 0 ? value : fallback;
}

// Lua instructions one call into a package may run: a few seconds of work.
long long ScriptInstructionLimit()
{
    return PositiveSetting(QStringLiteral("ScriptInstructionLimit"), 1000) * 1000000;
}

// Memory a package's state may hold.
std::size_t ScriptMemoryLimit()
{
    return static_cast<std::size_t>(PositiveSetting(QStringLiteral("ScriptMemoryLimit"), 512)) << 20;
}

// Folders as scripts see them: canonical and "/"-terminated; "/" for a
// folder that does not exist.
QString ScriptFolder(const QString& folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    if (folder.isEmpty() || canonical.isEmpty())
        return QStringLiteral("/");
    return canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
}

// A home package shipped without a script of its own: its resources carry
// no main script and none was put in its folder. The window's own pages then
// serve the home, so the missing TInitLocal reports no unreadable files.
bool IsHomeWithoutScript(I_TPackage* package, const QString& mainScriptPath)
{
    if (package == nullptr || package->GetName() != QLatin1String("Main"))
        return false;
    const QString fileName = QFileInfo(mainScriptPath).fileName();
    return !QFileInfo::exists(mainScriptPath) && !QFile::exists(QStringLiteral(":/Vorlequin/Main/") + fileName);
}

bool ReadFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

void SetGlobalRaw(lua_State* L, const char* name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// The registry's list of folders (canonical, "/"-terminated) whose files a
// package may load outside developer mode.
constexpr const char* kScriptFoldersKey = "corvale_script_folders";

void SetScriptFolders(lua_State* L, const QStringList& folders)
{
    lua_newtable(L);
    int index = 0;
    for (const QString& folder : folders) {
        // A missing folder reads as "/": it opens nothing.
        if (folder == QLatin1String("/"))
            continue;
        lua_pushstring(L, folder.toUtf8().constData());
        lua_rawseti(L, -2, ++index);
    }
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptFoldersKey);
}

// Whether the file, symbolic links resolved, lies inside one of the
// package's script folders, whatever path the script gave.
bool InsideScriptFolders(lua_State* L, const char* name)
{
    if (name == nullptr)
        return false; // the standard input
    const QString file = QFileInfo(QString::fromUtf8(name)).canonicalFilePath();
    if (file.isEmpty())
        return false;
    bool inside = false;
    lua_getfield(L, LUA_REGISTRYINDEX, kScriptFoldersKey);
    const int count = lua_istable(L, -1) ? static_cast<int>(lua_rawlen(L, -1)) : 0;
    for (int i = 1; i <= count && !inside; ++i) {
        lua_rawgeti(L, -1, i);
        inside = file.startsWith(QString::fromUtf8(lua_tostring(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return inside;
}

void PushOutsideMessage(lua_State* L, const char* name)
{
    lua_pushfstring(L, "cannot open %s: outside the package's folders", name != nullptr ? name : "stdin");
}

// load(chunk, chunkname, mode, env) with the mode forced to text.
int LoadText(lua_State* L)
{
    if (lua_gettop(L) < 3)
        lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// loadfile(filename, mode, env) with the mode forced to text, of the
// package's folders only.
int LoadFileText(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    if (!InsideScriptFolders(L, name)) {
        lua_pushnil(L);
        PushOutsideMessage(L, name);
        return 2;
    }
    if (lua_gettop(L) < 2)
        lua_settop(L, 2);
    lua_pushliteral(L, "t");
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// dofile(filename) of text chunks of the package's folders only.
int DoFileText(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    if (!InsideScriptFolders(L, name)) {
        PushOutsideMessage(L, name);
        return lua_error(L);
    }
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// package.searchpath within the package's folders: a file outside them is
// not found, exactly as a missing one, so that neither require nor a call
// of its own tells a package which files exist elsewhere on the disk.
// Pushes the file found, or nil and the names tried.
int SearchPathInside(lua_State* L)
{
    // As Lua's own: templates apart by ";", the name in place of "?".
    constexpr char kPathSeparator = ';';
    constexpr const char* kPathMark = "?";
    const char* name = luaL_checkstring(L, 1);
    const char* path = luaL_checkstring(L, 2);
    const char* separator = luaL_optstring(L, 3, ".");
    const char* replacement = luaL_optstring(L, 4, LUA_DIRSEP);
    if (*separator != '\0')
        name = luaL_gsub(L, name, separator, replacement);
    luaL_Buffer tried;
    luaL_buffinit(L, &tried);
    const char* template_ = path;
    for (;;) {
        while (*template_ == kPathSeparator)
            ++template_;
        if (*template_ == '\0')
            break;
        const char* end = std::strchr(template_, kPathSeparator);
        if (end == nullptr)
            end = template_ + std::strlen(template_);
        lua_pushlstring(L, template_, static_cast<size_t>(end - template_));
        const char* candidate = luaL_gsub(L, lua_tostring(L, -1), kPathMark, name);
        lua_remove(L, -2);
        if (InsideScriptFolders(L, candidate) && QFileInfo(QString::fromUtf8(candidate)).isReadable())
            return 1;
        lua_pushliteral(L, "\n\tno file '");
        lua_insert(L, -2);
        lua_pushliteral(L, "'");
        lua_concat(L, 3);
        luaL_addvalue(&tried);
        template_ = end;
    }
    luaL_pushresult(&tried);
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The Lua-file searcher of require, for text chunks only.
int SearchTextModule(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_pushcfunction(L, SearchPathInside);
    lua_pushvalue(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    lua_remove(L, -2);
    if (!lua_isstring(L, -1))
        return luaL_error(L, "'package.path' must be a string");
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2))
        return 1; // the searched names, as the standard searcher answers
    const char* file = lua_tostring(L, -2);
    if (luaL_loadfilex(L, file, "t") != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file, lua_tostring(L, -1));
    lua_pushstring(L, file);
    return 2;
}

// Tells the person that the table's script no longer runs, and why: its
// items stay on the board but no longer answer.
void TellTableStopped(const QString& table, C_TScriptLimits::eStop why)
{
    const QString reason = why == C_TScriptLimits::eStop::Busy
                               ? QCoreApplication::translate("VorlCore", "its script held the window again and again")
                               : QCoreApplication::translate("VorlCore", "its script kept running past its %1 seconds")
                                     .arg(C_TScriptLimits::kMaxCallMs / 1000);
    const QString title = QCoreApplication::translate("VorlCore", "Table stopped");
    const QString text = QCoreApplication::translate("VorlCore", "The table \"%1\" has stopped: %2. Enter the room "
                                                                 "again to start it afresh.")
                             .arg(table, reason);
    LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the person is told the table %1 stopped: ").arg(table) + reason);
    // Shown after the frame: the box is not opened from inside a call-out.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application,
            [title, text] {
                if (I_TPackageHost* host = I_TPackageHost::Get())
                    host->CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, title + QStringLiteral("#|:|~") + text);
            },
            Qt::QueuedConnection);
}

void WrapBaseLoader(lua_State* L, const char* name, lua_CFunction wrapper)
{
    lua_getglobal(L, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_setglobal(L, name);
}

} // namespace

void C_TLUABridge::OpenLibraries(bool developerMode)
{
    luaL_requiref(m_state, "base", luaopen_base, 1);
    luaL_requiref(m_state, "string", luaopen_string, 1);
    luaL_requiref(m_state, "math", luaopen_math, 1);
    luaL_requiref(m_state, "table", luaopen_table, 1);
    luaL_requiref(m_state, "package", luaopen_package, 1);
    luaL_requiref(m_state, "coroutine", luaopen_coroutine, 1);
    int opened = 6;
    if (developerMode) {
        luaL_requiref(m_state, "io", luaopen_io, 1);
        luaL_requiref(m_state, "os", luaopen_os, 1);
        luaL_requiref(m_state, "debug", luaopen_debug, 1);
        luaL_requiref(m_state, "bit32", luaopen_bit32, 1);
        luaL_requiref(m_state, "socket.core", luaopen_socket_core, 1);
        luaL_requiref(m_state, "mime", luaopen_mime_core, 1);
        opened += 6;
    }
    lua_pop(m_state, opened);
    lua_checkstack(m_state, 32);
    InstallFinalizers();
    C_TScriptLimits::KeepOverrunsUncaught(m_state);
    C_TScriptLimits::BoundNativeFunctions(m_state);
}

void C_TLUABridge::RestrictToTextChunks(const QString& librariesFolder, const QString& packageFolder)
{
    lua_State* L = m_state;
    // A package reaches native code only through the script interface:
    // no native modules, and chunks are source text, never precompiled code.
    lua_getglobal(L, "package");
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    const QByteArray path =
        (librariesFolder + QStringLiteral("?.lua;") + packageFolder + QStringLiteral("?.lua")).toUtf8();
    lua_pushstring(L, path.constData());
    lua_setfield(L, -2, "path");
    C_TScriptLimits::PushTimed(L, SearchPathInside);
    lua_setfield(L, -2, "searchpath");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, SearchTextModule);
        lua_rawseti(L, -2, 2);
        lua_pushnil(L);
        lua_rawseti(L, -2, 4);
        lua_pushnil(L);
        lua_rawseti(L, -2, 3);
    }
    lua_pop(L, 2);

    SetScriptFolders(L, {librariesFolder, packageFolder});
    WrapBaseLoader(L, "load", LoadText);
    WrapBaseLoader(L, "loadstring", LoadText);
    WrapBaseLoader(L, "loadfile", LoadFileText);
    lua_pushcfunction(L, DoFileText);
    lua_setglobal(L, "dofile");
}

bool C_TLUABridge::RunChunk(const QByteArray& bytes, int results)
{
    // The whole file is the chunk (a NUL byte is a syntax error, not an end),
    // and only source text loads. The chunk is named by its text, as a
    // string chunk is.
    if (luaL_loadbufferx(m_state, bytes.constData(), static_cast<size_t>(bytes.size()), bytes.constData(), "t")
        != LUA_OK)
        return false;
    return C_TScriptLimits::ProtectedCall(m_state, 0, results, 0) == LUA_OK;
}

bool C_TLUABridge::InitLocal(const QString& mainScriptPath)
{
    I_TPackageHost* host = I_TPackageHost::Get();
    m_global = false;
    m_mainScriptPath = mainScriptPath;
    CloseState();
    m_limits = std::make_unique<C_TScriptLimits>(ScriptInstructionLimit(), ScriptMemoryLimit());
    m_state = m_limits->NewState();
    if (m_state == nullptr) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot create the LUA state"));
        return false;
    }
    const QString table = m_package != nullptr && !m_package->GetName().isEmpty()
                              ? m_package->GetName()
                              : QFileInfo(mainScriptPath).completeBaseName();
    m_tableName = table;
    m_finalizerErrorLogged = false;
    m_finalizersTooDeepLogged = false;
    m_limits->SetOnDisabled([table](C_TScriptLimits::eStop why) { TellTableStopped(table, why); });
    m_missing = 0;
    lua_pushliteral(m_state, "TFrameUpdate");
    m_frameUpdateName = luaL_ref(m_state, LUA_REGISTRYINDEX);
    ZEK::Manager::defaultManager()->registerZEK(m_state);

    const bool developerMode = host->GetConf(kDevMode) >= 1;
    OpenLibraries(developerMode);
    RegisterScriptFunctions(m_state);

    const QString librariesFolder = ScriptFolder(host->GetLuaLibrariesPath());
    const QString packageFolder = ScriptFolder(ExtractPath(mainScriptPath));
    if (!developerMode)
        RestrictToTextChunks(librariesFolder, packageFolder);

    QByteArray bytes;
    if (ReadFile(librariesFolder + QStringLiteral("utf8_filenames.lua"), bytes) && !RunChunk(bytes, 0)) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::Init() fail to load utf8_filenames ") + GetDebugInfo(m_state));
        lua_pop(m_state, 1);
    }
    lua_pushstring(m_state, librariesFolder.toUtf8().constData());
    SetGlobalRaw(m_state, "LIBRARIES_DIR_UTF8");
    lua_pushstring(m_state, packageFolder.toUtf8().constData());
    SetGlobalRaw(m_state, "PACKAGE_DIR_UTF8");
    static const QByteArray conversion =
        "if REAL_DEV then \n\t\tCONFIG_DIR = convertFromUtf8(CONFIG_DIR_UTF8)\n\tend\n\t"
        "LIBRARIES_DIR = convertFromUtf8(LIBRARIES_DIR_UTF8)\n\tPACKAGE_DIR = convertFromUtf8(PACKAGE_DIR_UTF8)\n\t";
    if (!RunChunk(conversion, 0)) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::Init() fail to load utf8_filenames ") + GetDebugInfo(m_state));
        lua_pop(m_state, 1);
    }

    DefineScriptConstants(m_state, QApplication::doubleClickInterval(), host->InputTouchSeen());
    RegisterZEKTypes();

    if (ReadFile(librariesFolder + QStringLiteral("TSystem/ZEK.lua"), bytes)) {
        const int top = lua_gettop(m_state);
        RunChunk(bytes, LUA_MULTRET);
        lua_settop(m_state, top);
    }

    if (I_TLog* log = GetLogInterface())
        log->LogScript(QStringLiteral("SYSTEM > Load script ") + mainScriptPath);
    if (ReadFile(mainScriptPath, bytes) && !RunChunk(bytes, 0)) {
        host->CoreCallToGUI(CORE_MSG_FILES_UNREADABLE, 0, QString());
        LOG_ERROR(QStringLiteral("C_TLUABridge::Init() fail to open LUA script ") + GetDebugInfo(m_state));
        lua_pop(m_state, 1);
        return false;
    }

    if (IsHomeWithoutScript(m_package, mainScriptPath)) {
        // The window's own pages serve the home: no call-out has a script
        // to reach, so none is tried and none reports a missing function.
        m_missing = ~0u;
        LOG1(QStringLiteral("C_TLUABridge::Init() no home script: the window's own pages lead"));
        return false;
    }
    if (!PushGlobal("TInitLocal", true)) {
        host->CoreCallToGUI(CORE_MSG_FILES_UNREADABLE, 0, QString());
        LOG_ERROR(QStringLiteral("C_TLUABridge::Init() the TInitLocal() LUA function doesn't exists"));
        return false;
    }
    LOG_MAJOR(QStringLiteral("***°°°+++--- InitLocal ---+++°°°***"));
    lua_pushstring(m_state, host->GetChosenPackageParameter().toLocal8Bit().constData());
    const int code = C_TScriptLimits::ProtectedCall(m_state, 1, 0, 0);
    if (code != LUA_OK) {
        host->CoreCallToGUI(CORE_MSG_FILES_UNREADABLE, 0, QString());
        LOG_ERROR(QStringLiteral("C_TLUABridge::Init() > LUA error during TInitLocal() execution : ")
                  + GetDebugInfo(m_state));
        InitAnalyseLUAReturn(QStringLiteral("TInit"), code);
        lua_pop(m_state, 1);
        return false;
    }
    host->ForceNewrender();
    return true;
}
