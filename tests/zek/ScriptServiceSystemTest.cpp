// System items, leaving the table, dropping the room links, dumps, the call
// trace switch and indirect calls, as the packages use them.

#include "ScriptServiceFixture.h"

#include "zek/ScriptHelpers.h"

namespace scriptservices {
namespace {

// The local participant's links: records that they were dropped.
class DisconnectingServers : public itemtable::TestServersManager
{
public:
    // Makes a new manager the current one and hands back the pointer, so the test can read its
    // count once the script has called.
    static DisconnectingServers* Install()
    {
        auto* servers = new DisconnectingServers();
        SetInstance(servers);
        return servers;
    }
    DisconnectingServers()
        : TestServersManager(kUser, kSlot)
    {
    }
    // Counts the request and answers success without touching any link.
    bool DisconnectAll() override
    {
        ++disconnects;
        return true;
    }
    int disconnects = 0;
};

using SystemFunctions = ScriptServiceFixture;

TEST_F(SystemFunctions, SystemItemsByName)
{
    // Names match by exact case, so 'titemroot' finds nothing, and the number 1 is not taken as an
    // id although the root item has that id.
    const std::pair<const char*, const char*> cases[] = {
        {"TGetSystemItem('TItemRoot')", "1:1"},
        {"TGetSystemItem('TItemRendererView')", "1:10"},
        {"TGetSystemItem('TItemPackageManager')", "1:23"},
        {"TGetSystemItem('TItemSceneLast')", "1:65"},
        {"TGetSystemItem('TItemGuest')", "1:100"},
        {"TGetSystemItem('TItemReferencer')", "1:1024"},
        {"TGetSystemItem('titemroot')", "0:"},
        {"TGetSystemItem(1)", "0:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(c.first), c.second) << c.first;
    EXPECT_EQ(m_log.Count("SYSTEM > TGetSystemItem() > try to get an unknow system item with name=titemroot"), 1);
    // Both refused calls log this, the one given a number as well.
    EXPECT_EQ(m_log.Count("try to get an unknow system item with name="), 2);
}

TEST_F(SystemFunctions, LeavingAndDisconnecting)
{
    // The two arguments are ignored, and SetEndTable has to come before EndTable.
    EXPECT_EQ(Show("TExit(1, 2)"), "0:");
    EXPECT_EQ(m_services.calls, QStringList({"SetEndTable(1,0)", "EndTable(1)"}));
    EXPECT_EQ(m_pictureGui.messages, QStringList({"20/0"}));

    DisconnectingServers* servers = DisconnectingServers::Install();
    // Forgets what TExit recorded, so that the list compared below holds the disconnection alone.
    m_services.calls.clear();
    EXPECT_EQ(Show("TDisconnect()"), "0:");
    EXPECT_EQ(m_services.calls, QStringList({"Disconnect"}));
    EXPECT_EQ(servers->disconnects, 1);
    // Still the single message left by TExit above.
    EXPECT_EQ(m_pictureGui.messages.size(), 1); // the table is not ended
}

// The same call through the core itself: the user's own end is asked of
// the table (message 21 with the reason), then the window hears message 20.
TEST_F(SystemFunctions, LeavingReachesTheCoresEndOfTable)
{
    // This core lives on the test's stack, so m_services must be installed again before the test
    // returns. The checks in between are EXPECTs, which carry on after a failure; a failing ASSERT
    // would leave early and skip that step.
    C_TCoreScriptServices core;
    I_TScriptServices::Install(&core);
    m_core->m_tableStarted = true;
    EXPECT_EQ(Show("TExit()"), "0:");
    EXPECT_EQ(m_pictureGui.messages, QStringList({"21/1", "20/0"}));
    EXPECT_EQ(m_core->m_lastEndTableReason, C_TMain::ENDTABLE_SELF_QUIT);
    EXPECT_TRUE(m_core->m_endTableInProgress);
    EXPECT_TRUE(m_core->m_tableStarted) << "the table stays until the script confirms";
    EXPECT_EQ(m_log.Count("C_TMain::EndTable() > endTable : "), 1) << m_log.Text().toStdString();
    // The end was asked for but never confirmed, so both flags are put back by hand.
    m_core->m_tableStarted = false;
    m_core->m_endTableInProgress = false;
    I_TScriptServices::Install(&m_services);
}

TEST_F(SystemFunctions, DumpsGoToTheLog)
{
    I_TItem* item = m_table->CreateItem(1, true, 0);
    const std::string id = std::to_string(item->GetID());
    ASSERT_NE(item->CreateProperty(3000, I_TProperty::TLong, 1, true), nullptr);

    EXPECT_EQ(Show("TDump('TItem')"), "0:");
    // One script line describing every item, the root among them.
    EXPECT_EQ(m_log.Count("DUMP All items, all properties"), 1) << m_log.Text().toStdString();
    // The space before ID and the padding after the number pin the whole id: ID=1 cannot match
    // inside ID=10.
    EXPECT_TRUE(m_log.Text().contains(" ID=" + QString::fromStdString(id) + "     checkCode"));
    EXPECT_TRUE(m_log.Text().contains(" ID=1     checkCode"));
    Quiet();
    Show("TDump('TProperty', " + id + ", 3000)");
    EXPECT_EQ(m_log.Count("DUMP item ID=" + QString::fromStdString(id) + ", property=3000"), 1);
    Quiet();
    Show("TDump('TResources')");
    // Without an id the dump is logged with 0.
    EXPECT_EQ(m_log.Count("DUMP TResources ID=0"), 1);
    Quiet();
    Show("TDump('TResources', 12)");
    EXPECT_EQ(m_log.Count("DUMP TResources ID=12"), 1);

    const std::pair<const char*, const char*> refused[] = {
        {"TDump('TItem', 1, 2, 3)", "SYSTEM > TDump() > bad argument list size"},
        {"TDump()", "SYSTEM > TDump() > bad argument list size"},
        {"TDump('')", "SYSTEM > TDump() > dump type empty"},
        {"TDump(5)", "SYSTEM > TDump() > dump type empty"},
        {"TDump('titem')", "SYSTEM > TDump() > dump type unknow"},
    };
    for (const auto& c : refused) {
        Quiet();
        EXPECT_EQ(Show(c.first), "0:") << c.first;
        EXPECT_EQ(m_log.Count(c.second), 1) << c.first << m_log.Text().toStdString();
        // Matches the upper-case word that starts a real dump line; the refusals only contain
        // "TDump" and "dump".
        EXPECT_EQ(m_log.Count("DUMP"), 0) << c.first;
    }
}

TEST_F(SystemFunctions, DebugModeSwitches)
{
    struct S_TCase
    {
        const char* call;
        bool debug;
        int debugId;
    };
    // The order matters, as each call starts from the state the previous one left. A boolean sets
    // the switch and returns the id to 0; a number sets only the id, cut towards zero (3.9 gives
    // 3, -3.9 gives -3). '7' counts as a number, while 'abc' and {} change nothing and so still
    // show 7.
    const S_TCase cases[] = {
        {"TSetDebugMode(42)", false, 42},  {"TSetDebugMode(true)", true, 0},   {"TSetDebugMode(3.9)", true, 3},
        {"TSetDebugMode(-3.9)", true, -3}, {"TSetDebugMode('7')", true, 7},    {"TSetDebugMode('abc')", true, 7},
        {"TSetDebugMode({})", true, 7},    {"TSetDebugMode(false)", false, 0}, {"TSetDebugMode(1, 2)", false, 0},
    };
    for (const S_TCase& c : cases) {
        Show(c.call);
        EXPECT_EQ(g_debug, c.debug) << c.call;
        EXPECT_EQ(g_debugID, c.debugId) << c.call;
    }
    // The switch traces every later call of the script functions.
    Quiet();
    Show("TSetDebugMode(true)");
    // The table above ended with the switch off, so the call that turns it on is not traced
    // itself.
    EXPECT_EQ(m_log.Count("CALL to TSetDebugMode() : "), 0);
    Show("TGetAString('title', 'default', 3)");
    EXPECT_EQ(m_log.Count("CALL to TGetAString() : "), 1);
    EXPECT_EQ(Show("TGetAString('title')"), "1:");
}

TEST_F(SystemFunctions, IndirectCalls)
{
    ASSERT_EQ(Run("game = {}\n"
                  "function game.three(a, b) return a, b, 'third' end\n"
                  "function game.none() end\n"
                  "function game.sum(a, b, c) return a + b + (c or 0) end\n"
                  "function game.fails() error('broken rule') end"),
              "");
    // Arguments written inside the string come before the ones passed: 'game.sum(3,4)' with 5
    // gives 3 + 4 + 5 = 12. One result comes back, the first of three or nil when there is none,
    // whereas an unknown function gives no result at all.
    const std::pair<const char*, const char*> cases[] = {
        {"TCallFunction('game.three', 'x', 'y')", "1:x"}, {"TCallFunction('game.none')", "1:nil"},
        {"TCallFunction('game.sum(3,4)', 5)", "1:12"},    {"TCallFunction('game.sum', 1, 2)", "1:3"},
        {"TCallFunction('game.missing')", "0:"},          {"TCallFunction('nomodule')", "0:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(c.first), c.second) << c.first;

    // A failing function is logged; the caller goes on with its own values.
    Quiet();
    // select('#') counts results, so 0 tells "nothing returned" apart from a returned nil.
    EXPECT_EQ(Eval("local before = 'kept'\n"
                   "local n = select('#', TCallFunction('game.fails', 1))\n"
                   "result = before .. n"),
              "kept0");
    EXPECT_EQ(m_log.Count("TCallFunction() > LUA error during game.fails() execution : "), 1);
    EXPECT_EQ(m_log.Count("broken rule"), 1);
    // The failed call must leave neither its error message nor its arguments on the Lua stack.
    EXPECT_EQ(lua_gettop(m_lua->get()), 0);
}

} // namespace
} // namespace scriptservices
