// The media window: the contacts, the chat, the webcams and the participants
// go out of the main window into it and back, and the visio mode lays it
// over the main window with the webcams.
#include "gui/Vorlequin.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/C_TBandwitdthManager.h"
#include "utils/LogMacros.h"
#include "video/C_TVideoManager.h"

#include "gui/C_TButtonHoverWatcherDedock.h"
#include "gui/C_TButtonHoverWatcherRedock.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TUsersList.h"
#include "gui/C_TVisioFrame.h"
#include "gui/ThemePicture.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The webcams of a virtual camera driver fill the other screen on a black ground.
const char* const kVirtualDeviceTag = "#DLLVDS#";
constexpr int kVirtualSource = 10;
constexpr int kDockIconSide = 24;

// The literals passed here are lookup keys in the "Vorlequin" translation context, so a tooltip
// changed at one call has to change the same way wherever that text is used, and in the
// translations too.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Vorlequin", text);
}

// A part that left a frame may leave a stray widget at its head: it goes.
void ClearFirstWidget(QWidget* frame)
{
    // Call it after the part has been added to its new layout. That addWidget takes the part out
    // of this frame; called earlier, the first item could still be the part itself, and it would
    // be deleted with everything in it. A null frame, a frame without a layout, an empty layout or
    // a leading spacer leaves all as it is.
    QLayout* layout = frame != nullptr ? frame->layout() : nullptr;
    QLayoutItem* item = layout != nullptr ? layout->itemAt(0) : nullptr;
    if (item == nullptr || item->widget() == nullptr)
        return;
    // The widget is read before removeWidget, because that call also destroys the layout item
    // which held it.
    QWidget* stray = item->widget();
    layout->removeWidget(stray);
    delete stray;
}

// The missing object's log line of a docking operation.
void Missing(const char* operation, const char* object)
{
    LOG1(QString::fromLatin1(operation) + QStringLiteral(" from C_TDedockPanelInitializer : can't find ")
         + QString::fromLatin1(object));
}

// Without a bandwidth manager the webcams count as not held. The callers leave the room's
// reception setting alone while this is true.
bool WebcamsHeld()
{
    const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    return bandwidth != nullptr && bandwidth->WebcamHeld();
}

// Which part went out or came back, for the log's readers.
void LogDock(const char* part, bool out)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > ") + QString::fromLatin1(part)
                    + (out ? QStringLiteral(" out") : QStringLiteral(" in")));
}

// While the webcams are out, where a person finds the button that brings
// them back: it moves as the other columns come and go.
void LogRedockPlace(QWidget* window, QWidget* button)
{
    // Qt applies layout changes lazily. Without this the button would still report its place from
    // before the part moved.
    if (QLayout* layout = window->layout())
        layout->activate();
    // mapTo needs the window to be an ancestor of the button, so callers test m_webcamDedocked
    // first. A 24x24 button whose top left corner is at 300,8 in the window has its centre at
    // 11,11 and is logged as 311,19.
    const QPoint at = button->mapTo(window, button->rect().center());
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > webcams re-attach at %1,%2").arg(at.x()).arg(at.y()));
}

// Null without a core as well as without a room, so callers make a single test.
C_TRoom* CurrentRoom()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_room : nullptr;
}

} // namespace

// Builds the media window, the four tab buttons and the links of the redock buttons. It runs once,
// after the right panel, the contact panel and the webcam frame exist: they are used here without
// a test, and a second run would connect the redock buttons twice, so that one click called their
// slots twice.
void Vorlequin::dedockPanelInitializer()
{
    m_contactDedocked = false;
    m_chatDedocked = false;
    m_webcamDedocked = false;
    m_participantDedocked = false;
    m_visioMode = false;
    // Both watchers come before the first iconInitializer call, which installs m_hoverDedock on
    // the button it makes; a button made earlier would get no hover filter.
    m_hoverDedock = new C_TButtonHoverWatcherDedock(this);
    m_hoverRedock = new C_TButtonHoverWatcherRedock(this);
    m_dedockedWindow = new C_TDedockedPanel(this, m_rightPanel, nullptr);

    QTabBar* sideTabs = m_rightPanel->ui.tabWidget->tabBar();
    m_buttonWebcam = iconInitializer();
    m_buttonWebcam->setObjectName(QStringLiteral("m_buttonTabs1"));
    m_buttonWebcam->setToolTip(Tr("Detacher les webcams"));
    sideTabs->setTabButton(C_TRightPanel::TAB_WEBCAMS, QTabBar::RightSide, m_buttonWebcam);
    // One button serves both ways: the tab button stays connected to the dedocking slot, and that
    // slot hands over to the redocking one when the part is already out. The other three tab
    // buttons work alike.
    connect(m_buttonWebcam, &QPushButton::clicked, this, &Vorlequin::dedockingWebcam);

    QPushButton* webcamRedock = m_visioFrame->ui.webcamRedock;
    webcamRedock->setIcon(QIcon(ThemeFile(QStringLiteral("redock.png"))));
    webcamRedock->setToolTip(Tr("Rattacher les webcams"));
    connect(webcamRedock, &QPushButton::clicked, this, &Vorlequin::redockingWebcam);

    m_buttonContact = iconInitializer();
    m_buttonContact->setObjectName(QStringLiteral("m_buttonTabs1"));
    m_buttonContact->setToolTip(Tr("Detacher les contacts"));
    m_buttonChat = iconInitializer();
    m_buttonChat->setObjectName(QStringLiteral("m_buttonTabs2"));
    m_buttonChat->setToolTip(Tr("Detacher le chat"));
    m_buttonParticipant = iconInitializer();
    m_buttonParticipant->setObjectName(QStringLiteral("m_buttonTabs2"));
    m_buttonParticipant->setToolTip(Tr("Detacher les participants"));
    sideTabs->setTabButton(C_TRightPanel::TAB_USERS, QTabBar::RightSide, m_buttonParticipant);
    connect(m_buttonParticipant, &QPushButton::clicked, this, &Vorlequin::dedockingParticipants);

    // Each button on its own part's tab, wherever the panel put the tab (the
    // contacts' tab is not in the panel while its bar shows the chat alone:
    // its button waits, hidden, until the tab comes).
    QTabWidget* contactTabs = m_contactPanel->ui.tabWidget;
    // The bar becomes the parent, but no tab holds the button yet. OnItsTab tells these two states
    // apart. It is hidden before PlaceContactButton, which shows it if the tab is there.
    m_buttonContact->setParent(contactTabs->tabBar());
    m_buttonContact->hide();
    PlaceContactButton();
    if (const int tab = contactTabs->indexOf(m_contactPanel->ui.tabChat); tab >= 0)
        contactTabs->tabBar()->setTabButton(tab, QTabBar::RightSide, m_buttonChat);
    connect(m_buttonContact, &QPushButton::clicked, this, &Vorlequin::dedockingContact);
    connect(m_buttonChat, &QPushButton::clicked, this, &Vorlequin::dedockingChat);

    const QIcon redock(ThemeFile(QStringLiteral("redock.png")));
    m_contactPanel->ui.contactRedock->setIcon(redock);
    m_contactPanel->ui.contactRedock->setToolTip(Tr("Rattacher les contacts"));
    m_contactPanel->ui.chatRedock->setIcon(redock);
    m_contactPanel->ui.chatRedock->setToolTip(Tr("Rattacher le chat"));
    m_contactPanel->ui.chatRedock->setIconSize(QSize(kDockIconSide, kDockIconSide));
    connect(m_contactPanel->ui.contactRedock, &QPushButton::clicked, this, &Vorlequin::redockingContact);
    connect(m_contactPanel->ui.chatRedock, &QPushButton::clicked, this, &Vorlequin::redockingChat);

    // Without a users list there is no participants' redock button to set up, and
    // dedockingParticipants refuses to run for the same reason.
    if (C_TUsersList* users = m_rightPanel->GetUsersList()) {
        users->Form().participantRedock->setIcon(redock);
        users->Form().participantRedock->setToolTip(Tr("Rattacher les participants"));
        users->Form().participantRedock->setIconSize(QSize(kDockIconSide, kDockIconSide));
        connect(users->Form().participantRedock, &QPushButton::clicked, this, &Vorlequin::redockingParticipants);
    }
}

// Can be called whenever the contacts' tab may have come back. It does nothing before the button
// exists, while the tab is absent (indexOf gives -1), or when the button already sits on that tab.
void Vorlequin::PlaceContactButton()
{
    if (m_buttonContact == nullptr)
        return;
    QTabWidget* contactTabs = m_contactPanel->ui.tabWidget;
    const int tab = contactTabs->indexOf(m_contactPanel->ui.tabContact);
    if (tab < 0 || contactTabs->tabBar()->tabButton(tab, QTabBar::RightSide) == m_buttonContact)
        return;
    contactTabs->tabBar()->setTabButton(tab, QTabBar::RightSide, m_buttonContact);
    // setTabButton shows the widget it is given, so the visibility is set after it; otherwise a
    // tab that came during visio mode would bring its button back too early.
    m_buttonContact->setVisible(!m_visioMode);
}

// Being a child of the bar is not enough: the bar has to hold the button on the right side of one
// of its tabs. initPanelMode relies on this to keep a waiting button hidden. The button must not
// be null.
bool Vorlequin::OnItsTab(const QPushButton* button)
{
    const auto* bar = qobject_cast<const QTabBar*>(button->parentWidget());
    if (bar == nullptr)
        return false;
    for (int tab = 0; tab < bar->count(); ++tab)
        if (bar->tabButton(tab, QTabBar::RightSide) == button)
            return true;
    return false;
}

// The button starts in the "part is home" state, the same picture and hover filter that
// SetDockButton restores with out false. The side tab bar is a first parent; setTabButton or
// setParent moves the button to another bar where needed.
QPushButton* Vorlequin::iconInitializer()
{
    auto* button = new QPushButton(m_rightPanel->ui.tabWidget->tabBar());
    button->setIconSize(QSize(kDockIconSide, kDockIconSide));
    button->setIcon(QIcon(ThemeFile(QStringLiteral("dedock.png"))));
    button->installEventFilter(m_hoverDedock);
    return button;
}

// Changes picture, tooltip and hover watcher together so that they agree on what a click will do.
// The tooltip comes untranslated. hovered counts for a part that is out: out with hovered gives
// redock_hover.png, out without it redock.png, and a part at home dedock.png either way.
void Vorlequin::SetDockButton(QPushButton* button, bool out, const char* tooltip, bool hovered)
{
    const QString picture = out ? (hovered ? QStringLiteral("redock_hover.png") : QStringLiteral("redock.png"))
                                : QStringLiteral("dedock.png");
    button->setIcon(QIcon(ThemeFile(picture)));
    button->setToolTip(Tr(tooltip));
    // The watcher of the former state goes first; with both installed, the two would react to the
    // same hover events. The casts give the two unrelated pointer types a common one for the
    // conditional.
    button->removeEventFilter(out ? static_cast<QObject*>(m_hoverDedock) : static_cast<QObject*>(m_hoverRedock));
    button->installEventFilter(out ? static_cast<QObject*>(m_hoverRedock) : static_cast<QObject*>(m_hoverDedock));
}

// Moves the contacts' frame itself, not a copy, into the media window, so its content and state go
// along. A missing object is logged and nothing moves. When the contacts are already out, the
// click brings them back, and the count is left to redockingContact.
void Vorlequin::dedockingContact()
{
    if (m_dedockedWindow == nullptr)
        return Missing("dedockingContact", "dedockedWindow");
    if (m_contactPanel == nullptr)
        return Missing("dedockingContact", "m_contactPanel");
    if (m_buttonContact == nullptr)
        return Missing("dedockingContact", "m_buttonContact");
    if (m_contactDedocked)
        return redockingContact();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    form.contactFooterWidget->show();
    m_contactPanel->ui.contactMenuDedock->show();
    // Adding the frame to this layout re-parents it and so takes it out of its tab. Qt hides a
    // widget that changes parent, hence the show() that follows.
    form.contactWidgetFrame->layout()->addWidget(m_contactPanel->ui.framecontact);
    m_contactPanel->ui.framecontact->show();
    SetDockButton(m_buttonContact, true, "Rattacher les contacts");
    m_contactDedocked = true;
    m_dedockedWindow->resizeWindow();
    // The first part to go out opens the window; for later ones it is already open. With the chat
    // out, for example, the contacts join it and the count goes from 1 to 2 without another
    // ShowDedock.
    if (!m_chatDedocked && !m_webcamDedocked && !m_participantDedocked)
        m_dedockedWindow->ShowDedock(false);
    ++m_dedockedWindow->m_nbDedocked;
    LogDock("contacts", true);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
}

// Reached from the redock button, from the tab button through dedockingContact, and from
// initVisioMode. The return for contacts already at home keeps m_nbDedocked from falling twice for
// one departure.
void Vorlequin::redockingContact()
{
    if (m_dedockedWindow == nullptr)
        return Missing("redockingContact", "dedockedWindow");
    if (m_contactPanel == nullptr)
        return Missing("redockingContact", "m_contactPanel");
    if (m_buttonContact == nullptr)
        return Missing("redockingContact", "m_buttonContact");
    if (!m_contactDedocked)
        return;
    // Saved before anything moves, while the window still has the contacts in it.
    m_dedockedWindow->saveStateDedocked();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    form.contactFooterWidget->hide();
    m_contactPanel->ui.contactMenuDedock->hide();
    m_contactPanel->ui.tabContact->layout()->addWidget(m_contactPanel->ui.framecontact);
    m_contactPanel->ui.framecontact->show();
    ClearFirstWidget(form.contactWidgetFrame);
    SetDockButton(m_buttonContact, false, "Detacher les contacts");
    m_contactDedocked = false;
    // The last part to come home closes the window. With contacts and chat out, the contacts'
    // return leaves m_chatDedocked true: the window stays open and the count falls from 2 to 1.
    if (!m_chatDedocked && !m_webcamDedocked && !m_participantDedocked)
        m_dedockedWindow->HideDedock();
    --m_dedockedWindow->m_nbDedocked;
    m_dedockedWindow->resizeWindow();
    LogDock("contacts", false);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
}

// Follows the same steps as dedockingContact, with two differences: the chat shares splitFrame
// with the webcams, and a missing object is logged with LOG_ERROR instead of LOG1.
void Vorlequin::dedockingChat()
{
    const auto missing = [](const char* object) {
        LOG_ERROR(QStringLiteral("dedockingChat from C_TDedockPanelInitializer : can't find ")
                  + QString::fromLatin1(object));
    };
    if (m_dedockedWindow == nullptr)
        return missing("dedockedWindow");
    if (m_contactPanel == nullptr)
        return missing("m_contactPanel");
    if (m_buttonChat == nullptr)
        return missing("m_buttonChat");
    if (m_chatDedocked)
        return redockingChat();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    // splitFrame serves both the chat and the webcams. Whichever of the two goes out first shows
    // it, and the one that comes home last hides it, so both sides test the other's flag.
    if (!m_webcamDedocked)
        form.splitFrame->show();
    form.chatFooterWidget->show();
    m_contactPanel->ui.chatMenuDedock->show();
    form.chatWidgetFrame->layout()->addWidget(m_contactPanel->ui.frameChat);
    m_contactPanel->ui.frameChat->show();
    SetDockButton(m_buttonChat, true, "Rattacher le chat");
    m_chatDedocked = true;
    m_dedockedWindow->resizeWindow();
    if (!m_contactDedocked && !m_webcamDedocked && !m_participantDedocked)
        m_dedockedWindow->ShowDedock(false);
    ++m_dedockedWindow->m_nbDedocked;
    LogDock("chat", true);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
}

void Vorlequin::redockingChat()
{
    if (m_dedockedWindow == nullptr)
        return Missing("redockingChat", "dedockedWindow");
    if (m_contactPanel == nullptr)
        return Missing("redockingChat", "m_contactPanel");
    if (m_buttonChat == nullptr)
        return Missing("redockingChat", "m_buttonChat");
    if (!m_chatDedocked)
        return;
    m_dedockedWindow->saveStateDedocked();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    // While the webcams are still out they need splitFrame; hiding it here would take them off the
    // window along with the chat.
    if (!m_webcamDedocked)
        form.splitFrame->hide();
    form.chatFooterWidget->hide();
    m_contactPanel->ui.chatMenuDedock->hide();
    m_contactPanel->ui.tabChat->layout()->addWidget(m_contactPanel->ui.frameChat);
    m_contactPanel->ui.frameChat->show();
    ClearFirstWidget(form.chatWidgetFrame);
    SetDockButton(m_buttonChat, false, "Detacher le chat");
    m_chatDedocked = false;
    if (!m_contactDedocked && !m_webcamDedocked && !m_participantDedocked)
        m_dedockedWindow->HideDedock();
    --m_dedockedWindow->m_nbDedocked;
    m_dedockedWindow->resizeWindow();
    LogDock("chat", false);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
}

// Besides moving the webcam frame, this picks the full screen display for a virtual camera driver,
// restores the preferred view and turns the room's video reception on. A second click while the
// webcams are out goes to redockingWebcam.
void Vorlequin::dedockingWebcam()
{
    if (m_dedockedWindow == nullptr)
        return Missing("dedockingWebcam", "dedockedWindow");
    if (m_visioFrame == nullptr)
        return Missing("dedockingWebcam", "m_visioFrame");
    if (m_buttonWebcam == nullptr)
        return Missing("dedockingWebcam", "m_buttonWebcam");
    if (m_rightPanel == nullptr)
        return Missing("dedockingWebcam", "m_rightPanel");
    if (m_webcamDedocked)
        return redockingWebcam();
    const C_TMain* core = C_TMain::getInstance();
    const C_TVideoManager* video = core != nullptr ? core->m_videoManager : nullptr;
    // The device ID has to begin with the tag, in the same case. Without a core or a video manager
    // the webcams open as an ordinary window.
    const bool fullScreen = video != nullptr
                            && video->GetVideoSourceDeviceID(kVirtualSource)
                                   .startsWith(QLatin1String(kVirtualDeviceTag), Qt::CaseSensitive);
    if (fullScreen)
        m_visioFrame->ui.mosaicFrame->setStyleSheet(QStringLiteral("background:black;"));
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    if (!m_chatDedocked)
        form.splitFrame->show();
    form.webcamWidgetFrame->show();
    m_visioFrame->visioInDedock();
    form.webcamWidgetFrame->layout()->addWidget(m_visioFrame);
    m_visioFrame->show();
    // The pointer is over the button that was clicked.
    SetDockButton(m_buttonWebcam, true, "Rattacher les webcams", true);
    m_webcamDedocked = true;
    m_dedockedWindow->resizeWindow();
    // The full screen choice is passed on when the webcams open the window. If another part is
    // already out, the window stays as it is shown, though the black ground above still applies.
    if (!m_contactDedocked && !m_chatDedocked && !m_participantDedocked)
        m_dedockedWindow->ShowDedock(fullScreen);
    ++m_dedockedWindow->m_nbDedocked;
    m_dedockedWindow->m_webcamInside = true;
    // The preference outlives a redocking, so webcams that were last seen in the focus view go out
    // again in that view.
    if (m_visioFrame->m_selectivePreference)
        m_visioFrame->focusSelected();
    else
        m_visioFrame->mosaicSelected();
    LogDock("webcams", true);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
    // Out in their own window, the webcams receive video whichever tab the right panel shows.
    // While they are held, the setting stays untouched.
    if (!WebcamsHeld())
        if (C_TRoom* room = CurrentRoom())
            room->SetVideoReceive(true);
}

// Unlike the other redocking methods, this one does not return when its part is already home: it
// still refreshes the title and computes the reception anew. initVisioMode therefore tests
// m_webcamDedocked before calling it.
void Vorlequin::redockingWebcam()
{
    if (m_dedockedWindow == nullptr)
        return Missing("redockingWebcam", "dedockedWindow");
    if (m_visioFrame == nullptr)
        return Missing("redockingWebcam", "m_visioFrame");
    if (m_buttonWebcam == nullptr)
        return Missing("redockingWebcam", "m_buttonWebcam");
    if (m_rightPanel == nullptr)
        return Missing("redockingWebcam", "m_rightPanel");
    if (m_webcamDedocked) {
        // Puts the main window's own style sheet in place of the black ground that a virtual
        // camera may have set.
        m_visioFrame->ui.mosaicFrame->setStyleSheet(styleSheet());
        m_dedockedWindow->saveStateDedocked();
        C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
        if (!m_chatDedocked)
            form.splitFrame->hide();
        form.webcamWidgetFrame->hide();
        m_rightPanel->ui.tabWebcams->layout()->addWidget(m_visioFrame);
        m_visioFrame->show();
        ClearFirstWidget(form.webcamWidgetFrame);
        SetDockButton(m_buttonWebcam, false, "Detacher les webcams");
        m_webcamDedocked = false;
        if (!m_contactDedocked && !m_chatDedocked && !m_participantDedocked)
            m_dedockedWindow->HideDedock();
        --m_dedockedWindow->m_nbDedocked;
        m_dedockedWindow->m_webcamInside = false;
        m_dedockedWindow->resizeWindow();
        m_visioFrame->visioInRightPanel();
        // Read before the switch to the mosaic and put back after it, so that the small view in
        // the panel shows the mosaic without losing the choice for the next dedocking.
        const bool focus = m_visioFrame->m_selectivePreference;
        m_visioFrame->mosaicSelected();
        if (focus)
            m_visioFrame->m_selectivePreference = true;
        LogDock("webcams", false);
    }
    changeTitleOtherWindow();
    if (WebcamsHeld())
        return;
    // At home the webcams are worth receiving when they can be seen: their tab is the active one
    // and the right panel is visible. With another tab in front, reception goes off.
    if (C_TRoom* room = CurrentRoom())
        room->SetVideoReceive(m_rightPanel->GetActiveTab() == C_TRightPanel::TAB_WEBCAMS && m_rightPanel->isVisible());
}

// Works like dedockingContact, but the frame, its menu and its redock button belong to the users
// list inside the right panel. The list is looked up before the toggle, so without it the
// participants move neither way.
void Vorlequin::dedockingParticipants()
{
    if (m_dedockedWindow == nullptr)
        return Missing("dedockingParticipants", "dedockedWindow");
    if (m_rightPanel == nullptr)
        return Missing("dedockingParticipants", "m_rightPanel");
    if (m_buttonParticipant == nullptr)
        return Missing("dedockingParticipants", "m_buttonParticipant");
    C_TUsersList* users = m_rightPanel->GetUsersList();
    if (users == nullptr)
        return Missing("dedockingParticipants", "loc_userpanel");
    if (m_participantDedocked)
        return redockingParticipants();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    form.participantFooterWidget->show();
    users->Form().participantMenuDedock->show();
    form.participantWidgetFrame->layout()->addWidget(users->Form().participantsFrame);
    users->Form().participantsFrame->show();
    SetDockButton(m_buttonParticipant, true, "Rattacher les participants");
    m_participantDedocked = true;
    m_dedockedWindow->resizeWindow();
    if (!m_contactDedocked && !m_chatDedocked && !m_webcamDedocked)
        m_dedockedWindow->ShowDedock(false);
    ++m_dedockedWindow->m_nbDedocked;
    LogDock("participants", true);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
}

// Takes the participants' frame back from the media window; it does nothing if they are already
// home, which lets initVisioMode call it without a test.
void Vorlequin::redockingParticipants()
{
    if (m_dedockedWindow == nullptr)
        return Missing("redockingParticipants", "dedockedWindow");
    if (m_rightPanel == nullptr)
        return Missing("redockingParticipants", "m_rightPanel");
    if (m_buttonParticipant == nullptr)
        return Missing("redockingParticipants", "m_buttonParticipant");
    C_TUsersList* users = m_rightPanel->GetUsersList();
    if (users == nullptr)
        return Missing("redockingParticipants", "loc_userpanel");
    if (!m_participantDedocked)
        return;
    m_dedockedWindow->saveStateDedocked();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    form.participantFooterWidget->hide();
    users->Form().participantMenuDedock->hide();
    // Here the count falls and the window is resized before the frame leaves, with
    // m_participantDedocked still true; the other redocking methods do both after the move.
    --m_dedockedWindow->m_nbDedocked;
    m_dedockedWindow->resizeWindow();
    // Back in the list it came from, where its rows are kept.
    users->layout()->addWidget(users->Form().participantsFrame);
    users->Form().participantsFrame->show();
    ClearFirstWidget(form.participantWidgetFrame);
    SetDockButton(m_buttonParticipant, false, "Detacher les participants");
    m_participantDedocked = false;
    if (!m_contactDedocked && !m_chatDedocked && !m_webcamDedocked)
        m_dedockedWindow->HideDedock();
    LogDock("participants", false);
    if (m_webcamDedocked)
        LogRedockPlace(m_dedockedWindow, m_visioFrame->ui.webcamRedock);
    changeTitleOtherWindow();
}

// Sets the reception from what is visible now. Both mode switches call it at their end, since they
// move the webcams without going through the docking slots that would set it.
void Vorlequin::UpdateVideoReception()
{
    if (WebcamsHeld())
        return;
    if (C_TRoom* room = CurrentRoom())
        room->SetVideoReceive(IsWebcamsVisible());
}

void Vorlequin::changeTitleOtherWindow()
{
    if (m_dedockedWindow == nullptr) {
        LOG1(QStringLiteral("changeTitleOtherWindow from C_TDedockPanelInitializer : can't find dedockedWindow"));
        return;
    }
    if (m_rightPanel == nullptr) {
        LOG1(QStringLiteral("changETitleOtherWindow from C_TDedockPanelInitializer : can't find m_rightPanel"));
        return;
    }
    // The same title as a change of the room's lock gives it.
    m_dedockedWindow->updateRoom();
}

// Brings the media window to the front from any state. Both branches also bring back a minimized
// window; the test is there because showNormal would drop the maximized state.
void Vorlequin::ShowDedockWindows()
{
    if (m_dedockedWindow == nullptr)
        return;
    m_dedockedWindow->show();
    if (m_dedockedWindow->isMaximized())
        m_dedockedWindow->showMaximized();
    else
        m_dedockedWindow->showNormal();
    m_dedockedWindow->activateWindow();
    m_dedockedWindow->setFocus(Qt::OtherFocusReason);
    m_dedockedWindow->raise();
}

// Translates the tooltips anew after a language change would have left the old text on the
// buttons. The table may hold null entries, for a panel or button that does not exist, and the
// loop skips them.
void Vorlequin::RetranslateDedock()
{
    const struct
    {
        QPushButton* button;
        const char* tooltip;
    } buttons[] = {
        {m_buttonContact, "Detacher les contacts"},
        {m_buttonChat, "Detacher le chat"},
        {m_buttonWebcam, "Detacher les webcams"},
        {m_buttonParticipant, "Detacher les participants"},
        {m_visioFrame != nullptr ? m_visioFrame->ui.webcamRedock : nullptr, "Rattacher les webcams"},
        {m_contactPanel != nullptr ? m_contactPanel->ui.contactRedock : nullptr, "Rattacher les contacts"},
        {m_contactPanel != nullptr ? m_contactPanel->ui.chatRedock : nullptr, "Rattacher le chat"},
        {m_rightPanel != nullptr && m_rightPanel->GetUsersList() != nullptr
             ? m_rightPanel->GetUsersList()->Form().participantRedock
             : nullptr,
         "Rattacher les participants"},
    };
    for (const auto& entry : buttons)
        if (entry.button != nullptr)
            entry.button->setToolTip(Tr(entry.tooltip));
}

void Vorlequin::hidingEssentialsForVisioMode()
{
    ShowRoomChat();
}

// Turns the media window into a view laid over the main window. It may be called again while the
// mode is on: the move is then skipped, but the dock buttons are hidden again and the view is
// fitted to the main window's present size.
void Vorlequin::initVisioMode()
{
    if (m_dedockedWindow == nullptr) {
        LOG1(QStringLiteral("initVisioMode from C_TDedockPanelInitializer : can't find dedockedWindow"));
        return;
    }
    m_showTable = false;
    if (C_TMain* core = C_TMain::getInstance()) {
        // The "or" lets a repeated call keep the first answer. If saving was on, the first call
        // notes true and turns it off; the second finds it off and would otherwise note false, and
        // initPanelMode would not turn it back on.
        m_visioTookSaving = m_visioTookSaving || core->m_saveMeetingEnabled;
        core->m_saveMeetingEnabled = false;
    }
    for (QPushButton* button : {m_buttonWebcam, m_buttonChat, m_buttonContact, m_buttonParticipant}) {
        if (button == nullptr)
            continue;
        // A shown button keeps its size when shown again: its tab was laid
        // out around it, and a new size from the style would cover the
        // tab's title.
        if (!button->isHidden())
            button->resize(button->size());
        button->hide();
    }
    if (!m_visioMode) {
        LOG1(QStringLiteral("CHANGING FOR VISIO..."));
        // The media window becomes the visio view: the parts out come home first.
        if (m_webcamDedocked)
            redockingWebcam();
        // These three return at once when their part is home. All four run before the window is
        // re-parented, so the parts go back to their tabs, the flags are false and the count is
        // settled before the mode begins.
        redockingParticipants();
        redockingContact();
        redockingChat();
        m_visioFrame->mosaicSelected();
        // The header bar is lent by the right panel; initPanelMode returns it to frameHeader.
        m_visioFrame->ui.headerFrame->layout()->addWidget(m_rightPanel->ui.header_bar);
        m_rightPanel->ui.header_bar->show();
        m_visioFrame->ui.headerFrame->show();
        // With a parent, the window becomes a child laid inside the main window instead of a
        // window of its own. setParent also hides it, hence the show() further down.
        m_dedockedWindow->setParent(this);
        C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
        form.splitFrame->show();
        form.webcamWidgetFrame->show();
        // The frame moves directly, not through dedockingWebcam: m_webcamDedocked stays false and
        // m_nbDedocked does not rise. Leaving the mode must likewise move it back by hand, because
        // redockingWebcam would find nothing out.
        form.webcamWidgetFrame->layout()->addWidget(m_visioFrame);
        m_visioFrame->show();
        m_visioFrame->ui.webcamRedock->hide();
        m_visioFrame->ui.webcamButtonFrame->show();
        m_visioFrame->ui.buttonsFrame->show();
        m_dedockedWindow->show();
        m_visioMode = true;
        UpdateVideoReception();
        if (C_TMain* core = C_TMain::getInstance())
            core->LogUI(QStringLiteral("Vorlequin > visio mode"));
    }
    // As a child, the window is placed in the main window's own coordinates, one pixel inside each
    // edge: a main window of 1000x700 gives a view at 1,1 of 998x698. It stands outside the test
    // above so that a repeated call follows a resize.
    m_dedockedWindow->setGeometry(rect().adjusted(1, 1, -1, -1));
}

// Undoes initVisioMode. Saving and the buttons are restored even when visio mode is off; the moves
// below the m_visioMode test run once for each time the mode was entered.
void Vorlequin::initPanelMode()
{
    if (m_dedockedWindow == nullptr) {
        LOG1(QStringLiteral("initPanelMode from C_TDedockPanelInitializer : can't find dedockedWindow"));
        return;
    }
    // Saving comes back if visio mode was what turned it off; a meeting where it was already off
    // stays that way.
    if (C_TMain* core = C_TMain::getInstance(); core != nullptr && m_visioTookSaving)
        core->m_saveMeetingEnabled = true;
    m_visioTookSaving = false;
    // A button shows on its tab only: the contacts' waits for theirs.
    for (QPushButton* button : {m_buttonWebcam, m_buttonChat, m_buttonContact, m_buttonParticipant})
        if (button != nullptr && OnItsTab(button))
            button->show();
    m_visioFrame->ui.webcamRedock->show();
    if (!m_visioMode)
        return;
    LOG1(QStringLiteral("==> INITPANELMODE"));
    m_rightPanel->ui.frameHeader->layout()->addWidget(m_rightPanel->ui.header_bar);
    m_rightPanel->ui.header_bar->show();
    // Safe in this place because the header bar has just left the frame; the same order holds for
    // webcamWidgetFrame below.
    ClearFirstWidget(m_visioFrame->ui.headerFrame);
    // Hidden first, then detached from the main window, after which it is a top-level window
    // again, ready for the next dedocking.
    m_dedockedWindow->HideDedock();
    m_dedockedWindow->setParent(nullptr);
    m_rightPanel->ui.tabWebcams->layout()->addWidget(m_visioFrame);
    m_visioFrame->show();
    C_TDedockedPanel::S_TForm& form = m_dedockedWindow->ui;
    ClearFirstWidget(form.webcamWidgetFrame);
    // Both frames are hidden without testing the docking flags, since entering the mode brought
    // the chat and the webcams home. The next dedocking shows what it needs.
    form.splitFrame->hide();
    form.webcamWidgetFrame->hide();
    m_visioFrame->visioInRightPanel();
    // This text is looked up in the "VisioFrame" context, so Tr, which searches "Vorlequin", would
    // not find the same entry.
    m_visioFrame->ui.webcamLabel->setText(QCoreApplication::translate("VisioFrame", "WEBCAMS"));
    m_visioMode = false;
    UpdateVideoReception();
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > panel mode"));
}
