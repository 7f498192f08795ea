// The room as table scripts call it: the program's registrations bind its
// methods in the script state, and the values cross as the room's
// operations take and give them.

#include <gtest/gtest.h>

#include <lua.hpp>

#include "ScriptObjectFixture.h"
#include "manager/C_TRoom.h"
#include "zek/ZEK.h"

using namespace scriptobjects;

namespace {

// Each test gets its own m_room, which the script reaches as the global "room", so one test can
// act through Lua and check the result through the C++ object.
class RoomScript : public ScriptObjectFixture
{
protected:
    void SetUp() override
    {
        ScriptObjectFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check is what
        // keeps the lines below from using a state that was not set up.
        if (HasFatalFailure())
            return;
        lua_State* L = m_lua->get();
        // The script gets a pointer to m_room itself: what it changes is what the tests read back
        // from m_room.
        ZEK::Private::ClassArg<C_TRoom>::push_ptr(L, &m_room);
        lua_setglobal(L, "room");
    }

    C_TRoom m_room;
};

TEST_F(RoomScript, TheDragContainerOfASlotIsTheItemTheScriptNames)
{
    // The layer goes into a global because a local would end with this chunk, and later chunks
    // name it again.
    Eval("hand = ZEK.Layer(0, true); result = 1");
    const unsigned int hand = IdOf("hand");
    struct S_TCase
    {
        std::string call;
        int slot;
        unsigned int container;
    };
    // The rows run in order on the same slots: slot 0 goes from the hand to 0 in the third row,
    // while slot 8 must still hold the hand after the loop. Slot 9 is refused and reads 0.
    const S_TCase cases[] = {
        {"room:SetDragContainer(hand:GetID(), 0)", 0, hand},
        {"room:SetDragContainer(hand:GetID(), 8)", 8, hand},
        {"room:SetDragContainer(424242, 0)", 0, 0}, // no such item: cleared
        {"room:SetDragContainer(hand:GetID(), 9)", 9, 0},
    };
    for (const S_TCase& c : cases) {
        Eval(c.call + "; result = 1");
        EXPECT_EQ(m_scriptEvents.DragContainer(c.slot), c.container) << c.call;
    }
    EXPECT_EQ(m_scriptEvents.DragContainer(8), hand) << "the other slots keep theirs";
    // Run returns the error text, which suits a call that must fail. The count of 1 leaves out the
    // room, which the colon passes as a hidden first argument.
    EXPECT_NE(Run("room:SetDragContainer(hand:GetID())").find("Error number of arguments (given 1 -> expected 2)"),
              std::string::npos);
}

TEST_F(RoomScript, ValuesCrossAsTheRoomsOperationsTakeAndGiveThem)
{
    struct S_TCase
    {
        std::string code;
        std::string result;
    };
    // All rows share one room, so the third reads the name the second stored: 259 is 256 + 3,
    // which leaves 3 in 8 bits. A maximum of 200 comes back as 120. As 8-bit values -1 and 255 are
    // the same number, and both give an id of all ones, while the empty slot 3 gives 0.
    const S_TCase cases[] = {
        {"room:SetMaxUser(200); result = room:GetMaxUser()", "120"},
        {"room:SetZoneName(3, 'Salle \xC3\xA9'); result = room:GetZoneName(3)", "Salle \xC3\xA9"},
        {"result = room:GetZoneName(259)", "Salle \xC3\xA9"}, // a zone is 8 bits
        {"result = room:GetUserID(-1) .. ' ' .. room:GetUserID(255) .. ' ' .. room:GetUserID(3)",
         "ffffffffffffffff ffffffffffffffff 0"},
        {"result = room:GetSlotStatus(500) .. ' ' .. tostring(room:GetMe()) .. ' ' .. tostring(room:GetUserBySlot(3))",
         "0 nil nil"},
        {"room:SetMagnet(true); result = tostring(room:GetMagnet())", "true"},
        {"room:AddDocumentRef(7); room:AddDocumentRef(7); room:RemoveDocRef(8); result = room:GetNbUser()", "0"},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code;
    // Adding 7 twice keeps one entry, and removing the absent 8 changes nothing.
    EXPECT_EQ(m_room.GetDocsRefs(), QList<unsigned int>({7}));
}

TEST_F(RoomScript, CopiesOfTheRoomsEntryStayApartUntilOneIsSetBack)
{
    S_TRooms record;
    record.m_id = QStringLiteral("r58");
    record.m_name = QStringLiteral("Salon");
    m_room.SetRoomInfo(C_ZEKRoomItem(record, QStringLiteral("first")));
    struct S_TCase
    {
        std::string code;
        std::string result;
    };
    // The second row needs a and b from the first. Setting a back stores "changed" in the room;
    // the later edit of a reaches neither the room nor b, which still reads "first".
    const S_TCase cases[] = {
        {"a = room:GetInfo(); b = room:GetInfo(); a:SetOption('changed'); "
         "result = a:GetOption() .. '|' .. b:GetOption() .. '|' .. room:GetInfo():GetOption() .. '|' .. b:GetName()",
         "changed|first|first|Salon"},
        {"room:SetInfo(a); a:SetOption('later'); result = room:GetInfo():GetOption() .. '|' .. b:GetOption()",
         "changed|first"},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code;
    EXPECT_EQ(m_room.GetRoomInfo().m_text, QStringLiteral("changed"));
    EXPECT_EQ(m_room.GetRoomInfo().m_room.m_id, QStringLiteral("r58"));
    EXPECT_NE(Run("room:SetInfo('Salon')").find("Can not get a reference of class"), std::string::npos);
    // The refused call leaves the entry as it was.
    EXPECT_EQ(m_room.GetRoomInfo().m_text, QStringLiteral("changed"));
}

} // namespace
