// Saved-meeting actions, translation, script log lines and usage entries as
// the packages call them; the rate of the lines a package writes itself.

#include "ScriptServiceFixture.h"

#include "zek/C_TScriptLimits.h"
#include "zek/C_TScriptLogRate.h"
#include "zek/C_ZEKSys.h"
#include "zek/ScriptHelpers.h"
#include "zek/ScriptMeetingFunctions.h"

#include <QCoreApplication>
#include <QTranslator>

namespace scriptservices {
namespace {

using MeetingFunctions = ScriptServiceFixture;

// Each case lists a call, the message expected at the main window and the log line expected when
// the number of arguments is wrong. None of the calls returns a value to the script.
TEST_F(MeetingFunctions, SavedMeetingActionsReachTheMainWindow)
{
    struct S_TCase
    {
        const char* call;
        const char* message; // "id/value", empty for none
        const char* countLine;
    };
    // TLoadCustomMeeting takes any arguments and sends 0. The three others want an exact count:
    // TLoadMeeting(1, 2) has one too many and sends nothing. The value itself is not checked, so
    // -2 goes through as it is.
    const S_TCase cases[] = {
        {"TLoadCustomMeeting()", "70/0", ""},
        {"TLoadCustomMeeting(1, 'x', true)", "70/0", ""},
        {"TLoadMeeting(3)", "67/3", ""},
        {"TLoadMeeting(-2)", "67/-2", ""},
        {"TLoadMeeting(1, 2)", "", "SYSTEM > TLoadMeeting > bad argument list size"},
        {"TDeleteMeeting(4)", "69/4", ""},
        {"TDeleteMeeting()", "", "SYSTEM > TDeleteMeeting > bad argument list size"},
        {"TRenameMeeting(2, 'Lundi')", "68/2", ""},
        {"TRenameMeeting(2)", "", "SYSTEM > TRenameMeeting > bad argument list size"},
    };
    for (const S_TCase& c : cases) {
        // Moving the clock and clearing the log for each case keeps the error limiter from holding
        // back a line, and keeps the lines of earlier cases out of the count.
        Quiet();
        m_pictureGui.messages.clear();
        EXPECT_EQ(Show(c.call), "0:") << c.call;
        EXPECT_EQ(m_pictureGui.messages.join(' ').toStdString(), c.message) << c.call;
        if (c.countLine[0] != 0) {
            EXPECT_EQ(m_log.Count(c.countLine), 1) << c.call << m_log.Text().toStdString();
        }
    }
}

TEST_F(MeetingFunctions, RenamingCarriesTheNewName)
{
    // The rename's text is the only one the window reads: record it apart.
    struct S_TNames : PictureGUI
    {
        using PictureGUI::ReceiveCoreMessage;
        // The base version still runs, so the message is also recorded in the usual list; the text
        // is kept in addition.
        void ReceiveCoreMessage(int id, long long value, const QString& text) override
        {
            PictureGUI::ReceiveCoreMessage(id, value, text);
            texts << text;
        }
        QStringList texts;
    } gui;
    // The local window replaces the fixture's for this test and is swapped back at the end, before
    // it is destroyed.
    m_core->m_adminGUI = &gui;
    for (const char* call : {"TRenameMeeting(1, 'R\xc3\xa9union')", "TRenameMeeting(1, 42)", "TRenameMeeting(1, {})"})
        Show(call);
    // A number is turned into its text, "42". A table has no text and gives an empty name, but the
    // rename is still sent, so there are three entries for three calls.
    EXPECT_EQ(gui.texts, QStringList({QString::fromUtf8("R\xc3\xa9union"), "42", ""}));
    m_core->m_adminGUI = &m_pictureGui;
}

TEST_F(MeetingFunctions, TranslationThroughTheLuaContext)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(CORVALE_SCRIPT_TRANSLATION)));
    QCoreApplication::installTranslator(&translator);
    // The translated sentence is looked up first and the placeholders are filled afterwards: "3"
    // replaces %1 and "5" replaces %2 in the English text.
    EXPECT_EQ(Show("Tr('Il reste %1 cartes sur %2', '3', '5')"), "1:3 cards left out of 5");
    // With no translation for this text the source text itself is used, and its placeholder is
    // still filled.
    EXPECT_EQ(Show("Tr('Sans traduction %1', 'x')"), "1:Sans traduction x");
    QCoreApplication::removeTranslator(&translator);

    // A placeholder argument that is no string stops the substitution there.
    Quiet();
    // The number 3 is refused as the first argument, and the string "5" after it is no longer
    // looked at, so both placeholders stay. In the next call "a" is filled in before false ends
    // the substitution.
    EXPECT_EQ(Show("Tr('%1 et %2', 3, '5')"), "1:%1 et %2");
    EXPECT_EQ(m_log.Count("Tr() args msut be string parameter"), 1);
    Quiet();
    EXPECT_EQ(Show("Tr('%1 et %2', 'a', false)"), "1:a et %2");
    EXPECT_EQ(m_log.Count("Tr() args msut be string parameter"), 1);

    // The source text must be a string itself.
    Quiet();
    EXPECT_EQ(Show("Tr(12)"), "0:");
    // The line must end right after the message, so the refused value is not written behind it.
    // Trimming takes off the line end first.
    EXPECT_TRUE(m_log.Lines()
                    .filter("Tr() expects a string parameter")
                    .value(0)
                    .trimmed()
                    .endsWith("expects a string parameter"))
        << m_log.Text().toStdString();
    Quiet();
    EXPECT_EQ(Show("Tr()"), "0:");
    EXPECT_EQ(m_log.Count("SYSTEM > Tr() > bad argument list size"), 1);
}

TEST_F(MeetingFunctions, LogLinesAndUsageEntries)
{
    EXPECT_EQ(Show("TLog('hello from the table')"), "0:");
    EXPECT_EQ(m_log.Count("hello from the table"), 1);
    const int before = m_log.Lines().size();
    Show("TLog(5)");
    ASSERT_EQ(m_log.Lines().size(), before + 1);
    // A value that is no string still writes a line, but an empty one: nothing follows the
    // <SCRIPT> tag.
    EXPECT_TRUE(m_log.Lines().last().trimmed().endsWith("<SCRIPT>")) << m_log.Lines().last().toStdString();

    Show("TUsage('open', 'pdf')");
    Show("TUsage('open', 7)");
    Show("TUsage('open')");
    // The key gets the prefix "SCRIPT_". A value that is no string is sent empty, while a call
    // with a single argument sends nothing and is logged.
    EXPECT_EQ(m_services.backend, QStringList({"SCRIPT_open=pdf", "SCRIPT_open="}));
    EXPECT_EQ(m_log.Count("SYSTEM > TUsage() > bad argument list size"), 1);
}

TEST_F(MeetingFunctions, CallTraceFollowsTheDebugFlag)
{
    Show("TLoadMeeting(1)");
    EXPECT_EQ(m_log.Count("CALL to TLoadMeeting : "), 0);
    g_debug = true;
    Show("TLoadMeeting(1)");
    Show("TLog('x')");
    Show("TLoadCustomMeeting()");
    EXPECT_EQ(m_log.Count("CALL to TLoadMeeting : "), 1);
    EXPECT_EQ(m_log.Count("CALL to TLog() : "), 1);
    // TLoadCustomMeeting leaves no trace even with the flag on, unlike the two functions called
    // before it.
    EXPECT_EQ(m_log.Count("CALL to TLoadCustomMeeting"), 0);
}

// The lines a table's package writes into the log itself keep to a rate of
// their own, whichever of its log functions it calls.
class ScriptLogRate : public ::testing::Test
{
protected:
    // A bare Lua state with TLog as its one registered function is enough here, so these tests do
    // without ScriptServiceFixture. The state gets a memory bound of 64 MiB.
    void SetUp() override
    {
        m_packages = scriptobjects::ScriptPackages::Install();
        m_limits = std::make_unique<C_TScriptLimits>(1000000000LL, std::size_t(64) << 20);
        L = m_limits->NewState();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        lua_register(L, "TLog", TLog);
        // The package must know its state, because the last notice about dropped lines is expected
        // when this state closes. CloseState() sets the pointer back to null.
        m_packages->package.bridge.state = L;
    }
    void TearDown() override
    {
        // The state goes first, since CloseState() still writes to the package that Destroy() then
        // takes down.
        CloseState();
        I_TPackageManager::Destroy();
    }
    // May be called twice: a test closes the state itself to see the final notice, and TearDown
    // calls it again. The state was made by m_limits, so it is closed before m_limits is released.
    void CloseState()
    {
        if (L != nullptr)
            lua_close(L);
        L = nullptr;
        m_packages->package.bridge.state = nullptr;
        m_limits.reset();
    }
    void Run(const char* code)
    {
        ASSERT_EQ(luaL_loadstring(L, code), LUA_OK);
        ASSERT_EQ(C_TScriptLimits::ProtectedCall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
    }

    TestClock m_clock;
    LogCapture m_log;
    scriptobjects::ScriptPackages* m_packages = nullptr;
    std::unique_ptr<C_TScriptLimits> m_limits;
    lua_State* L = nullptr;
};

TEST_F(ScriptLogRate, AFloodIsCutToTheRateAndTheDroppedLinesAreCounted)
{
    constexpr int kMax = C_TScriptLogRate::kMaxLines;
    Run("for i = 1, 5000 do TLog('flood ' .. i) end");
    EXPECT_EQ(m_log.Count("flood "), kMax) << m_log.Text().left(2000).toStdString();
    // The line end in the pattern makes the number match whole, so that "flood 5" would not also
    // match "flood 50". Finding line kMax shows that the first lines are kept and the later ones
    // dropped.
    EXPECT_EQ(m_log.Count(QStringLiteral("flood %1\r\n").arg(kMax)), 1);
    EXPECT_EQ(m_log.Count("were dropped"), 0);

    // Within the window nothing more; the next window tells how many went.
    m_clock.Advance(C_TScriptLogRate::kWindowMs - 1);
    Run("TLog('still the same window')");
    EXPECT_EQ(m_log.Count("still the same window"), 0);
    m_clock.Advance(1);
    m_log.Clear();
    Run("TLog('next window')");
    const QStringList lines = m_log.Lines();
    // The notice about the dropped lines comes first and the new line after it.
    ASSERT_EQ(lines.size(), 2) << m_log.Text().toStdString();
    // The extra 1 is the line "still the same window", dropped after the flood. If kMax were 1000,
    // the notice would say 5000 - 1000 + 1 = 4001 lines.
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" <WARNING> <SCRIPT> SYSTEM > %1 lines of the package were dropped: "
                                                 "more than %2 in 10 s")
                                      .arg(5000 - kMax + 1)
                                      .arg(kMax)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" <SCRIPT> next window\r\n")) << lines[1].toStdString();

    // The package's other log functions count against the same rate, and
    // lines still dropped when the package's state closes are told then.
    m_log.Clear();
    for (int i = 0; i < kMax + 30; ++i) {
        ZEKSys::Log(QStringLiteral("sys log"));
        ZEKSys::Warning(QStringLiteral("sys warning"));
        ZEKSys::Err(QStringLiteral("sys error %1").arg(i));
    }
    // "next window" has already used one line of this window, so kMax - 1 are left for the three
    // functions together.
    EXPECT_EQ(m_log.Count("sys "), kMax - 1);
    CloseState();
    // The loop writes 3 * (kMax + 30) lines and kMax - 1 of them are kept. With a kMax of 1000
    // that would be 3090 - 999 = 2091 dropped lines.
    EXPECT_EQ(
        m_log.Count(QStringLiteral("SYSTEM > %1 lines of the package were dropped").arg(3 * (kMax + 30) - kMax + 1)), 1)
        << m_log.Text().right(500).toStdString();
}

// A package that logs at an ordinary pace loses nothing.
TEST_F(ScriptLogRate, AnOrdinaryPaceIsWrittenWhole)
{
    // Ten lines a second make 100 lines in 10 s, and 600 over the minute. The test holds as long
    // as the allowed rate is not below that.
    for (int second = 0; second < 60; ++second) {
        Run("for i = 1, 10 do TLog('tick') end");
        m_clock.Advance(1000);
    }
    EXPECT_EQ(m_log.Count("tick"), 600);
    CloseState();
    // With nothing dropped, closing the state must not write a notice either.
    EXPECT_EQ(m_log.Count("were dropped"), 0);
}

} // namespace
} // namespace scriptservices
