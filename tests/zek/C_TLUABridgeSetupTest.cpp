// A package state's set-up: libraries by mode, the script interface against
// its golden lists, the folders, the library scripts, the main script and
// TInitLocal, and the refusal of precompiled or cut chunks.

#include "zek/C_TLUABridge.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/I_TPackage.h"
#include "zek/PackageTestSupport.h"
#include "zek/ScriptConstants.h"
#include "zek/ScriptFunctions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>

#include <memory>
#include <utility>

#include <lua.hpp>

namespace {

// Starts real bridges on scripts written into a temporary folder and reads the outcome from the
// Lua globals, the log and the calls recorded by the test host. Library scripts and host settings
// must be in place before Start, which writes the main script, replaces the bridge and runs
// InitLocal. Tests that count reports clear the recorded core calls before each start. The golden
// lists come from the test data with empty lines dropped; a list that cannot be opened fails the
// test and reads as empty.
QStringList GoldenLines(const QString& name)
{
    QFile file(QStringLiteral(CORVALE_TEST_DATA) + "/zek/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    lines.removeAll(QString());
    return lines;
}

// The rows of the function table still without a function, each marked with
// the title of the issue that sets it. A row set without its mark removed here,
// or a null row without a mark, fails the registration test.
const QMap<QString, QString>& PendingFunctions()
{
    // Empty, so every row of the function table must have its function.
    static const QMap<QString, QString> pending;
    return pending;
}

class SetupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        host.librariesPath = folder.File("lib/");
        QDir().mkpath(folder.File("lib"));
        // The interval belongs to the whole application, so it is fixed here and put back in
        // TearDown, or a test that changes it would affect the ones after it.
        QApplication::setDoubleClickInterval(400);
    }
    void TearDown() override { QApplication::setDoubleClickInterval(400); }

    // A failed write ends only this helper: the test is marked as failed but runs on.
    void WriteLibrary(const QString& name, const QByteArray& code) { ASSERT_TRUE(folder.Write("lib/" + name, code)); }
    bool Start(const QByteArray& mainScript)
    {
        EXPECT_TRUE(folder.Write("pkg/Main.lua", mainScript));
        // The new bridge is built before the assignment destroys the old one, so during a second
        // Start both exist for a moment. The null pointer means that no package object stands
        // behind the bridge.
        bridge = std::make_unique<C_TLUABridge>(nullptr);
        return bridge->InitLocal(folder.File("pkg/Main.lua"));
    }
    // Fetched at each use, because the pointer is valid only until the next Start replaces the
    // bridge.
    lua_State* L() { return bridge->GetLuaState(); }
    int GlobalType(const char* name)
    {
        lua_getglobal(L(), name);
        const int type = lua_type(L(), -1);
        lua_pop(L(), 1);
        return type;
    }
    // The text is copied before the pop, after which Lua may free it. A global that is nil reads
    // as an empty text.
    QString GlobalText(const char* name)
    {
        lua_getglobal(L(), name);
        const QString text = QString::fromUtf8(lua_tostring(L(), -1));
        lua_pop(L(), 1);
        return text;
    }
    // A global that is missing or no number reads as 0, so an expected 0 would prove nothing
    // without GlobalType.
    long long GlobalInteger(const char* name)
    {
        lua_getglobal(L(), name);
        const long long value = lua_tointegerx(L(), -1, nullptr);
        lua_pop(L(), 1);
        return value;
    }
    int Count95() { return host.coreCalls.count("95:0:"); }

    TestClock clock;
    TempFolder folder;
    TestPackageHost host;
    // Declared last and so destroyed first, while the host, the folder and the clock are still
    // there.
    std::unique_ptr<C_TLUABridge> bridge;
};

TEST_F(SetupFixture, ConstantsAndFunctionsFollowTheirGoldenLists)
{
    // A conversion that returns its argument lets the library load without an error line and keeps
    // the folder names as they are.
    WriteLibrary("utf8_filenames.lua", "function convertFromUtf8(t) return t end");
    ASSERT_TRUE(Start("function TInitLocal() end"));

    // Constants: the same names, values and order as the golden list.
    const QStringList golden = GoldenLines("constants.golden");
    const std::vector<S_TScriptConstant>& constants = ScriptConstants();
    // The sizes must agree before the loop, which uses the golden positions as indexes into the
    // table.
    ASSERT_EQ(static_cast<int>(constants.size()), golden.size());
    for (int i = 0; i < golden.size(); ++i) {
        const QStringList parts = golden.at(i).split(' ');
        ASSERT_EQ(parts.size(), 2) << golden.at(i).toStdString();
        EXPECT_EQ(QString(constants[static_cast<size_t>(i)].name), parts.at(0)) << "position " << i;
        const QByteArray name = parts.at(0).toUtf8();
        lua_getglobal(L(), name.constData());
        EXPECT_EQ(lua_type(L(), -1), LUA_TNUMBER) << name.constData();
        // These values depend on the double-click interval and on touch input, so only their name,
        // position and type are checked here; DoubleClickConstantsFollowTouchInput checks the
        // numbers.
        if (!name.startsWith("DOUBLECLICK_")) {
            EXPECT_EQ(lua_tointegerx(L(), -1, nullptr), parts.at(1).toLongLong()) << name.constData();
        }
        lua_pop(L(), 1);
    }

    // Functions: the registration order of the golden list; each row is set
    // (its global a function) or marked as pending (its global nil).
    const QStringList functions = GoldenLines("functions.golden");
    ASSERT_EQ(static_cast<int>(ScriptFunctions().size()), functions.size());
    for (int i = 0; i < functions.size(); ++i) {
        const S_TScriptFunction& entry = ScriptFunctions()[static_cast<size_t>(i)];
        EXPECT_EQ(QString(entry.name), functions.at(i)) << "position " << i;
        const QByteArray name = functions.at(i).toUtf8();
        const bool pending = PendingFunctions().contains(functions.at(i));
        EXPECT_EQ(entry.function == nullptr, pending)
            << name.constData()
            << (pending ? " is set: remove its mark \"" + PendingFunctions().value(functions.at(i)).toStdString() + "\""
                        : " has no function and no mark");
        // The table row and the Lua state must agree: a row without a function leaves its global
        // nil and does not register a placeholder.
        EXPECT_EQ(GlobalType(name.constData()), entry.function != nullptr ? LUA_TFUNCTION : LUA_TNIL)
            << name.constData();
    }
    // The reverse check: a mark whose function was renamed or removed from the table would
    // otherwise go unnoticed.
    for (const QString& name : PendingFunctions().keys())
        EXPECT_TRUE(functions.contains(name)) << name.toStdString() << " is marked but is no row of the table";

    EXPECT_EQ(GlobalType("ZEK"), LUA_TTABLE);
    EXPECT_TRUE(GlobalText("LIBRARIES_DIR_UTF8").endsWith('/'));
    EXPECT_EQ(GlobalText("LIBRARIES_DIR_UTF8"), QDir(folder.File("lib")).canonicalPath() + "/");
    EXPECT_EQ(GlobalText("PACKAGE_DIR_UTF8"), QDir(folder.File("pkg")).canonicalPath() + "/");
    // Equal only because the library script above converts nothing.
    EXPECT_EQ(GlobalText("PACKAGE_DIR"), GlobalText("PACKAGE_DIR_UTF8"));
    // A start that succeeds asks for one redraw; MainScriptFailuresReportOnceAndAnswerFalse
    // expects none from a failed one.
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(SetupFixture, DoubleClickConstantsFollowTouchInput)
{
    struct S_TCase
    {
        int interval;
        bool touch;
        long long expectedInterval;
        long long expectedRadius;
    };
    // Touch doubles the radius and lengthens the interval by 15 percent, rounded down: 400 becomes
    // 460, and 250 becomes 287 from 287.5. Without touch the application's interval is taken as it
    // is.
    for (const S_TCase& c : {S_TCase{400, true, 460, 24}, S_TCase{400, false, 400, 12}, S_TCase{250, true, 287, 24}}) {
        // Interval and touch state are set before Start, since the constants get their values
        // during the set-up.
        QApplication::setDoubleClickInterval(c.interval);
        host.touchSeen = c.touch;
        ASSERT_TRUE(Start("function TInitLocal() end"));
        EXPECT_EQ(GlobalInteger("DOUBLECLICK_INTERVAL"), c.expectedInterval) << c.interval << c.touch;
        EXPECT_EQ(GlobalInteger("DOUBLECLICK_RADIUS"), c.expectedRadius) << c.interval << c.touch;
    }
}

TEST_F(SetupFixture, DeveloperModeOpensTheSystemLibraries)
{
    const char* const systemLibraries[] = {"io", "os", "debug", "bit32", "mime", "socket.core"};
    // Mode 5 shows that every value from 1 on opens the libraries, not 1 alone.
    for (const int mode : {0, 1, 5}) {
        host.conf[18] = mode;
        ASSERT_TRUE(Start("function TInitLocal() end"));
        for (const char* name : systemLibraries) {
            EXPECT_EQ(GlobalType(name), mode >= 1 ? LUA_TTABLE : LUA_TNIL) << name << " mode " << mode;
        }
        // The global alone is not enough: require answers from package.loaded, so the module must
        // be entered there under its dotted name, and be absent in mode 0.
        lua_getglobal(L(), "package");
        lua_getfield(L(), -1, "loaded");
        lua_getfield(L(), -1, "socket.core");
        EXPECT_EQ(lua_isnil(L(), -1) != 0, mode < 1) << mode;
        // Takes off the value, "loaded" and "package", the three pushed above.
        lua_pop(L(), 3);
        for (const char* name : {"string", "math", "table", "package", "coroutine"}) {
            EXPECT_EQ(GlobalType(name), LUA_TTABLE) << name;
        }
    }
}

TEST_F(SetupFixture, OutsideDeveloperModeChunksAreSourceTextOnly)
{
    // Lies beside the main script, so require finds it only if the package folder is on the search
    // path.
    ASSERT_TRUE(folder.Write("pkg/helper.lua", "return { value = 12 }"));
    ASSERT_TRUE(Start("function TInitLocal() end"));
    // Searchers 3 and 4 are the ones with which standard Lua loads C libraries; they are gone
    // together with loadlib and cpath, while require still finds Lua source. Passing the mode 'b'
    // explicitly does not make load accept a binary chunk.
    const char* checks[] = {
        "assert(package.loadlib == nil)",
        "assert(package.cpath == '')",
        "assert(package.searchers[3] == nil and package.searchers[4] == nil)",
        "assert(require('helper').value == 12)",
        // A precompiled chunk is refused by load, loadstring and dofile.
        "local f = string.dump(function() return 1 end) assert(load(f) == nil) assert(load(f, 'x', 'b') == nil)",
        "assert(load('return 3')() == 3)",
        "local ok = pcall(require, 'socket.core') assert(not ok)",
    };
    for (const char* check : checks) {
        EXPECT_EQ(RunLua(L(), check), QString()) << check;
    }
    lua_getglobal(L(), "package");
    lua_getfield(L(), -1, "path");
    const QString path = QString::fromUtf8(lua_tostring(L(), -1));
    lua_pop(L(), 2);
    // The library folder comes first, so its script wins over one of the same name in the package.
    EXPECT_EQ(path, QDir(folder.File("lib")).canonicalPath() + "/?.lua;" + QDir(folder.File("pkg")).canonicalPath()
                        + "/?.lua");
}

TEST_F(SetupFixture, MainScriptsThatAreNotWholeSourceTextFail)
{
    LogCapture log;
    QByteArray precompiled;
    {
        // A separate state compiles a valid main script, so that its binary form is the only
        // reason for the refusal.
        lua_State* S = luaL_newstate();
        luaL_loadstring(S, "function TInitLocal() end");
        lua_dump(
            S,
            [](lua_State*, const void* p, size_t size, void* out) {
                // Lua hands over the chunk in pieces, so each one is appended; returning 0 tells
                // it to go on.
                static_cast<QByteArray*>(out)->append(static_cast<const char*>(p), static_cast<int>(size));
                return 0;
            },
            &precompiled);
        lua_close(S);
    }
    // The part before the zero byte is a complete script. A loader that stopped at that byte would
    // start it and silently lose the rest, so the whole file has to be refused.
    QByteArray withNul("function TInitLocal() end\n");
    withNul.append('\0');
    withNul.append("function TInitLocal() error('the cut part runs') end\n");
    for (const QByteArray& script : {precompiled, withNul}) {
        clock.Advance(10000);
        host.coreCalls.clear();
        EXPECT_FALSE(Start(script));
        EXPECT_EQ(Count95(), 1);
    }
}

TEST_F(SetupFixture, LibraryScriptsAndTheirFailures)
{
    // Without "utf8_filenames.lua": one Error line, from the folder conversion, and the start goes on.
    {
        // The blocks share one folder and depend on their order: this one needs utf8_filenames.lua
        // to be absent, and the later ones write and overwrite it.
        LogCapture log;
        clock.Advance(10000);
        ASSERT_TRUE(Start("function TInitLocal() end"));
        EXPECT_EQ(log.Count("C_TLUABridge::Init() fail to load utf8_filenames "), 1) << log.Text().toStdString();
        EXPECT_TRUE(GlobalText("LIBRARIES_DIR_UTF8").endsWith('/'));
    }
    // A failing library script: logged, and the start goes on.
    {
        WriteLibrary("utf8_filenames.lua", "error('library fails')");
        LogCapture log;
        clock.Advance(10000);
        ASSERT_TRUE(Start("function TInitLocal() end"));
        // The exact number of lines is left open; what matters is that the failure is logged
        // together with Lua's own message.
        EXPECT_GE(log.Count("C_TLUABridge::Init() fail to load utf8_filenames "), 1);
        EXPECT_TRUE(log.Contains("library fails"));
    }
    // "TSystem/ZEK.lua" runs; its failure is silent; the library may define TInitLocal for a missing main script.
    {
        WriteLibrary("utf8_filenames.lua", "function convertFromUtf8(t) return t end");
        WriteLibrary("TSystem/ZEK.lua", "ZEK_LOADED = true function TInitLocal() FROM_LIBRARY = true end");
        // Start would write a main script, so the bridge is made by hand and pointed at a file
        // that does not exist.
        bridge = std::make_unique<C_TLUABridge>(nullptr);
        ASSERT_TRUE(bridge->InitLocal(folder.File("pkg/Missing.lua")));
        // The global is set inside TInitLocal, which proves that the library's function was called
        // and not just defined.
        EXPECT_EQ(GlobalType("FROM_LIBRARY"), LUA_TBOOLEAN);
        WriteLibrary("TSystem/ZEK.lua", "this is not lua");
        LogCapture log;
        ASSERT_TRUE(Start("function TInitLocal() end"));
        EXPECT_FALSE(log.Contains("ZEK.lua"));
    }
}

TEST_F(SetupFixture, MainScriptFailuresReportOnceAndAnswerFalse)
{
    WriteLibrary("utf8_filenames.lua", "function convertFromUtf8(t) return t end");
    struct S_TCase
    {
        const char* script;
        const char* line;
    };
    // A syntax error and an error raised while the main script runs share one log line. TInitLocal
    // = 5 counts as missing because it is no function.
    const S_TCase cases[] = {
        {"function TInitLocal( end", "C_TLUABridge::Init() fail to open LUA script "},
        {"error('main raises')", "C_TLUABridge::Init() fail to open LUA script "},
        {"TInitLocal = 5", "C_TLUABridge::Init() the TInitLocal() LUA function doesn't exists"},
        {"function TInitLocal() error('init raises') end",
         "C_TLUABridge::Init() > LUA error during TInitLocal() execution : "},
    };
    for (const S_TCase& c : cases) {
        clock.Advance(10000);
        LogCapture log;
        host.coreCalls.clear();
        EXPECT_FALSE(Start(c.script)) << c.script;
        EXPECT_EQ(Count95(), 1) << c.script;
        EXPECT_EQ(log.Count(c.line), 1) << c.script << log.Text().toStdString();
        // The counter is not reset between the cases, so this covers all the starts so far.
        EXPECT_EQ(host.redraws, 0);
    }
    clock.Advance(10000);
    LogCapture log;
    EXPECT_FALSE(Start("function TInitLocal() error('init raises') end"));
    // An error inside TInitLocal logs a second line with Lua's return code, which the loop above
    // does not look at. It names the function TInit().
    EXPECT_EQ(log.Count("SYSTEM > TInit() LUA function internal error: LUA_ERRRUN"), 1);
}

// Message 95 means the application's files cannot be read. A home package
// shipped without any script leaves the home to the window and reports
// nothing, neither then nor at the call-outs of every tick and of its end; a
// table package without its script, or a home script present but without
// TInitLocal, still reports.
TEST_F(SetupFixture, OnlyAHomePackageShippedWithoutScriptStartsQuietly)
{
    // Supplies only a name, since that is what sets the home package "Main" apart from the table
    // package "Sample".
    class NamedPackage : public I_TPackage
    {
    public:
        explicit NamedPackage(QString name)
            : m_name(std::move(name))
        {
        }
        QString GetName() override { return m_name; }

    private:
        QString m_name;
    };
    WriteLibrary("utf8_filenames.lua", "function convertFromUtf8(t) return t end");
    struct S_TCase
    {
        const char* package;
        const char* script; // null: no main script in the folder
        int reports;        // of message 95, and of the missing TInitLocal
    };
    // All three use the same path, so only the package name and the presence of the script can
    // make the difference. "HOME = 1" runs without error but defines no TInitLocal.
    const S_TCase cases[] = {
        {"Main", nullptr, 0},
        {"Sample", nullptr, 1},
        {"Main", "HOME = 1", 1},
    };
    for (const S_TCase& c : cases) {
        clock.Advance(10000);
        const QString path = folder.File("home/Main.lua");
        // Removes the script of the case before; in the first case there is none, so the result is
        // not checked.
        QFile::remove(path);
        if (c.script != nullptr) {
            ASSERT_TRUE(folder.Write("home/Main.lua", c.script));
        }
        LogCapture log;
        host.coreCalls.clear();
        NamedPackage package{QString::fromLatin1(c.package)};
        bridge = std::make_unique<C_TLUABridge>(&package);
        // The quiet start answers false too, so the return value does not tell it from a reported
        // failure.
        EXPECT_FALSE(bridge->InitLocal(path)) << c.package;
        EXPECT_EQ(Count95(), c.reports) << c.package << (c.script != nullptr);
        EXPECT_EQ(log.Count("C_TLUABridge::Init() the TInitLocal() LUA function doesn't exists"), c.reports);
        // After a quiet start the bridge still receives its usual calls. They must not log a
        // missing function; all answer false except Export, which answers true.
        if (c.reports == 0) {
            EXPECT_FALSE(bridge->Update());
            EXPECT_FALSE(bridge->PlateformCallBack("SetProfiling", {true}));
            EXPECT_TRUE(bridge->Export());
            EXPECT_FALSE(bridge->Shut());
            EXPECT_EQ(log.Count("LUA error"), 0) << log.Text().toStdString();
            EXPECT_EQ(log.Count("<ERROR>"), 0) << log.Text().toStdString();
        }
        // The bridge was given a pointer to the package, which ends with this pass of the loop, so
        // the bridge has to go first.
        bridge.reset();
    }
}

TEST_F(SetupFixture, TInitLocalReceivesThePackageChoice)
{
    WriteLibrary("utf8_filenames.lua", "function convertFromUtf8(t) return t end");
    // An empty choice is still handed over as one argument, so a script can count on receiving it.
    for (const QString& parameter : {QString(), QString("room=12;mode=edit")}) {
        host.parameter = parameter;
        // select('#', ...) counts the arguments actually passed, which tells an empty text from no
        // argument at all.
        ASSERT_TRUE(Start("function TInitLocal(...) COUNT = select('#', ...) RECEIVED = ... end"));
        EXPECT_EQ(GlobalInteger("COUNT"), 1);
        EXPECT_EQ(GlobalText("RECEIVED"), parameter);
    }
}

} // namespace
