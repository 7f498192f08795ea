/*
 * Runs short Lua snippets against the ZEK.Sys functions and compares the answers as text. Run
 * hands back the error text, empty on success, and Eval hands back what the snippet left in the
 * global result. The fixture replaces the outside services with hooks that append a line to
 * m_calls, so a test can check both the answer and what was passed on. Refusals that raise no Lua
 * error are checked through the captured log.
 */
#include "ZEKTestSupport.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/I_TLog.h"
#include "zek/C_ZEKSys.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ScriptHelpers.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ZekTest;

namespace {

struct Case
{
    const char* code;
    const char* result;
};

class ZEKSysFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        ASSERT_TRUE(m_folder.IsValid());
        ZEKSys::S_THooks hooks;
        // The resource root lies one level below the temporary folder, which leaves room for a
        // file that exists but sits outside the root.
        hooks.resourceFolder = [this] { return m_folder.Path() + "res/"; };
        hooks.callGUI = [this](int id, long long value, const QString& text) {
            m_calls << QString("%1:%2:%3").arg(id).arg(value).arg(text);
        };
        // The fixed answer 7 makes the hook's return value recognisable in Lua: two requests
        // joined with .. read "77".
        hooks.request = [this](const QString& url, const QString& verb, const QStringList& keys,
                               const QStringList& values, const QString& body) {
            m_calls << url + " " + verb + " " + keys.join(",") + "=" + values.join(",") + " " + body;
            return 7;
        };
        hooks.deleteItem = [this](C_ZEKSynchObject*) { m_calls << "delete"; };
        ZEKSys::SetHooks(hooks);
        if (I_TLog* log = GetLogInterface())
            log->SetLog1(true);
    }
    // The hooks capture this, so they must be gone before the fixture is; a later call would
    // otherwise reach a destroyed object.
    void TearDown() override { ZEKSys::SetHooks({}); }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    TempFolder m_folder;
    QStringList m_calls;
};

TEST_F(ZEKSysFunctions, ArgumentsAreCountedAndConverted)
{
    LuaState L;
    EXPECT_TRUE(Contains(L.Run("ZEK.Sys.Log()"), "Error number of arguments (given 0 -> expected 1)"));
    EXPECT_TRUE(Contains(L.Run("ZEK.Sys.GetScreenCount(1)"), "Error number of arguments (given 1 -> expected 0)"));
    EXPECT_TRUE(Contains(L.Run("ZEK.Sys.nbDayInMonth(2)"), "Error number of arguments (given 1 -> expected 2)"));
    EXPECT_TRUE(Contains(L.Run("ZEK.Sys()"), "__call metamethod not implemented"));

    LogCapture capture;
    EXPECT_EQ(L.Run("ZEK.Sys.Log(12); ZEK.Sys.Log(nil); ZEK.Sys.Log({}); ZEK.Sys.Err('broken ' .. 'thing')"), "");
    EXPECT_TRUE(capture.Contains("12")) << capture.Text().toStdString();
    EXPECT_TRUE(capture.Contains("<SCRIPT> broken thing")) << capture.Text().toStdString();

    // Numbers are cut towards zero, so -2.7 becomes -2 and not -3, and a text that is no number
    // becomes 0. The text argument is empty, hence the trailing colon.
    EXPECT_EQ(L.Run("ZEK.Sys.ConfigureVideoSource('x'); ZEK.Sys.ConfigureVideoSource(2.7); "
                    "ZEK.Sys.ConfigureVideoSource(-2.7)"),
              "");
    EXPECT_EQ(m_calls, (QStringList{"63:0:", "63:2:", "63:-2:"}));
}

TEST_F(ZEKSysFunctions, PlainAnswers)
{
    LuaState L;
    // February follows the Gregorian rule: 2000 divides by 400 and has 29 days, 1900 divides only
    // by 100 and has 28. Year -1 counts as a leap year, while month 13, month 0 and year 0 each
    // answer 0, joined here as "000". select('#', ...) counts return values, so Delete(nil) must
    // return nothing at all, not nil.
    const Case cases[] = {
        {"result = ZEK.Sys.nbDayInMonth(2, 2024)", "29"},
        {"result = ZEK.Sys.nbDayInMonth(2, 2023)", "28"},
        {"result = ZEK.Sys.nbDayInMonth(2, 2000)", "29"},
        {"result = ZEK.Sys.nbDayInMonth(2, 1900)", "28"},
        {"result = ZEK.Sys.nbDayInMonth(2, -1)", "29"},
        {"result = ZEK.Sys.nbDayInMonth(4, 2023) .. ZEK.Sys.nbDayInMonth(12, 2023)", "3031"},
        {"result = ZEK.Sys.nbDayInMonth(13, 2024) .. ZEK.Sys.nbDayInMonth(0, 2024) .. ZEK.Sys.nbDayInMonth(1, 0)",
         "000"},
        {"result = ZEK.Sys.Upper('\xc3\xa9t\xc3\xa9 a')", "\xc3\x89T\xc3\x89 A"},
        {"result = ZEK.Sys.HaveStabiline()", "true"},
        {"result = select('#', ZEK.Sys.Delete(nil))", "0"},
        {"local m = ZEK.Sys.currentMonth(); result = m >= 1 and m <= 12 and ZEK.Sys.currentHour() < 24", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
    // Delete(nil) is among the cases, so the empty list also shows that it never reaches the
    // deleteItem hook.
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(ZEKSysFunctions, RequestReadsTwoTextLists)
{
    LuaState L;
    // A plain Lua table is not accepted as a ZEK.StringList, and the call fails before the request
    // hook runs.
    EXPECT_TRUE(
        Contains(L.Run("ZEK.Sys.Request('u', 'GET', {}, ZEK.StringList(), '')"), "Can not get a reference of class"));
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(L.Eval("local k = ZEK.StringList(); k:append('A'); local v = ZEK.StringList(); v:append('1'); "
                     "result = ZEK.Sys.Request('http://x', 'get', k, v, 'body') .. "
                     "ZEK.Sys.Request('u', 'PUT', ZEK.StringList(), ZEK.StringList(), '')"),
              "77");
    EXPECT_EQ(m_calls, (QStringList{"http://x get A=1 body", "u PUT = "}));
}

TEST_F(ZEKSysFunctions, ResourceFilesStayInsideTheResourceFolder)
{
    // The two files differ only in their line ends. DeployTxt must give the same text for both,
    // with "\n" between lines and none after the last.
    ASSERT_TRUE(m_folder.Write("res/two.txt", "first\r\nsecond\r\n"));
    ASSERT_TRUE(m_folder.Write("res/sub/lf.txt", "first\nsecond\n"));
    ASSERT_TRUE(m_folder.Write("res/empty.txt", ""));
    ASSERT_TRUE(m_folder.Write("secret.txt", "outside"));
    // The link's own path is inside the root and only its target is outside, so a check of the
    // path text alone would let it through.
    ASSERT_TRUE(QFile::link(m_folder.File("secret.txt"), m_folder.File("res/link.txt")));
    LuaState L;
    // A path may contain ".." as long as it ends inside the root: sub/../two.txt is found,
    // sub/../../secret.txt is not.
    const Case cases[] = {
        {"result = ZEK.Sys.FileExists('two.txt')", "true"},
        {"result = ZEK.Sys.FileExists('sub/../two.txt')", "true"},
        {"result = ZEK.Sys.FileExists('missing.txt')", "false"},
        {"result = ZEK.Sys.FileExists('../secret.txt')", "false"},
        {"result = ZEK.Sys.FileExists('sub/../../secret.txt')", "false"},
        {"result = ZEK.Sys.FileExists('.../secret.txt')", "false"},
        {"result = ZEK.Sys.FileExists('link.txt')", "false"},
        {"result = ZEK.Sys.DeployTxt('two.txt') == 'first\\nsecond'", "true"},
        {"result = ZEK.Sys.DeployTxt('sub/lf.txt') == 'first\\nsecond'", "true"},
        {"result = '[' .. ZEK.Sys.DeployTxt('empty.txt') .. ']'", "[]"},
        {"result = '[' .. ZEK.Sys.DeployTxt('link.txt') .. ZEK.Sys.DeployTxt('../secret.txt') .. ']'", "[]"},
    };
    LogCapture capture;
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
    EXPECT_TRUE(capture.Contains("FileExists ../secret.txt forbidden")) << capture.Text().toStdString();
    EXPECT_TRUE(capture.Contains("FileExists link.txt forbidden")) << capture.Text().toStdString();

    // Drops the lines of the earlier cases, so the next check can only match the missing file.
    capture.Clear();
    EXPECT_EQ(L.Eval("result = '[' .. ZEK.Sys.DeployTxt('missing.txt') .. ']'"), "[]");
    EXPECT_TRUE(capture.Contains("Can't read missing.txtfile")) << capture.Text().toStdString();

    // Without a resource folder nothing is read relative to the working folder.
    ZEKSys::SetHooks({});
    EXPECT_EQ(L.Eval("result = ZEK.Sys.FileExists('two.txt')"), "false");
}

TEST_F(ZEKSysFunctions, NewRunsTheCreationChunk)
{
    EXPECT_EQ(ZEKSys::NewChunk("Sprite", true, ""),
              "local ZEK_TMP_VAR = ZEK.Sprite(0,true)\nZEK_TMP_VAR:CreateGlobal()\n"
              "ZEK_TMP_VAR:SetClass(\"Sprite\")\nreturn ZEK_TMP_VAR");
    LuaState L;
    // A fake class is just a function returning a table with the two methods the chunk calls.
    // Inner sits one table deeper to exercise a dotted name.
    ASSERT_EQ(L.Run("local function make(id, global) return {id = id, global = global, "
                    "CreateGlobal = function(self, a, b) self.args = tostring(a) .. tostring(b) end, "
                    "SetClass = function(self, name) self.class = name end} end "
                    "ZEK.Fake = make; ZEK.Outer = {Inner = make}"),
              "");
    // The global flag defaults to true, and 0 counts as true, as it does in Lua. The third
    // argument is pasted in as source text, so '1, "x"' reaches CreateGlobal as two arguments and
    // reads "1x".
    const Case cases[] = {
        {"local o = ZEK.Sys.New('Fake'); result = o.id .. tostring(o.global) .. o.class .. o.args", "0trueFakenilnil"},
        {"local o = ZEK.Sys.New('Fake', false, '1, \"x\"'); result = tostring(o.global) .. o.args", "false1x"},
        {"local o = ZEK.Sys.New('Fake', 0); result = tostring(o.global)", "true"},
        {"local o = ZEK.Sys.New('Outer.Inner'); result = o.class", "Inner"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;

    struct Refusal
    {
        const char* code;
        const char* line;
    };
    // Each refusal returns no value and logs its reason. The name becomes part of Lua source, so
    // one holding brackets, spaces or a quote is turned down as no class name.
    const Refusal refusals[] = {
        {"result = select('#', ZEK.Sys.New())", "SYSTEM > ZEKSys.New > bad argument list size"},
        {"result = select('#', ZEK.Sys.New(5))", "SYSTEM > ZEKSys.New > bad argument type, string expected"},
        {"result = select('#', ZEK.Sys.New('Fake', true, nil))", "bad argument 3 type, string expected"},
        {"result = select('#', ZEK.Sys.New('Missing'))", "SYSTEM > ZEKSys.New > Missing > "},
        {"result = select('#', ZEK.Sys.New('Fake(0) os.exit() --'))", "not a class name"},
        {"result = select('#', ZEK.Sys.New('Fake\"'))", "not a class name"},
    };
    for (const Refusal& r : refusals) {
        // A new capture for each case keeps an earlier refusal's line from satisfying a later
        // check.
        LogCapture capture;
        EXPECT_EQ(L.Eval(r.code), "0") << r.code;
        EXPECT_TRUE(capture.Contains(r.line)) << r.code << ": " << capture.Text().toStdString();
    }
    // A failing chunk's line carries the Lua message with the debug text.
    LogCapture capture;
    EXPECT_EQ(L.Eval("result = select('#', ZEK.Sys.New('Missing.Class'))"), "0");
    EXPECT_TRUE(capture.Contains("SYSTEM > ZEKSys.New > Missing.Class > ")) << capture.Text().toStdString();
    EXPECT_TRUE(capture.Contains("[string \"ZEKSys.New\"]:1:")) << capture.Text().toStdString();
}

TEST_F(ZEKSysFunctions, AWatchedItemIdAddsAOneLineLogCall)
{
    // The quote is escaped, and the carriage return and line feed each become a space, hence the
    // two spaces between y and z.
    EXPECT_EQ(ZEKSys::NewChunk("Layer.Token", false, "", 5, "x\"y\r\nz"),
              "local ZEK_TMP_VAR = ZEK.Layer.Token(0,false)\nZEK_TMP_VAR:CreateGlobal()\n"
              "ZEK_TMP_VAR:SetClass(\"Token\")\nif ZEK_TMP_VAR.ID == 5 then\n"
              " TLog(\"<ERROR> New Item \"..ZEK_TMP_VAR.ID..\"x\\\"y  z\") \nend\nreturn ZEK_TMP_VAR");

    LuaState L;
    // This TLog keeps its text in the global logged, and the fake item always has ID 12, whatever
    // id it is given.
    ASSERT_EQ(L.Run("function TLog(text) logged = text end "
                    "ZEK.Watched = function(id, global) return {ID = 12, CreateGlobal = function() end, "
                    "SetClass = function() end} end"),
              "");
    g_debugID = 12;
    // The stack values (quotes, a backslash) and the call stack's line breaks
    // go into a Lua string without ending it.
    const std::string logged = L.Eval("local o = ZEK.Sys.New('Watched', true, '\"a\\\\\"b\"'); result = logged");
    g_debugID = 0;
    EXPECT_EQ(logged.rfind("<ERROR> New Item 12", 0), 0u) << logged;
    EXPECT_TRUE(Contains(logged, "callstack:")) << logged;
    // The script passed "a\"b" with its quotes; the backslash shows up as a forward slash in the
    // logged text.
    EXPECT_TRUE(Contains(logged, "Watched, true, \"a/\"b\"")) << logged;
    EXPECT_FALSE(Contains(logged, "\n")) << logged;
    EXPECT_FALSE(Contains(logged, "\r")) << logged;

    // Another id: no log call.
    g_debugID = 13;
    // logged is cleared first, since it still holds the text of the matching run above.
    EXPECT_EQ(L.Eval("logged = nil; ZEK.Sys.New('Watched'); result = tostring(logged)"), "nil");
    g_debugID = 0;
}

} // namespace
