// The script functions on the account and meetings through the program's
// wiring, against the real backend client on the loopback backend.

#include "zek/ScriptAccountFunctions.h"
#include "global/ResultCodes.h"
#include "manager/C_TRoom.h"
#include "network/LoginFixture.h"
#include "support/LogCapture.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

#include <lua.hpp>

#include <string>

namespace {

// A package manager with a single package, which the tests take away by clearing "loaded" to see
// what a script function does without a current package.
class CurrentPackage : public I_TPackageManager
{
public:
    // The present instance is destroyed before the new one takes its place, since there is one
    // manager for the whole program.
    static void Install()
    {
        I_TPackageManager::Destroy();
        SetInstance(new CurrentPackage());
    }
    // Points into this object, so the package is valid only until the manager is destroyed.
    I_TPackage* GetCurrentPackage() override { return loaded ? &package : nullptr; }
    I_TPackage package;
    bool loaded = true;
};

// Each test runs Lua text that calls the registered functions; these go through the core to the
// signed-in client, whose requests end at the loopback backend. There the tests count them and
// read their bodies.
class ScriptAccount : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // Leaving here keeps m_lua null, which TearDown checks before closing it.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_client->m_authToken = QStringLiteral("at-1");
        CurrentPackage::Install();
        m_lua = luaL_newstate();
        // The test scripts themselves need the standard functions select and tostring.
        luaL_openlibs(m_lua);
        lua_register(m_lua, "TIsLogged", TIsLogged);
        lua_register(m_lua, "TResetPassword", TResetPassword);
        lua_register(m_lua, "TCreateMeeting", TCreateMeeting);
        lua_register(m_lua, "TGetMeetingInfo", TGetMeetingInfo);
    }
    void TearDown() override
    {
        if (m_lua != nullptr)
            lua_close(m_lua);
        I_TPackageManager::Destroy();
        LoginFixture::TearDown();
    }

    // Runs code that sets the global "result"; its text.
    std::string Eval(const std::string& code)
    {
        if (luaL_dostring(m_lua, (code + "; result = tostring(result)").c_str()) != 0) {
            // Copied before the pop, because Lua guarantees the characters only while the value is
            // on the stack.
            const std::string error = lua_tostring(m_lua, -1);
            lua_pop(m_lua, 1);
            return "error: " + error;
        }
        lua_getglobal(m_lua, "result");
        const std::string text = lua_tostring(m_lua, -1) != nullptr ? lua_tostring(m_lua, -1) : "";
        lua_pop(m_lua, 1);
        return text;
    }
    // The cast holds only after Install, which SetUp has run.
    static CurrentPackage& Packages() { return *static_cast<CurrentPackage*>(I_TPackageManager::getInstance()); }

    lua_State* m_lua = nullptr;
};

TEST_F(ScriptAccount, SignedInIsHoldingAToken)
{
    // Surplus arguments are ignored here, while TGetMeetingInfo returns nothing when given one too
    // many.
    EXPECT_EQ(Eval("result = TIsLogged(1, 2)"), "true");
    m_client->m_authToken.clear();
    EXPECT_EQ(Eval("result = TIsLogged()"), "false");
}

TEST_F(ScriptAccount, MeetingCreation)
{
    // The current room's id names the meeting; without a room there is none.
    const QString id = m_core->m_room != nullptr ? QString::number(m_core->m_room->GetRoomID(), 16) : QString();
    Script("POST", "meetings", 200, R"({"meeting":{"id":"m1","code":"quiz-1"}})");
    struct S_TCase
    {
        const char* name;
        std::string call;
        std::string result;
        // Requests for one call of the function, not for the whole row.
        int requests;
    };
    const S_TCase cases[] = {
        {"a code made only of what the backend refuses", "TCreateMeeting('Quiz', 'a b', 0, 60, 'x')",
         id.toStdString() + " 201 2", 0},
        {"a code that is not a string", "TCreateMeeting('Quiz', 42, 0, 60, 'x')", id.toStdString() + " 201 2", 0},
        {"a meeting with a usable code", "TCreateMeeting('Quiz', 'quiz-1', 1709629622, 3600, 'x', 'y', 'z')",
         id.toStdString() + " 0 2", 1},
        {"too few arguments", "TCreateMeeting('Quiz', 'quiz-1', 0, 60)", "nil nil 0", 0},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Count("meetings");
        // select('#', ...) counts the returned values, which tells two values from none: too few
        // arguments give "nil nil 0", where a and b are nil because nothing was returned.
        EXPECT_EQ(Eval("local n = select('#', " + c.call + "); local a, b = " + c.call
                       + "; result = tostring(a) .. ' ' .. tostring(b) .. ' ' .. n"),
                  c.result);
        // Count keeps growing over the rows, so the difference is taken. The usable code gives 1 *
        // 2 = 2 requests, the other rows 0.
        EXPECT_EQ(Count("meetings") - before, c.requests * 2) << "the call runs twice in the script";
    }
    // The row with too few arguments sent nothing, so the last body is still that of the usable
    // code.
    const C_TStringHash<QString> body = LastBody("meetings");
    EXPECT_EQ(body.value(QStringLiteral("_meeting_code")), QStringLiteral("quiz-1"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_package_key")), QStringLiteral("Quiz"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_is_private")), QStringLiteral("true"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_duration")), QStringLiteral("3600"));
    // The script gives seconds since the epoch and the backend gets local time. The expected text
    // goes through the same conversion, so the test does not depend on the machine's time zone.
    EXPECT_EQ(body.value(QStringLiteral("_meeting_start_on")),
              QDateTime::fromSecsSinceEpoch(1709629622).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));

    Packages().loaded = false;
    LogCapture log;
    // The arguments are good ones, so only the absent package explains that no value comes back,
    // not even a code.
    EXPECT_EQ(Eval("result = select('#', TCreateMeeting('Quiz', 'quiz-1', 0, 60, 'x'))"), "0");
    EXPECT_TRUE(log.Contains(QStringLiteral("TCreateMeeting() > no current package")));
}

TEST_F(ScriptAccount, MeetingInformation)
{
    Script("GET", "meetings/quiz-1/prepare", 200, R"({"meeting":{"package_key":"Quiz","guests":"3"}})");
    EXPECT_EQ(Eval("local k, g, r = TGetMeetingInfo('quiz-1'); result = k .. ' ' .. g .. ' ' .. r"), "Quiz 3 0");
    // No answer is scripted for this code: the key is empty, the guests 0 and the result 202. The
    // brackets make the empty key visible.
    EXPECT_EQ(Eval("local k, g, r = TGetMeetingInfo('other'); result = '[' .. k .. '] ' .. g .. ' ' .. r"), "[] 0 202");
    EXPECT_EQ(Eval("result = select('#', TGetMeetingInfo('quiz-1', 2))"), "0");
}

TEST_F(ScriptAccount, PasswordReset)
{
    Script("POST", "users/password", 422);
    // The backend's refusal reaches the script as the general internal error, not as the HTTP
    // status 422.
    EXPECT_EQ(Eval("result = TResetPassword('nobody@example.org')"), std::to_string(ERR_INTERNAL_ERROR));
    Script("POST", "users/password", 200);
    EXPECT_EQ(Eval("result = TResetPassword('ann@example.org')"), "0");
    EXPECT_EQ(Count("users/password"), 2);
    EXPECT_EQ(LastBody("users/password").value(QStringLiteral("_user_email")), QStringLiteral("ann@example.org"));
    // Without an address the function returns no value at all, so a script must not take the
    // missing result for a 0.
    EXPECT_EQ(Eval("result = select('#', TResetPassword())"), "0");
}

} // namespace
