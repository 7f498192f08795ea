/*
 * Builds a separate window whose columns receive parts of the main window, and decides its size,
 * screen, title and saved place. Which columns are hidden drives the sizing: ColumnWidths() gives
 * limits for columns alone, while SizeFor() serves a window holding the webcams. ShowDedock()
 * tries the saved place first and otherwise computes one. Once a place has been saved or restored,
 * m_stateSaved keeps resizeWindow() from overriding the user's size. Closing saves the place, then
 * asks the main window to redock each part.
 */
#include "gui/C_TDedockedPanel.h"

#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "utils/LogMacros.h"

#include "gui/C_TRightPanel.h"
#include "gui/C_TVisioFrame.h"
#include "gui/C_TWebcamPanel.h"
#include "gui/Vorlequin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The sizes of the columns.
constexpr int kContactWidth = 300;
constexpr int kChatWidth = 270;
constexpr int kParticipantMinWidth = 240;
constexpr int kParticipantMaxWidth = 300;
constexpr int kColumnHeight = 500;
constexpr int kSplitMinWidth = 600;
// One screen: the window over the screen less this much on every side.
constexpr int kOneScreenMargin = 75;
// Several screens: the window this far below the other screen's corner.
constexpr int kBelowCorner = 30;
// A saved size beyond this is no window's.
constexpr int kLargestSide = 32767;

// The parent owns the frame and the frame owns its layout. Spacing and margins are zero, so column
// widths add up exactly, as ColumnWidths() assumes.
QFrame* Frame(const char* name, QWidget* parent, bool vertical)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    QBoxLayout* layout =
        vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(frame)) : static_cast<QBoxLayout*>(new QHBoxLayout(frame));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}

QSettings Store()
{
    // QSettings cannot be copied: the object has to be built in the return statement itself,
    // directly in the caller's variable.
    return QSettings(QString::fromLatin1(C_TDedockedPanel::kSettingsOrganisation),
                     QString::fromLatin1(C_TDedockedPanel::kSettingsApplication));
}

} // namespace

C_TDedockedPanel::C_TDedockedPanel(Vorlequin* mainWindow, C_TRightPanel* rightPanel, QWidget* /*parent*/)
    : QMainWindow(nullptr)
    , m_mainWindow(mainWindow)
    , m_rightPanelMW(rightPanel)
{
    _BuildForm();
    // Every column starts hidden. These explicit hidden states are what HoldsWebcams() and
    // ColumnWidths() read later.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui.contactFooterWidget, ui.splitFrame, ui.chatFooterWidget,
                                                           ui.webcamWidgetFrame, ui.participantFooterWidget,
                                                           ui.footerContact, ui.footerChat, ui.footerParticipant})
        hidden->hide();
    // The title shows whether the room is locked, so it is refreshed when the box changes.
    if (m_rightPanelMW != nullptr)
        connect(m_rightPanelMW->ui.m_lockRoom, &QCheckBox::toggled, this, &C_TDedockedPanel::updateRoom);
}

void C_TDedockedPanel::_BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DedockedPanel"));
    resize(1239, 567);
    setMinimumSize(140, 100);
    ui.centralwidget = new QWidget(this);
    ui.centralwidget->setObjectName(QStringLiteral("centralwidget"));
    ui.centralwidget->setMinimumSize(240, kColumnHeight);
    auto* verticalLayout = new QVBoxLayout(ui.centralwidget);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui.windowFrame = Frame("windowFrame", ui.centralwidget, false);
    ui.windowFrame->setFrameShape(QFrame::StyledPanel);
    ui.windowFrame->setMinimumSize(240, kColumnHeight);
    verticalLayout->addWidget(ui.windowFrame);

    // A column: the frame that receives a part, then its footer.
    const auto column = [](const char* name, const char* receiver, const char* footer, QWidget* parent,
                           QFrame*& received, QFrame*& footerFrame) {
        QFrame* frame = Frame(name, parent, true);
        // The two inner frames are handed back through the reference parameters, which fill the ui
        // fields named in the call.
        received = Frame(receiver, frame, false);
        footerFrame = Frame(footer, frame, false);
        frame->layout()->addWidget(received);
        frame->layout()->addWidget(footerFrame);
        frame->setMinimumHeight(kColumnHeight);
        return frame;
    };
    ui.contactFooterWidget = column("contactFooterWidget", "contactWidgetFrame", "footerContact", ui.windowFrame,
                                    ui.contactWidgetFrame, ui.footerContact);
    ui.contactFooterWidget->setFixedWidth(kContactWidth);
    ui.splitFrame = Frame("splitFrame", ui.windowFrame, false);
    ui.splitFrame->setMinimumSize(kSplitMinWidth, kColumnHeight);
    ui.chatFooterWidget =
        column("chatFooterWidget", "chatWidgetFrame", "footerChat", ui.splitFrame, ui.chatWidgetFrame, ui.footerChat);
    ui.chatFooterWidget->setFixedWidth(kChatWidth);
    ui.webcamWidgetFrame = Frame("webcamWidgetFrame", ui.splitFrame, true);
    ui.webcamWidgetFrame->setMinimumSize(kSplitMinWidth, kColumnHeight);
    ui.splitFrame->layout()->addWidget(ui.chatFooterWidget);
    ui.splitFrame->layout()->addWidget(ui.webcamWidgetFrame);
    ui.participantFooterWidget = column("participantFooterWidget", "participantWidgetFrame", "footerParticipant",
                                        ui.windowFrame, ui.participantWidgetFrame, ui.footerParticipant);
    // The only column of variable width; contacts and chat are fixed. ColumnWidths() repeats these
    // limits, so both must change together.
    ui.participantFooterWidget->setMinimumWidth(kParticipantMinWidth);
    ui.participantFooterWidget->setMaximumWidth(kParticipantMaxWidth);
    // The order of insertion is the order on screen, left to right: contacts, chat with webcams,
    // participants.
    for (QWidget* columnWidget :
         std::initializer_list<QWidget*>{ui.contactFooterWidget, ui.splitFrame, ui.participantFooterWidget})
        ui.windowFrame->layout()->addWidget(columnWidget);
    setCentralWidget(ui.centralwidget);
    setWindowTitle(QCoreApplication::translate("DedockedPanel", "$product - Media")
                       .replace(QLatin1String("$product"), QLatin1String("corvale")));
}

std::optional<QSize> C_TDedockedPanel::SizeFor(int screens, int dedocked, bool webcamInside)
{
    // A single screen gives 650 by 500 whatever is dedocked. With two screens, one part takes 580
    // with the webcams or 240 without, and three parts take 900. A count outside 1 to 4 gives no
    // size, and resizeWindow() then leaves the window's size as it is.
    if (screens < 2)
        return QSize(650, kColumnHeight);
    switch (dedocked) {
    case 1: return QSize(webcamInside ? 580 : 240, kColumnHeight);
    case 2: return QSize(600, kColumnHeight);
    case 3: return QSize(900, kColumnHeight);
    case 4: return QSize(1200, kColumnHeight);
    default: return std::nullopt;
    }
}

bool C_TDedockedPanel::HoldsWebcams() const
{
    // isHidden() tells whether the frame itself was hidden. isVisible() would be false for as long
    // as the window is not shown, and sizes are needed before that.
    return !ui.webcamWidgetFrame->isHidden();
}

std::optional<std::pair<int, int>> C_TDedockedPanel::ColumnWidths() const
{
    // No value has two meanings: the webcams are here and the width is free, or no column is shown
    // at all.
    if (HoldsWebcams())
        return std::nullopt;
    int least = 0;
    int most = 0;
    if (!ui.contactFooterWidget->isHidden()) {
        least += kContactWidth;
        most += kContactWidth;
    }
    if (!ui.chatFooterWidget->isHidden()) {
        least += kChatWidth;
        most += kChatWidth;
    }
    if (!ui.participantFooterWidget->isHidden()) {
        least += kParticipantMinWidth;
        most += kParticipantMaxWidth;
    }
    if (most == 0)
        return std::nullopt;
    // The frame's border is drawn on both sides. Contacts and participants need 540 to 600 pixels;
    // a border of 1 makes that 542 to 602.
    const int frame = 2 * ui.windowFrame->frameWidth();
    return std::make_pair(least + frame, most + frame);
}

void C_TDedockedPanel::resizeWindow()
{
    // Without the webcams the window holds columns of fixed width: wider, it
    // would be a large empty window with a narrow column in it.
    if (const std::optional<std::pair<int, int>> widths = ColumnWidths()) {
        // The split frame's minimum of 600 would otherwise hold the window wider than a lone chat
        // column of 270.
        ui.splitFrame->setMinimumWidth(0);
        setMinimumSize(widths->first, kColumnHeight);
        setMaximumWidth(widths->second);
        // Limits are always applied, but the size is imposed only while no place was saved or
        // restored and the window is not maximised.
        if (!m_stateSaved && windowState() != Qt::WindowMaximized)
            resize(widths->second, height());
        return;
    }
    ui.splitFrame->setMinimumWidth(kSplitMinWidth);
    // Lifts the cap that the columns-only branch may have left; without this the webcams would
    // stay confined to a column's width.
    setMaximumWidth(QWIDGETSIZE_MAX);
    const std::optional<QSize> size = SizeFor(ScreenGeometries().size(), m_nbDedocked, m_webcamInside);
    if (!size)
        return;
    setMinimumSize(*size);
    if (!m_stateSaved && windowState() != Qt::WindowMaximized)
        resize(*size);
}

QPoint C_TDedockedPanel::DedockPoint(const QList<QRect>& screens, int mainScreen)
{
    if (screens.isEmpty())
        return QPoint(0, kBelowCorner);
    // The window goes to a screen other than the main window's: from screen 0 to screen 1, from
    // any other to screen 0. If screen 1 starts at (1920, 0), the point is (1920, 30). When there
    // is no such screen, the first one serves.
    const int target = mainScreen == 0 ? 1 : 0;
    const QRect& area = target < screens.size() ? screens.at(target) : screens.first();
    return area.topLeft() + QPoint(0, kBelowCorner);
}

QList<QRect> C_TDedockedPanel::ScreenGeometries() const
{
    QList<QRect> rects;
    // Keeps the order of QGuiApplication::screens(), so an index found by MainWindowScreen() fits
    // this list too.
    for (const QScreen* screen : QGuiApplication::screens())
        rects << screen->geometry();
    return rects;
}

int C_TDedockedPanel::MainWindowScreen() const
{
    const QWidget* main = m_mainWindow;
    if (main == nullptr)
        return 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The screen under the window's centre counts. A centre outside every screen gives a null
    // pointer, which is not in the list, and the result falls back to 0.
    const QScreen* at = QGuiApplication::screenAt(main->frameGeometry().center());
    const int index = screens.indexOf(const_cast<QScreen*>(at));
    return index >= 0 ? index : 0;
}

bool C_TDedockedPanel::OnPresentScreen(const QRect& place, const QList<QRect>& screens)
{
    // Zero or negative sides make the rectangle invalid, so damaged settings are refused here as
    // well as oversized ones.
    if (!place.isValid() || place.width() > kLargestSide || place.height() > kLargestSide)
        return false;
    for (const QRect& screen : screens)
        if (screen.contains(place.center()))
            return true;
    return false;
}

bool C_TDedockedPanel::_RestoreSavedPlace(const QList<QRect>& screens)
{
    QSettings settings = Store();
    const QVariant geometry = settings.value(QStringLiteral("geometry_dedocked"));
    const QVariant pos = settings.value(QStringLiteral("pos_dedocked"));
    const QVariant size = settings.value(QStringLiteral("size_dedocked"));
    // All tests come before restoreGeometry(), so a missing or refused place leaves the window
    // untouched and the caller can choose a default.
    if (!geometry.isValid() || !pos.canConvert<QPoint>() || !size.canConvert<QSize>())
        return false;
    if (!OnPresentScreen(QRect(pos.toPoint(), size.toSize()), screens))
        return false;
    if (!restoreGeometry(geometry.toByteArray()))
        return false;
    // The user's size from now on: the count of parts no longer resizes it.
    m_stateSaved = true;
    // Applied after the geometry, which needs to be in place first for the window to be maximised
    // on the right screen.
    if (settings.value(QStringLiteral("maximized_dedocked")).toBool())
        showMaximized();
    return true;
}

void C_TDedockedPanel::ShowDedock(bool fullScreen)
{
    m_fullScreen = fullScreen;
    const QList<QRect> screens = ScreenGeometries();
    const QRect defaultScreen = screens.isEmpty() ? QRect() : screens.first();
    if (screens.size() <= 1) {
        showNormal();
        if (!_RestoreSavedPlace(screens))
            setGeometry(
                defaultScreen.adjusted(kOneScreenMargin, kOneScreenMargin, -kOneScreenMargin, -kOneScreenMargin));
        // A restored maximised state is kept; showNormal() would undo it.
        if (!isMaximized())
            showNormal();
        return;
    }
    const int mainScreen = MainWindowScreen();
    const QPoint point = DedockPoint(screens, mainScreen);
    const int target = mainScreen == 0 ? 1 : 0;
    move(point);
    // The native handle exists only once the window has been created; before that, the plain move
    // above has to do. After setScreen() the move is repeated, so the wanted point has the last
    // word.
    if (QWindow* handle = windowHandle()) {
        const QList<QScreen*> qscreens = QGuiApplication::screens();
        if (target < qscreens.size())
            handle->setScreen(qscreens.at(target));
        move(point);
    }
    // A place saved on the screen that now holds the main window would cover
    // it: the window then opens on the other screen as the first time.
    const QList<QRect> away = target < screens.size() ? QList<QRect>{screens.at(target)} : screens;
    // Only the target screen is passed as acceptable, so a place saved elsewhere is refused even
    // if its screen is present.
    if (_RestoreSavedPlace(away)) {
        if (m_fullScreen)
            showFullScreen();
        show();
        return;
    }
    // Columns alone stand as high as the screen, as wide as they are.
    if (const std::optional<std::pair<int, int>> widths = ColumnWidths()) {
        const QRect& area = target < screens.size() ? screens.at(target) : defaultScreen;
        // bottom() is the last pixel row, hence the + 1. On a screen 1080 high starting at 0, the
        // height is 1080 - 30 - 30 = 1020, which leaves the same gap above and below.
        setGeometry(QRect(point, QSize(widths->second, area.bottom() + 1 - point.y() - kBelowCorner)));
        showNormal();
        return;
    }
    // The move is made in the normal state, between two maximisings, so that the last one fills
    // the screen holding the point.
    showMaximized();
    showNormal();
    move(point);
    showMaximized();
    if (m_fullScreen)
        showFullScreen();
    show();
}

void C_TDedockedPanel::HideDedock()
{
    hide();
    // The main window, its visio frame and the webcam panel may each be absent; the window is
    // hidden in any case.
    const C_TVisioFrame* visio = m_mainWindow != nullptr ? m_mainWindow->VisioFrame() : nullptr;
    if (visio != nullptr && visio->GetWebcamPanel() != nullptr)
        visio->GetWebcamPanel()->ChangeNameVisibility(true);
}

QString C_TDedockedPanel::TitleFor(bool inMeeting, const QString& code, bool locked)
{
    QString title = QStringLiteral("corvale");
    // Outside a meeting the title is the bare name. In a locked one with code "ab12" the
    // untranslated title reads "corvale  -  Code : AB12  -  Salle fermee"; an empty code is left
    // out with its separator.
    if (!inMeeting)
        return title;
    const QString separator = QStringLiteral("  -  ");
    const QString status = locked ? QCoreApplication::translate("C_TDedockedPanel", "Salle fermee")
                                  : QCoreApplication::translate("C_TDedockedPanel", "Salle ouverte");
    const QString upper = code.toUpper();
    if (!upper.isEmpty())
        title += separator + QCoreApplication::translate("C_TDedockedPanel", "Code : ") + upper;
    if (!status.isEmpty())
        title += separator + status;
    return title;
}

void C_TDedockedPanel::updateRoom()
{
    if (m_rightPanelMW == nullptr) {
        LOG1(QStringLiteral("updateRoom() from C_TDedockedPanel : rightPanelMW doesn't exist"));
        return;
    }
    const C_TMain* core = C_TMain::getInstance();
    // Without a room the present title stays.
    if (core == nullptr || core->m_room == nullptr)
        return;
    setWindowTitle(TitleFor(core->IsInAMeeting(), core->m_room->GetCode(),
                            m_rightPanelMW->ui.m_lockRoom->checkState() != Qt::Unchecked));
}

void C_TDedockedPanel::saveStateDedocked()
{
    // Columns alone take their own width wherever they open: their place
    // would give the webcams, next time, a column's size.
    if (ColumnWidths())
        return;
    QSettings settings = Store();
    settings.setValue(QStringLiteral("geometry_dedocked"), saveGeometry());
    settings.setValue(QStringLiteral("savestate_dedocked"), saveState(0));
    settings.setValue(QStringLiteral("maximized_dedocked"), isMaximized());
    // Position and size are also stored in the clear beside the geometry blob, because
    // _RestoreSavedPlace() checks them against the screens before applying it.
    settings.setValue(QStringLiteral("pos_dedocked"), pos());
    settings.setValue(QStringLiteral("size_dedocked"), size());
    // From here on resizeWindow() adjusts only the limits and leaves the size to the user.
    m_stateSaved = true;
}

void C_TDedockedPanel::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizes before the window is shown are not the user's and are not saved. The timer reads the
    // geometry when it fires, not the one of this event, and is dropped if the window is destroyed
    // first.
    if (event->isAccepted() && isVisible())
        QTimer::singleShot(kSaveDelayMs, this, &C_TDedockedPanel::saveStateDedocked);
}

void C_TDedockedPanel::closeEvent(QCloseEvent* event)
{
    // Saved before the redocking calls, so that what is written is the window as the user last had
    // it.
    saveStateDedocked();
    if (m_mainWindow != nullptr) {
        m_mainWindow->redockingContact();
        m_mainWindow->redockingChat();
        m_mainWindow->redockingWebcam();
        m_mainWindow->redockingParticipants();
    }
    event->accept();
}

void C_TDedockedPanel::changeEvent(QEvent* event)
{
    // QMainWindow's own handler is not called, so a change event, such as a new window state,
    // leads to nothing more in this class.
    event->accept();
}
