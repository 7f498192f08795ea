// The media window: the contacts, the chat, the webcams and the participants
// go out of the main window into it and back; it opens where it should,
// keeps the size the user gave it, and the visio mode lays it over the main
// window.
#include "gui/CoreMessageFixture.h"

#include "global/CoreMessageIds.h"
#include "global/S_TVideoReceive.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TUsersList.h"
#include "gui/C_TVisioFrame.h"
#include "gui/VideoReceiveServers.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "support/LogCapture.h"
#include "video/C_TVideoManager.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>
#include <iterator>
#include <vector>

namespace {

// The colours of the four theme pictures, told apart on a button's icon.
const struct
{
    const char* file;
    QRgb colour;
} kDockPictures[] = {
    {"dedock.png", qRgb(200, 0, 0)},
    {"dedock_hover.png", qRgb(0, 200, 0)},
    {"redock.png", qRgb(0, 0, 200)},
    {"redock_hover.png", qRgb(200, 200, 0)},
};

// The theme picture a button shows, by its colour; empty when none.
QString Picture(const QPushButton* button)
{
    const QImage image = button->icon().pixmap(8, 8).toImage();
    if (image.isNull())
        return QString();
    for (const auto& picture : kDockPictures)
        if (image.pixel(4, 4) == picture.colour)
            return QString::fromLatin1(picture.file);
    return QString();
}

class Docking : public CoreMessageTest
{
protected:
    void SetUp() override
    {
        CoreMessageTest::SetUp();
        for (const auto& picture : kDockPictures) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(picture.colour);
            ASSERT_TRUE(image.save(m_themeFolder.File(QString::fromLatin1(picture.file))));
        }
        // The buttons take their pictures as the window is made.
        m_window = std::make_unique<SeamedWindow>();
        m_window->m_pagesEnabled = true;
        m_core->m_room = &m_room;
        Window().resize(1024, 640);
        Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }
    void TearDown() override
    {
        m_window.reset();
        m_core->m_room = nullptr;
        CoreMessageTest::TearDown();
    }

    C_TDedockedPanel& Media() { return *Window().DedockedWindow(); }
    C_TContactPanel& Contacts() { return *Window().GetContactPanel(); }
    C_TUsersList& Users() { return *Window().GetRightPanel()->GetUsersList(); }
    C_TVisioFrame& Visio() { return *Window().VisioFrame(); }

    C_TRoom m_room;
};

// The window stands over the one screen less 75 pixels a side (its content
// may ask for more height than a small screen has).
bool OverTheScreenLessMargins(const QWidget& window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry().adjusted(75, 75, -75, -75);
    const QRect at = window.geometry();
    return at.topLeft() == screen.topLeft() && at.width() == screen.width() && at.height() >= screen.height();
}

// A part as the tests drive it: its toggle, its widget, where it goes and
// where it comes back, its button and the texts of that button.
struct S_TPart
{
    const char* name;
    std::function<void(Vorlequin&)> toggle;
    std::function<QWidget*(Vorlequin&)> widget;
    std::function<QWidget*(Vorlequin&)> target;
    std::function<QWidget*(Vorlequin&)> home;
    std::function<QPushButton*(Vorlequin&)> button;
    const char* detach;
    const char* reattach;
    // The width of the part's column; 0 for the webcams, which take the screen.
    int column;
};

const S_TPart kParts[] = {
    {"contacts", [](Vorlequin& w) { w.dedockingContact(); },
     [](Vorlequin& w) -> QWidget* { return w.GetContactPanel()->ui.framecontact; },
     [](Vorlequin& w) -> QWidget* { return w.DedockedWindow()->ui.contactWidgetFrame; },
     [](Vorlequin& w) -> QWidget* { return w.GetContactPanel()->ui.tabContact; },
     [](Vorlequin& w) { return w.ContactButton(); }, "Detacher les contacts", "Rattacher les contacts", 300},
    {"chat", [](Vorlequin& w) { w.dedockingChat(); },
     [](Vorlequin& w) -> QWidget* { return w.GetContactPanel()->ui.frameChat; },
     [](Vorlequin& w) -> QWidget* { return w.DedockedWindow()->ui.chatWidgetFrame; },
     [](Vorlequin& w) -> QWidget* { return w.GetContactPanel()->ui.tabChat; },
     [](Vorlequin& w) { return w.ChatButton(); }, "Detacher le chat", "Rattacher le chat", 270},
    {"webcams", [](Vorlequin& w) { w.dedockingWebcam(); }, [](Vorlequin& w) -> QWidget* { return w.VisioFrame(); },
     [](Vorlequin& w) -> QWidget* { return w.DedockedWindow()->ui.webcamWidgetFrame; },
     [](Vorlequin& w) -> QWidget* { return w.GetRightPanel()->ui.tabWebcams; },
     [](Vorlequin& w) { return w.WebcamButton(); }, "Detacher les webcams", "Rattacher les webcams", 0},
    {"participants", [](Vorlequin& w) { w.dedockingParticipants(); },
     [](Vorlequin& w) -> QWidget* { return w.GetRightPanel()->GetUsersList()->Form().participantsFrame; },
     [](Vorlequin& w) -> QWidget* { return w.DedockedWindow()->ui.participantWidgetFrame; },
     [](Vorlequin& w) -> QWidget* { return w.GetRightPanel()->GetUsersList(); },
     [](Vorlequin& w) { return w.ParticipantButton(); }, "Detacher les participants", "Rattacher les participants",
     300},
};

// Each part alone goes out into its column of the media window and comes
// back home; the last one back hides the window. The webcams open over the
// one screen less 75 pixels a side; a column alone opens there as high, but
// no wider than itself, never a large empty window with a narrow column.
TEST_F(Docking, EachPartGoesOutAloneAndComesBackHome)
{
    for (const S_TPart& part : kParts) {
        SCOPED_TRACE(part.name);
        QPushButton* button = part.button(Window());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(part.detach));
        EXPECT_EQ(Picture(button), QStringLiteral("dedock.png"));

        part.toggle(Window());
        EXPECT_EQ(part.widget(Window())->parentWidget(), part.target(Window()));
        EXPECT_TRUE(Media().isVisible());
        EXPECT_TRUE(Media().isWindow());
        EXPECT_EQ(Media().m_nbDedocked, 1);
        if (part.column == 0) {
            EXPECT_EQ(Media().minimumSize(), QSize(650, 500));
            EXPECT_TRUE(OverTheScreenLessMargins(Media()));
        } else {
            const int frame = 2 * Media().ui.windowFrame->frameWidth();
            const QRect screen = QGuiApplication::primaryScreen()->geometry().adjusted(75, 75, -75, -75);
            EXPECT_EQ(Media().width(), part.column + frame);
            EXPECT_EQ(Media().geometry().topLeft(), screen.topLeft());
            EXPECT_GE(Media().height(), screen.height());
        }
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(part.reattach));

        part.toggle(Window());
        EXPECT_EQ(part.widget(Window())->parentWidget(), part.home(Window()));
        EXPECT_FALSE(Media().isVisible());
        EXPECT_EQ(Media().m_nbDedocked, 0);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(part.detach));
        EXPECT_EQ(Picture(button), QStringLiteral("dedock.png"));
    }
    EXPECT_FALSE(Window().m_contactDedocked || Window().m_chatDedocked || Window().m_webcamDedocked
                 || Window().m_participantDedocked);
}

// The chat and the webcams share the middle column until both are back.
TEST_F(Docking, ChatAndWebcamsShareTheSplitColumnUntilBothAreBack)
{
    const QWidget* split = Media().ui.splitFrame;
    Window().dedockingChat();
    Window().dedockingWebcam();
    EXPECT_TRUE(split->isVisible());
    EXPECT_EQ(Media().m_nbDedocked, 2);
    Window().redockingChat();
    EXPECT_TRUE(split->isVisible()) << "the webcams are still out";
    EXPECT_FALSE(Media().ui.chatFooterWidget->isVisible());
    Window().redockingWebcam();
    EXPECT_TRUE(split->isHidden());
    EXPECT_FALSE(Media().isVisible());
}

// The hover pair of a button follows where its part is.
TEST_F(Docking, HoverPicturesFollowWhereThePartIs)
{
    QPushButton* button = Window().ContactButton();
    const auto hover = [&](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(button, &event);
        return Picture(button);
    };
    EXPECT_EQ(hover(QEvent::Enter), QStringLiteral("dedock_hover.png"));
    EXPECT_EQ(hover(QEvent::Leave), QStringLiteral("dedock.png"));
    Window().dedockingContact();
    EXPECT_EQ(Picture(button), QStringLiteral("redock.png"));
    EXPECT_EQ(hover(QEvent::Enter), QStringLiteral("redock_hover.png"));
    EXPECT_EQ(hover(QEvent::Leave), QStringLiteral("redock.png"));
    Window().redockingContact();
    EXPECT_EQ(hover(QEvent::Enter), QStringLiteral("dedock_hover.png"));
    EXPECT_EQ(hover(QEvent::Leave), QStringLiteral("dedock.png"));
    // The webcams' button is under the pointer when it is clicked.
    Window().dedockingWebcam();
    EXPECT_EQ(Picture(Window().WebcamButton()), QStringLiteral("redock_hover.png"));
}

// Closing the media window saves its place and brings every part back; a
// language change gives every button its text again, whatever is out.
TEST_F(Docking, ClosingTheWindowSavesItsPlaceAndBringsEverythingBack)
{
    for (const S_TPart& part : kParts)
        part.toggle(Window());
    EXPECT_EQ(Media().m_nbDedocked, 4);
    for (const S_TPart& part : kParts)
        part.button(Window())->setToolTip(QStringLiteral("stale"));
    Window().RetranslateDedock();
    for (const S_TPart& part : kParts)
        EXPECT_EQ(part.button(Window())->toolTip(), QString::fromLatin1(part.detach)) << part.name;
    EXPECT_EQ(Contacts().ui.chatRedock->toolTip(), QStringLiteral("Rattacher le chat"));
    EXPECT_EQ(Visio().ui.webcamRedock->toolTip(), QStringLiteral("Rattacher les webcams"));

    QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI")).clear();
    Media().close();
    for (const S_TPart& part : kParts)
        EXPECT_EQ(part.widget(Window())->parentWidget(), part.home(Window())) << part.name;
    EXPECT_EQ(Media().m_nbDedocked, 0);
    EXPECT_FALSE(Media().isVisible());
    const QSettings settings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
    for (const char* key :
         {"geometry_dedocked", "savestate_dedocked", "maximized_dedocked", "pos_dedocked", "size_dedocked"})
        EXPECT_TRUE(settings.contains(QString::fromLatin1(key))) << key;
}

// Once saved, the window keeps the user's size: only its minimum follows the
// parts; the place saved comes back at the next opening while it lies on a
// screen, and a corrupt or lost place is ignored. Columns alone, which take
// their own width, save no place.
TEST_F(Docking, TheSavedPlaceComesBackWhenItLiesOnAScreen)
{
    Window().dedockingContact();
    Window().redockingContact();
    EXPECT_FALSE(Media().m_stateSaved) << "a column alone";
    Window().dedockingWebcam();
    EXPECT_TRUE(Media().m_stateSaved == false);
    Media().setGeometry(QRect(120, 90, 700, 520));
    Window().redockingWebcam();
    EXPECT_TRUE(Media().m_stateSaved);
    Window().dedockingWebcam();
    EXPECT_EQ(Media().geometry(), QRect(120, 90, 700, 520));
    Window().redockingWebcam();

    const struct
    {
        const char* name;
        std::function<void(QSettings&)> spoil;
    } spoilt[] = {
        {"corrupt geometry", [](QSettings& s) { s.setValue(QStringLiteral("geometry_dedocked"), QByteArray("xx")); }},
        {"off every screen", [](QSettings& s) { s.setValue(QStringLiteral("pos_dedocked"), QPoint(-40000, 9000)); }},
        {"no size", [](QSettings& s) { s.remove(QStringLiteral("size_dedocked")); }},
    };
    for (const auto& item : spoilt) {
        {
            QSettings settings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
            item.spoil(settings);
        }
        Media().setGeometry(QRect(10, 10, 400, 300));
        Window().dedockingWebcam();
        EXPECT_TRUE(OverTheScreenLessMargins(Media())) << item.name;
        Window().redockingWebcam();
    }
}

// While the chat is out, asking for the room's chat brings the media window
// to the front.
TEST_F(Docking, TheRoomChatOutComesToTheFrontInTheMediaWindow)
{
    Window().dedockingChat();
    Media().hide();
    Window().ShowRoomChat();
    EXPECT_TRUE(Media().isVisible());
    EXPECT_EQ(Contacts().ui.frameChat->parentWidget(), Media().ui.chatWidgetFrame);
}

// A virtual camera driver's source (its id begins "#DLLVDS#", in that case)
// paints the mosaic black and asks for the whole screen; the webcams' return
// gives the mosaic the window's style again.
TEST_F(Docking, AVirtualCameraPaintsTheMosaicBlackUntilTheWebcamsComeBack)
{
    const bool ownManager = m_core->m_videoManager == nullptr;
    if (ownManager)
        m_core->m_videoManager = new C_TVideoManager;
    const struct
    {
        const char* device;
        bool virtualDriver;
    } cases[] = {{"#DLLVDS#screen", true}, {"#dllvds#screen", false}, {"synthetic:test", false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.device);
        m_core->SetConf(QStringLiteral("Video_DID10"), QString::fromLatin1(item.device), false);
        ASSERT_EQ(m_core->m_videoManager->GetVideoSourceDeviceID(10), QString::fromLatin1(item.device));
        Window().dedockingWebcam();
        EXPECT_EQ(Media().m_fullScreen, item.virtualDriver);
        EXPECT_EQ(Visio().ui.mosaicFrame->styleSheet() == QStringLiteral("background:black;"), item.virtualDriver);
        Window().redockingWebcam();
        EXPECT_EQ(Visio().ui.mosaicFrame->styleSheet(), Window().styleSheet());
    }
    if (ownManager) {
        delete m_core->m_videoManager;
        m_core->m_videoManager = nullptr;
    }
}

// The media window on two screens: the count of parts sets its size until
// the user's was saved; no part, or a maximised window, changes nothing.
class TwoScreenPanel : public C_TDedockedPanel
{
public:
    TwoScreenPanel()
        : C_TDedockedPanel(nullptr, nullptr)
    {
    }

    // The screen the main window stands on.
    int m_mainScreen = 0;

protected:
    QList<QRect> ScreenGeometries() const override { return {QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)}; }
    int MainWindowScreen() const override { return m_mainScreen; }
};

TEST(DedockedPanel, OnTwoScreensTheCountSetsTheSizeUntilTheUsersIsSaved)
{
    TwoScreenPanel panel;
    const QSize start = panel.size();
    const QSize startMinimum = panel.minimumSize();
    panel.resizeWindow();
    EXPECT_EQ(panel.size(), start) << "no part out";
    EXPECT_EQ(panel.minimumSize(), startMinimum);
    panel.m_nbDedocked = 1;
    panel.m_webcamInside = false;
    panel.resizeWindow();
    EXPECT_EQ(panel.minimumSize(), QSize(240, 500));
    EXPECT_EQ(panel.size(), QSize(240, 500));
    panel.m_nbDedocked = 3;
    panel.m_stateSaved = true;
    panel.resize(1000, 700);
    panel.resizeWindow();
    EXPECT_EQ(panel.minimumSize(), QSize(900, 500));
    EXPECT_EQ(panel.size(), QSize(1000, 700)) << "the user's size stays";
}

// On two screens too, the chat and the participants alone open as wide as
// their columns, as high as the other screen below the window's corner; the
// webcams coming in lift the limit.
TEST(DedockedPanel, OnTwoScreensColumnsAloneOpenAsWideAsThemselves)
{
    TwoScreenPanel panel;
    panel.ui.splitFrame->show();
    panel.ui.chatFooterWidget->show();
    panel.ui.participantFooterWidget->show();
    panel.m_nbDedocked = 2;
    panel.resizeWindow();
    panel.ShowDedock(false);
    const int frame = 2 * panel.ui.windowFrame->frameWidth();
    EXPECT_FALSE(panel.isMaximized());
    EXPECT_EQ(panel.geometry(), QRect(1280, 30, 270 + 300 + frame, 800 - 60));
    EXPECT_EQ(panel.minimumWidth(), 270 + 240 + frame);

    panel.ui.webcamWidgetFrame->show();
    panel.resizeWindow();
    EXPECT_EQ(panel.maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(panel.minimumSize(), QSize(600, 500));
    panel.hide();
}

// On two screens the place saved comes back only on the screen without the
// main window: a window that left from the other screen, which the main
// window took since, would cover it.
TEST(DedockedPanel, OnTwoScreensTheSavedPlaceComesBackOnlyAwayFromTheMainWindow)
{
    {
        TwoScreenPanel saver;
        saver.setGeometry(QRect(1400, 100, 700, 520));
        saver.saveStateDedocked();
    }
    const struct
    {
        int mainScreen;
        bool restored;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.mainScreen);
        TwoScreenPanel panel;
        panel.m_mainScreen = item.mainScreen;
        panel.ShowDedock(false);
        EXPECT_EQ(panel.m_stateSaved, item.restored);
        panel.hide();
    }
    QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI")).clear();
}

// Message 88 takes the webcams, the chat and the participants out (never the
// contacts), a second one brings them back.
TEST_F(Docking, MessageEightyEightTogglesTheMediaButNeverTheContacts)
{
    Send(CORE_MSG_DOCK_MEDIA);
    EXPECT_TRUE(Window().m_webcamDedocked && Window().m_chatDedocked && Window().m_participantDedocked);
    EXPECT_FALSE(Window().m_contactDedocked);
    EXPECT_EQ(Media().m_nbDedocked, 3);
    EXPECT_TRUE(Media().isVisible());
    Send(CORE_MSG_DOCK_MEDIA);
    EXPECT_FALSE(Window().m_webcamDedocked || Window().m_chatDedocked || Window().m_participantDedocked);
    EXPECT_FALSE(Media().isVisible());
    EXPECT_EQ(Visio().parentWidget(), Window().GetRightPanel()->ui.tabWebcams);
}

// Leaving the meeting brings every part home and hides the window.
TEST_F(Docking, ThePartsComeBackWhenTheMeetingIsLeft)
{
    Send(CORE_MSG_DOCK_MEDIA);
    Window().dedockingContact();
    Window().LeaveTheMeeting();
    for (const S_TPart& part : kParts)
        EXPECT_EQ(part.widget(Window())->parentWidget(), part.home(Window())) << part.name;
    EXPECT_FALSE(Media().isVisible());
}

// Re-attaching the webcams asks for video only while the side panel shows
// them; taking them out and the visio mode always do; a webcam held by the
// bandwidth regulation is left as it is.
TEST_F(Docking, VideoIsReceivedWhereTheWebcamsCanBeSeen)
{
    VideoServers* servers = VideoServers::Install();
    const bool ownBandwidth = C_TBandwitdthManager::getInstance() == nullptr;
    if (ownBandwidth)
        C_TBandwitdthManager::Create();
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    C_TRightPanel* panel = Window().GetRightPanel();

    const struct
    {
        const char* step;
        std::function<void()> act;
        QList<bool> asked;
    } steps[] = {
        {"in, panel hidden", [&] { Window().redockingWebcam(); }, {false}},
        {"in, panel shown on the webcams",
         [&] {
             panel->SetActiveTab(C_TRightPanel::TAB_WEBCAMS);
             panel->SetVisible(true);
             servers->m_client.Take();
             Window().redockingWebcam();
         },
         {true}},
        {"in, panel on the chat",
         [&] {
             panel->SetActiveTab(C_TRightPanel::TAB_CHAT);
             servers->m_client.Take();
             Window().redockingWebcam();
         },
         {false}},
        {"out", [&] { Window().dedockingWebcam(); }, {true}},
        {"held",
         [&] {
             bandwidth->m_webcam_stopped_rtt = true;
             Window().redockingWebcam();
             bandwidth->m_webcam_stopped_rtt = false;
         },
         {}},
        {"the visio mode shows them", [&] { Window().initVisioMode(); }, {true}},
        {"back in the panel, on the chat", [&] { Window().initPanelMode(); }, {false}},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(servers->m_client.Take(), step.asked) << step.step;
    }
    m_window.reset();
    I_TServersManager::Destroy();
    if (ownBandwidth)
        C_TBandwitdthManager::Destroy();
}

// The title of the media window tells the room's code and whether it is
// closed; outside a meeting it is the brand alone.
TEST_F(Docking, TheMediaWindowTitleTellsTheRoom)
{
    const struct
    {
        bool inMeeting;
        const char* code;
        bool locked;
        const char* title;
    } cases[] = {
        {true, "abc", false, "corvale  -  Code : ABC  -  Salle ouverte"},
        {true, "", true, "corvale  -  Salle fermee"},
        {false, "abc", true, "corvale"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(C_TDedockedPanel::TitleFor(item.inMeeting, QString::fromLatin1(item.code), item.locked),
                  QString::fromLatin1(item.title));

    const bool ownBackend = C_TVorlBE::getInstance() == nullptr;
    if (ownBackend)
        C_TVorlBE::Create();
    C_TVorlBE::getInstance()->m_sessionCode = QStringLiteral("abc");
    m_core->m_inAMeeting = true;
    Window().GetRightPanel()->ui.m_lockRoom->setChecked(true);
    EXPECT_EQ(Media().windowTitle(), QStringLiteral("corvale  -  Code : ABC  -  Salle fermee"));
    Window().dedockingChat();
    EXPECT_EQ(Media().windowTitle(), QStringLiteral("corvale  -  Code : ABC  -  Salle fermee"));
    Window().GetRightPanel()->ui.m_lockRoom->setChecked(false);
    EXPECT_EQ(Media().windowTitle(), QStringLiteral("corvale  -  Code : ABC  -  Salle ouverte"));
    m_core->m_inAMeeting = false;
    Window().redockingChat();
    EXPECT_EQ(Media().windowTitle(), QStringLiteral("corvale"));
    C_TVorlBE::getInstance()->m_sessionCode.clear();
    if (ownBackend)
        C_TVorlBE::Destroy();
}

// The visio mode lays the media window over the whole main window with the
// webcams and the room's header; the panel mode puts all of it back (the
// contacts' button waits for the contacts' tab, which this window never shows).
TEST_F(Docking, VisioModeCoversTheWindowAndPanelModePutsEverythingBack)
{
    LogCapture log;
    QWidget* header = Window().GetRightPanel()->ui.header_bar;
    // The tabs were laid out around their buttons as they are; the theme's
    // padding, come since, would make a button shown again bigger.
    Window().setStyleSheet(QStringLiteral("QPushButton { padding: 8px 16px; }"));
    std::vector<QSize> buttonSizes;
    for (const S_TPart& part : kParts)
        buttonSizes.push_back(part.button(Window())->size());
    Send(CORE_MSG_VISIO_MODE);
    Window().initVisioMode();
    EXPECT_EQ(log.Count(QStringLiteral("CHANGING FOR VISIO...")), 1) << log.Text().toStdString();
    EXPECT_TRUE(Window().m_visioMode);
    EXPECT_FALSE(Window().m_showTable);
    EXPECT_FALSE(m_core->m_saveMeetingEnabled);
    EXPECT_EQ(Media().parentWidget(), &Window());
    EXPECT_FALSE(Media().isWindow());
    EXPECT_EQ(Media().geometry(), QRect(QPoint(1, 1), QPoint(1022, 638)));
    EXPECT_EQ(Visio().parentWidget(), Media().ui.webcamWidgetFrame);
    EXPECT_EQ(header->parentWidget(), Visio().ui.headerFrame);
    EXPECT_TRUE(Visio().ui.buttonsFrame->isVisibleTo(&Visio()));
    EXPECT_TRUE(Visio().ui.webcamRedock->isHidden());
    for (const S_TPart& part : kParts)
        EXPECT_TRUE(part.button(Window())->isHidden()) << part.name;
    Window().resize(1100, 700);
    EXPECT_TRUE(WaitUntil([&] { return Media().geometry() == QRect(1, 1, 1098, 698); }, 10000))
        << "the view follows the window";

    Send(CORE_MSG_SHOW_PAGE, Vorlequin::PAGE_EMPTY);
    EXPECT_FALSE(Window().m_visioMode);
    EXPECT_TRUE(m_core->m_saveMeetingEnabled);
    EXPECT_FALSE(Window().m_showTable) << "set again only when the meeting is left";
    EXPECT_EQ(Visio().parentWidget(), Window().GetRightPanel()->ui.tabWebcams);
    EXPECT_EQ(Visio().ui.webcamLabel->text(), QStringLiteral("WEBCAMS"));
    EXPECT_EQ(header->parentWidget(), Window().GetRightPanel()->ui.frameHeader);
    EXPECT_TRUE(Media().isWindow());
    EXPECT_FALSE(Media().isVisible());
    EXPECT_TRUE(Media().ui.splitFrame->isHidden());
    EXPECT_TRUE(Media().ui.webcamWidgetFrame->isHidden());
    for (size_t i = 0; i < std::size(kParts); ++i) {
        const QPushButton* button = kParts[i].button(Window());
        EXPECT_EQ(button->isHidden(), button == Window().ContactButton()) << kParts[i].name;
        EXPECT_EQ(button->size(), buttonSizes[i]) << kParts[i].name << ": a bigger button covers its tab's title";
    }
}

// Outside the visio mode the panel mode moves nothing and leaves a script's
// refusal to save the meeting standing.
TEST_F(Docking, PanelModeOutsideVisioMovesNothingAndKeepsAScriptsRefusal)
{
    m_core->m_saveMeetingEnabled = false;
    LogCapture log;
    Window().initPanelMode();
    EXPECT_FALSE(m_core->m_saveMeetingEnabled);
    EXPECT_FALSE(log.Contains(QStringLiteral("==> INITPANELMODE")));
    EXPECT_EQ(Visio().parentWidget(), Window().GetRightPanel()->ui.tabWebcams);
    EXPECT_FALSE(Visio().ui.webcamRedock->isHidden());

    // Parts out when the visio mode starts come home first.
    Window().dedockingChat();
    Window().initVisioMode();
    EXPECT_EQ(Contacts().ui.frameChat->parentWidget(), Contacts().ui.tabChat);
    EXPECT_FALSE(Window().m_chatDedocked);
    Window().initPanelMode();
    EXPECT_FALSE(m_core->m_saveMeetingEnabled) << "the visio mode did not take it";
}

// A projection takes the screen: an open media window closes, its parts home.
TEST_F(Docking, AProjectionClosesTheMediaWindow)
{
    Window().dedockingParticipants();
    Send(CORE_MSG_PROJECTION_ON, 1);
    EXPECT_FALSE(Media().isVisible());
    EXPECT_EQ(Users().Form().participantsFrame->parentWidget(), &Users());
    Send(CORE_MSG_PROJECTION_ON, 0);
}

// The sizes for the screens and parts out, and the place on several screens.
TEST(DedockedPanel, SizesAndPlacesFollowTheScreens)
{
    const struct
    {
        int screens;
        int dedocked;
        bool webcamInside;
        QSize size; // invalid: nothing changes
    } sizes[] = {
        {1, 0, true, QSize(650, 500)},  {1, 3, false, QSize(650, 500)}, {2, 0, true, QSize()},
        {2, 1, true, QSize(580, 500)},  {2, 1, false, QSize(240, 500)}, {2, 2, true, QSize(600, 500)},
        {3, 3, false, QSize(900, 500)}, {2, 4, true, QSize(1200, 500)}, {2, 5, true, QSize()},
    };
    for (const auto& item : sizes) {
        const std::optional<QSize> size = C_TDedockedPanel::SizeFor(item.screens, item.dedocked, item.webcamInside);
        EXPECT_EQ(size.value_or(QSize()), item.size) << item.screens << " screens, " << item.dedocked << " out";
    }

    const QList<QRect> two = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)};
    const QList<QRect> leftOfMain = {QRect(-1920, 100, 1920, 1080), QRect(0, 0, 1280, 800)};
    EXPECT_EQ(C_TDedockedPanel::DedockPoint(two, 0), QPoint(1280, 30));
    EXPECT_EQ(C_TDedockedPanel::DedockPoint(two, 1), QPoint(0, 30)) << "screen 0 when the main window is on 1";
    EXPECT_EQ(C_TDedockedPanel::DedockPoint(leftOfMain, 1), QPoint(-1920, 130));
    EXPECT_EQ(C_TDedockedPanel::DedockPoint({QRect(0, 0, 800, 600)}, 0), QPoint(0, 30)) << "no other screen";

    EXPECT_TRUE(C_TDedockedPanel::OnPresentScreen(QRect(1400, 40, 600, 500), two));
    EXPECT_FALSE(C_TDedockedPanel::OnPresentScreen(QRect(2600, 40, 600, 500), two));
    EXPECT_FALSE(C_TDedockedPanel::OnPresentScreen(QRect(10, 10, -5, 500), two));
    EXPECT_FALSE(C_TDedockedPanel::OnPresentScreen(QRect(0, 0, 100000, 100000), two));
}

} // namespace
