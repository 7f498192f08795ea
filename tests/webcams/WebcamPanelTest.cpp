// The webcam container's header and the webcam panel's choice of tiles,
// notices and error overlays, over the core's room seated by records.
#include "gui/ParticipantsFixture.h"

#include "gui/C_TMenuUserRoom.h"
#include "gui/C_TVisioFrame.h"
#include "gui/C_TWebcamContainer.h"
#include "gui/C_TWebcamPanel.h"
#include "gui/C_TWebcamWidget.h"
#include "gui/Vorlequin.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Seats two participants in the core's room: Ann, user 0xA1 in slot 0, who is the local
// participant and has the master flag, and Bob, user 0xB2 in slot 1. The container tests mostly
// work on tiles alone, while the panel's fixture below builds on the same seats.
class WebcamContainerTest : public ParticipantsTest
{
protected:
    void SetUp() override
    {
        ParticipantsTest::SetUp();
        Describe({}, 0xA1);
        m_me = Seat(0, 0xA1, QStringLiteral("Ann"));
        m_bob = Seat(1, 0xB2, QStringLiteral("Bob"));
        m_me->setMasterFlag(true);
    }
    // Sends a left release at x 20 and the given height, in the widget's own coordinates, without
    // a press before it. sendEvent() returns after the handler, so the result can be checked at
    // once.
    void Release(QWidget& widget, int y)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, y), widget.mapToGlobal(QPoint(20, y)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &release);
    }
    C_ZEKUser* m_me = nullptr;
    C_ZEKUser* m_bob = nullptr;
};

TEST_F(WebcamContainerTest, PictogramsColourAndStopMicFollowTheHeaderRules)
{
    C_TWebcamContainer tile(nullptr);
    tile.show();
    tile.SetPictogram(C_TWebcamContainer::PictoMuted, true);
    EXPECT_TRUE(tile.PictogramLabel(C_TWebcamContainer::PictoMuted)->isVisible());
    tile.SetPictogram(5, true);
    EXPECT_FALSE(tile.PictogramLabel(5)->isVisible()) << "index 5 is the waveform, not a pictogram";
    // An index below the range must be ignored, not used to reach a label.
    tile.SetPictogram(-1, true);

    QPixmap colour(40, 40);
    colour.fill(Qt::red);
    tile.SetColor(colour);
    EXPECT_TRUE(tile.ColorLabel()->isVisible());
    // The 40 pixel colour is scaled down to 32.
    EXPECT_EQ(tile.ColorLabel()->pixmap(Qt::ReturnByValue).width(), 32);

    C_TWebcamContainer header(nullptr);
    header.show();
    header.SetHeaderWebcam();
    header.SetPictogram(C_TWebcamContainer::PictoOwner, true);
    EXPECT_FALSE(header.PictogramLabel(C_TWebcamContainer::PictoOwner)->isVisible());
    header.SetColor(colour);
    // The label was hidden when header mode began, and a valid colour does not bring it back as it
    // did for the plain tile above.
    EXPECT_FALSE(header.ColorLabel()->isVisible()) << "header mode keeps a hidden colour hidden";
    EXPECT_FALSE(header.NameLabel()->isVisible());
    tile.SetColor(QPixmap());
    EXPECT_FALSE(tile.ColorLabel()->isVisible()) << "a null colour hides the label";

    tile.AddStopMicButton();
    QToolButton* button = tile.StopMicButton();
    ASSERT_NE(button, nullptr);
    // Adding twice keeps the same button, and the second removal below finds none and does
    // nothing; callers need not track the state.
    tile.AddStopMicButton();
    EXPECT_EQ(tile.StopMicButton(), button);
    EXPECT_EQ(tile.findChildren<QToolButton*>().size(), 1);
    tile.RemoveStopMicButton();
    EXPECT_EQ(tile.StopMicButton(), nullptr);
    tile.RemoveStopMicButton();

    // A participant's name is shown as typed.
    tile.SetName(QStringLiteral("<b>Bob</b>"));
    EXPECT_EQ(tile.NameLabel()->textFormat(), Qt::PlainText);
}

TEST_F(WebcamContainerTest, HeaderReleasesOpenTheUserMenuDownToItsLastPixel)
{
    C_TWebcamContainer nobody(nullptr);
    nobody.AddUserManagementMenu();
    EXPECT_EQ(nobody.Menu(), nullptr) << "no menu for user id 0";
    // Without a menu the release must pass without touching a null pointer.
    Release(nobody, 10);

    C_TWebcamContainer tile(nullptr);
    tile.resize(300, 200);
    tile.show();
    tile.SetUid(0xB2);
    tile.AddUserManagementMenu();
    ASSERT_NE(tile.Menu(), nullptr);
    EXPECT_EQ(tile.Menu()->Target(), 0xB2u);
    // Heights count from 0, so 42 is the last row that opens the menu and 43 the first that does
    // not.
    Release(tile, 43);
    EXPECT_FALSE(tile.Menu()->Menu()->isVisible());
    Release(tile, 42);
    EXPECT_TRUE(tile.Menu()->Menu()->isVisible());
    // An open popup would stay on screen after the check.
    tile.Menu()->Menu()->hide();
}

class WebcamPanelTest : public WebcamContainerTest
{
protected:
    void SetUp() override
    {
        WebcamContainerTest::SetUp();
        // The receive zone is set before the panel exists; tiles go to participants whose show
        // zone matches it.
        m_me->SetVideoReceiveZone(1);
        m_panel = std::make_unique<C_TWebcamPanel>(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The panel goes while the room and the core are still there, and the widgets it left to
        // deleteLater() are deleted before the base fixture ends.
        m_panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WebcamContainerTest::TearDown();
    }
    // The user ids in the order of the tiles, so a comparison checks the order as well as the
    // choice.
    QList<unsigned long long> Shown() const
    {
        QList<unsigned long long> users;
        for (int i = 0; i < m_panel->TileCount(); ++i)
            users << m_panel->TileAt(i)->GetUid();
        return users;
    }
    // Finds the notice's label by its object name. A missing notice gives an empty text, so the
    // comparison fails instead of the test crashing.
    static QString NoticeText(QWidget* notice)
    {
        const auto* label = notice != nullptr ? notice->findChild<QLabel*>(QStringLiteral("label")) : nullptr;
        return label != nullptr ? label->text() : QString();
    }
    std::unique_ptr<C_TWebcamPanel> m_panel;
};

TEST_F(WebcamPanelTest, TilesGoToParticipantsShownInTheLocalReceiveZone)
{
    Seat(2, 0xC3, QStringLiteral("Carl"), 2);
    Seat(3, 0xD4, QStringLiteral("Robot"), 1, true);
    C_ZEKUser* device = Seat(4, 0xE5, QStringLiteral("Screen"), 1);
    device->SetDevice(true);
    C_ZEKUser* lead = Seat(5, 0xF6, QStringLiteral("Board"), 1);
    lead->SetDevice(true);
    lead->SetAnimator(true);
    Describe({}, 0xA1);
    m_panel->SLOT_RoomStarted();
    EXPECT_EQ(Shown(), QList<unsigned long long>({0xA1, 0xB2, 0xF6}))
        << "Carl shows in zone 2, a bot never, a device only as animator";
    // The core keeps a plain pointer to the tile's widget for each slot. It must be null once the
    // tile is gone, as checked below, or decoded frames would go to a deleted widget.
    EXPECT_EQ(m_panel->TileOfSlot(1)->Webcam(), m_core->GetUserWebCamRender(1))
        << "a participant's tile receives the decoded frames of its slot";

    m_me->SetVideoReceiveZone(0);
    m_panel->SLOT_MeChanged();
    EXPECT_TRUE(Shown().isEmpty()) << "receive zone 0 shows nobody";
    EXPECT_EQ(m_core->GetUserWebCamRender(1), nullptr);
    // -1 means that no tile is designated.
    EXPECT_EQ(m_panel->DesignatedSlot(), -1);
}

TEST_F(WebcamPanelTest, NetworkErrorDesignatesTheFirstTileAndLaterTilesReadOne)
{
    m_panel->SLOT_RoomStarted();
    ASSERT_EQ(m_panel->TileCount(), 2);
    m_panel->NetworkError(2);
    const QString graphics = QStringLiteral("Manque de resources graphiques, coupure automatique des webcams");
    EXPECT_EQ(m_panel->TileAt(0)->Webcam()->ErrorLabel()->text(), graphics);
    EXPECT_EQ(m_panel->TileAt(1)->Webcam()->ErrorLabel()->text(), graphics);
    EXPECT_EQ(m_panel->DesignatedSlot(), 0);

    Seat(2, 0xC3, QStringLiteral("Carl"), 1);
    Describe({}, 0xA1);
    // Carl's tile is created after the error was raised, and it shows the text on the network, not
    // the graphics text of the tiles that were there.
    m_panel->SLOT_SlotChanged(2);
    ASSERT_EQ(m_panel->TileCount(), 3);
    EXPECT_EQ(m_panel->TileOfSlot(2)->Webcam()->ErrorLabel()->text(),
              QStringLiteral("Mauvaise connexion réseau, coupure automatique des webcams"));

    // The designated tile leaves: the first one left takes the designation.
    m_bob->SetVideoShowZone(3);
    m_me->SetVideoShowZone(3);
    // Only slot 0 is announced, so Bob's tile is still there although his zone has changed too,
    // and slot 1 takes the designation.
    m_panel->SLOT_SlotChanged(0);
    EXPECT_EQ(m_panel->DesignatedSlot(), 1);
    m_panel->NetworkError(0);
    // Error 0 takes the overlay away. The panel is not shown, hence isVisibleTo().
    EXPECT_FALSE(m_panel->TileAt(0)->Webcam()->ErrorFrame()->isVisibleTo(m_panel->TileAt(0)->Webcam()));
}

TEST_F(WebcamPanelTest, ReservedSlotKeepsAStoppedTileForTheOwnerOnly)
{
    m_panel->SLOT_RoomStarted();
    ASSERT_NE(m_panel->TileOfSlot(1), nullptr);
    // The record now lists slot 1 as reserved. The owner flag is read when the slot is announced,
    // so each change of it is followed by SLOT_SlotChanged().
    Describe({1}, 0xA1);
    m_me->setOwnerFlag(true);
    m_panel->SLOT_SlotChanged(1);
    ASSERT_NE(m_panel->TileOfSlot(1), nullptr) << "the owner keeps the reserved slot's tile";
    EXPECT_FALSE(m_panel->TileOfSlot(1)->Webcam()->IsStarted());
    m_me->setOwnerFlag(false);
    m_panel->SLOT_SlotChanged(1);
    EXPECT_EQ(m_panel->TileOfSlot(1), nullptr);
}

TEST_F(WebcamPanelTest, TakeMicNoticesAndSpectatorsCountTheRoom)
{
    Seat(2, 0xC3, QStringLiteral("<i>Carl</i>"), 1);
    Seat(3, 0xD4, QStringLiteral("Dan"), 1);
    m_room.SetSequentialSit(true);
    Describe({}, 0xA1);
    m_panel->SLOT_RoomStarted();
    ASSERT_NE(m_panel->SpectatorsLabel(), nullptr);

    const struct
    {
        int spectators;
        const char* text;
    } counts[] = {{1, "1 spectateur."}, {3, "3 spectateurs."}};
    for (const auto& c : counts) {
        // Video zone 0 makes a spectator. For a count of 3, slots 0 to 2 get zone 0 and slot 3
        // gets zone 2; for a count of 1, only slot 0 gets zone 0.
        for (int slot = 0; slot < 4; ++slot)
            m_room.GetUserBySlot(slot)->SetVideoZone(slot < c.spectators ? 0 : 2);
        m_panel->SLOT_UserChanged(0xA1);
        EXPECT_EQ(m_panel->SpectatorsLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_FALSE(m_panel->SpectatorsLabel()->isHidden());
    }
    for (int slot = 0; slot < 4; ++slot)
        m_room.GetUserBySlot(slot)->SetVideoZone(2);
    // With nobody in zone 0 the label is hidden instead of showing a count of 0.
    m_panel->SLOT_UserChanged(0xA1);
    EXPECT_TRUE(m_panel->SpectatorsLabel()->isHidden());

    // The local participant takes the floor in a room of four.
    ASSERT_EQ(m_room.GetNbMemebers(), 4u);
    // The speaker is not counted among the listeners: four members give "3 personne(s)".
    m_room.ForceMediaFollow(0xA1);
    m_panel->SLOT_FollowChanged(0, 0xA1);
    EXPECT_EQ(NoticeText(m_panel->SelfTakeMic()),
              QStringLiteral("Vous avez pris la parole.\n3 personne(s) vous écoutent"));
    EXPECT_EQ(m_panel->OtherTakeMic(), nullptr);

    // Another participant has the floor, and was given it too: one name,
    // shown as typed.
    m_room.ForceMediaFollow(0xC3);
    // The floor passes straight from Ann to Carl, so the same call has to remove her notice and
    // create the other one.
    m_panel->SLOT_FollowChanged(0, 0xC3);
    EXPECT_EQ(m_panel->SelfTakeMic(), nullptr);
    EXPECT_EQ(NoticeText(m_panel->OtherTakeMic()),
              QStringLiteral("<i>Carl</i> a pris la parole.\nVous ne pouvez ni parler ni être vu."));
    EXPECT_EQ(Shown(), QList<unsigned long long>({0xC3})) << "under a media follow only its slots show";
}

TEST_F(WebcamPanelTest, OwnTileIsTheSecondLocalViewAndAFrameResizeRepaintsEveryTile)
{
    C_TVisioFrame frame(nullptr, nullptr);
    C_TWebcamPanel* panel = frame.GetWebcamPanel();
    panel->SLOT_RoomStarted();
    ASSERT_EQ(panel->TileCount(), 2);
    // The local participant's picture has a pointer of its own in the core, so slot 0 has no
    // renderer for decoded frames.
    EXPECT_EQ(m_core->m_my2ndWebcamRenderer, panel->TileOfSlot(0)->Webcam());
    EXPECT_EQ(m_core->GetUserWebCamRender(0), nullptr);

    QSignalSpy first(panel->TileAt(0)->Webcam(), &C_TWebcamWidget::Dirty);
    QSignalSpy second(panel->TileAt(1)->Webcam(), &C_TWebcamWidget::Dirty);
    // The event is sent straight to the frame, which is never shown. One resize must ask each tile
    // for exactly one repaint.
    QResizeEvent resize(QSize(300, 500), QSize(200, 400));
    QCoreApplication::sendEvent(&frame, &resize);
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(second.count(), 1);
    panel->SLOT_RoomEnded();
    EXPECT_EQ(m_core->m_my2ndWebcamRenderer, nullptr) << "a removed tile leaves the core's views";
}

} // namespace

// The webcams taken out into the media window come home when their last tile
// goes: the window would otherwise stay open and empty.
TEST_F(WebcamPanelTest, TheLastTileLeavingBringsTheWebcamsHome)
{
    Vorlequin& window = MakeWindow();
    window.resize(1024, 640);
    // This is the window's own panel; the fixture's m_panel is not involved.
    C_TWebcamPanel* panel = window.GetWebcamPanel();
    ASSERT_NE(panel, nullptr);
    panel->SLOT_RoomStarted();
    ASSERT_EQ(panel->TileCount(), 2);
    window.dedockingWebcam();
    ASSERT_TRUE(window.IsWebcamDedocked());

    m_bob->SetVideoShowZone(3);
    // From two tiles to one the webcams stay in the media window; only the step from one to none,
    // below, brings them back.
    panel->SLOT_SlotChanged(1);
    EXPECT_TRUE(window.IsWebcamDedocked()) << "one tile is left";
    m_me->SetVideoShowZone(3);
    panel->SLOT_SlotChanged(0);
    EXPECT_EQ(panel->TileCount(), 0);
    EXPECT_FALSE(window.IsWebcamDedocked());
}
