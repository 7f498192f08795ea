#include "ParticipantsFixture.h"

#include "gui/C_TRightPanel.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/Vorlequin.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <QTimer>

namespace {

constexpr unsigned long long kAnn = 0xA1;
constexpr unsigned long long kBob = 0xB2;

// The side panel's room controls over the core's room, ann seated as the
// local participant.
class RoomControls : public ParticipantsTest
{
protected:
    void SetUp() override
    {
        ParticipantsTest::SetUp();
        m_me = Seat(0, kAnn, QStringLiteral("Ann"));
        Seat(1, kBob, QStringLiteral("Bob"));
        ASSERT_NE(m_me, nullptr);
        m_me->setMasterFlag(true);
        // What seating the room posted is no concern of the panel.
        m_log.m_events.clear();
    }

    // The panel's single-shot timer of that interval.
    static QTimer* TimerOf(const C_TRightPanel& panel, int intervalMs)
    {
        for (QTimer* timer : panel.findChildren<QTimer*>())
            if (timer->isSingleShot() && timer->interval() == intervalMs)
                return timer;
        return nullptr;
    }

    C_ZEKUser* m_me = nullptr;
};

// The lock shows the password first, then the door; the room's own state is
// never sent back to the room as a person's change.
TEST_F(RoomControls, TheLockIndicatorShowsThePasswordBeforeTheDoor)
{
    C_TRightPanel panel(nullptr, nullptr);
    QSignalSpy changes(panel.ui.m_lockRoom, &QCheckBox::stateChanged);
    const struct
    {
        const char* room;
        std::function<void()> set;
        Qt::CheckState state;
        bool visible;
    } cases[] = {
        {"door closed", [&] { m_room.OpenTheDoor(false); }, Qt::Checked, true},
        {"password on an open door", [&] { m_room.LockWithPassword(true, QStringLiteral("x")); }, Qt::PartiallyChecked,
         true},
        {"door open, no password", [&] { m_room.LockWithPassword(false, QString()); }, Qt::Unchecked, false},
    };
    for (const auto& item : cases) {
        item.set();
        emit m_room.roomDoorChanged(m_room.IsOpen());
        EXPECT_EQ(panel.ui.m_lockRoom->checkState(), item.state) << item.room;
        EXPECT_EQ(panel.ui.m_lockRoom->isVisibleTo(panel.ui.header_bar), item.visible) << item.room;
        emit m_room.roomPwdChanged(m_room.IsPasswordLocked());
        EXPECT_EQ(panel.ui.m_lockRoom->checkState(), item.state) << item.room;
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(m_room.IsOpen());

    // A person's check closes the door, an uncheck opens it again.
    panel.ui.m_lockRoom->setCheckState(Qt::Checked);
    EXPECT_FALSE(m_room.IsOpen());
    panel.ui.m_lockRoom->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(m_room.IsOpen());
}

TEST_F(RoomControls, ConfidentialAndMagnetShowOnlyWhileOnAndOnlyAPersonsMagnetReachesTheScripts)
{
    C_TRightPanel panel(nullptr, nullptr);
    for (const bool on : {true, false}) {
        emit m_room.confidentialChanged(on);
        emit m_room.magnetChanged(on);
        EXPECT_EQ(panel.ui.m_confidentialRoom->isChecked(), on);
        EXPECT_EQ(panel.ui.m_confidentialRoom->isVisibleTo(panel.ui.header_bar), on);
        EXPECT_EQ(panel.ui.m_magnetroom->isChecked(), on);
        EXPECT_EQ(panel.ui.m_magnetroom->isVisibleTo(panel.ui.header_bar), on);
    }
    EXPECT_TRUE(m_log.m_events.isEmpty()) << "the room's magnet is not a person's";

    panel.ui.m_magnetroom->setChecked(true);
    panel.ui.m_magnetroom->setChecked(false);
    ASSERT_EQ(m_log.Types(), (QList<int>{S_TEvent::SetTableMagnetize, S_TEvent::SetTableMagnetize}));
    EXPECT_TRUE(m_log.m_events[0].m_bValue);
    EXPECT_FALSE(m_log.m_events[1].m_bValue);
}

// Pressing an indicator tells a participant who may not change it so, and
// tells a master nothing.
TEST_F(RoomControls, APressOnAnIndicatorTellsANonMasterItIsTheHostsToChange)
{
    C_TRightPanel panel(nullptr, nullptr);
    for (const bool master : {true, false}) {
        m_me->setMasterFlag(master);
        emit panel.ui.m_lockRoom->pressed();
        const QList<C_TTimedMessageBox*> boxes = panel.findChildren<C_TTimedMessageBox*>();
        ASSERT_EQ(boxes.size(), master ? 0 : 1) << "master " << master;
        if (master)
            continue;
        EXPECT_EQ(boxes[0]->windowTitle(), QStringLiteral("corvale - Fonctionalité animateur"));
        EXPECT_EQ(boxes[0]->text(), QStringLiteral("Vous devez être animateur pour faire cette modificatione."));
        EXPECT_EQ(boxes[0]->Timeout(), 10);
        delete boxes[0];
    }
}

// A follow box is checked exactly when the local participant is the one followed.
TEST_F(RoomControls, FollowBoxesShowWhetherTheRoomFollowsTheLocalParticipant)
{
    C_TRightPanel panel(nullptr, nullptr);
    QSignalSpy viewChanges(panel.ui.m_FollowCheckBox, &QCheckBox::stateChanged);
    QSignalSpy mediaChanges(panel.ui.m_mediaFollowCheckBox, &QCheckBox::stateChanged);
    const struct
    {
        unsigned long long view;
        unsigned long long media;
        bool viewChecked;
        bool mediaChecked;
    } cases[] = {{kAnn, kBob, true, false}, {kBob, kAnn, false, true}, {kAnn, kAnn, true, true}, {0, 0, false, false}};
    for (const auto& item : cases) {
        emit m_room.forceFollowChanged(item.view, item.media);
        EXPECT_EQ(panel.ui.m_FollowCheckBox->isChecked(), item.viewChecked) << item.view << " " << item.media;
        EXPECT_EQ(panel.ui.m_mediaFollowCheckBox->isChecked(), item.mediaChecked) << item.view << " " << item.media;
    }

    // Without a local participant (id 0) a follow of user 0 checks nothing.
    panel.onRoomForceFollow(kAnn, kAnn);
    LocalSlotServers::Install(50);
    panel.onRoomForceFollow(0, 0);
    EXPECT_FALSE(panel.ui.m_FollowCheckBox->isChecked());
    EXPECT_FALSE(panel.ui.m_mediaFollowCheckBox->isChecked());
    EXPECT_EQ(viewChanges.count(), 0);
    EXPECT_EQ(mediaChanges.count(), 0);
    LocalSlotServers::Install(0);

    // At the room's start the boxes read the room's follows.
    m_room.ForceViewFollow(kBob);
    m_room.ForceMediaFollow(kAnn);
    panel.RoomStarted();
    EXPECT_FALSE(panel.ui.m_FollowCheckBox->isChecked());
    EXPECT_TRUE(panel.ui.m_mediaFollowCheckBox->isChecked());
    EXPECT_EQ(m_room.GetUserIDViewFollow(), kBob) << "the room's own state is not sent back";

    // A person's checks make the room follow ann, unchecks nobody.
    panel.ui.m_FollowCheckBox->setChecked(true);
    EXPECT_EQ(m_room.GetUserIDViewFollow(), kAnn);
    panel.ui.m_mediaFollowCheckBox->setChecked(false);
    EXPECT_EQ(m_room.GetUserIDMediaFollow(), 0u);
    panel.ui.m_FollowCheckBox->setChecked(false);
    EXPECT_EQ(m_room.GetUserIDViewFollow(), 0u);
}

// Which controls the local participant's role, the window's mode and the
// room's sequential sit allow.
TEST_F(RoomControls, TheFollowBoxesAreAMastersOutsideVisio)
{
    Vorlequin& window = MakeWindow();
    C_TRightPanel* panel = window.GetRightPanel();
    ASSERT_NE(panel, nullptr);
    emit m_room.confidentialChanged(true);
    const struct
    {
        bool master;
        bool visio;
        bool sequential;
        bool view;
        bool media;
    } cases[] = {
        {true, false, false, true, true},    {true, false, true, true, false}, {true, true, false, false, false},
        {false, false, false, false, false}, {true, true, true, false, false},
    };
    for (const auto& item : cases) {
        m_me->setMasterFlag(item.master);
        window.m_visioMode = item.visio;
        m_room.SetSequentialSit(item.sequential);
        panel->ui.frameModes->show();
        emit m_room.meChanged();
        const QString label =
            QStringLiteral("master %1, visio %2, sequential %3").arg(item.master).arg(item.visio).arg(item.sequential);
        const QWidget* frame = panel->ui.frameActions;
        EXPECT_EQ(panel->ui.m_FollowCheckBox->isVisibleTo(frame), item.view) << label.toStdString();
        EXPECT_EQ(panel->ui.labelForceFollow->isVisibleTo(frame), item.view) << label.toStdString();
        EXPECT_EQ(panel->ui.m_mediaFollowCheckBox->isVisibleTo(frame), item.media) << label.toStdString();
        EXPECT_EQ(panel->ui.labelTakeMic->isVisibleTo(frame), item.media) << label.toStdString();
        EXPECT_EQ(panel->ui.m_confidentialRoom->isVisibleTo(panel->ui.header_bar), !item.visio) << label.toStdString();
        EXPECT_FALSE(panel->ui.frameModes->isVisibleTo(panel)) << label.toStdString();
    }
    window.m_visioMode = false;
}

TEST_F(RoomControls, TheMicrophonesButtonAlternatesItsTextAndTheMuteAllFlag)
{
    C_TRightPanel panel(nullptr, nullptr);
    const struct
    {
        const char* text;
        bool muted;
    } presses[] = {{"Le micro des participants\nest inactif.", true},
                   {"Le micro des participants\nest actif.", false},
                   {"Le micro des participants\nest inactif.", true}};
    for (const auto& press : presses) {
        m_log.m_events.clear();
        panel.ui.m_AllRecordPushButton->click();
        EXPECT_EQ(panel.ui.m_AllRecordPushButton->text(), QString::fromUtf8(press.text));
        ASSERT_EQ(m_log.Types(), QList<int>{S_TEvent::MuteAll});
        EXPECT_EQ(m_log.m_events[0].m_bValue, press.muted);
    }
    // A change of language keeps the state the button shows.
    panel.retranslate();
    EXPECT_EQ(panel.ui.m_AllRecordPushButton->text(), QStringLiteral("Le micro des participants\nest inactif."));
}

// The hand goes up with the click and down half a second later; the button
// rests until ten seconds have passed.
TEST_F(RoomControls, AnAttentionRequestRaisesTheHandForAMomentAndRestsTheButton)
{
    C_TRightPanel panel(nullptr, nullptr);
    panel.RoomStarted();
    ASSERT_TRUE(panel.ui.m_LookAtMeButton->isEnabled());
    panel.ui.m_LookAtMeButton->click();
    EXPECT_TRUE(m_me->GetHandUp());
    ASSERT_EQ(m_log.Types(), QList<int>{S_TEvent::UserChanged});
    EXPECT_EQ(m_log.m_events[0].m_ID64, kAnn);
    EXPECT_FALSE(panel.ui.m_LookAtMeButton->isEnabled());

    EXPECT_TRUE(WaitUntil([&] { return !m_me->GetHandUp(); }, C_TRightPanel::kHandDownMs + 1000));
    EXPECT_FALSE(panel.ui.m_LookAtMeButton->isEnabled()) << "the hand is down long before the button returns";
    QTimer* rest = TimerOf(panel, C_TRightPanel::kLookAtMeRestMs);
    ASSERT_NE(rest, nullptr);
    ASSERT_TRUE(rest->isActive());
    EXPECT_GE(rest->remainingTime(), C_TRightPanel::kLookAtMeRestMs - 2000);
    // The ten seconds pass at once.
    rest->start(0);
    EXPECT_TRUE(WaitUntil([&] { return panel.ui.m_LookAtMeButton->isEnabled(); }, 10000));

    // Without a local participant the click only gives the board the keyboard.
    LocalSlotServers::Install(50);
    m_log.m_events.clear();
    panel.lookAtMeClicked();
    EXPECT_TRUE(m_log.m_events.isEmpty());
    EXPECT_TRUE(panel.ui.m_LookAtMeButton->isEnabled());
    EXPECT_FALSE(m_me->GetHandUp());
}

} // namespace
