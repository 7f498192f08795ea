// The bridge's call-outs: values, log lines and the Lua stack for scripts
// that answer, answer nil, raise or lack the function; the session start,
// the shut-down, platform callbacks and click callbacks.

#include "zek/C_TLUABridge.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <QVariantList>

#include <functional>
#include <memory>

#include <lua.hpp>

namespace {

// Runs C_TLUABridge on small Lua scripts written to a temporary folder and compares the values it
// returns, the lines it logs and the depth of the Lua stack. Start() writes a main script and
// builds a new bridge on it; later steps change globals in that live state through RunLua, whose
// empty string means the chunk ran without error. The rows of CallOutCases() serve two tests: one
// runs them against four kinds of script, the other on a bridge that has no state. Quiet() goes
// before a step whose log lines are counted, so that earlier lines neither add to the count nor
// hold new ones back.
class BridgeFixture : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so folder, host and log start empty every
    // time. The library script must be in place before Start() runs; its convertFromUtf8 hands the
    // text back unchanged.
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        host.librariesPath = folder.File("lib/");
        ASSERT_TRUE(folder.Write("lib/utf8_filenames.lua", "function convertFromUtf8(text) return text end\n"));
    }

    // Sets a state up on a main script that defines TInitLocal and the given code.
    bool Start(const QString& code)
    {
        // The given code comes after the empty TInitLocal in the same chunk, so it can define
        // globals at load time or replace TInitLocal itself. EXPECT is used because googletest's
        // ASSERT macros need a function that returns void.
        EXPECT_TRUE(folder.Write("pkg/Main.lua", ("function TInitLocal(p) end\n" + code).toUtf8()));
        // A test may call Start() again: the new bridge is constructed first, then the old one is
        // destroyed by the assignment. State pointers and remembered answers of the old bridge are
        // gone after this line.
        bridge = std::make_unique<C_TLUABridge>(nullptr);
        return bridge->InitLocal(folder.File("pkg/Main.lua"));
    }
    // Asked for at each use instead of being kept in a variable, because Start() replaces the
    // bridge and a successful Shut() makes this null.
    lua_State* L() { return bridge->GetLuaState(); }
    // Lets the log's error limiter forget earlier errors, so every line of the next step is written.
    void Quiet()
    {
        // Both steps are needed: moving the clock lets a repeated error be written again, and
        // clearing the log makes the next Count() cover the next step alone.
        clock.Advance(10000);
        log.Clear();
    }

    // Members are destroyed in reverse order: the log capture first, then the bridge, and only
    // then the host, folder and clock. Moving the bridge above the host would make it outlive what
    // it was run with.
    TestClock clock;
    TempFolder folder;
    TestPackageHost host;
    std::unique_ptr<C_TLUABridge> bridge;
    LogCapture log;
};

// What the script does under the tested name. The numeric value appears in failure messages as
// "case N", from 0 for Answers to 3 for Missing.
enum class eScript
{
    Answers,
    AnswersNil,
    Raises,
    Missing
};

// One call-out with its expected results. All results are widened to long long, so false and true
// become 0 and 1, and a call-out that returns nothing is written as 0.
struct S_TCallOutCase
{
    const char* global;
    bool integer; // the answer read is an integer (the script gives 7), else a boolean
    // Takes the bridge as a parameter so that the same row can run on a started bridge and on one
    // without a state.
    std::function<long long(C_TLUABridge&)> call;
    // Expected value for each kind of script. An error is not the same as a refusal: TExport has
    // 1, 0, 1, 1, so nil reads as false while a raising or missing function gives true. The raises
    // value is also what a bridge without a state must answer.
    long long answers, answersNil, raises, missing;
    const char* errorLine;
    // Kept apart from the global's name because the two can differ: TSessionError is reported as
    // "Error" and TCheckExcelFile as "CheckExcelFile".
    const char* returnCodeName; // empty: no return-code line
    const char* falseLine;      // empty: a false answer is not logged
};

// Built once, on the first call, and handed out by reference. Call-outs without a return value are
// wrapped in a lambda that returns 0, so their four expected values are 0 too and only the log and
// stack checks tell the scripts apart.
const std::vector<S_TCallOutCase>& CallOutCases()
{
    static const std::vector<S_TCallOutCase> cases = {
        {"TInitGlobalRes", false, [](C_TLUABridge& b) { return (long long)b.InitGlobalRes(true); }, 1, 0, 0, 0,
         "SYSTEM > LUA error during TInitGlobalRes() execution : ", "TInitGlobalRes",
         "C_TLUABridge::InitGlobalRes() > TInitGlobalRes() LUA function return false"},
        {"TInitGlobal", false, [](C_TLUABridge& b) { return (long long)b.InitGlobal(false); }, 1, 0, 0, 0,
         "SYSTEM > LUA error during TInitGlobal() execution : ", "TInitGlobal",
         "C_TLUABridge::Init() > TInitGlobal() LUA function return false"},
        {"TFrameUpdate", false, [](C_TLUABridge& b) { return (long long)b.Update(); }, 1, 0, 0, 0,
         "SYSTEM > LUA error during TFrameUpdate() execution : ", "TFrameUpdate",
         "SYSTEM > TFrameUpdate() LUA function return false"},
        {"TExport", false, [](C_TLUABridge& b) { return (long long)b.Export(); }, 1, 0, 1, 1,
         "SYSTEM > LUA error during TExport() execution : ", "TExport", ""},
        {"TTryToQuit", false, [](C_TLUABridge& b) { return (long long)b.TryToQuit(3); }, 1, 0, 1, 1,
         "SYSTEM > LUA error during TryToQuit() execution : ", "TTryToQuit", ""},
        {"TCancelQuit", false,
         [](C_TLUABridge& b) {
             b.CancelQuit();
             return 0LL;
         },
         0, 0, 0, 0, "SYSTEM > LUA error during TCancelQuit execution : ", "TCancelQuit", ""},
        {"TSessionError", false,
         [](C_TLUABridge& b) {
             b.Error(104);
             return 0LL;
         },
         0, 0, 0, 0, "SYSTEM > LUA error during Error() execution : ", "Error", ""},
        {"TCreateADocument", true,
         [](C_TLUABridge& b) { return (long long)b.CreateADocument("doc", 1, 2, 3, 4, true, 5, false); }, 7, 0, 0, 0,
         "SYSTEM > LUA error during CreateADocument() execution : ", "TCreateADocument", ""},
        {"TDeployADocument", true,
         [](C_TLUABridge& b) { return (long long)b.DeployADocument("doc", 1, 2, 3, 4, 5, 6, 7, 8, true); }, 7, 0, 0, 0,
         "SYSTEM > LUA error during DeployADocument() execution : ", "TDeployADocument", ""},
        {"TCreateATxtDoc", true, [](C_TLUABridge& b) { return (long long)b.CreateATxtDocument("a", "b"); }, 7, 0, 0, 0,
         "SYSTEM > LUA error during CreateATxtDocument() execution : ", "TCreateATxtDoc", ""},
        {"TAddPageToDocument", false, [](C_TLUABridge& b) { return (long long)b.AddAPageToDocument(4000000000u, 2); },
         1, 0, 0, 0, "SYSTEM > LUA error during AddAPageToDocument() execution : ", "TAddPageToDocument", ""},
        {"TEndDocument", false,
         [](C_TLUABridge& b) {
             b.EndDocument(9);
             return 0LL;
         },
         0, 0, 0, 0, "SYSTEM > LUA error during EndDocument() execution : ", "TEndDocument", ""},
        {"TCheckExcelFile", false, [](C_TLUABridge& b) { return (long long)b.CheckExcelFile("/tmp/a.xls"); }, 1, 0, 0,
         0, "SYSTEM > LUA error during CheckExcelFile() execution : ", "CheckExcelFile", ""},
        {"TProjectorUpdate", false,
         [](C_TLUABridge& b) {
             b.ProjectorUpdate(1, 2, true);
             return 0LL;
         },
         0, 0, 0, 0, "SYSTEM > LUA error during ProjectorCallbAck() execution : ", "TProjectorUpdate", ""},
        {"TLoadItem", false, [](C_TLUABridge& b) { return (long long)b.LoadItem(12, 3, "1.6.8"); }, 1, 0, 0, 0,
         "SYSTEM > LUA error during LoadItem() execution : ", "TLoadItem", ""},
        {"TSetSelectedRoom", false,
         [](C_TLUABridge& b) {
             b.SetSelectedRoom(2);
             return 0LL;
         },
         0, 0, 0, 0, "SYSTEM > LUA error during TSetSelectedRoom execution: ", "", ""},
        {"TIsTableOpen", false, [](C_TLUABridge& b) { return (long long)b.IsTableOpen(5); }, 1, 0, 1, 1,
         "SYSTEM > LUA error during TIsTableOpen execution: ", "", ""},
        {"TPlateformCallBack", false,
         [](C_TLUABridge& b) { return (long long)b.PlateformCallBack("INACTIVITY", QVariantList{2}); }, 1, 0, 0, 0,
         "SYSTEM > LUA error during TPlateformCallBack() execution : ", "TPlateformCallBack", ""},
    };
    return cases;
}

// Call-outs that look their function up first and report a missing one.
bool IsChecked(const QString& global)
{
    // For these two a missing function is no Lua error: the bridge logs that it doesn't exist and
    // makes no call, so neither the error line nor the return-code line is expected.
    return global == "TInitGlobalRes" || global == "TInitGlobal";
}

// Every row runs through the four scripts in one Lua state, so each pass has to replace what the
// previous one left under the same name.
TEST_F(BridgeFixture, EveryCallOutGivesItsValuesLinesAndKeepsTheStack)
{
    ASSERT_TRUE(Start(""));
    for (const S_TCallOutCase& c : CallOutCases()) {
        const QString global = c.global;
        // Missing has to stay last: the bridge remembers an absent function until the next
        // lifecycle step, so a script defined after it under the same name might not be called.
        for (const eScript script : {eScript::Answers, eScript::AnswersNil, eScript::Raises, eScript::Missing}) {
            QString code;
            switch (script) {
            case eScript::Answers:
                // For TCreateADocument this gives "function TCreateADocument(...) ARGS = {...}
                // return 7 end"; a boolean row returns true instead.
                code = QString("function %1(...) ARGS = {...} return %2 end").arg(global, c.integer ? "7" : "true");
                break;
            case eScript::AnswersNil: code = QString("function %1() return nil end").arg(global); break;
            case eScript::Raises: code = QString("function %1() error('boom') end").arg(global); break;
            // The pass before left a raising function under this name. Assigning nil removes the
            // global, so the call finds nothing.
            case eScript::Missing: code = QString("%1 = nil").arg(global); break;
            }
            // Stops the test on failure, since the checks below would otherwise judge the script
            // of the previous pass.
            ASSERT_EQ(RunLua(L(), code), QString());
            Quiet();
            // The depth alone would not show a call-out that pops one value too many and pushes
            // another, so the text on top is compared as well. The depth is taken after this push
            // and includes it.
            lua_pushliteral(L(), "below"); // a value the call-out must leave alone
            const int top = lua_gettop(L());
            const long long value = c.call(*bridge);
            const QString where = global + " case " + QString::number(static_cast<int>(script));
            EXPECT_EQ(lua_gettop(L()), top) << where.toStdString();
            EXPECT_STREQ(lua_tostring(L(), -1), "below") << where.toStdString();
            lua_pop(L(), 1);

            const long long expected = script == eScript::Answers      ? c.answers
                                       : script == eScript::AnswersNil ? c.answersNil
                                       : script == eScript::Raises     ? c.raises
                                                                       : c.missing;
            EXPECT_EQ(value, expected) << where.toStdString();

            // Calling a nil global is itself a Lua error, so a missing function counts as one
            // unless it was looked up first: true for a missing TFrameUpdate, false for a missing
            // TInitGlobal.
            const bool luaError = script == eScript::Raises || (script == eScript::Missing && !IsChecked(global));
            EXPECT_EQ(log.Count(c.errorLine), luaError ? 1 : 0) << where.toStdString() << log.Text().toStdString();
            const QString returnCodeLine =
                QString("SYSTEM > ") + c.returnCodeName + "() LUA function internal error: LUA_ERRRUN";
            EXPECT_EQ(log.Count(returnCodeLine), luaError && c.returnCodeName[0] != 0 ? 1 : 0) << where.toStdString();
            // The shorter text also catches a return-code line that carries another function's
            // name, which the exact line above would not count.
            EXPECT_EQ(log.Count("internal error"), luaError && c.returnCodeName[0] != 0 ? 1 : 0) << where.toStdString();
            // Only this script supplies a message of its own; it must survive into the log and not
            // be replaced by the return code.
            if (script == eScript::Raises) {
                EXPECT_TRUE(log.Contains("boom")) << where.toStdString();
            }
            // A nil answer is read as false and gets this line. A raising or missing function must
            // not get it, because it gave no answer at all.
            if (c.falseLine[0] != 0) {
                EXPECT_EQ(log.Count(c.falseLine), script == eScript::AnswersNil ? 1 : 0) << where.toStdString();
            }
            if (script == eScript::Missing && IsChecked(global)) {
                EXPECT_EQ(log.Count("the " + global + "() LUA function doesn't exists"), 1) << where.toStdString();
            }
        }
    }
}

// A package without the per-frame or platform functions (a home package
// between tables) is asked once: the failure is logged once, not every tick.
// So is one without a saved-meetings function, whatever the rows selected.
TEST_F(BridgeFixture, AMissingFunctionIsAskedOnceAndRememberedUntilTheNextLifecycleStep)
{
    ASSERT_TRUE(Start(""));
    Quiet();
    for (int tick = 0; tick < 100; ++tick) {
        // The remembered absence must answer just as the first failed call did: false for the
        // update and the platform callback, true for the quit request.
        EXPECT_FALSE(bridge->Update());
        EXPECT_FALSE(bridge->PlateformCallBack(QStringLiteral("INACTIVITY"), QVariantList{2}));
        EXPECT_TRUE(bridge->TryToQuit(1));
        bridge->SetSelectedRoom(tick);
    }
    // Start() leaves the stack empty, so a value left behind by any of these calls would show
    // here.
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_EQ(log.Count("SYSTEM > LUA error during TFrameUpdate() execution : "), 1);
    EXPECT_EQ(log.Count("SYSTEM > LUA error during TPlateformCallBack() execution : "), 1);
    EXPECT_EQ(log.Count("SYSTEM > LUA error during TryToQuit() execution : "), 1);
    EXPECT_EQ(log.Count("SYSTEM > LUA error during TSetSelectedRoom execution: "), 1);

    // Defined later: the script's next lifecycle step lets the bridge ask again.
    ASSERT_EQ(RunLua(L(), "function TFrameUpdate() FRAMES = (FRAMES or 0) + 1 return true end\n"
                          "function TInitGlobal() return true end"),
              QString());
    // Defining the function is not enough, because the bridge still holds it as missing.
    // InitGlobal() is the lifecycle step that clears this, after which Update() reaches the
    // script.
    EXPECT_FALSE(bridge->Update());
    EXPECT_TRUE(bridge->InitGlobal(false));
    EXPECT_TRUE(bridge->Update());
    // FRAMES grows by one for each real call, so 1 proves that the first of the two updates above
    // never entered the script.
    EXPECT_EQ(RunLua(L(), "assert(FRAMES == 1)"), QString());
}

// An end nobody can call off goes to the script only when it surely takes
// it: where TTryToQuit is missing, fails or says no, the window keeps it,
// though a quit request counts the first two as handled.
TEST_F(BridgeFixture, AnEndThatCannotBeCalledOffIsTheScriptsOnlyWhenItSaysSo)
{
    const struct
    {
        const char* name;
        const char* code;
        bool taken;
        // What TryToQuit() must answer on the same script. It differs from taken where the
        // function raises, is absent or is a number: an error there counts as handled.
        bool quitAnswer;
    } cases[] = {
        {"takes it", "function TTryToQuit(reason) REASON = reason return true end", true, true},
        {"says no", "function TTryToQuit(reason) REASON = reason return false end", false, false},
        {"fails", "function TTryToQuit(reason) REASON = reason error('no way out') end", false, true},
        {"has no such function", "", false, true},
        {"names something else so", "TTryToQuit = 6", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state and bridge for each row, so neither REASON nor a function remembered as
        // missing carries over from the row before.
        ASSERT_TRUE(Start(QString::fromLatin1(c.code)));
        Quiet();
        EXPECT_EQ(bridge->TakeEndOfTable(6), c.taken);
        EXPECT_EQ(lua_gettop(L()), 0);
        // The rows whose code starts with "function" record their argument. This has to be checked
        // before the next call, which would overwrite REASON with 1.
        if (c.code[0] == 'f') {
            EXPECT_EQ(RunLua(L(), "assert(REASON == 6)"), QString()) << "the script hears the end's reason";
        }
        EXPECT_EQ(bridge->TryToQuit(1), c.quitAnswer);
        EXPECT_EQ(lua_gettop(L()), 0);
    }
    // InitLocal() was never called on this one, so there is no script that could take the end, and
    // the answer has to be false.
    C_TLUABridge unset(nullptr);
    EXPECT_FALSE(unset.TakeEndOfTable(6));
}

// With no state to call into, each row must give its raises value: 1 for Export, TryToQuit and
// IsTableOpen, 0 for the others.
TEST_F(BridgeFixture, WithoutAStateEveryCallOutAnswersItsErrorValue)
{
    // A package whose set-up failed early stays loaded and keeps being driven.
    C_TLUABridge unset(nullptr);
    for (const S_TCallOutCase& c : CallOutCases())
        EXPECT_EQ(c.call(unset), c.raises) << c.global;
    EXPECT_FALSE(unset.ClicCallBack("board.onClick", 3));
    // Start() has no result to check, so the flag shows that no session was counted as started.
    unset.Start();
    EXPECT_FALSE(unset.IsSessionStarted());
}

// One Lua function, Record, stands behind all the tested names and turns its arguments into
// comma-separated text, which shows their order, number and values in one comparison.
TEST_F(BridgeFixture, CallOutsPushTheirArgumentsInOrder)
{
    // select('#', ...) counts the arguments even when some are nil, and the extra parentheses
    // around select(i, ...) keep only its first value. Without them tostring would be handed the
    // rest of the arguments too.
    ASSERT_TRUE(Start("function Record(...) ARGS = {...} local t = {} "
                      "for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
                      "ARGTEXT = table.concat(t, ',') return true end\n"
                      "TCreateADocument = Record TDeployADocument = Record TAddPageToDocument = Record "
                      "TLoadItem = Record TProjectorUpdate = Record TTryToQuit = Record TInitGlobalRes = Record"));
    struct S_TArgs
    {
        std::function<void(C_TLUABridge&)> call;
        const char* text;
    };
    const std::vector<S_TArgs> cases = {
        {[](C_TLUABridge& b) { b.CreateADocument("doc", 1, 2, 3, 4, true, 5, false); }, "doc,1,2,3,4,true,5,false"},
        {[](C_TLUABridge& b) { b.DeployADocument("d", 1, 2, 3, 4, 5, 6, 7, 8, false); }, "d,1,2,3,4,5,6,7,8,false"},
        // Unsigned values keep their value: no sign extension.
        {[](C_TLUABridge& b) { b.AddAPageToDocument(4000000000u, 2); }, "4000000000,2"},
        {[](C_TLUABridge& b) { b.LoadItem(12, 3, "1.6.8"); }, "12,3,1.6.8"},
        {[](C_TLUABridge& b) { b.ProjectorUpdate(-1, 2, true); }, "-1,2,true"},
        {[](C_TLUABridge& b) { b.TryToQuit(4); }, "4"},
        {[](C_TLUABridge& b) { b.InitGlobalRes(true); }, "true"},
    };
    for (const S_TArgs& c : cases) {
        c.call(*bridge);
        // ARGTEXT is overwritten by the next call, so it is read after each one. The text belongs
        // to Lua and is popped only once it has been compared.
        lua_getglobal(L(), "ARGTEXT");
        EXPECT_STREQ(lua_tostring(L(), -1), c.text);
        lua_pop(L(), 1);
    }
}

// m_global is a static member, shared by all bridges and kept from one test to the next; the
// closing Shut() leaves it false again.
TEST_F(BridgeFixture, GlobalPhaseFollowsTheSession)
{
    ASSERT_TRUE(Start(""));
    EXPECT_FALSE(C_TLUABridge::m_global);
    // Set before anything else: also when the script lacks the function.
    EXPECT_FALSE(bridge->InitGlobalRes(false));
    EXPECT_TRUE(C_TLUABridge::m_global);
    // Lowered by hand so that SetGlobalPhase() alone can be what raises it in the next check.
    C_TLUABridge::m_global = false;
    bridge->SetGlobalPhase();
    EXPECT_TRUE(C_TLUABridge::m_global);
    // Shut() closes the state only on a true answer, so the script needs a TShut that gives one.
    ASSERT_EQ(RunLua(L(), "function TShut() return true end"), QString());
    bridge->Shut();
    EXPECT_FALSE(C_TLUABridge::m_global);
}

TEST_F(BridgeFixture, SessionStartHandsFalseFirstThenTrue)
{
    // The argument is recorded before the error is raised, so the failed first start appears in
    // STARTS as well.
    ASSERT_TRUE(Start("STARTS = {}\nfunction TStartSession(again) STARTS[#STARTS + 1] = tostring(again) "
                      "if #STARTS == 1 then error('first start fails') end return true end"));
    // This start raises in the script and still counts: the flag goes up, and the next start is
    // handed true. The argument tells whether a start was tried before, not whether it worked.
    bridge->Start();
    EXPECT_TRUE(bridge->IsSessionStarted());
    bridge->Start();
    ASSERT_EQ(RunLua(L(), "RESULT = table.concat(STARTS, ',')"), QString());
    lua_getglobal(L(), "RESULT");
    EXPECT_STREQ(lua_tostring(L(), -1), "false,true");
    lua_pop(L(), 1);

    // Without the function nothing is called and the flag stays down.
    ASSERT_TRUE(Start(""));
    Quiet();
    bridge->Start();
    EXPECT_FALSE(bridge->IsSessionStarted());
    EXPECT_EQ(log.Count("C_TLUABridge::Start() the TStartSession() LUA function doesn't exists"), 1);
}

TEST_F(BridgeFixture, ShutClosesOnlyOnATrueAnswer)
{
    // SHUT_ANSWER is not set yet, so TShut returns nil, which is read as false. Setting the global
    // later changes the answer without redefining the function.
    ASSERT_TRUE(Start("function TShut() return SHUT_ANSWER end"));
    Quiet();
    EXPECT_FALSE(bridge->Shut());
    // A refused shut-down keeps the state usable, which lets the script be changed below and asked
    // again. The unload line is written in spite of the refusal.
    EXPECT_NE(L(), nullptr);
    EXPECT_EQ(log.Count("SYSTEM > TShut() LUA function return false"), 1);
    EXPECT_EQ(log.Count("SYSTEM > Unload script " + folder.File("pkg/Main.lua")), 1);

    ASSERT_EQ(RunLua(L(), "SHUT_ANSWER = true"), QString());
    EXPECT_TRUE(bridge->Shut());
    // Once closed, the state pointer is null, and a further Shut() answers false with its own log
    // line instead of calling the script.
    EXPECT_EQ(L(), nullptr);
    Quiet();
    EXPECT_FALSE(bridge->Shut());
    EXPECT_EQ(log.Count("C_TLUABridge::Shut() > LUA state NULL"), 1);
}

// Lua takes a plain function pointer that cannot capture anything, so the bridge reaches
// CallPlatformDuringFrame through this global. The test sets it before the script runs.
C_TLUABridge* g_reentered = nullptr;

// Called by the script in the middle of Update(), it enters the same bridge again on the same
// thread. The returned 1 tells Lua that one value, the callback's result, was pushed.
int CallPlatformDuringFrame(lua_State* L)
{
    lua_pushboolean(L, g_reentered->PlateformCallBack("INACTIVITY", QVariantList{2}));
    return 1;
}

TEST_F(BridgeFixture, PlatformCallbackDuringTheFrameUpdateIsDropped)
{
    ASSERT_TRUE(Start("CALLBACKS = 0\nfunction TPlateformCallBack() CALLBACKS = CALLBACKS + 1 return true end\n"
                      "function TFrameUpdate() INSIDE = CallPlatform() return true end"));
    g_reentered = bridge.get();
    // Registering after Start() is early enough: Lua looks the global name up when TFrameUpdate
    // runs, not when it is defined.
    lua_register(L(), "CallPlatform", CallPlatformDuringFrame);
    Quiet();
    // The dropped callback does not spoil the frame: the outer call still gives the script's true,
    // while INSIDE holds the false of the inner one.
    EXPECT_TRUE(bridge->Update());
    ASSERT_EQ(RunLua(L(), "assert(INSIDE == false and CALLBACKS == 0)"), QString());
    EXPECT_EQ(log.Count("C_TLUABridge::PlateformCallBack Lua is in use !!!"), 1);
    // The frame update gave the mutex back.
    EXPECT_TRUE(bridge->PlateformCallBack("INACTIVITY", QVariantList{0}));
    g_reentered = nullptr;
}

TEST_F(BridgeFixture, PlatformCallbackPushesTheTypesItKnows)
{
    ASSERT_TRUE(Start("function TPlateformCallBack(...) COUNT = select('#', ...) ARGS = {...} return true end"));
    Quiet();
    // The first four values are of types the bridge pushes; the last one is not, so it is logged
    // and left out. With the name in front the script counts 5 arguments, not 6.
    const QVariantList parameters{true, 7, 2.5, QString("texte é"), QVariant::fromValue<qulonglong>(5)};
    EXPECT_TRUE(bridge->PlateformCallBack("NAME", parameters));
    EXPECT_EQ(RunLua(L(), "assert(COUNT == 5 and ARGS[1] == 'NAME' and ARGS[2] == true and ARGS[3] == 7 "
                          "and ARGS[4] == 2.5 and ARGS[5] == 'texte é')"),
              QString());
    // The 5 is Qt's type number for an unsigned 64-bit integer. That the value and its place in
    // the list are 5 too is chance.
    EXPECT_EQ(log.Count("C_TLUABridge::PlateformCallBack() > param type 5 not managed"), 1);
}

TEST_F(BridgeFixture, ClickCallbacksReachOnlyPackageFunctions)
{
    // Each click that gets through adds its arguments, joined by commas, to CLICKS. The same
    // function is reachable through _G and through the board table, so one list shows both.
    ASSERT_TRUE(Start("CLICKS = {}\nfunction EditOnReturnPressed(...) CLICKS[#CLICKS + 1] = table.concat({...}, ',') "
                      "return true end\n"
                      "board = { onClick = EditOnReturnPressed }"));
    struct S_TClick
    {
        const char* name;
        bool result;
        const char* line; // expected log line, empty when none
    };
    // Two texts that reach the script come first, then texts lacking a module or a function name,
    // names that lead to nothing, functions the package did not define, and names holding a stray
    // character.
    const std::vector<S_TClick> cases = {
        {"_G.EditOnReturnPressed()", true, ""},
        {"board.onClick(3,4)", true, ""},
        {"EditOnReturnPressed", false, "EditOnReturnPressed no module specify"},
        {".onClick", false, "no module specify"},
        {"board.", false, "no module specify"},
        {"board.missing", false, "PutLuaFunctionOnStack() the board.missing LUA function doesn't exists"},
        {"nomodule.f", false, "PutLuaFunctionOnStack() the nomodule.f LUA function doesn't exists"},
        {"os.exit", false, "refused callback os.exit"},
        {"_G.print", false, "refused callback _G.print"},
        {"_G.load(1)", false, "refused callback _G.load(1)"},
        {"string.rep", false, "refused callback string.rep"},
        {"ZEK.type", false, "refused callback ZEK.type"},
        {"board.onClick;os", false, "refused callback"},
        {"board.on Click", false, "refused callback"},
    };
    for (const S_TClick& c : cases) {
        Quiet();
        const int top = lua_gettop(L());
        // The item id is handed over after the arguments written in the text: "board.onClick(3,4)"
        // with 42 arrives as 3, 4, 42, and the empty parentheses of the first row give 42 alone.
        EXPECT_EQ(bridge->ClicCallBack(c.name, 42), c.result) << c.name;
        EXPECT_EQ(lua_gettop(L()), top) << c.name;
        if (c.line[0] != 0) {
            EXPECT_EQ(log.Count(c.line), 1) << c.name << log.Text().toStdString();
        }
    }
    ASSERT_EQ(RunLua(L(), "RESULT = table.concat(CLICKS, ';')"), QString());
    lua_getglobal(L(), "RESULT");
    // Two entries for the whole table: no refused row got as far as the package's function.
    EXPECT_STREQ(lua_tostring(L(), -1), "42;3,4,42");
    lua_pop(L(), 1);

    Quiet();
    // This text was accepted above with 42, so it is the item id 0 that makes the call fail.
    EXPECT_FALSE(bridge->ClicCallBack("_G.EditOnReturnPressed()", 0));
    EXPECT_EQ(log.Count("C_TLUABridge::ClicCallBack() > par_itemID = 0"), 1);
}

TEST_F(BridgeFixture, ClickCallbackErrorsAreLoggedWithTheFunctionName)
{
    // The error value is a table, for which lua_tostring gives null, so the message cannot simply
    // be copied into the log line.
    ASSERT_TRUE(Start("ui = {} function ui.fail() error({}) end"));
    Quiet();
    EXPECT_FALSE(bridge->ClicCallBack("ui.fail", 5));
    EXPECT_EQ(log.Count("SYSTEM > LUA error during ui.fail()+ execution : "), 1);
    EXPECT_EQ(log.Count("SYSTEM > ui.fail() LUA function internal error: LUA_ERRRUN"), 1);
    // A non-string error value shows as its type name.
    EXPECT_TRUE(log.Contains("table"));
}

TEST_F(BridgeFixture, ScriptsRecursingWithoutEndFailAsErrors)
{
    // The "+ 1" matters: a bare "return TFrameUpdate()" is a tail call in Lua, which uses no
    // further stack and would loop forever instead of failing.
    ASSERT_TRUE(Start("function TFrameUpdate() return TFrameUpdate() + 1 end\n"
                      "function TExport() local function f() return f() + 1 end return f() end"));
    Quiet();
    EXPECT_FALSE(bridge->Update());
    EXPECT_EQ(log.Count("SYSTEM > LUA error during TFrameUpdate() execution : "), 1);
    // The overflow is treated like any other script error, so Export() gives true here, as in its
    // raises value, while Update() gives false.
    EXPECT_TRUE(bridge->Export());
}

} // namespace
