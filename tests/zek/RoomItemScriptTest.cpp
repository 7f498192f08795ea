// Room directory entries and room lists as table scripts use them: entries
// are values the script owns, the list's "at" is a view that refuses every
// entry method, and only the option text of an entry can be changed.

#include "ZEKTestSupport.h"

#include "zek/C_ZEKRoomItem.h"
#include "zek/C_ZEKRoomList.h"
#include "zek/I_TScriptServices.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

// Records the joins the entries hand to the core.
class JoinRecorder : public I_TScriptServices
{
public:
    void JoinRoom(const S_TRooms& room, const QString& packageKey, const QString& password,
                  const QString& startArgument) override
    {
        joins << QStringList{room.m_id, packageKey, password, startArgument};
    }
    QList<QStringList> joins;
};

S_TRooms Room(const QString& id, int kind = 0, int users = 0)
{
    S_TRooms room;
    room.m_id = id;
    room.m_name = QStringLiteral("Salon ") + id;
    room.m_kind = kind;
    room.m_userCount = users;
    room.m_city = QStringLiteral("Lyon");
    room.m_owner = true;
    room.m_catalogs = QStringList{QStringLiteral("VorlFree"), QStringLiteral("Pro")};
    room.m_sessionUsers = {{QStringLiteral("a1"), QStringLiteral("Ann"), QString(), QString(), QStringLiteral("a.png")},
                           {QStringLiteral("b2"), QStringLiteral("Bob"), QString(), QString(), QString()}};
    return room;
}

class RoomItemScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        m_list << C_ZEKRoomItem(Room(QStringLiteral("r1"))) << C_ZEKRoomItem(Room(QStringLiteral("r2"), 1, 5))
               << C_ZEKRoomItem(Room(QStringLiteral("r3")), QStringLiteral("opt"));
        ZEK::Private::ClassArg<C_ZEKRoomList>::push_copy(m_lua, &m_list);
        lua_setglobal(m_lua, "rooms");
        I_TScriptServices::Install(&m_services);
    }
    void TearDown() override { I_TScriptServices::Install(nullptr); }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    LuaState m_lua;
    C_ZEKRoomList m_list;
    JoinRecorder m_services;
};

TEST_F(RoomItemScript, AnEntryReadsItsRecordAndOnlyTheOptionChanges)
{
    struct S_TCase
    {
        const char* code;
        const char* result;
    };
    const S_TCase cases[] = {
        {"local e = rooms[1]; result = e:GetID() .. '|' .. e:GetName() .. '|' .. e:GetCity() .. '|' .. "
         "tostring(e:GetOwner()) .. tostring(e:GetAdmin()) .. '|' .. e:GetKind()",
         "r1|Salon r1|Lyon|truefalse|0"},
        {"local e = rooms[1]; e:SetID('x'); e:SetName('x'); e:SetCity('x'); e:SetOpener(true); e:SetEnterer(); "
         "e:SetSessionUsersCount(9); e:SetCatalogs(ZEK.StringList()); e:SetSessionUsers(ZEK.StringList()); "
         "result = e:GetID() .. e:GetName() .. e:GetCity() .. tostring(e:GetOpener()) .. e:GetCatalogs():size() .. "
         "e:GetSessionUsers():size()",
         "r1Salon r1Lyonfalse22"},
        {"local e = rooms[3]; local before = e:GetOption(); e:SetOption('new'); result = before .. '>' .. "
         "e:GetOption() .. '>' .. rooms[3]:GetOption()",
         "opt>new>opt"},
        // A permanent room lists its keeper among its users.
        {"result = rooms[2]:GetSessionUsersCount() .. ',' .. rooms[1]:GetSessionUsersCount()", "4,0"},
        {"local e = rooms[1]; local ids, names, pics = e:GetSessionUsers(), e:GetSessionUsersName(), "
         "e:GetSessionUsersAvatar(); result = ids[1] .. names[1] .. pics[1] .. '|' .. ids[2] .. names[2] .. '[' .. "
         "pics[2] .. ']'",
         "a1Anna.png|b2Bob[]"},
        {"result = rooms[1]:GetCatalogs()[2]", "Pro"},
        {"local e = ZEK.RoomItem(1, 2); result = '[' .. e:GetID() .. ']' .. tostring(e:NeedPassword())", "[]false"},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(m_lua.Eval(c.code), c.result) << c.code;
}

TEST_F(RoomItemScript, AListCopiesItsEntriesInAndOut)
{
    struct S_TCase
    {
        const char* code;
        const char* result;
    };
    const S_TCase cases[] = {
        {"result = '[' .. rooms[0]:GetID() .. rooms[4]:GetID() .. rooms['x']:GetID() .. ']' .. rooms:size()", "[]3"},
        {"local e = ZEK.RoomItem(); rooms[4] = e; rooms[0] = e; result = rooms:length() .. rooms[1]:GetID()", "3r1"},
        {"rooms[1] = rooms[3]; result = rooms[1]:GetID() .. rooms[1]:GetOption() .. rooms[3]:GetID()", "r3optr3"},
        // The view from "at" is passed as an entry, and the list keeps its own copy.
        {"local l = ZEK.RoomList(); l:append(rooms:at(1)); l:append(rooms[2]); l[2] = rooms:at(0); "
         "result = l:size() .. l[1]:GetID() .. l[2]:GetID()",
         "2r2r1"},
        {"local l = ZEK.RoomList(); l:append(rooms[1]); l:append(rooms[2]); local first = l:takefirst(); "
         "local last = l:takelast(); result = first:GetID() .. last:GetID() .. tostring(l:empty())",
         "r1r2true"},
        {"local l = ZEK.RoomList(); l:append(rooms[1]); l:clear(); result = tostring(l:empty()) .. l:length()",
         "true0"},
    };
    for (const S_TCase& c : cases) {
        LuaState L;
        ZEK::Private::ClassArg<C_ZEKRoomList>::push_copy(L, &m_list);
        lua_setglobal(L, "rooms");
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
    }
}

TEST_F(RoomItemScript, MisusesRaiseScriptErrors)
{
    struct S_TCase
    {
        const char* code;
        const char* error;
    };
    const S_TCase cases[] = {
        {"rooms:at(0):GetName()", "Invalid object for this method"},
        {"rooms:at(0):SetOption('x')", "Invalid object for this method"},
        {"rooms:at(3)", "at: index 3 outside the list of 3 elements"},
        {"rooms:at(-1)", "at: index -1 outside the list of 3 elements"},
        {"ZEK.RoomList():takefirst()", "takefirst: the list is empty"},
        {"ZEK.RoomList():takelast()", "takelast: the list is empty"},
        {"rooms:append('Salon')", "Can not get a reference of class"},
        {"rooms[1] = 5", "Can not get a reference of class"},
        {"rooms[1]:GetName(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"rooms[1]:SetName()", "Error number of arguments (given 0 -> expected 1)"},
        {"rooms[1]:Join('pk')", "Error number of arguments (given 1 -> expected 2)"},
        {"rooms[1].GetName(rooms)", "Invalid object for this method"},
        // A view outliving its entry reads nothing.
        {"local l = ZEK.RoomList(); l:append(rooms[1]); local v = l:at(0); l:clear(); ZEK.RoomList():append(v)",
         "Can not get a reference of class"},
        {"local l = ZEK.RoomList(); l:append(rooms[1]); local v = l:at(0); l:takefirst(); room = ZEK.RoomList(); "
         "room[1] = v",
         "Can not get a reference of class"},
        {"local l = ZEK.RoomList(); l:append(rooms[1]); local v = l:at(0); l = nil; collectgarbage(); "
         "collectgarbage(); ZEK.RoomList():append(v)",
         "Can not get a reference of class"},
    };
    for (const S_TCase& c : cases) {
        const std::string error = m_lua.Run(c.code);
        EXPECT_TRUE(Contains(error, c.error)) << c.code << " gave " << error;
    }
    EXPECT_EQ(m_list.size(), 3);
    EXPECT_EQ(m_lua.Eval("result = rooms:size() .. rooms[1]:GetID()"), "3r1") << "the list is untouched";
    EXPECT_TRUE(m_services.joins.isEmpty());
}

TEST_F(RoomItemScript, JoinHandsTheRecordAndTheOptionToTheCoreAndAnswersAtOnce)
{
    EXPECT_EQ(m_lua.Eval("local e = rooms[3]; e:SetOption('level=2'); result = tostring(e:Join('Quiz', 'pw'))"),
              "true");
    EXPECT_EQ(m_lua.Eval("result = tostring(rooms[1]:Join('', ''))"), "true");
    ASSERT_EQ(m_services.joins.size(), 2);
    EXPECT_EQ(m_services.joins.at(0), (QStringList{"r3", "Quiz", "pw", "level=2"}));
    // An empty option still replaces the start argument.
    EXPECT_EQ(m_services.joins.at(1), (QStringList{"r1", "", "", ""}));
}

} // namespace
