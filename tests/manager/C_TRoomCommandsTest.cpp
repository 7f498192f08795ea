/*
 * Runs the room's commands and checks their traces: the changed-by-master flag, the lines given to
 * the backend, the records sent to the servers and the events raised for the scripts. Most tests
 * first seat the local user, with or without rights, then compare whole recorded lists, so an
 * extra line fails as surely as a lacking one. The test of the board commands also builds a real
 * table, renderer and view, lends them to the core and takes them back. Zone scripts and camera
 * hooks are global, so the tests that replace them put them back themselves.
 */
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/CoreFixture.h"
#include "manager/RoomFixture.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "resources/I_TResourceManager.h"
#include "support/C_TImageSoftRenderer.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QSignalSpy>

#include <functional>

namespace {

using RoomCommands = RoomFixture;

// A package whose script keeps zone 3 closed.
class ZoneScript : public I_TScriptBridge
{
public:
    bool IsTableOpen(unsigned char zone) override { return zone != 3; }
};
class ZonePackage : public I_TPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &m_bridge; }
    ZoneScript m_bridge;
};
class ZonePackages : public I_TPackageManager
{
public:
    // The instance is global and outlives the scope that installs it, so the test has to call
    // I_TPackageManager::Destroy() once it is done with the zones.
    static void Install() { SetInstance(new ZonePackages()); }
    I_TPackage* GetCurrentPackage() override { return &m_package; }
    ZonePackage m_package;
};

// A failing row prints its role as a number: 0 for the owner, 1 for the master, 2 for neither.
enum class Role
{
    Owner,
    Master,
    Neither
};

// Who may run which command: the flag that sends it and the backend's line.
TEST_F(RoomCommands, RightsDecideWhichCommandsAct)
{
    struct Row
    {
        const char* name;
        std::function<void(C_TRoom&)> command;
        bool owner;
        bool master;
        // An empty line marks a command that raises the flag but gives the backend nothing to
        // record.
        const char* line;
    };
    const Row rows[] = {
        {"Confidential", [](C_TRoom& r) { r.Confidential(true); }, true, false, "ALLOW_SAVE FALSE"},
        {"Secrecy", [](C_TRoom& r) { r.Secrecy(3); }, true, false, "CONFIDENTIAL 3"},
        {"OpenTheDoor", [](C_TRoom& r) { r.OpenTheDoor(false); }, true, true, "LOCK_ROOM FALSE"},
        {"LockWithPassword", [](C_TRoom& r) { r.LockWithPassword(true, QStringLiteral("p")); }, true, true, ""},
        {"ForceViewFollow", [](C_TRoom& r) { r.ForceViewFollow(0x33); }, true, true, "FORCE_VIEW_FOLLOW ON"},
        {"ForceMediaFollow", [](C_TRoom& r) { r.ForceMediaFollow(0x33); }, true, true, "FORCE_MEDIA_FOLLOW ON"},
    };
    for (Role role : {Role::Owner, Role::Master, Role::Neither}) {
        for (const Row& row : rows) {
            // Each combination starts from a reset room, otherwise the flag raised by one row
            // would still be up for the next.
            m_room->Reset();
            m_backend.clear();
            C_ZEKUser* me = SeatMe(false);
            // Seating may write backend lines of its own. They are dropped here because the check
            // below compares the entire list.
            m_backend.clear();
            // The owner here is an owner that the servers made no master.
            me->setOwnerFlag(role == Role::Owner);
            if (role == Role::Owner)
                me->setMasterFlag(true);
            else
                me->setMasterFlag(role == Role::Master);
            row.command(*m_room);
            // For a master, Secrecy must leave the flag down and the backend untouched, while
            // LockWithPassword must raise the flag and still leave the backend list empty, since
            // its line is "". Someone with neither role changes nothing in any row.
            const bool acts = role == Role::Owner ? row.owner : role == Role::Master ? row.master : false;
            EXPECT_EQ(m_room->IsChangedByMaster(), acts) << row.name << " role " << static_cast<int>(role);
            const QStringList expected = acts && *row.line != '\0' ? QStringList{row.line} : QStringList{};
            EXPECT_EQ(m_backend, expected) << row.name << " role " << static_cast<int>(role);
        }
    }
}

TEST_F(RoomCommands, TheDoorAndThePasswordLock)
{
    SeatMe(true);
    // The door is already open, so asking for it again is no change: no backend line and no flag.
    m_room->OpenTheDoor(true);
    EXPECT_TRUE(m_backend.filter(QStringLiteral("LOCK_ROOM")).isEmpty());
    EXPECT_FALSE(m_room->IsChangedByMaster());

    m_room->OpenTheDoor(false);
    m_room->LockWithPassword(true, QStringLiteral("secret"));
    // Setting a password opens the door that was closed just before: the room is either shut or
    // guarded by a password, and the password takes over.
    EXPECT_TRUE(m_room->IsOpen());
    EXPECT_TRUE(m_room->IsPasswordLocked());
    m_backend.clear();
    // Opening an open door that has a password drops the password.
    m_room->OpenTheDoor(true);
    EXPECT_FALSE(m_room->IsPasswordLocked());
    EXPECT_EQ(m_backend, QStringList({"LOCK_ROOM TRUE"}));
}

TEST_F(RoomCommands, TheMediaLeadCarriesTheViewAndGivesItBack)
{
    SeatMe(true);
    Seat(3, 0x33, QStringLiteral("Uma"));
    // 0xA is the local user's own id. This forced view is what has to come back once the media
    // lead is withdrawn.
    m_room->ForceViewFollow(0xA);
    // Giving the media lead also moves the view to the same person, so 0x33 now holds both.
    m_room->GiveMediaFollow(0x33);
    EXPECT_EQ(m_room->GetUserIDViewFollow(), 0x33U);
    EXPECT_EQ(m_room->GetUserIDMediaFollowGiven(), 0x33U);
    EXPECT_EQ(m_room->LuaGetUserToMediaGiven(), m_room->GetUserBySlot(3));

    // Forcing the media on somebody and then on nobody ends the lead that was given.
    m_room->ForceMediaFollow(0x55);
    m_room->ForceMediaFollow(0);
    EXPECT_EQ(m_room->GetUserIDMediaFollowGiven(), 0U);
    // The view had been forced onto the master: it comes back there.
    EXPECT_EQ(m_room->GetUserIDViewFollow(), 0xAU);

    // Without the view on the master, withdrawing the lead clears the view.
    m_room->ForceViewFollow(0);
    m_room->GiveMediaFollow(0x33);
    m_room->ForceMediaFollow(0x33);
    EXPECT_EQ(m_room->GetUserIDMediaFollowGiven(), 0U);
    EXPECT_EQ(m_room->GetUserIDViewFollow(), 0U);
    EXPECT_EQ(m_room->GetUserIDMediaFollow(), 0x33U);
}

TEST_F(RoomCommands, ZonesKickAndVideoReception)
{
    QSignalSpy names(m_room.get(), &C_TRoom::ZoneNameChange);
    // An empty name still registers the zone, so the count becomes 1, but no signal goes out
    // because the name reads the same as before.
    m_room->SetZoneName(3, QString());
    EXPECT_EQ(m_room->GetZoneCount(), 1);
    EXPECT_EQ(names.count(), 0);
    m_room->SetZoneName(3, QStringLiteral("Three"));
    // Repeating a name is no change and stays silent.
    m_room->SetZoneName(3, QStringLiteral("Three"));
    EXPECT_EQ(names.count(), 1);
    // Looking up a zone that was not registered must not create it, which is why the count is
    // checked again afterwards.
    EXPECT_EQ(m_room->GetZoneName(4), QString());
    EXPECT_EQ(m_room->GetZoneCount(), 1);

    // A null user is ignored. The first record sent below comes from the kick of 0x42 and the
    // other two from the two switches of video reception.
    m_room->LuaKickUser(nullptr);
    m_room->KickUSer(0x42);
    m_room->SetVideoReceive(false);
    m_room->SetVideoReceive(true);
    EXPECT_EQ(m_servers.Sent(), QStringList({"0:82", "2:182", "2:182"}));
    EXPECT_EQ(m_events.m_events, QStringList({"49 42 0 0 0"}));

    // The event carries the zone and then 1 for open.
    m_room->SetZoneOpenStatus(5, true);
    EXPECT_EQ(m_events.m_events.last(), QStringLiteral("84 0 0 5 1"));
    // Whether a zone is open is the table's script's to say.
    EXPECT_TRUE(m_room->IsZoneOpened(3)) << "no package";
    ZonePackages::Install();
    EXPECT_FALSE(m_room->IsZoneOpened(3));
    EXPECT_TRUE(m_room->IsZoneOpened(4));
    I_TPackageManager::Destroy();

    // Without links the kick still reaches the scripts.
    m_servers.Disconnect();
    m_room->KickUSer(0x43);
    m_room->SetVideoReceive(true);
    EXPECT_EQ(m_events.m_events.last(), QStringLiteral("49 43 0 0 0"));
    // Neither call could send anything, so the three records from before the disconnection are
    // still the whole list.
    EXPECT_EQ(m_servers.Sent().size(), 3);
}

TEST_F(RoomCommands, CreatingObjectsNeedsAStartedRoomAndAWorkZone)
{
    EXPECT_FALSE(m_room->CanCreateObject());
    m_room->_RoomStart();
    EXPECT_TRUE(m_room->CanCreateObject());
    // As long as no zone is named, a started room lets objects be created from the default zone.
    // Naming one turns the rule on: zones 0 and 1 no longer qualify, and zone 2 does.
    m_room->SetZoneName(2, QStringLiteral("Work"));
    for (unsigned char zone : {0, 1}) {
        C_TRoom::MyActionZone = zone;
        EXPECT_FALSE(m_room->CanCreateObject()) << int(zone);
    }
    // MyActionZone is static, shared by all rooms, so its value does not belong to this room
    // alone.
    C_TRoom::MyActionZone = 2;
    EXPECT_TRUE(m_room->CanCreateObject());
}

// The board commands reach the core's event manager and render view: drag
// containers by item id (an unknown id hands none), the table camera's
// synchronisation item, and no new object while the view follows someone.
TEST_F(RoomCommands, BoardCommandsReachTheEventManagerAndTheRenderView)
{
    constexpr unsigned int kContainer = 0x333334;
    I_TResourceManager resources;
    C_TItemManager table(&resources, nullptr);
    ASSERT_TRUE(table.AddItem(static_cast<I_TSynchItem*>(new C_TItem(&table, kContainer))));
    // The table, renderer and view are this test's: the core forgets them
    // however the test ends.
    struct Borrowed
    {
        C_TMain* core;
        ~Borrowed()
        {
            core->m_itemManager = nullptr;
            if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
                view->CloseRenderer();
            C_TRendererView2DM::Destroy();
            C_TRenderer2DQtSoft::Destroy();
        }
    } borrowed{m_core};
    m_core->m_itemManager = &table;
    C_TImageSoftRenderer::Install(64, 40);
    // A view left over from elsewhere would not be tied to the renderer installed above, so it is
    // dropped before a new one is created.
    C_TRendererView2DM::Destroy();
    C_TRendererView2DM::Create();
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    ASSERT_TRUE(view->OpenRenderer());
    C_TCamera* camera = view->GetScene(C_TRendererView2DM::kTableScene)->getCamera();
    ASSERT_NE(camera, nullptr);

    m_room->SetDragContainer(kContainer, 3);
    m_room->SetDragContainer(0xDEAD, 4);
    m_room->SetCameraSynchObject(kContainer);
    EXPECT_EQ(m_events.DragContainer(3), kContainer);
    EXPECT_EQ(m_events.DragContainer(4), 0U);
    EXPECT_EQ(camera->getSynchItem(), table.GetClientItem(kContainer));

    m_room->_RoomStart();
    EXPECT_TRUE(m_room->CanCreateObject());
    // The camera hooks are shared by all cameras. The present set is kept, changed in one entry
    // only and put back below; the checks in between are EXPECTs, so a failure there does not skip
    // the restoring.
    const C_TCamera::S_THooks wired = C_TCamera::GetHooks();
    C_TCamera::S_THooks following = wired;
    following.followedView = [](unsigned int, C_TCamera::FollowedView&) { return true; };
    C_TCamera::SetHooks(following);
    // Following an item while the hook reports a followed view is what blocks creation. Following
    // item 0 afterwards ends it.
    camera->FollowWithMargin(kContainer, 0, true, 1.0);
    EXPECT_FALSE(m_room->CanCreateObject()) << "the view follows someone";
    camera->FollowWithMargin(0, 0, false, 1.0);
    C_TCamera::SetHooks(wired);
    EXPECT_TRUE(m_room->CanCreateObject());

    // The end of the session empties every drag container.
    m_room->Reset();
    EXPECT_EQ(m_events.DragContainer(3), 0U);
}

TEST_F(RoomCommands, ALinkNamesTheWebHostOrReportsTheFailure)
{
    S_TSessionDescription session;
    Session(session, 120, 1, {});
    // The session has to be described first: it is what the link in the recorded line, 77, belongs
    // to.
    m_room->SessionDescription(&session);
    m_backend.clear();
    EXPECT_EQ(m_room->CreateLink(QStringLiteral("2026.12.13 10:30"), 3600, QStringLiteral("Review")),
              QStringLiteral("https://web.example.test/weblink?link=abc"));
    // The duration is in seconds and reaches the backend as an end time: 10:30 plus 3600 seconds
    // gives 11:30.
    EXPECT_EQ(m_backend, QStringList({"link 77 Review 10:30 11:30"}));

    RecordingGUI gui;
    m_core->m_adminGUI = &gui;
    m_linkResult = 404;
    // The failure yields an empty link, and its code 404 reaches the interface as the first
    // argument of message 93.
    EXPECT_EQ(m_room->CreateLink(QStringLiteral("tomorrow"), 60, QStringLiteral("x")), QString());
    // The core holds a plain pointer to a local object, so it is cleared before that object goes
    // out of scope. The recorded messages can still be read.
    m_core->m_adminGUI = nullptr;
    EXPECT_TRUE(gui.m_messages.contains(QStringLiteral("93/404/")));
}

TEST_F(RoomCommands, MagnetAndJoinCode)
{
    QSignalSpy magnet(m_room.get(), &C_TRoom::magnetChanged);
    m_room->SetMagnet(true);
    m_room->SetMagnet(true);
    // The second call sets the value already there and emits nothing.
    EXPECT_EQ(magnet.count(), 1);
    EXPECT_TRUE(m_room->GetMagnet());
    m_room->Join(QStringLiteral("  ab12  "));
    // The surrounding blanks are stripped, and the code is left with the core as a pending join.
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("ab12"));
}

TEST_F(RoomCommands, SwitchingEveryOtherMicInMyZone)
{
    C_ZEKUser* me = SeatMe(true);
    C_ZEKUser* near = Seat(2, 0x22, QStringLiteral("Near"));
    C_ZEKUser* far = Seat(3, 0x33, QStringLiteral("Far"));
    // Near and the local user stay in the default zone while Far moves to zone 5. The command must
    // reach Near alone: Far is elsewhere and the caller is never among the others.
    far->SetActionZone(5);
    m_room->ChangeAllOtherMic(false);
    EXPECT_FALSE(near->getMicEnabled());
    EXPECT_TRUE(far->getMicEnabled());
    EXPECT_TRUE(me->getMicEnabled());
}

} // namespace
