/*
 * Runs short Lua snippets against a C_TRoom exposed as the global "room" and compares the
 * resulting text. Each table row goes through Eval, which returns either the global "result" or
 * the error message. Rows of one test share one room and one Lua state, so a setter in one row is
 * still in effect in the next.
 */
#include "manager/C_TRoom.h"
#include "manager/CoreWiring.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ZEK.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {

// A package state as the bridge makes it, with the core's room as the global
// "room" (scripts get it from the application object).
class RoomScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallCoreWiring();
        RegisterZEKTypes();
        m_L = luaL_newstate();
        luaL_openlibs(m_L);
        ZEK::Manager::defaultManager()->registerZEK(m_L);
        // Lua gets a pointer to the fixture's own room, so script calls can be checked from C++ as
        // well. The push leaves one value on the stack, which lua_setglobal takes off.
        ZEK::Private::ClassArg<C_TRoom>::push_ptr(m_L, &m_room);
        lua_setglobal(m_L, "room");
    }
    void TearDown() override
    {
        // Closing the state runs Lua's finalisers while m_room, a member of the fixture, still
        // exists.
        lua_close(m_L);
        RemoveCoreWiring();
    }

    // The error text, or the global "result" as text.
    std::string Eval(const std::string& code)
    {
        // A failed load and a failed run both leave one message on the stack. It is copied before
        // the pop, since Lua may free the string afterwards.
        if (luaL_loadstring(m_L, code.c_str()) != LUA_OK || lua_pcall(m_L, 0, 0, 0) != LUA_OK) {
            const std::string error = lua_tostring(m_L, -1);
            lua_pop(m_L, 1);
            return "ERROR: " + error;
        }
        // Lua's own tostring is called because lua_tostring returns null for booleans and nil,
        // which a std::string cannot be built from.
        lua_getglobal(m_L, "tostring");
        lua_getglobal(m_L, "result");
        lua_call(m_L, 1, 1);
        const std::string value = lua_tostring(m_L, -1);
        lua_pop(m_L, 1);
        return value;
    }

    C_TRoom m_room;
    lua_State* m_L = nullptr;
};

struct Case
{
    const char* code;
    const char* result;
};

TEST_F(RoomScript, MethodsReachTheRoom)
{
    // Order matters: 120 is the initial maximum, -1 leaves it alone, then 7 replaces it. Lua
    // counts 0 as true and only nil and false as false, hence the SetSequentialSit results. A
    // remaining time of -1 wraps to 4294967295, the largest 32-bit unsigned value.
    const Case cases[] = {
        {"result = room:GetMaxUser()", "120"},
        {"room:SetMaxUser(-1); result = room:GetMaxUser()", "120"},
        {"room:SetMaxUser(7); result = room:GetMaxUser()", "7"},
        {"room:SetSequentialSit(0); result = room:GetSequentialSit()", "true"},
        {"room:SetSequentialSit(nil); result = room:GetSequentialSit()", "false"},
        {"result = room:GetSlotStatus(-1) .. room:GetSlotStatus(120) .. room:GetSlotStatus(0)", "000"},
        {"result = room:GetInactivityBeforeEndSession() .. ',' .. room:GetZoneSlotCount()", "14400000,12"},
        {"room:SetRemainingSec(-1); result = room:GetRemainingSec()", "4294967295"},
        {"result = '[' .. room:GetKey() .. ']' .. tostring(room:IsPermanent())", "[]false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code;
    EXPECT_EQ(m_room.GetRemainingSec(), 4294967295U);
}

TEST_F(RoomScript, ErrorRows)
{
    // The argument counts in the messages leave out the object itself: room:GetMaxUser(1) reports
    // 1, not 2. Calling with a dot passes no object, or whatever stands first in the brackets.
    const Case cases[] = {
        {"room:GetMaxUser(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"room:SetMaxUser()", "Error number of arguments (given 0 -> expected 1)"},
        {"room:CreateWebcamSnapshot(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"room.GetMaxUser()", "Invalid object for this method"},
        {"room.GetMaxUser(ZEK.Point())", "Invalid object for this method"},
        {"room.GetMaxUser(ZEK.Room)", "Expected object of type Room at #1"},
        {"ZEK.Room()", "ClassInfo 'Room' is abstract ( or doesn't have a constructor ) "},
        {"ZEK.copy(room):GetMaxUser()", "Invalid object for this method"},
    };
    for (const Case& c : cases) {
        const std::string answer = Eval(c.code);
        // Searched for as a fragment because Eval puts "ERROR: " in front of the message.
        EXPECT_NE(answer.find(c.result), std::string::npos) << c.code << " gave " << answer;
    }
    EXPECT_EQ(m_room.GetMaxClient(), 120U);
}

} // namespace
