/*
 * Gives scripts their "Sys" functions as plain C++ functions called through the binder.
 * RegisterZEKFunctions ties them to their "Sys::" names; a call then either answers by itself, as
 * the date functions do, or goes on to a service in the shared _sysHooks, the log interface or the
 * usage backend. SetHooks therefore has to run before the hook-based calls can do their work. Log,
 * Err and Warning first pass the running package's line rate. Paths from scripts go through
 * ResourcePath before FileExists, NewDocument and DeployTxt use them, and New builds a Lua chunk
 * and runs it in the caller's state.
 */
#include "zek/C_ZEKSys.h"

#include <lua.hpp>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <QTime>

#include "global/CoreMessageIds.h"
#include "network/C_TVorlBE.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TScriptLimits.h"
#include "zek/C_ZEKStringList.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/ScriptHelpers.h"
#include "zek/ZEK.h"

namespace ZEKSys {

namespace {

// Empty until SetHooks runs, so callers test a hook before calling it: an empty std::function
// throws std::bad_function_call.
S_THooks _sysHooks;

// Takes no part in the package's line rate: New reports its own failures through here directly,
// while Err asks PackageLineAccepted first. Without a log interface the text is dropped.
void LogScriptError(const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(text);
}

void LogMissing(const char* function)
{
    LOG_WARNING(QStringLiteral("Sys.%1: the service is not available here").arg(QLatin1String(function)));
}

bool Inside(const QString& path, const QString& folder)
{
    // Compares text only, so both paths must already be clean or canonical and carry no trailing
    // slash. The added slash keeps a sibling out: for folder /res/pack, /res/pack/a.png is inside
    // and /res/pack2/a.png is not.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// A class name as scripts write it under ZEK: identifiers joined by dots.
bool IsClassName(const QString& name)
{
    // Static, so the pattern is compiled once. Each dot needs an identifier on both sides: A.B1
    // matches, while an empty name, A..B and 1A do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return pattern.match(name).hasMatch();
}

} // namespace

void SetHooks(const S_THooks& hooks)
{
    // Replaces the whole set: a hook left empty in the new struct also drops the one installed
    // before.
    _sysHooks = hooks;
}

const S_THooks& GetHooks()
{
    return _sysHooks;
}

void Debug(const QString& group, const QString& name, const QString& value)
{
    // Without a developer window the value has nowhere to go.
    if (_sysHooks.setDebug)
        _sysHooks.setDebug(group, name, value);
}

namespace {

// The running package's own lines keep to its rate (C_TScriptLogRate).
bool PackageLineAccepted()
{
    // Each step may come back null, and the chain then ends in null limits: a line logged outside
    // a package, or by one without script bridge, Lua state or limits, is accepted.
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    lua_State* L = bridge != nullptr ? bridge->GetLuaState() : nullptr;
    C_TScriptLimits* limits = L != nullptr ? C_TScriptLimits::Of(L) : nullptr;
    return limits == nullptr || limits->LogRate().Accept();
}

} // namespace

void Log(const QString& text)
{
    if (!PackageLineAccepted())
        return;
    if (I_TLog* log = GetLogInterface())
        log->LogScript(text);
}

void Err(const QString& text)
{
    if (PackageLineAccepted())
        LogScriptError(text);
}

void Warning(const QString& text)
{
    if (!PackageLineAccepted())
        return;
    if (I_TLog* log = GetLogInterface())
        log->WarningScript(text);
}

void Usage(const QString& key, const QString& value)
{
    // The prefix keeps records of different packages apart: key open in package Quiz is recorded
    // as Quiz_open, and as plain open when the package name is empty or its hook is missing.
    const QString package = _sysHooks.packageName ? _sysHooks.packageName() : QString();
    const QString recordKey = package.isEmpty() ? key : package + QLatin1Char('_') + key;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr) {
        LogMissing("Usage");
        return;
    }
    backend->LogInfo(recordKey, value, true, true, false);
}

QString NewChunk(const QString& className, bool global, const QString& creationArguments, int debugId,
                 const QString& debugText)
{
    // Without a dot lastIndexOf gives -1, so mid starts at 0 and keeps the whole name: Text stays
    // Text, while Forms.Button gives Button.
    const QString shortName = className.mid(className.lastIndexOf(QLatin1Char('.')) + 1);
    // For class A.B, global true and arguments 1,2 the lines are: local ZEK_TMP_VAR =
    // ZEK.A.B(0,true), then ZEK_TMP_VAR:CreateGlobal(1,2), then ZEK_TMP_VAR:SetClass("B"). The 0
    // is the item id, which asks for a new item, as the C_ZEKText constructor shows.
    QString chunk = QStringLiteral("local ZEK_TMP_VAR = ZEK.") + className + QStringLiteral("(0,")
                    + (global ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(")\n")
                    + QStringLiteral("ZEK_TMP_VAR:CreateGlobal(") + creationArguments + QStringLiteral(")\n")
                    + QStringLiteral("ZEK_TMP_VAR:SetClass(\"") + shortName + QStringLiteral("\")\n");
    // An id of 0 or below leaves the check out, and the chunk is then just four lines with the
    // return.
    if (debugId > 0) {
        // The text sits inside a one-line Lua string.
        QString escaped = debugText;
        escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
        escaped.replace(QLatin1Char('\n'), QLatin1Char(' '));
        escaped.replace(QLatin1Char('\r'), QLatin1Char(' '));
        chunk += QStringLiteral("if ZEK_TMP_VAR.ID == ") + QString::number(debugId) + QStringLiteral(" then\n")
                 + QStringLiteral(" TLog(\"<ERROR> New Item \"..ZEK_TMP_VAR.ID..\"") + escaped
                 + QStringLiteral("\") \nend\n");
    }
    return chunk + QStringLiteral("return ZEK_TMP_VAR");
}

int New(lua_State* L)
{
    // The argument refusals and a failing chunk end with an error line and 0 results; the script
    // gets no value rather than a raised Lua error.
    const int count = lua_gettop(L);
    if (count == 0) {
        LogScriptError(QStringLiteral("SYSTEM > ZEKSys.New > bad argument list size")
                       + C_TLUABridge::lua_stacktrace(L));
        return 0;
    }
    // lua_type is stricter than lua_isstring, which would also accept a number.
    if (lua_type(L, 1) != LUA_TSTRING) {
        LogScriptError(QStringLiteral("SYSTEM > ZEKSys.New > bad argument type, string expected ")
                       + C_TLUABridge::lua_stacktrace(L));
        return 0;
    }
    // An explicit nil counts as an argument, so New("A", true, nil) has count 3 and is refused
    // here.
    if (count >= 3 && lua_type(L, 3) != LUA_TSTRING) {
        LogScriptError(QStringLiteral("SYSTEM > ZEKSys.New > bad argument 3 type, string expected ")
                       + C_TLUABridge::lua_stacktrace(L));
        return 0;
    }
    std::size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    const QString className = QString::fromUtf8(text, static_cast<int>(size));
    // The name may come from item data: it is spliced into Lua code only as
    // a dotted identifier. The creation arguments are Lua code by design.
    if (!IsClassName(className)) {
        LogScriptError(QStringLiteral("SYSTEM > ZEKSys.New > ") + className + QStringLiteral(" > not a class name")
                       + C_TLUABridge::lua_stacktrace(L));
        return 0;
    }
    // Only a missing flag means true: New("A") is global, while New("A", nil) has count 2 and
    // gives false.
    const bool global = count == 1 || lua_toboolean(L, 2) != 0;
    QString creationArguments;
    if (count >= 3) {
        const char* arguments = lua_tolstring(L, 3, &size);
        creationArguments = QString::fromUtf8(arguments, static_cast<int>(size));
    }
    const int debugId = NeedDebug();
    const QString debugText = debugId > 0 ? GetDebugInfo(L) : QString();
    const QByteArray chunk = NewChunk(className, global, creationArguments, debugId, debugText).toUtf8();
    // The height to come back to: on failure whatever lies above it is dropped, and on success the
    // new object is kept at top + 1.
    const int top = lua_gettop(L);
    // A load failure skips the call, and both failures are handled in one place. The protected
    // call turns an error in the constructor or in CreateGlobal into a status.
    if (luaL_loadbuffer(L, chunk.constData(), static_cast<std::size_t>(chunk.size()), "ZEKSys.New") != LUA_OK
        || C_TScriptLimits::ProtectedCall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        // The Lua message is the top value, so the debug text shows it.
        LogScriptError(QStringLiteral("SYSTEM > ZEKSys.New > ") + className + QStringLiteral(" > ") + GetDebugInfo(L));
        lua_settop(L, top);
        return 0;
    }
    // The chunk's one result: the new object.
    lua_settop(L, top + 1);
    return 1;
}

void Delete(C_ZEKSynchObject* object)
{
    // Null returns before the hook is tested, so it leaves no warning.
    if (object == nullptr)
        return;
    if (!_sysHooks.deleteItem) {
        LogMissing("Delete");
        return;
    }
    _sysHooks.deleteItem(object);
}

int Request(const QString& url, const QString& verb, const C_ZEKStringList& headerKeys,
            const C_ZEKStringList& headerValues, const QString& body)
{
    // A refused request also gives 0, so a script needs only one test for both cases.
    if (!_sysHooks.request) {
        LogMissing("Request");
        return 0;
    }
    return _sysHooks.request(url, verb, headerKeys, headerValues, body);
}

int GetScreenCount()
{
    // QGuiApplication::screens needs a GUI application: with a plain QCoreApplication, or none at
    // all, the cast gives null and the answer is 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    return QGuiApplication::screens().size();
}

QString ResourcePath(const QString& path)
{
    int parents = 0;
    // Each search restarts one character on, so overlapping dots count too: a/../b counts 1, while
    // ../../b and three dots in a row count 2.
    for (int at = path.indexOf(QLatin1String("..")); at >= 0; at = path.indexOf(QLatin1String(".."), at + 1))
        ++parents;
    const QString folder = _sysHooks.resourceFolder ? _sysHooks.resourceFolder() : QString();
    // With an empty folder the full path would be just what the script passed, so everything is
    // refused then.
    bool inside = parents < 2 && !folder.isEmpty();
    const QString full = folder + path;
    if (inside) {
        const QString cleanFolder = QDir::cleanPath(folder);
        // Settles the single ".." that the count lets through: with folder /res/, a/../b.txt
        // cleans to /res/b.txt and is inside, while ../b.txt cleans to /b.txt and is refused.
        inside = Inside(QDir::cleanPath(full), cleanFolder);
        // On disk a link may lead elsewhere: the real place must stay inside too.
        if (inside && !folder.startsWith(QLatin1Char(':')) && QFileInfo::exists(full)) {
            // The folder is made canonical as well, since it may itself be reached through a link;
            // its own files would otherwise seem to lie outside. Qt resource paths, which start
            // with a colon, skip this step, and a file that does not exist has no canonical form
            // to compare.
            const QString realFolder = QFileInfo(folder).canonicalFilePath();
            inside = !realFolder.isEmpty() && Inside(QFileInfo(full).canonicalFilePath(), realFolder);
        }
    }
    if (!inside) {
        LOG_ERROR(QStringLiteral("FileExists ") + path + QStringLiteral(" forbidden"));
        return QString();
    }
    // The joined path goes back, not the cleaned one, so it may still contain a "..".
    return full;
}

bool FileExists(const QString& path)
{
    // A refused path answers false like an absent file; only the log line tells the two apart.
    const QString full = ResourcePath(path);
    // The leading :: picks the global helper; without it the name would mean this very function
    // and recurse.
    return !full.isEmpty() && ::FileExists(full);
}

void NewDocument(const QString& path, int x, int y, int width, int height)
{
    // A refused path ends the call here without a further message, as ResourcePath has already
    // logged it.
    const QString full = ResourcePath(path);
    if (full.isEmpty())
        return;
    if (!_sysHooks.deployFile) {
        LogMissing("NewDocument");
        return;
    }
    _sysHooks.deployFile(full, x, y, width, height);
}

QString UpperExtended(const QString& text)
{
    // Qt maps Unicode letters, so accented ones change too, unlike Lua's string.upper in the C
    // locale.
    return text.toUpper();
}

QString DeployTxt(const QString& path)
{
    const QString full = ResourcePath(path);
    if (full.isEmpty())
        return QString();
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LOG_ERROR(QStringLiteral("Can't read ") + path + QStringLiteral("file"));
        return QString();
    }
    QTextStream stream(&file);
    // Has to come before the first read, or the text would be decoded with the locale's codec.
    stream.setCodec("UTF-8");
    // The first line is read outside the loop, so breaks go only between lines: a file with lines
    // a and b and a final break comes back without that last break. An empty file gives an empty
    // text, just as a refused or unreadable one does.
    QString content = stream.readLine();
    while (!stream.atEnd())
        content += QLatin1Char('\n') + stream.readLine();
    return content;
}

bool HaveStabiline()
{
    return true;
}

void ConfigureVideoSource(int value)
{
    if (!_sysHooks.callGUI) {
        LogMissing("ConfigureVideoSource");
        return;
    }
    _sysHooks.callGUI(CORE_MSG_VIDEO_SOURCE_DIALOG, value, QString());
}

int currentDay()
{
    // The date and time functions each read the local clock afresh, so separate calls around
    // midnight can belong to different days.
    return QDate::currentDate().day();
}

int currentMonth()
{
    return QDate::currentDate().month();
}

int currentYear()
{
    return QDate::currentDate().year();
}

int currentHour()
{
    return QTime::currentTime().hour();
}

int currentMin()
{
    return QTime::currentTime().minute();
}

int nbDayInMonth(int month, int year)
{
    // 0 marks an invalid month or year, and the table index below stays within 0 to 11.
    if (month < 1 || month > 12 || year == 0)
        return 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2)
        return kDays[month - 1];
    // No year 0: the year before 1 counts as 0 for the leap rule.
    const int y = year < 1 ? year + 1 : year;
    // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 gives 29. Year -1
    // arrives here as 0, which divides by 400, and gives 29.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return leap ? 29 : 28;
}

void RegisterZEKFunctions()
{
    using ZEK::Private::FC_Function;
    ZEK::Manager* manager = ZEK::Manager::defaultManager();
    using Text = const QString&;
    using List = const C_ZEKStringList&;
    // The template arguments are the return type followed by the parameters and must match the
    // function's signature. Scripts see the name in the key, so UpperExtended is reached as
    // Sys::Upper.
    manager->set("Sys::Debug", new FC_Function<void, Text, Text, Text>(&Debug));
    manager->set("Sys::Log", new FC_Function<void, Text>(&Log));
    manager->set("Sys::Err", new FC_Function<void, Text>(&Err));
    manager->set("Sys::Warning", new FC_Function<void, Text>(&Warning));
    manager->set("Sys::Usage", new FC_Function<void, Text, Text>(&Usage));
    // Goes in as a raw Lua function, because its argument count varies and it leaves its result on
    // the stack itself.
    manager->set("Sys::New", ZEK::FuncCall::create(&New));
    manager->set("Sys::Delete", new FC_Function<void, C_ZEKSynchObject*>(&Delete));
    manager->set("Sys::Request", new FC_Function<int, Text, Text, List, List, Text>(&Request));
    manager->set("Sys::GetScreenCount", new FC_Function<int>(&GetScreenCount));
    manager->set("Sys::FileExists", new FC_Function<bool, Text>(&FileExists));
    manager->set("Sys::NewDocument", new FC_Function<void, Text, int, int, int, int>(&NewDocument));
    manager->set("Sys::Upper", new FC_Function<QString, Text>(&UpperExtended));
    manager->set("Sys::DeployTxt", new FC_Function<QString, Text>(&DeployTxt));
    manager->set("Sys::HaveStabiline", new FC_Function<bool>(&HaveStabiline));
    manager->set("Sys::ConfigureVideoSource", new FC_Function<void, int>(&ConfigureVideoSource));
    manager->set("Sys::currentDay", new FC_Function<int>(&currentDay));
    manager->set("Sys::currentMonth", new FC_Function<int>(&currentMonth));
    manager->set("Sys::currentYear", new FC_Function<int>(&currentYear));
    manager->set("Sys::currentHour", new FC_Function<int>(&currentHour));
    manager->set("Sys::currentMin", new FC_Function<int>(&currentMin));
    manager->set("Sys::nbDayInMonth", new FC_Function<int, int, int>(&nbDayInMonth));
}

} // namespace ZEKSys
