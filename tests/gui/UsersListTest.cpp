/*
 * Exercises the participants list against a room filled by the fixture: the zone row each
 * participant is filed under, what reserved, freed and closed slots show, how zone names appear,
 * and what the menus offer and post. A test prepares m_room, calls Started() to build the list
 * over that state, and then calls the list's slots by hand. Results are read from the tree rows,
 * from the menu actions, or from m_log, which collects the posted events.
 */
#include "ParticipantsFixture.h"

#include "gui/C_TMenuUserRoom.h"
#include "gui/C_TUsersList.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTreeWidgetItem>

namespace {

// Adds the list under test to the participants fixture, with readers that turn tree rows into
// plain values. The list is made on demand, so ZoneOf and Count need a call of Started() first.
class UsersList : public ParticipantsTest
{
protected:
    void SetUp() override
    {
        ParticipantsTest::SetUp();
        // The offline picture of a reserved slot's row.
        QImage offline(8, 8, QImage::Format_RGB32);
        offline.fill(Qt::gray);
        ASSERT_TRUE(offline.save(m_themeFolder.Path() + QStringLiteral("disconnected.png")));
    }
    // The list as it stands once the room has started.
    C_TUsersList& Started()
    {
        // A second call in the same test replaces the list, and the old one is destroyed with its
        // rows and menus. Loops use this to get a fresh list for each case, so pointers from an
        // earlier pass must not be kept.
        m_list = std::make_unique<C_TUsersList>(nullptr, nullptr);
        m_list->Init();
        m_list->SLOT_RoomStarted();
        // What seating the room posted is no concern of the list.
        m_log.m_events.clear();
        return *m_list;
    }
    // The zone row the slot's row is filed under; -1 without a row.
    int ZoneOf(unsigned char slot) const
    {
        // The zone is found by comparing the row's parent with the row of each zone. -2 means that
        // the participant has a row but its parent is none of the 256 zone rows.
        const QTreeWidgetItem* row = m_list->UserRow(slot);
        if (row == nullptr)
            return -1;
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would never end.
        for (int zone = 0; zone < 256; ++zone)
            if (m_list->ZoneRow(static_cast<unsigned char>(zone)) == row->parent())
                return zone;
        return -2;
    }
    QString Count(unsigned char zone) const
    {
        // A zone without a row gives a null string, which differs from the "0" of a zone whose row
        // exists but is empty.
        const QTreeWidgetItem* row = m_list->ZoneRow(zone);
        return row != nullptr ? row->text(1) : QString();
    }
    // Still alive while the base class's TearDown runs, and destroyed before the base class's
    // members.
    std::unique_ptr<C_TUsersList> m_list;
};

TEST_F(UsersList, ParticipantsAreFiledByTheZoneTheyAreShownInAndFollowTheirMoves)
{
    m_room.SetZoneName(3, QStringLiteral("Table 3"));
    Seat(0, 0xA1, QStringLiteral("Ann"), 0);
    Seat(1, 0xB2, QStringLiteral("Bob"), 255);
    Seat(2, 0xC3, QStringLiteral("Cleo"), 1);
    Seat(3, 0xD4, QStringLiteral("Robot"), 1, true);
    C_TUsersList& list = Started();

    EXPECT_EQ(ZoneOf(0), 1) << "zone 0 is the room";
    EXPECT_EQ(ZoneOf(1), 1) << "zone 255 is the room";
    EXPECT_EQ(ZoneOf(2), 1);
    EXPECT_EQ(list.UserRow(3), nullptr) << "a bot has no row";
    EXPECT_EQ(list.UserRow(1)->text(0), QStringLiteral("Bob"));
    EXPECT_EQ(list.UserRow(1)->data(0, C_TUsersList::kUserIdRole).toULongLong(), 0xB2u);
    // Ann, Bob and Cleo make 3. The robot sits in zone 1 too but has no row, so it is not counted.
    EXPECT_EQ(Count(1), QStringLiteral("3"));
    EXPECT_EQ(Count(3), QStringLiteral("0"));
    EXPECT_EQ(list.ZoneRow(1)->text(0), QStringLiteral("Salle"));
    EXPECT_EQ(list.ZoneRow(3)->text(0), QStringLiteral("Table 3"));

    m_room.GetUserBySlot(1)->SetVideoShowZone(3);
    // The call carries only the user id; the new zone is read from the room's record, which
    // therefore has to be changed first. One row moves, so the counts go from 3 and 0 to 2 and 1.
    list.SLOT_UserChanged(0xB2);
    EXPECT_EQ(ZoneOf(1), 3);
    EXPECT_EQ(Count(1), QStringLiteral("2"));
    EXPECT_EQ(Count(3), QStringLiteral("1"));

    // A table nobody named yet gets its row on the first move there.
    m_room.GetUserBySlot(2)->SetVideoShowZone(7);
    list.SLOT_UserChanged(0xC3);
    EXPECT_EQ(ZoneOf(2), 7);
    EXPECT_EQ(Count(1), QStringLiteral("1")) << "the room row counts only its own rows";
    // Three rows remain in all, one each under zones 1, 3 and 7.
    EXPECT_EQ(list.UserRowCount(), 3);

    // Unknown ids and slots past the room change nothing.
    list.SLOT_UserChanged(0x999);
    list.SLOT_SlotChanged(200);
    EXPECT_EQ(list.UserRowCount(), 3);
}

TEST_F(UsersList, ReservedSlotsShowOfflineAndSlotZeroOnlyInARoomWithoutTables)
{
    const struct
    {
        int namedZones;
        bool slotZeroRow;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& item : cases) {
        // Tables are numbered from 2 because zone 1 is the room: with two named zones, zones 2 and
        // 3 become T0 and T1. From that count on, slot 0 gets no offline row.
        for (int zone = 0; zone < item.namedZones; ++zone)
            m_room.SetZoneName(static_cast<unsigned char>(2 + zone), QStringLiteral("T%1").arg(zone));
        // The local participant leaves slot 0 free of a record.
        I_TServersManager::Destroy();
        LocalSlotServers::Install(9);
        Describe({0, 4});
        C_TUsersList& list = Started();
        list.SLOT_SlotChanged(0);
        list.SLOT_SlotChanged(4);
        EXPECT_EQ(list.UserRow(0) != nullptr, item.slotZeroRow) << item.namedZones << " named zones";
        ASSERT_NE(list.UserRow(4), nullptr);
        // Nobody sat in slot 4 while this list existed, so there is no name to keep and the
        // general text is shown.
        EXPECT_EQ(list.UserRow(4)->text(0), QStringLiteral("Utilisateur déconnecté"));
        EXPECT_FALSE(list.UserRow(4)->icon(0).isNull()) << "the offline picture";
        EXPECT_EQ(ZoneOf(4), 1);
        m_room.Reset();
        Describe({});
    }
}

TEST_F(UsersList, AParticipantWhoLeavesKeepsTheNameOfflineAClosedSlotKeepsItsRowAnOpenOneLosesIt)
{
    Seat(0, 0xA1, QStringLiteral("Ann"));
    Seat(2, 0xB2, QStringLiteral("Bob"));
    C_TUsersList& list = Started();
    ASSERT_NE(list.UserRow(2), nullptr);

    // Bob's seat is kept for him: his row shows him offline under his name.
    S_TSessionDescription description;
    // Ann's slot 0 stays taken while slot 2 turns from taken into reserved. The list is then told
    // just the slot number and has to get the state from the room, so the description must be
    // applied before SLOT_SlotChanged.
    description.max_user = C_TRoom::kMaxClients;
    description.taken_slots = {0};
    description.reserved_slots = {2};
    m_room.SessionDescription(&description);
    list.SLOT_SlotChanged(2);
    ASSERT_NE(list.UserRow(2), nullptr);
    EXPECT_EQ(list.UserRow(2)->text(0), QStringLiteral("Bob"));

    // Freed, the row goes and the count with it.
    description.reserved_slots.clear();
    m_room.SessionDescription(&description);
    list.SLOT_SlotChanged(2);
    EXPECT_EQ(list.UserRow(2), nullptr);
    EXPECT_EQ(Count(1), QStringLiteral("1"));

    // A closed slot (status 0) leaves the row as it was. Only a reset closes
    // slots, and its end of the room is not what this step looks at.
    QObject::disconnect(&m_room, &C_TRoom::roomEnded, m_list.get(), nullptr);
    m_room.Reset();
    list.SLOT_SlotChanged(0);
    ASSERT_NE(list.UserRow(0), nullptr);
    EXPECT_EQ(list.UserRow(0)->text(0), QStringLiteral("Ann"));

    list.SLOT_RoomEnded();
    EXPECT_EQ(list.UserRowCount(), 0);
    EXPECT_EQ(list.ZoneRowCount(), 0);
    EXPECT_EQ(list.Tree()->topLevelItemCount(), 0);
}

TEST_F(UsersList, ZoneNamesAreTextOnlyAndOnlyTablesFollowTheirNameChanges)
{
    // Eight characters repeated 1280 times give 10240, so a name that was cut short or stripped of
    // its markup would differ.
    const QString huge = QStringLiteral("<b>x</b>").repeated(1280);
    m_room.SetZoneName(2, huge);
    m_room.SetZoneName(4, QStringLiteral("Quatre"));
    Seat(0, 0xA1, QStringLiteral("<i>Ann</i>"), 2);
    C_TUsersList& list = Started();
    EXPECT_EQ(list.ZoneRow(2)->text(0), huge) << "kept as text, whole";
    EXPECT_EQ(list.UserRow(0)->text(0), QStringLiteral("<i>Ann</i>"));

    m_room.SetZoneName(4, QStringLiteral("Four"));
    m_room.SetZoneName(1, QStringLiteral("Lobby"));
    // The text passed along is not used: the row takes "Four" from the room. Zone 1 is the room
    // itself, so its row keeps the fixed word "Salle" even though the room now holds "Lobby" for
    // it.
    list.SLOT_ZoneNameChange(4, QStringLiteral("ignored"));
    list.SLOT_ZoneNameChange(1, QStringLiteral("Lobby"));
    EXPECT_EQ(list.ZoneRow(4)->text(0), QStringLiteral("Four")) << "the name the room holds";
    EXPECT_EQ(list.ZoneRow(1)->text(0), QStringLiteral("Salle"));

    // A language change renames the zone rows, never a participant's.
    list.ZoneRow(1)->setText(0, QStringLiteral("stale"));
    list.UserRow(0)->setText(0, QStringLiteral("kept"));
    list.retranslate();
    EXPECT_EQ(list.ZoneRow(1)->text(0), QStringLiteral("Salle"));
    EXPECT_EQ(list.UserRow(0)->text(0), QStringLiteral("kept"));
}

// ---- Menus -------------------------------------------------------------------

TEST_F(UsersList, OnlyAMasterGetsTheRoomMenuAndItsLockNeverTouchesRoomZones)
{
    // Zones 0, 1 and 255 all stand for the room. Of the five named here only 2 and 5 are tables,
    // and these are the ones the lock may post events for.
    for (const unsigned char zone : {0, 1, 2, 5, 255})
        m_room.SetZoneName(zone, QStringLiteral("Z%1").arg(zone));
    C_ZEKUser* me = Seat(0, 0xA1, QStringLiteral("Ann"));
    C_TUsersList& list = Started();

    list.SLOT_itemActivated(list.ZoneRow(1), 0);
    EXPECT_TRUE(m_log.m_events.isEmpty()) << "a non-master's click posts nothing";
    EXPECT_FALSE(list.RoomMenu()->isVisible());

    me->setMasterFlag(true);
    list.SLOT_itemActivated(list.ZoneRow(1), 0);
    EXPECT_EQ(m_log.Types(), QList<int>{S_TEvent::RoomClicked});
    ASSERT_TRUE(list.RoomMenu()->isVisible());
    // value(0) gives null on an empty list where at(0) would assert, so a menu without actions
    // fails at the next check.
    QAction* lockAll = list.RoomMenu()->actions().value(0);
    ASSERT_NE(lockAll, nullptr);
    EXPECT_EQ(lockAll->text(), QStringLiteral("Bloquer toutes les tables"));
    EXPECT_TRUE(lockAll->isVisible());
    list.RoomMenu()->hide();

    // Drops the RoomClicked event that opening the menu posted, so that the loop below sees only
    // what the action itself posts.
    m_log.m_events.clear();
    list.SLOT_MenuAction(lockAll);
    QList<unsigned int> zones;
    for (const S_TEvent& event : m_log.m_events) {
        EXPECT_EQ(event.m_type, S_TEvent::SetZoneOpen);
        EXPECT_FALSE(event.m_bValue) << "the first use closes";
        zones << event.m_ID32;
    }
    EXPECT_EQ(zones, (QList<unsigned int>{2, 5}));

    // The list remembers that the tables were closed, and opening the menu again turns the same
    // action into the unlocking one.
    list.SLOT_itemActivated(list.ZoneRow(1), 0);
    EXPECT_EQ(lockAll->text(), QStringLiteral("Débloquer toutes les tables"));
    list.RoomMenu()->hide();
    // A permanent room keeps its tables as they are.
    Describe({}, 0, true);
    list.SLOT_itemActivated(list.ZoneRow(1), 0);
    EXPECT_TRUE(list.RoomMenu()->isVisible());
    EXPECT_FALSE(lockAll->isVisible());
    list.RoomMenu()->hide();
}

TEST_F(UsersList, TheTableMenuFollowsTheTablesTheRightsAndTheSequentialSit)
{
    // The expected values follow three rules: the menu opens with two tables or a sequential sit,
    // seeing needs two tables, and locking needs a master without the sequential sit. A master
    // with one table thus has a visible lock action in a menu that stays closed.
    const struct
    {
        const char* what;
        int named;
        bool master;
        bool sequential;
        bool shown;
        bool see;
        bool lock;
    } cases[] = {
        {"one table", 1, false, false, false, false, false},
        {"one table, master", 1, true, false, false, false, true},
        {"one table, master, sequential", 1, true, true, true, false, false},
        {"two tables", 2, false, false, true, true, false},
        {"two tables, master", 2, true, false, true, true, true},
    };
    for (const auto& item : cases) {
        m_room.Reset();
        Describe({});
        for (int zone = 0; zone < item.named; ++zone)
            m_room.SetZoneName(static_cast<unsigned char>(3 + zone), QStringLiteral("T%1").arg(zone));
        m_room.SetSequentialSit(item.sequential);
        C_ZEKUser* me = Seat(0, 0xA1, QStringLiteral("Ann"), 3);
        me->setMasterFlag(item.master);
        // Ann sits in zone 3 while her action zone is 1. The second action still reads "Se lever",
        // so it goes by the seat and not by the action zone.
        me->SetActionZone(1);
        C_TUsersList& list = Started();
        list.SLOT_itemActivated(list.ZoneRow(3), 0);
        QMenu* menu = list.TableMenu();
        EXPECT_EQ(menu->isVisible(), item.shown) << item.what;
        const QList<QAction*> actions = menu->actions();
        // The menu holds its three actions in a fixed order, see, sit and lock, and hides those
        // that do not apply. The check is fatal because the lines below index the list.
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->isVisible(), item.see) << item.what;
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Se lever")) << "seated at that table";
        EXPECT_EQ(actions[2]->isVisible(), item.lock) << item.what;
        menu->hide();
    }
}

TEST_F(UsersList, WithoutALocalParticipantATableCanOnlyBeSatAt)
{
    m_room.SetZoneName(2, QStringLiteral("A"));
    m_room.SetZoneName(3, QStringLiteral("B"));
    I_TServersManager::Destroy();
    // No participant sits in slot 50, so the room has no record for the local slot; Bob is a
    // remote participant.
    LocalSlotServers::Install(50);
    Seat(1, 0xB2, QStringLiteral("Bob"), 2);
    C_TUsersList& list = Started();
    list.SLOT_itemActivated(list.ZoneRow(2), 0);
    const QList<QAction*> actions = list.TableMenu()->actions();
    ASSERT_TRUE(list.TableMenu()->isVisible());
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("S'assoir"));
    EXPECT_TRUE(actions[1]->isEnabled()) << "an open table";
    EXPECT_FALSE(actions[2]->isVisible());
    list.TableMenu()->hide();

    // Calling the slot directly gets past the disabled state of the first action, which would stop
    // a click in the menu. The calls run in reverse menu order, so the sit event is logged first,
    // and both carry zone 2, the table whose menu was opened.
    list.SLOT_MenuAction(actions[1]);
    list.SLOT_MenuAction(actions[0]);
    ASSERT_EQ(m_log.m_events.size(), 2);
    EXPECT_EQ(m_log.m_events[0].m_type, S_TEvent::SitTableClicked);
    EXPECT_EQ(m_log.m_events[0].m_ID32, 2u);
    EXPECT_EQ(m_log.m_events[1].m_type, S_TEvent::TableClicked);
    EXPECT_EQ(m_log.m_events[1].m_ID32, 2u);
}

TEST_F(UsersList, AMenuNearTheScreensBottomEndsSixtyPixelsAboveIt)
{
    m_room.SetZoneName(2, QStringLiteral("A"));
    m_room.SetZoneName(3, QStringLiteral("B"));
    Seat(0, 0xA1, QStringLiteral("Ann"), 1)->setMasterFlag(true);
    C_TUsersList& list = Started();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    list.resize(300, 200);
    // The list is 300 by 200 but starts 150 pixels from the right edge and 100 from the bottom, so
    // it runs past both and a menu opened at its row has to be shifted.
    list.move(screen.right() - 150, screen.bottom() - 100);
    list.show();
    list.SLOT_itemActivated(list.ZoneRow(3), 0);
    QMenu* menu = list.TableMenu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_LE(menu->geometry().bottom(), screen.bottom() - 60);
    EXPECT_LE(menu->geometry().right(), screen.right());
    menu->hide();
}

TEST_F(UsersList, AParticipantRowOpensTheParticipantsMenu)
{
    Seat(0, 0xA1, QStringLiteral("Ann"));
    Seat(1, 0xB2, QStringLiteral("Bob"));
    C_TUsersList& list = Started();
    list.show();
    const QRect rect = list.Tree()->visualItemRect(list.UserRow(1));
    // The slot takes a position in the tree's viewport, which is what visualItemRect returns. The
    // list is shown beforehand so that the row has a real rectangle.
    list.onCustomContextMenu(rect.center());
    // The menu object is created as a child of the list, which is how the test can reach it.
    const QList<C_TMenuUserRoom*> menus = list.findChildren<C_TMenuUserRoom*>();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_TRUE(menus[0]->Menu()->isVisible());
    EXPECT_TRUE(menus[0]->SeeAction()->isVisible());
    menus[0]->Menu()->hide();
}

} // namespace
