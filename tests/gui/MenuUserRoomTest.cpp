/*
 * Drives the menu opened on a participant, in a room where Ann (0xA1) is the local user and Bob
 * (0xB2) is usually the target. A test sets rights and room modes, opens the menu, and hands one
 * of its actions to MenuTriggerd. Results are read from the room's state or from the events
 * gathered in the log. Rights and modes are set before opening, as the entries are judged on the
 * menu just opened. The menu object outlives the closing of its popup for a while, and longer if
 * an exclusion question is still open.
 */
#include "ParticipantsFixture.h"

#include "gui/CoreMessageFixture.h"

#include "contacts/C_TContactManager.h"
#include "gui/C_TChatEntry_Balloon.h"
#include "gui/C_TMenuUserRoom.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TTimedMessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// Seats Ann as master in slot 0 and Bob in slot 1 before each test, and offers helpers to open a
// menu, list its entries and tell when it has ended.
class MenuUserRoom : public ParticipantsTest
{
protected:
    void SetUp() override
    {
        ParticipantsTest::SetUp();
        Describe({}, 0xA1);
        m_me = Seat(0, 0xA1, QStringLiteral("Ann"));
        m_bob = Seat(1, 0xB2, QStringLiteral("Bob"));
        m_me->setMasterFlag(true);
        // Cleared last, so that tests count only what happens after the set-up.
        m_log.m_events.clear();
    }
    void TearDown() override
    {
        // Deleting the parent takes along the menus still attached to it, before the base fixture
        // begins its own tear-down.
        m_parent.reset();
        ParticipantsTest::TearDown();
    }
    // A menu opened once on the target, as the participants list opens it.
    C_TMenuUserRoom* Open(unsigned long long target, Vorlequin* window = nullptr)
    {
        // Not deleted here: the menu ends itself some time after closing, or goes with its parent.
        auto* menu = new C_TMenuUserRoom(target, m_parent.get(), window);
        menu->InvokeMenu(QPoint(100, 100), true, true);
        return menu;
    }
    // The texts of the visible entries, in the menu's order.
    static QStringList Shown(const C_TMenuUserRoom* menu)
    {
        QStringList shown;
        // Entries that open a submenu are left out, so the list of tables does not appear in the
        // expected texts.
        for (const QAction* action : menu->Menu()->actions())
            if (action->isVisible() && action->menu() == nullptr)
                shown << action->text();
        return shown;
    }

    // Whether the menu object ended. An answer given from a test runs outside
    // any event's dispatch, where only an explicit send takes deletions on.
    static bool Ended(const QPointer<C_TMenuUserRoom>& menu)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return menu.isNull();
    }

    std::unique_ptr<QWidget> m_parent = std::make_unique<QWidget>();
    C_ZEKUser* m_me = nullptr;
    // Points to the user now in the seat, and has to be set again whenever Bob is seated anew.
    C_ZEKUser* m_bob = nullptr;
};

TEST_F(MenuUserRoom, EntriesFollowTheRightsTheTargetAndTheRoomsModes)
{
    const QString see = QStringLiteral("Voir");
    const QString lend = QStringLiteral("Donner la parole");
    const QString promote = QStringLiteral("Donner le statut animateur");
    const QString mute = QStringLiteral("Couper le micro");
    const QString kick = QStringLiteral("Exclure de la réunion");
    const QString sit = QStringLiteral("Faire intervenir");
    const QString avatar = QStringLiteral("Modifier mon avatar");
    // Sequential mode puts "Faire intervenir" in the place of "Donner la parole". Visio mode
    // removes "Voir" and the promotion. An absent target leaves a master nothing, or just the
    // seating entry in sequential mode. On oneself, the entries aimed at others give way to the
    // avatar.
    const struct
    {
        const char* what;
        bool master;
        bool sequential;
        bool visio;
        bool absent;
        bool self;
        QStringList shown;
    } cases[] = {
        {"master", true, false, false, false, false, {see, lend, promote, mute, kick}},
        {"master, sequential", true, true, false, false, false, {see, sit, promote, mute, kick}},
        {"master, visio", true, false, true, false, false, {lend, mute, kick}},
        {"master, absent target", true, false, false, true, false, {}},
        {"master, sequential, absent", true, true, false, true, false, {sit}},
        {"master on self", true, false, false, false, true, {lend, avatar}},
        {"master on self, sequential", true, true, false, false, true, {sit, avatar}},
        {"participant", false, false, false, false, false, {see}},
        {"participant, visio", false, false, true, false, false, {}},
        {"participant on self", false, false, false, false, true, {avatar}},
    };
    SeamedWindow window;
    for (const auto& item : cases) {
        // An owner stays master: the participant cases are not the owner.
        m_me->setOwnerFlag(item.master);
        m_me->setMasterFlag(item.master);
        m_room.SetSequentialSit(item.sequential);
        window.m_visioMode = item.visio;
        Describe(item.absent ? QList<unsigned char>{1} : QList<unsigned char>{}, 0xA1);
        // Bob is seated again only if an earlier row emptied his slot. After the two absent rows,
        // for instance, the "master on self" row brings him back.
        if (!item.absent && m_room.GetSlotStatus(1) != C_TRoom::kSlotPresent)
            m_bob = Seat(1, 0xB2, QStringLiteral("Bob"));
        C_TMenuUserRoom* menu = Open(item.self ? 0xA1 : 0xB2, &window);
        EXPECT_EQ(Shown(menu), item.shown) << item.what;
        // With no entry to show, the popup must not appear at all, rather than appear empty.
        EXPECT_EQ(menu->Menu()->isVisible(), !item.shown.isEmpty()) << item.what;
        menu->Menu()->hide();
    }
}

TEST_F(MenuUserRoom, SeeNeedsTheSameActionZoneChatNeedsAContactOwnersAreUntouchable)
{
    // This zone is a static member, shared by every room, and stands for the local user's side of
    // the comparison. With 3 here and 4 for Bob "Voir" is hidden; once both are 3 it shows.
    C_TRoom::MyActionZone = 3;
    m_bob->SetActionZone(4);
    C_TMenuUserRoom* menu = Open(0xB2);
    EXPECT_FALSE(menu->SeeAction()->isVisible());
    EXPECT_FALSE(menu->ChatAction()->isVisible()) << "Bob is no contact";
    EXPECT_FALSE(menu->AddContactAction()->isVisible());
    menu->Menu()->hide();

    m_bob->SetActionZone(3);
    m_bob->setOwnerFlag(true);
    menu = Open(0xB2);
    EXPECT_TRUE(menu->SeeAction()->isVisible());
    // Ann is still master here, so it is Bob's owner flag that removes these three entries.
    EXPECT_FALSE(menu->MuteAction()->isVisible());
    EXPECT_FALSE(menu->ExcludeAction()->isVisible());
    EXPECT_FALSE(menu->PromoteAction()->isVisible());
    menu->Menu()->hide();

    // Nobody in the room: no menu at all.
    I_TServersManager::Destroy();
    LocalSlotServers::Install(60);
    // The object is still created, and only its popup stays closed, so its menu can be queried.
    menu = Open(0xB2);
    EXPECT_FALSE(menu->Menu()->isVisible());
}

TEST_F(MenuUserRoom, LendingTwiceGivesTheFloorThenTakesItBack)
{
    C_TMenuUserRoom* menu = Open(0xB2);
    // Giving the floor takes two steps: the master becomes the one followed for media, then Bob is
    // recorded as the one it is given to.
    menu->MenuTriggerd(menu->LendAction());
    EXPECT_EQ(m_room.GetUserIDMediaFollow(), 0xA1u) << "the master leads the media first";
    EXPECT_EQ(m_room.GetUserIDMediaFollowGiven(), 0xB2u);
    menu->Menu()->hide();

    menu = Open(0xB2);
    EXPECT_EQ(menu->LendAction()->text(), QStringLiteral("Reprendre le micro"));
    menu->MenuTriggerd(menu->LendAction());
    // 0 means that the floor is given to nobody.
    EXPECT_EQ(m_room.GetUserIDMediaFollowGiven(), 0u);
    menu->Menu()->hide();
}

TEST_F(MenuUserRoom, DemotingTheLeadEndsBothFollowsMuteFlipsTheMicrophone)
{
    // Bob must be a master already for this entry to offer the removal of the status instead of
    // granting it.
    m_bob->setMasterFlag(true);
    // Bob, a master, leads what everybody sees and hears.
    m_room.ForceViewFollow(0xB2);
    m_room.ForceMediaFollow(0xB2);
    C_TMenuUserRoom* menu = Open(0xB2);
    EXPECT_EQ(menu->PromoteAction()->text(), QStringLiteral("Retirer le statut animateur"));
    menu->MenuTriggerd(menu->PromoteAction());
    EXPECT_FALSE(m_bob->IsMaster());
    // Both follows pointed at Bob and fall back to 0, so a participant who lost the status no
    // longer leads the room.
    EXPECT_EQ(m_room.GetUserIDViewFollow(), 0u);
    EXPECT_EQ(m_room.GetUserIDMediaFollow(), 0u);

    // Read beforehand, because the check is that the state flips, whatever it was.
    const bool mic = m_bob->getMicEnabled();
    menu->MenuTriggerd(menu->MuteAction());
    EXPECT_EQ(m_bob->getMicEnabled(), !mic);
    menu->Menu()->hide();
}

TEST_F(MenuUserRoom, SeatingPostsTheChosenOrTheLowestTable)
{
    for (const unsigned char zone : {0, 2, 5})
        m_room.SetZoneName(zone, QStringLiteral("Z%1").arg(zone));
    // Set before opening, since the menu must offer its tables in this mode.
    m_room.SetSequentialSit(true);
    C_TMenuUserRoom* menu = Open(0xB2);
    ASSERT_NE(menu->ZonesMenu(), nullptr);
    // Three zones are named but two are offered: zone 0 gets no entry of its own, as the null
    // action below confirms.
    EXPECT_EQ(menu->ZonesMenu()->actions().size(), 2);
    ASSERT_NE(menu->ZoneAction(5), nullptr);
    EXPECT_EQ(menu->ZoneAction(0), nullptr);

    menu->MenuTriggerd(menu->ZoneAction(5));
    m_bob->SetVideoZone(1);
    // The general seating entry follows. With video zone 1 and then 3, neither of which is a named
    // zone, it posts zone 0 both times.
    menu->MenuTriggerd(menu->SitAction());
    m_bob->SetVideoZone(3);
    menu->MenuTriggerd(menu->SitAction());
    QList<unsigned int> zones;
    for (const S_TEvent& event : m_log.m_events)
        if (event.m_type == S_TEvent::SitTableClicked) {
            // The event carries the participant in its 64-bit field and the table in its 32-bit
            // one.
            EXPECT_EQ(event.m_ID64, 0xB2u);
            zones << event.m_ID32;
        }
    EXPECT_EQ(zones, (QList<unsigned int>{5, 0, 0})) << "zone 0 is the lowest of the table";
    menu->Menu()->hide();

    // Tables 2 and 5 only: video zone 1 is brought to the lowest table.
    m_room.Reset();
    Describe({}, 0xA1);
    Seat(0, 0xA1, QStringLiteral("Ann"))->setMasterFlag(true);
    m_bob = Seat(1, 0xB2, QStringLiteral("Bob"));
    m_room.SetZoneName(2, QStringLiteral("Z2"));
    m_room.SetZoneName(5, QStringLiteral("Z5"));
    m_room.SetSequentialSit(true);
    m_log.m_events.clear();
    m_bob->SetVideoZone(1);
    menu = Open(0xB2);
    EXPECT_EQ(menu->SitAction()->text(), QStringLiteral("Faire intervenir"));
    menu->MenuTriggerd(menu->SitAction());
    menu->Menu()->hide();
    ASSERT_EQ(m_log.Count(S_TEvent::SitTableClicked), 1);
    // Zone 0 has no name this time, so the lowest table is 2, and that is what video zone 1 leads
    // to.
    EXPECT_EQ(m_log.m_events.last().m_ID32, 2u);
}

TEST_F(MenuUserRoom, AnExclusionAnsweredNoOrLeftExcludesNobodyAndEndsTheMenuOnce)
{
    // The tags in the name must show up as typed, which the plain text format of the question
    // ensures.
    m_bob->SetName(QStringLiteral("<b>Bob</b>"));
    for (const int answer : {int(QMessageBox::No), int(QMessageBox::Cancel)}) {
        m_log.m_events.clear();
        // A guarded pointer turns null when the menu is destroyed, which makes its end observable
        // without touching a dead object.
        QPointer<C_TMenuUserRoom> menu = Open(0xB2);
        menu->MenuTriggerd(menu->ExcludeAction());
        menu->Menu()->hide();
        C_TTimedMessageBox* box = menu->KickQuestion();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Timeout(), C_TMenuUserRoom::kKickQuestionTimeoutS);
        EXPECT_EQ(box->text(), QStringLiteral("Voulez-vous vraiment banir <b>Bob</b> ?"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The closing menu's second passes: the object waits for the answer.
        ASSERT_FALSE(WaitUntil([&] { return Ended(menu); }, C_TMenuUserRoom::kEndDelayMs + 300));
        // done closes the question with the given result, as if that answer had been chosen, and
        // so releases the waiting menu.
        box->done(answer); // Cancel is the time-out's answer
        ASSERT_TRUE(WaitUntil([&] { return Ended(menu); }, 10000));
        EXPECT_EQ(m_log.Count(S_TEvent::KickUser), 0);
        // The end is announced once, although both the closed popup and the answered question
        // could lead to it.
        EXPECT_EQ(m_log.Count(S_TEvent::UserMenuEnded), 1);
    }
}

TEST_F(MenuUserRoom, YesExcludesTheTarget)
{
    QPointer<C_TMenuUserRoom> menu = Open(0xB2);
    menu->MenuTriggerd(menu->ExcludeAction());
    menu->Menu()->hide();
    ASSERT_NE(menu->KickQuestion(), nullptr);
    menu->KickQuestion()->button(QMessageBox::Yes)->click();
    // The exclusion is posted during the click itself, so no wait is needed; the menu's own end
    // comes later.
    ASSERT_EQ(m_log.Count(S_TEvent::KickUser), 1);
    ASSERT_TRUE(WaitUntil([&] { return Ended(menu); }, 3000));
    EXPECT_EQ(m_log.Count(S_TEvent::UserMenuEnded), 1);
}

TEST_F(MenuUserRoom, ChatAndSeePostTheirEventsForTheTarget)
{
    SeamedWindow window;
    C_TMenuUserRoom* menu = Open(0xB2, &window);
    // The action is passed in directly, so the result does not depend on whether the entry is
    // visible to the user.
    menu->MenuTriggerd(menu->ChatAction());
    menu->MenuTriggerd(menu->SeeAction());
    menu->Menu()->hide();
    // The window coming to the front on the chat tells the scripts so too.
    QList<S_TEvent> events;
    for (const S_TEvent& event : m_log.m_events) {
        if (event.m_type != S_TEvent::AppActivated)
            events << event;
    }
    // The count is asserted before the list is indexed, and the order is that of the two triggers:
    // chat, then webcam.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].m_type, S_TEvent::ChatClicked);
    EXPECT_EQ(events[0].m_ID64, 0xB2u);
    EXPECT_TRUE(events[0].m_bValue);
    EXPECT_EQ(events[1].m_type, S_TEvent::WebcamClicked);
    EXPECT_EQ(events[1].m_ID64, 0xB2u);
    EXPECT_EQ(window.GetRightPanel()->GetActiveTab(), C_TRightPanel::TAB_CHAT) << "the contact panel shows the chat";
}

TEST_F(MenuUserRoom, AReleaseOnAnotherParticipantsBubbleOpensTheirMenu)
{
    // A bubble by Bob opens one menu. Ann's own bubble and one with user 0 open none.
    const struct
    {
        unsigned long long user;
        bool menu;
    } cases[] = {{0xB2, true}, {0xA1, false}, {0, false}};
    for (const auto& item : cases) {
        C_TChatEntry_Balloon entry(QStringLiteral("Bonjour"), item.user, m_parent.get());
        // The size makes sure that the release at (5, 5) falls inside the bubble.
        entry.resize(300, 80);
        QTest::mouseRelease(&entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The menu is created as a child of the bubble, so it can be found there and is destroyed
        // with it at the end of the pass.
        const QList<C_TMenuUserRoom*> menus = entry.findChildren<C_TMenuUserRoom*>();
        EXPECT_EQ(menus.size(), item.menu ? 1 : 0) << item.user;
        for (C_TMenuUserRoom* menu : menus) {
            EXPECT_EQ(menu->Target(), item.user);
            EXPECT_TRUE(menu->Menu()->isVisible());
            menu->Menu()->hide();
        }
    }
}

} // namespace
