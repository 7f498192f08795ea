/*
 * Carries calls from the program into a package's Lua scripts and turns the answers into plain C++
 * values. The fixed-name call-outs share one path: a push helper puts a global function on the
 * stack, the method pushes its arguments above it, and Call runs it, logs a failure and pops what
 * is left. Clicks and property events get the function name at run time and make their protected
 * call themselves. A bit mask remembers optional functions found to be nil, and InitGlobalRes,
 * InitGlobal and Start clear it. CloseState ends the state, either after TShut answers true or
 * from the destructor. What a method answers on failure differs: quitting and exporting fall back
 * to true, loading and creating to false or 0.
 */
#include "zek/C_TLUABridge.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "synch/I_TProperty.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptCameraFunctions.h"
#include "zek/ScriptHelpers.h"

#include <QMutexLocker>

#include <lua.hpp>

bool C_TLUABridge::m_global = false;

namespace {

// Without a log interface the text is dropped silently, so callers need no check of their own.
void ErrorScript(const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(text);
}

} // namespace

C_TLUABridge::C_TLUABridge(I_TPackage* package)
    : m_package(package)
{
}

C_TLUABridge::~C_TLUABridge()
{
    // Harmless after a successful Shut, since CloseState returns at once when the state is already
    // null.
    CloseState();
}

void C_TLUABridge::CloseState()
{
    // Makes a second close a no-op; lua_close must not see the same state twice.
    if (m_state == nullptr)
        return;
    // The table's receivers, shortcuts and registrations hold references
    // into this state: they go with it, whatever the script answered.
    if (I_TPackageHost* host = I_TPackageHost::Get()) {
        if (C_TEventManager* events = host->EventManager())
            events->Reset();
    }
    // Closing runs the finalizers still pending in the state, so m_limits has to outlive this call
    // and is released two lines further down.
    lua_close(m_state);
    // The null pointer is what the call-outs test before touching Lua; a stale one would send them
    // into freed memory.
    m_state = nullptr;
    m_limits.reset();
}

QString C_TLUABridge::lua_stacktrace(lua_State* state)
{
    // This heading is returned even for a null state, so a caller can append the result without
    // testing it.
    QString text = QStringLiteral("\r\n callstack:");
    if (state == nullptr)
        return text;
    lua_Debug debug{};
    // Lua numbers the running function 0 and its caller 1, so starting at 1 leaves the running
    // function out.
    int level = 1;
    // The loop ends either because the stack has no such level or because level has reached
    // kTraceLevels + 1, which is 25. Only the second case can have more levels to count.
    for (; level <= kTraceLevels && lua_getstack(state, level, &debug) != 0; ++level) {
        if (lua_getinfo(state, "Sln", &debug) == 0)
            break;
        // Lua gives currentline as -1 where no line is known, as for a native function, and a null
        // name where it finds none; the line then ends after the colon.
        text += QStringLiteral("\r\n file=") + QString::fromUtf8(debug.short_src) + QStringLiteral(" line=")
                + QString::number(debug.currentline) + QStringLiteral(" : ")
                + (debug.name != nullptr ? QString::fromUtf8(debug.name) : QString());
    }
    if (level > kTraceLevels && lua_getstack(state, level, &debug) != 0) {
        // The deepest level found by halving: each look walks the stack from
        // its top, so a look per level would cost the square of the depth.
        int found = level;
        // Doubling finds a level that does not exist. If the deepest level is 100, found and
        // missing go from 25 and 50 to 50 and 100, then to 100 and 200, where the look fails.
        int missing = level * 2;
        while (lua_getstack(state, missing, &debug) != 0) {
            found = missing;
            missing *= 2;
        }
        // Throughout the halving, found is a level that exists and missing one that does not. When
        // they are neighbours, found is the deepest level: with a depth of 100 the range 100 to
        // 200 shrinks to 100 and 101, and the text reports 100 - 24 = 76 more levels.
        while (missing - found > 1) {
            const int middle = found + (missing - found) / 2;
            if (lua_getstack(state, middle, &debug) != 0)
                found = middle;
            else
                missing = middle;
        }
        text +=
            QStringLiteral("\r\n \u2026 (") + QString::number(found - kTraceLevels) + QStringLiteral(" more levels)");
    }
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

// Builds one line from the name and the code: "TShut" with LUA_ERRRUN gives "SYSTEM > TShut() LUA
// function internal error: LUA_ERRRUN". The parentheses come from the text, so pass the name
// without them.
void C_TLUABridge::InitAnalyseLUAReturn(const QString& name, int code)
{
    I_TLog* log = GetLogInterface();
    if (log == nullptr)
        return;
    QString text;
    switch (code) {
    case LUA_YIELD: text = QStringLiteral("() LUA function internal error: LUA_YIELD"); break;
    case LUA_ERRRUN: text = QStringLiteral("() LUA function internal error: LUA_ERRRUN"); break;
    case LUA_ERRSYNTAX: text = QStringLiteral("() LUA function internal error: LUA_ERRSYNTAX"); break;
    case LUA_ERRMEM: text = QStringLiteral("() LUA function internal error: LUA_ERRMEM"); break;
    case LUA_ERRERR: text = QStringLiteral("() LUA function internal error: LUA_ERRERR"); break;
    // Codes without a case of their own are logged as a number, among them Lua 5.2's LUA_ERRGCMM
    // for an error inside a finalizer.
    default: text = QStringLiteral("() LUA function internal error: unknow error code=") + QString::number(code); break;
    }
    log->ErrorScript(QStringLiteral("SYSTEM > ") + name + text);
}

// ---------------------------------------------------------------------------
// The call-out pattern

bool C_TLUABridge::PushGlobal(const char* name, bool check)
{
    // The stack goes from globals, to globals and name, to globals and value, and ends with the
    // value alone. The net effect is one value more, which may be nil when check is false.
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(m_state, name);
    lua_rawget(m_state, -2);
    lua_remove(m_state, -2);
    // Native and Lua functions both pass. A table made callable through a metatable does not, as
    // the test looks at the value's own type.
    if (check && !lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

// A nil is left on the stack on purpose, so the Call that follows fails and logs the absence once.
// For a package without TExport, the first Export sets the bit and logs, and the second stops at
// the mask test. A global that is neither nil nor a function is not remembered, so it fails and
// logs on each call.
bool C_TLUABridge::PushOptional(const char* name, e_TOptional which)
{
    if ((m_missing & which) != 0)
        return false;
    PushGlobal(name, false);
    if (lua_type(m_state, -1) == LUA_TNIL)
        m_missing |= which;
    return true;
}

// Expects the function on the stack with exactly nargs values above it. On failure, and when
// callOut.read is None, value is left alone, so callers set it to 0 first.
bool C_TLUABridge::Call(const S_TCallOut& callOut, int nargs, long long& value)
{
    const int code = C_TScriptLimits::ProtectedCall(m_state, nargs, callOut.results, 0);
    if (code != LUA_OK) {
        // The debug text has to be taken while the error value is still on the stack, so the pop
        // comes last.
        ErrorScript(QString::fromUtf8(callOut.errorLine) + GetDebugInfo(m_state));
        if (callOut.returnCodeName != nullptr)
            InitAnalyseLUAReturn(QString::fromUtf8(callOut.returnCodeName), code);
        lua_pop(m_state, 1);
        return false;
    }
    if (callOut.results > 0) {
        // Lua truth applies: nil and false read as 0, while the number 0 and an empty string read
        // as 1. A script function that returns nothing yields nil here and so counts as false.
        if (callOut.read == eResult::Boolean)
            value = lua_toboolean(m_state, -1);
        else if (callOut.read == eResult::Integer)
            value = lua_tointegerx(m_state, -1, nullptr);
        // Runs for None too, so a call-out that asks for a result it ignores, such as TCancelQuit,
        // still leaves the stack balanced.
        lua_pop(m_state, callOut.results);
    }
    return true;
}

// The return value tells whether the function exists, and value carries the script's answer. When
// the function is missing value is not written, so callers must initialise it.
bool C_TLUABridge::CallChecked(const char* global, const QString& missingLine, const QString& falseLine,
                               const char* errorLine, int nargs, bool& value)
{
    // The arguments wait on the stack: the function goes beneath them.
    if (!PushGlobal(global, true)) {
        // With nothing to call, the arguments the caller pushed must go, or they would stay on the
        // stack after each attempt.
        lua_pop(m_state, nargs);
        LOG_ERROR(missingLine);
        return false;
    }
    // Moves the function below its arguments: with nargs 1, the order argument, function becomes
    // function, argument.
    lua_insert(m_state, -(nargs + 1));
    long long result = 0;
    // A script error counts as a false answer from an existing function. Call has already logged
    // it, so falseLine is not added.
    if (!Call({global, 1, eResult::Boolean, errorLine, global}, nargs, result)) {
        value = false;
        return true;
    }
    value = result != 0;
    if (!value)
        ErrorScript(falseLine);
    return true;
}

// ---------------------------------------------------------------------------
// Lifecycle call-outs

bool C_TLUABridge::InitGlobalRes(bool fromSave)
{
    // Set before the state test, so the global phase begins even for a bridge that has no state.
    m_global = true;
    if (m_state == nullptr)
        return false;
    m_missing = 0;
    LOG_MAJOR(QStringLiteral("***°°°+++--- InitGlobalRes ---+++°°°***"));
    // The argument is pushed before the function is looked up, because CallChecked inserts the
    // function beneath it.
    lua_pushboolean(m_state, fromSave);
    bool value = false;
    CallChecked("TInitGlobalRes",
                QStringLiteral("C_TLUABridge::InitGlobalRes() the TInitGlobalRes() LUA function doesn't exists"),
                QStringLiteral("C_TLUABridge::InitGlobalRes() > TInitGlobalRes() LUA function return false"),
                "SYSTEM > LUA error during TInitGlobalRes() execution : ", 1, value);
    return value;
}

// Same course as InitGlobalRes with another script function; a missing function, a script error
// and a false answer all come back as false.
bool C_TLUABridge::InitGlobal(bool fromSave)
{
    m_global = true;
    if (m_state == nullptr)
        return false;
    m_missing = 0;
    LOG_MAJOR(QStringLiteral("***°°°+++--- InitGlobal ---+++°°°***"));
    lua_pushboolean(m_state, fromSave);
    bool value = false;
    CallChecked("TInitGlobal",
                QStringLiteral("C_TLUABridge::InitGlobal() the TInitGlobal() LUA function doesn't exists"),
                QStringLiteral("C_TLUABridge::Init() > TInitGlobal() LUA function return false"),
                "SYSTEM > LUA error during TInitGlobal() execution : ", 1, value);
    return value;
}

void C_TLUABridge::Start()
{
    if (m_state == nullptr)
        return;
    LOG_MAJOR(QStringLiteral("***°°°+++--- StartSession ---+++°°°***"));
    m_missing = 0;
    // Leaves early when the function is missing: m_sessionStarted stays false and the limits are
    // not told that the session started.
    if (!PushGlobal("TStartSession", true)) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::Start() the TStartSession() LUA function doesn't exists"));
        return;
    }
    // Tells the script whether a session had already been started: false on the first Start, true
    // on a later one until Shut clears the flag. It must therefore be read before it is set below.
    lua_pushboolean(m_state, m_sessionStarted);
    long long result = 0;
    const bool ran = Call({"TStartSession", 1, eResult::Boolean,
                           "SYSTEM > LUA error during TStartSession() execution : ", "TStartSession"},
                          1, result);
    // Set whatever the script answered, even after an error.
    m_sessionStarted = true;
    // From here on the window is the participants': the set-up had its
    // time, a call that holds the window long now counts.
    if (m_limits != nullptr)
        m_limits->SetStarted();
    // An error leaves result at 0 as well; testing ran keeps it from also being logged as a false
    // answer.
    if (ran && result == 0)
        ErrorScript(QStringLiteral("C_TLUABridge::Init() > TStartSession() LUA function return false"));
}

bool C_TLUABridge::Update()
{
    // Tested before locking, so a package without TFrameUpdate costs almost nothing per frame once
    // the first frame has found it nil.
    if (m_state == nullptr || (m_missing & OPTIONAL_FRAME_UPDATE) != 0)
        return false;
    // Released on each return below. PlateformCallBack only tries this lock, so a callback raised
    // while the script's frame function runs gives up instead of waiting.
    QMutexLocker lock(&m_mutex);
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    // Does the work of PushGlobal with the name taken from the registry. A nil is again left for
    // Call to fail on, so its absence is logged once.
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_frameUpdateName);
    lua_rawget(m_state, -2);
    lua_remove(m_state, -2);
    if (lua_type(m_state, -1) == LUA_TNIL)
        m_missing |= OPTIONAL_FRAME_UPDATE;
    long long result = 0;
    if (!Call({"TFrameUpdate", 1, eResult::Boolean,
               "SYSTEM > LUA error during TFrameUpdate() execution : ", "TFrameUpdate"},
              0, result))
        return false;
    if (result == 0) {
        ErrorScript(QStringLiteral("SYSTEM > TFrameUpdate() LUA function return false"));
        return false;
    }
    return true;
}

bool C_TLUABridge::Shut()
{
    LOG_MAJOR(QStringLiteral("***°°°+++--- Lua Shut ---+++°°°***"));
    // The flags and the camera centring are reset before anything can fail, so they are cleared
    // even when the script refuses to shut or there is no state.
    m_global = false;
    m_sessionStarted = false;
    ForgetCameraCentring();
    if (I_TLog* log = GetLogInterface())
        log->LogScript(QStringLiteral("SYSTEM > Unload script ") + m_mainScriptPath);
    if (m_state == nullptr) {
        ErrorScript(QStringLiteral("C_TLUABridge::Shut() > LUA state NULL"));
        return false;
    }
    if (!PushOptional("TShut", OPTIONAL_SHUT))
        return false;
    long long result = 0;
    // A false answer or an error leaves the state open: the script may shut
    // later, and the destructor closes it at the latest.
    if (!Call({"TShut", 1, eResult::Boolean, "SYSTEM > LUA error during TShut() execution : ", "TShut"}, 0, result))
        return false;
    if (result == 0) {
        ErrorScript(QStringLiteral("SYSTEM > TShut() LUA function return false"));
        return false;
    }
    // Reached only when TShut ran and answered true, which makes a true return mean that the state
    // is closed.
    CloseState();
    return true;
}

// Answers true when there is no state, no TExport or a script error; only a script that runs and
// answers false or nil makes it false.
bool C_TLUABridge::Export()
{
    if (m_state == nullptr)
        return true;
    if (!PushOptional("TExport", OPTIONAL_EXPORT))
        return true;
    long long result = 0;
    if (!Call({"TExport", 1, eResult::Boolean, "SYSTEM > LUA error during TExport() execution : ", "TExport"}, 0,
              result))
        return true;
    return result != 0;
}

// Without a state, without the function or after an error the answer is true, so only a script
// that runs and refuses can keep the person at the table.
bool C_TLUABridge::TryToQuit(int reason)
{
    if (m_state == nullptr)
        return true;
    if (m_limits != nullptr && m_limits->Disabled()) {
        // A stopped table answers nothing: the person who asks to leave
        // leaves, as the table's own TExit would have them leave.
        LOG1(CORVALE_FUNC + QStringLiteral(" > the table %1 is stopped: the person leaves it").arg(m_tableName));
        // The services and the host are looked up separately, so one being absent does not stop
        // the other's step. The way the table ends is set before EndTable is called.
        if (I_TScriptServices* services = I_TScriptServices::Get()) {
            services->SetEndTable(I_TCore::ENDTABLE_SELF_QUIT, false);
            services->EndTable(true);
        }
        if (I_TPackageHost* host = I_TPackageHost::Get())
            host->CoreCallToGUI(CORE_MSG_QUIT_TABLE, 0, QString());
        return true;
    }
    if (!PushOptional("TTryToQuit", OPTIONAL_TRY_TO_QUIT))
        return true;
    lua_pushinteger(m_state, reason);
    long long result = 0;
    if (!Call({"TTryToQuit", 1, eResult::Boolean, "SYSTEM > LUA error during TryToQuit() execution : ", "TTryToQuit"},
              1, result))
        return true;
    return result != 0;
}

bool C_TLUABridge::TakeEndOfTable(int reason)
{
    // Unlike a quit request, an end nobody can call off needs a script that
    // surely takes it: a missing function or an error answers no.
    if (m_state == nullptr || !PushGlobal("TTryToQuit", true))
        return false;
    lua_pushinteger(m_state, reason);
    long long result = 0;
    if (!Call({"TTryToQuit", 1, eResult::Boolean, "SYSTEM > LUA error during TryToQuit() execution : ", "TTryToQuit"},
              1, result))
        return false;
    return result != 0;
}

void C_TLUABridge::CancelQuit()
{
    if (m_state == nullptr)
        return;
    if (!PushOptional("TCancelQuit", OPTIONAL_CANCEL_QUIT))
        return;
    long long result = 0;
    // One result is requested but not read; Call pops it.
    Call({"TCancelQuit", 1, eResult::None, "SYSTEM > LUA error during TCancelQuit execution : ", "TCancelQuit"}, 0,
         result);
}

void C_TLUABridge::Error(int code)
{
    if (m_state == nullptr)
        return;
    if (!PushOptional("TSessionError", OPTIONAL_SESSION_ERROR))
        return;
    lua_pushinteger(m_state, code);
    long long result = 0;
    Call({"TSessionError", 0, eResult::None, "SYSTEM > LUA error during Error() execution : ", "Error"}, 1, result);
}

// ---------------------------------------------------------------------------
// Call-outs for documents, spreadsheets, platform callbacks and clicks

int C_TLUABridge::CreateADocument(const QString& text, int i1, int i2, int i3, int i4, bool b1, int i5, bool b2)
{
    if (m_state == nullptr)
        return 0;
    // Pushed unchecked and not remembered, so if the function is missing each call fails inside
    // Call, is logged and returns 0. The other call-outs in this section that use PushGlobal
    // behave alike, with their own fallback value.
    PushGlobal("TCreateADocument", false);
    // Lua copies the string, so the temporary byte array may die at the end of the statement. The
    // copy stops at the first zero byte.
    lua_pushstring(m_state, text.toUtf8().constData());
    for (const int value : {i1, i2, i3, i4})
        lua_pushinteger(m_state, value);
    lua_pushboolean(m_state, b1);
    lua_pushinteger(m_state, i5);
    lua_pushboolean(m_state, b2);
    long long result = 0;
    // The argument count must match the pushes, because Lua looks for the function right beneath
    // that many values: one text, four integers, a boolean, an integer and a boolean make 8.
    if (!Call({"TCreateADocument", 1, eResult::Integer,
               "SYSTEM > LUA error during CreateADocument() execution : ", "TCreateADocument"},
              8, result))
        return 0;
    return static_cast<int>(result);
}

int C_TLUABridge::DeployADocument(const QString& text, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8,
                                  bool b1)
{
    if (m_state == nullptr)
        return 0;
    PushGlobal("TDeployADocument", false);
    lua_pushstring(m_state, text.toUtf8().constData());
    for (const int value : {i1, i2, i3, i4, i5, i6, i7, i8})
        lua_pushinteger(m_state, value);
    lua_pushboolean(m_state, b1);
    long long result = 0;
    // One text, eight integers and one boolean make the 10 arguments.
    if (!Call({"TDeployADocument", 1, eResult::Integer,
               "SYSTEM > LUA error during DeployADocument() execution : ", "TDeployADocument"},
              10, result))
        return 0;
    return static_cast<int>(result);
}

int C_TLUABridge::CreateATxtDocument(const QString& text1, const QString& text2)
{
    if (m_state == nullptr)
        return 0;
    PushGlobal("TCreateATxtDoc", false);
    lua_pushstring(m_state, text1.toUtf8().constData());
    lua_pushstring(m_state, text2.toUtf8().constData());
    long long result = 0;
    if (!Call({"TCreateATxtDoc", 1, eResult::Integer,
               "SYSTEM > LUA error during CreateATxtDocument() execution : ", "TCreateATxtDoc"},
              2, result))
        return 0;
    return static_cast<int>(result);
}

bool C_TLUABridge::AddAPageToDocument(unsigned int document, unsigned int resource)
{
    if (m_state == nullptr)
        return false;
    PushGlobal("TAddPageToDocument", false);
    lua_pushinteger(m_state, static_cast<lua_Integer>(document));
    lua_pushinteger(m_state, static_cast<lua_Integer>(resource));
    long long result = 0;
    if (!Call({"TAddPageToDocument", 1, eResult::Boolean,
               "SYSTEM > LUA error during AddAPageToDocument() execution : ", "TAddPageToDocument"},
              2, result))
        return false;
    return result != 0;
}

void C_TLUABridge::EndDocument(unsigned int document)
{
    if (m_state == nullptr)
        return;
    PushGlobal("TEndDocument", false);
    lua_pushinteger(m_state, static_cast<lua_Integer>(document));
    long long result = 0;
    // No result is requested, so nothing is left to pop after a success.
    Call({"TEndDocument", 0, eResult::None, "SYSTEM > LUA error during EndDocument() execution : ", "TEndDocument"}, 1,
         result);
}

bool C_TLUABridge::CheckExcelFile(const QString& path)
{
    if (m_state == nullptr)
        return false;
    PushGlobal("TCheckExcelFile", false);
    lua_pushstring(m_state, path.toUtf8().constData());
    long long result = 0;
    if (!Call({"TCheckExcelFile", 1, eResult::Boolean,
               "SYSTEM > LUA error during CheckExcelFile() execution : ", "CheckExcelFile"},
              1, result))
        return false;
    return result != 0;
}

void C_TLUABridge::ProjectorUpdate(int i1, int i2, bool b1)
{
    if (m_state == nullptr)
        return;
    PushGlobal("TProjectorUpdate", false);
    lua_pushinteger(m_state, i1);
    lua_pushinteger(m_state, i2);
    lua_pushboolean(m_state, b1);
    long long result = 0;
    Call({"TProjectorUpdate", 0, eResult::None,
          "SYSTEM > LUA error during ProjectorCallbAck() execution : ", "TProjectorUpdate"},
         3, result);
}

bool C_TLUABridge::LoadItem(unsigned int itemId, int type, const QString& version)
{
    if (m_state == nullptr)
        return false;
    PushGlobal("TLoadItem", false);
    lua_pushinteger(m_state, static_cast<lua_Integer>(itemId));
    // The item file's type value is unsigned: no sign extension.
    lua_pushinteger(m_state, static_cast<lua_Integer>(static_cast<unsigned int>(type)));
    // Goes out in the system's local encoding, unlike the UTF-8 used for document texts and paths,
    // so non-ASCII characters may arrive as different bytes.
    lua_pushstring(m_state, version.toLocal8Bit().constData());
    long long result = 0;
    if (!Call({"TLoadItem", 1, eResult::Boolean, "SYSTEM > LUA error during LoadItem() execution : ", "TLoadItem"}, 3,
              result))
        return false;
    return result != 0;
}

void C_TLUABridge::SetSelectedRoom(int index)
{
    if (m_state == nullptr)
        return;
    // Only a home script that shows the saved meetings itself defines it.
    if (!PushOptional("TSetSelectedRoom", OPTIONAL_SET_SELECTED_ROOM))
        return;
    lua_pushinteger(m_state, index);
    long long result = 0;
    // The null name leaves out the return-code line, so a failure logs only the error line.
    Call({"TSetSelectedRoom", 1, eResult::None, "SYSTEM > LUA error during TSetSelectedRoom execution: ", nullptr}, 1,
         result);
}

// Counts as open when there is no state or the script fails; only an answer of false or nil closes
// it.
bool C_TLUABridge::IsTableOpen(unsigned char zone)
{
    if (m_state == nullptr)
        return true;
    PushGlobal("TIsTableOpen", false);
    lua_pushinteger(m_state, zone);
    long long result = 0;
    if (!Call({"TIsTableOpen", 1, eResult::Boolean, "SYSTEM > LUA error during TIsTableOpen execution: ", nullptr}, 1,
              result))
        return true;
    return result != 0;
}

bool C_TLUABridge::PlateformCallBack(const QString& name, const QVariantList& parameters)
{
    if (m_state == nullptr)
        return false;
    // The lock is then held until after the script call, so a callback raised by the script's own
    // handler is turned away too. It is released by hand, so any new return in between must unlock
    // first.
    if (!m_mutex.tryLock()) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::PlateformCallBack Lua is in use !!!"));
        return false;
    }
    if (!PushOptional("TPlateformCallBack", OPTIONAL_PLATEFORM_CALLBACK)) {
        m_mutex.unlock();
        return false;
    }
    lua_pushstring(m_state, name.toLocal8Bit().constData());
    int pushed = 1;
    for (const QVariant& parameter : parameters) {
        switch (parameter.userType()) {
        case QMetaType::Bool: lua_pushboolean(m_state, parameter.toBool()); break;
        case QMetaType::Int: lua_pushinteger(m_state, parameter.toInt()); break;
        case QMetaType::Double: lua_pushnumber(m_state, parameter.toDouble()); break;
        case QMetaType::QString: lua_pushstring(m_state, parameter.toString().toUtf8().constData()); break;
        default:
            LOG_ERROR(QStringLiteral("C_TLUABridge::PlateformCallBack() > param type ")
                      + QString::number(parameter.userType()) + QStringLiteral(" not managed"));
            // Continues the loop, not the switch, and so skips the count. An unsupported parameter
            // leaves no gap: an integer, a list and a text reach the script as name, integer,
            // text, with pushed at 3.
            continue;
        }
        ++pushed;
    }
    long long result = 0;
    const bool ran = Call({"TPlateformCallBack", 1, eResult::Boolean,
                           "SYSTEM > LUA error during TPlateformCallBack() execution : ", "TPlateformCallBack"},
                          pushed, result);
    m_mutex.unlock();
    return ran && result != 0;
}

bool C_TLUABridge::ClicCallBack(const QString& function, unsigned int itemId)
{
    if (itemId == 0) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::ClicCallBack() > par_itemID = 0"));
        return false;
    }
    if (m_state == nullptr)
        return false;
    // An item's callback text comes from whoever changed the item: only a
    // package function may answer a click, never a library or base function.
    const int dot = function.indexOf(QLatin1Char('.'));
    // The name check covers a dot with at least one character on each side: in "a.b" the dot is at
    // 1 and size - 2 is also 1, so it just qualifies.
    if (dot >= 1 && dot <= function.size() - 2 && !IsAllowedCallbackName(function)) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::ClicCallBack() > refused callback ") + function);
        return false;
    }
    int count = 0;
    if (!PutLuaFunctionOnStack(m_state, function, count))
        return false;
    lua_pushinteger(m_state, static_cast<lua_Integer>(itemId));
    // count stands for values already above the function, so the item id makes one argument more.
    const int code = C_TScriptLimits::ProtectedCall(m_state, count + 1, 1, 0);
    if (code != LUA_OK) {
        ErrorScript(QStringLiteral("SYSTEM > LUA error during ") + function + QStringLiteral("()+ execution : ")
                    + GetDebugInfo(m_state));
        InitAnalyseLUAReturn(function, code);
        lua_pop(m_state, 1);
        return false;
    }
    const bool result = lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return result;
}

bool C_TLUABridge::CallPropertyEvent(const QString& function, I_TProperty* property, int index, void* oldValue,
                                     void* newValue)
{
    if (m_state == nullptr)
        return false;
    if (property == nullptr) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::CallPropertyEvent() > property ptr NULL"));
        return false;
    }
    // Remembers the height before anything is pushed, both for undoing a partial set-up and for
    // counting the arguments.
    const int top = lua_gettop(m_state);
    int count = 0;
    if (!PutLuaFunctionOnStack(m_state, function, count))
        return false;
    lua_pushinteger(m_state, static_cast<lua_Integer>(I_TPackageHost::Get()->PropertyItemId(property)));
    lua_pushinteger(m_state, property->GetID());
    lua_pushnumber(m_state, index);
    const int type = property->GetType();
    // Relies on the four supported types lying between TLong and TString in the enumeration. The
    // function and its first arguments are already pushed by now, so settop drops them all at
    // once.
    if (type < I_TProperty::TLong || type > I_TProperty::TString) {
        LOG_ERROR(QStringLiteral("C_TLUABridge::CallFunction() > unknow type"));
        lua_settop(m_state, top);
        return false;
    }
    // The pointers carry no type, so the caller must match the property's: TLong is read as int,
    // TDouble as float, TBool as bool and TString as QString. A null value is skipped, not pushed
    // as nil, so with a null old value the new one takes its place.
    for (void* value : {oldValue, newValue}) {
        if (value == nullptr)
            continue;
        switch (type) {
        case I_TProperty::TLong: lua_pushinteger(m_state, *static_cast<int*>(value)); break;
        case I_TProperty::TDouble: lua_pushnumber(m_state, *static_cast<float*>(value)); break;
        case I_TProperty::TBool: lua_pushboolean(m_state, *static_cast<bool*>(value)); break;
        case I_TProperty::TString: lua_pushstring(m_state, static_cast<QString*>(value)->toUtf8().constData()); break;
        default: break;
        }
    }
    // Counts what lies above the function instead of using a fixed number, as null values may have
    // been skipped. With top at 3, the function, three numbers and two values bring the height to
    // 9, and 9 - 3 - 1 gives 5.
    const int code = C_TScriptLimits::ProtectedCall(m_state, lua_gettop(m_state) - top - 1, 0, 0);
    if (code != LUA_OK) {
        ErrorScript(QStringLiteral("SYSTEM > LUA error during ") + function + QStringLiteral("()+ execution : ")
                    + GetDebugInfo(m_state));
        InitAnalyseLUAReturn(function, code);
        lua_pop(m_state, 1);
        return false;
    }
    // Means that the handler ran without an error; no answer is requested from it.
    return true;
}
