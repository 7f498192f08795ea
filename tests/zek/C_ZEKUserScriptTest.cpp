/*
 * Drives the script class ZEK.User from Lua on two C++ records and checks argument conversion,
 * call errors, who may change rights and what becomes of a record that leaves the room. Two hooks
 * supply the context: one names the local participant, the other tells whether a pointer is still
 * a room record. Records pushed by the fixture stay its own, while those made with ZEK.User()
 * belong to Lua.
 */
#include "ZEKTestSupport.h"

#include "support/LogCapture.h"
#include "zek/C_ZEKUser.h"
#include "zek/C_ZEKUserScript.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

// "User" in a binder state, with a local participant and another room
// record pushed unowned as "me" and "other".
class ZEKUserScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        m_me.SetUserId(1);
        m_other.SetUserId(2);
        C_ZEKUserScript::S_THooks hooks;
        hooks.localParticipant = [this]() -> const C_ZEKUser* { return &m_me; };
        // Clearing m_otherInRoom makes the room disown the second record without destroying it, so
        // a test can act out a deletion while the Lua global other still holds the pointer.
        hooks.isRoomRecord = [this](const C_ZEKUser* user) {
            return user == &m_me || (user == &m_other && m_otherInRoom);
        };
        C_ZEKUserScript::SetHooks(hooks);
        Push(&m_me, "me");
        Push(&m_other, "other");
    }
    void TearDown() override { C_ZEKUserScript::SetHooks({}); }

    void Push(C_ZEKUser* user, const char* global)
    {
        ZEK::Private::ClassArg<C_ZEKUser>::push_ptr(m_L, user);
        lua_setglobal(m_L, global);
    }
    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    C_ZEKUser m_me;
    C_ZEKUser m_other;
    bool m_otherInRoom = true;
    // Declared last and so destroyed first: the Lua state closes while both records it refers to
    // still exist.
    LuaState m_L;
};

TEST_F(ZEKUserScript, ArgumentsAreConvertedByTheSignatures)
{
    struct Case
    {
        const char* code;
        const char* result;
    };
    // SetRights and SetID are accepted but change nothing, so rights 0 and id 2 read "02". Zones
    // keep their low eight bits: 257 becomes 1 and -1 becomes 255. IsListening answers false for
    // something that is no user, instead of raising an error.
    const Case cases[] = {
        {"local u = ZEK.User(); result = u:GetSlot() .. '[' .. u:GetID() .. ']' .. tostring(u:GetMicEnabled()) .. "
         "tostring(u:IsExternalGuest())",
         "-1[]truefalse"},
        {"other:SetRights(5); other:SetID('zz'); result = other:GetRights() .. other:GetID()", "02"},
        {"other:SetFollowingUId(-1); result = string.format('%.17g', other:GetFollowingUId())",
         "1.8446744073709552e+19"},
        {"other:SetListeningZone(1, 257); result = other:GetListeningZone(1)", "1"},
        {"other:SetVideoZone(-1); result = other:GetVideoZone()", "255"},
        {"result = tostring(other:IsListening(nil)) .. tostring(other:IsListening(5))", "falsefalse"},
        {"other:SetName(12); result = other:GetName()", "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_L.Eval(c.code), c.result) << c.code;
    // Lua printed the number rounded to a double, so the exact 64-bit value is checked on the
    // record.
    EXPECT_EQ(m_other.GetFollowingUId(), ~0ULL);
}

TEST_F(ZEKUserScript, WrongCallsAreLuaErrors)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    // The object before the colon is not counted as an argument. Calling with a dot passes no
    // object at all, which gives the same error as passing a plain table.
    const Case cases[] = {
        {"other:GetName(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"other:SetListeningZone(1)", "Error number of arguments (given 1 -> expected 2)"},
        {"other.GetName()", "Invalid object for this method"},
        {"ZEK.User.GetName({})", "Invalid object for this method"},
    };
    for (const Case& c : cases) {
        const std::string error = m_L.Run(c.code);
        EXPECT_TRUE(Contains(error, c.error)) << c.code << ": " << error;
    }
}

TEST_F(ZEKUserScript, OnlyAMasterChangesRightsAndNeverItsOwnMasterFlag)
{
    {
        // The local participant is no master yet. The refused calls raise no Lua error, so only
        // the log and the unchanged record show the refusal.
        LogCapture capture;
        EXPECT_EQ(m_L.Run("other:SetMicEnabled(false); other:SetMaster(true)"), "");
        EXPECT_TRUE(m_other.getMicEnabled());
        EXPECT_FALSE(m_other.IsMaster());
        EXPECT_FALSE(m_other.IsRightsChanged());
        EXPECT_TRUE(capture.Contains("User:SetMicEnabled refused")) << capture.Text().toStdString();
    }
    m_me.setMasterFlag(true);
    m_me.ClearRightsChanged();
    EXPECT_EQ(m_L.Run("other:SetMicEnabled(false); other:SetChatEnabled(false); other:SetMaster(true)"), "");
    EXPECT_FALSE(m_other.getMicEnabled());
    EXPECT_FALSE(m_other.getChatEnabled());
    EXPECT_TRUE(m_other.IsMaster());
    LogCapture capture;
    // Being master is not enough here: the local participant cannot take the flag from itself by
    // script.
    EXPECT_EQ(m_L.Run("me:SetMaster(false)"), "");
    EXPECT_TRUE(m_me.IsMaster());
    EXPECT_TRUE(capture.Contains("User:SetMaster refused")) << capture.Text().toStdString();
}

TEST_F(ZEKUserScript, ARecordTheRoomDeletedIsNoObjectAnyMore)
{
    ASSERT_EQ(m_L.Run("keep = ZEK.User(); listening = me:IsListening(other)"), "");
    m_otherInRoom = false;
    EXPECT_TRUE(Contains(m_L.Run("other:GetName()"), "Invalid object for this method"));
    // As an argument, a record outside the room makes the answer false, while calling a method on
    // it is an error. The room check decides this, since new records listen and speak in the same
    // zone 1.
    EXPECT_EQ(m_L.Eval("result = tostring(me:IsListening(other))"), "false");
    // A record made by a script lives as long as its value.
    EXPECT_EQ(m_L.Eval("result = keep:GetSlot()"), "-1");
    // Dropping the last reference lets the collector destroy the record the script made.
    EXPECT_EQ(m_L.Eval("keep = nil; collectgarbage(); result = 'collected'"), "collected");
}

} // namespace
