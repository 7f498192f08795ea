// Vorlequin: the window's stored state, showing and focusing, events and the centre's layout.
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TDedockedPanel.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TEditText.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TRatingPanel.h"
#include "gui/C_TRecord_On.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TVisioFrame.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "ui_Vorlequin.h"
#include "utils/C_TDatetime.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

namespace {

const QString kGeometryKey = QStringLiteral("geometry_admin_v2");
const QString kMaximizedKey = QStringLiteral("geometry_admin_v2_maximize");
const QString kFullScreenKey = QStringLiteral("mac_fullscreen");

// A key sent to the board while a box of the window is open goes to the box
// instead; true when it was taken from the board.
bool KeyForABox(const QWidget* window, QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || !core->IsInAMeeting())
        return false;
    const QWidget* board = core->GetTableWidget();
    const auto* receiver = qobject_cast<QWidget*>(watched);
    if (board == nullptr || receiver == nullptr || (receiver != board && !board->isAncestorOf(receiver)))
        return false;
    QDialog* box = C_TMessageBox::OpenOver(window);
    if (box == nullptr)
        return false;
    // The box takes the keyboard back, and the key with it: the first letters
    // of a name typed while the box came up belong to the name.
    box->raise();
    box->activateWindow();
    event->accept();
    if (type == QEvent::ShortcutOverride)
        return true;
    const auto* key = static_cast<QKeyEvent*>(event);
    QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
    QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(target, &copy);
    return true;
}

} // namespace

void Vorlequin::SaveState()
{
    m_saveStateTimer.stop();
    if (m_projecting)
        return;
    QSettings store(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
    store.setValue(kGeometryKey, saveGeometry());
    store.setValue(kMaximizedKey, isMaximized());
    bool fullScreen = windowState().testFlag(Qt::WindowFullScreen);
    if (const QWidget* active = QApplication::activeWindow())
        fullScreen = fullScreen || active->isFullScreen();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        fullScreen = fullScreen || size() == primary->geometry().size();
    store.setValue(kFullScreenKey, fullScreen);
}

bool Vorlequin::RestoreState()
{
    QSettings store(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
    if (store.value(kFullScreenKey, false).toBool())
        setWindowState(windowState() | Qt::WindowFullScreen);
    if (!store.contains(kGeometryKey))
        return false;
    if (store.value(kMaximizedKey, false).toBool()) {
        showMaximized();
    } else {
        // A stored geometry that does not read leaves the window where it is.
        restoreGeometry(store.value(kGeometryKey).toByteArray());
        showNormal();
    }
    return true;
}

void Vorlequin::ShowVorlequinUI(bool maximize)
{
    m_maximizeOnShow = maximize;
    emit ShowFocusUISignal();
}

void Vorlequin::HideVorlequinUI()
{
    emit HideUISignal();
}

void Vorlequin::ShowFocusUI()
{
    m_minimisedByProgram = false;
    if (m_trayIcon != nullptr)
        m_trayIcon->setVisible(true);
    if (m_firstShow) {
        if (m_maximizeOnShow) {
            showMaximized();
            m_maximizeOnShow = false;
        } else if (!RestoreState()) {
            showMaximized();
        }
        m_firstShow = false;
    } else if (isMaximized()) {
        showMaximized();
    } else {
        showNormal();
    }
    if (QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI")).value(kFullScreenKey, false).toBool()) {
        show();
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else if (isMaximized()) {
        showMaximized();
    } else {
        showNormal();
    }
    activateWindow();
    // The core shows the window again a few ticks after a package starts,
    // whatever the person is doing: a field that holds the keyboard (the
    // join code being typed) keeps it. Only a window where nothing has it
    // takes it itself.
    if (focusWidget() == nullptr)
        setFocus(Qt::OtherFocusReason);
    raise();
    PauseScript(false);
    if (m_loginPanel->isVisible() && !m_maintenance)
        m_loginPanel->SetVisible(true);
}

bool Vorlequin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_exclusionNotice != nullptr)
        WatchExclusionNoticePaints(watched, event);
    if (KeyForABox(this, watched, event) || KeyForTheBoard(watched, event))
        return true;
    if (watched == qApp && event->type() == QEvent::ApplicationActivate) {
        PauseScript(false);
        // The person came back to the application once the share had begun:
        // the frame that covers the window gives way. The share's own start
        // (its frame shown, this window minimised) activates it too.
        constexpr qint64 kSettleMs = 500;
        if (m_projecting && static_cast<qint64>(C_TDatetime::currentTimestamp()) - m_projectorStartTime > kSettleMs)
            StopProjector();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Vorlequin::KeyForTheBoard(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::WindowActivate && type != QEvent::MouseButtonPress
        && type != QEvent::FocusIn && type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    const C_TMain* core = C_TMain::getInstance();
    QWidget* board = core != nullptr && core->IsInAMeeting() ? core->GetTableWidget() : nullptr;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (board == nullptr || receiver == nullptr || board->window() != this)
        return false;
    const bool inBoard = receiver == board || board->isAncestorOf(receiver);
    const auto pointerOnBoard = [board] {
        return board->isVisible() && QApplication::widgetAt(QCursor::pos()) == board;
    };
    switch (type) {
    case QEvent::Enter:
        if (inBoard)
            m_pointerCameToBoard = true;
        return false;
    case QEvent::WindowActivate:
        // Back from another window (a box answered, another program): the
        // keys go where the pointer stands.
        if (receiver == this && pointerOnBoard())
            m_pointerCameToBoard = true;
        return false;
    case QEvent::MouseButtonPress:
        if (!inBoard && receiver->window() == this)
            m_pointerCameToBoard = false;
        return false;
    case QEvent::FocusIn: {
        // The person gave a field the keyboard; the window's own return of
        // the focus to its last field is no choice of theirs.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!inBoard && receiver->window() == this
            && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason))
            m_pointerCameToBoard = false;
        return false;
    }
    default: break;
    }
    // The key's first receiver is the widget that holds the keyboard; the
    // parents it climbs to when ignored are left alone. The board's own
    // text editor and a field under the pointer keep their keys.
    if (inBoard || receiver != QApplication::focusWidget() || receiver->window() != this)
        return false;
    const bool editor =
        m_keyboardEditor != nullptr && (receiver == m_keyboardEditor || m_keyboardEditor->isAncestorOf(receiver));
    if (!m_pointerCameToBoard || editor || QApplication::activeModalWidget() != nullptr
        || C_TMessageBox::OpenOver(this) != nullptr || !board->isEnabled() || !pointerOnBoard()) {
        if (type == QEvent::KeyPress)
            m_pointerCameToBoard = false;
        return false;
    }
    board->setFocus(Qt::MouseFocusReason);
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
    copy.setAccepted(key->isAccepted());
    QCoreApplication::sendEvent(board, &copy);
    // A shortcut override the board does not take lets the window's
    // shortcuts (the board's now) match the key; its press comes to the
    // board that holds the keyboard.
    if (type == QEvent::ShortcutOverride)
        event->setAccepted(copy.isAccepted());
    else
        event->accept();
    return true;
}

bool Vorlequin::event(QEvent* event)
{
    if (event == nullptr)
        return false;
    if (event->type() == QEvent::Close) {
        C_TMain* core = C_TMain::getInstance();
        event->ignore();
        if (m_inMeeting) {
            // The table's script decides how the meeting ends.
            if (core != nullptr)
                core->TryToquit(1);
            return true;
        }
        // Without a dock to reopen it from, a closed window is a quit request:
        // the core decides.
        SaveState();
        if (core != nullptr)
            core->Exit();
        return true;
    }
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && !core->IsInAMeeting())
            PauseScript(true);
        if (m_inMeeting && m_recordOn != nullptr && !m_minimisedByProgram)
            m_recordOn->Show();
    }
    return QMainWindow::event(event);
}

void Vorlequin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_minimisedByProgram = false;
        UpdateAppIcon();
        PauseScript(false);
    }
    QMainWindow::changeEvent(event);
}

void Vorlequin::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The visio view follows the window, one pixel inside its edges.
    if (m_visioMode && m_dedockedWindow != nullptr)
        m_dedockedWindow->setGeometry(rect().adjusted(1, 1, -1, -1));
    if (event->isAccepted() && isVisible())
        m_saveStateTimer.start(SaveStateDelayMs);
}

void Vorlequin::moveEvent(QMoveEvent* event)
{
    event->accept();
    if (isVisible())
        m_saveStateTimer.start(SaveStateDelayMs);
}

void Vorlequin::PlaceSettingsButton(int width)
{
    // Its own size from the start: the button is in no layout, and before
    // it is first shown it holds a widget's default size.
    QToolButton* button = ui->m_parameter;
    button->resize(button->sizeHint());
    button->move(width - button->width() - 10, 10);
    button->raise();
}

int Vorlequin::SidePanelTop() const
{
    return ui->m_parameter->geometry().bottom() + 4;
}

void Vorlequin::AdjustCenterPanel(int width, int height)
{
    ui->frameForStack->resize(width, height);
    PlaceSettingsButton(width);
    PlaceExclusionNotice();
    ui->m_cordAdmin->move(0, height / 2);
    if (m_sidePanelDocked) {
        m_rightPanel->SetMarginTop(SidePanelTop());
        m_rightPanel->resize(m_rightPanel->width(), height - m_rightPanel->GetMarginTop());
    }
    for (C_TWidgetLua* panel : std::initializer_list<C_TWidgetLua*>{m_loginPanel, m_createAccountPanel, m_contactPanel,
                                                                    m_joinPanel, m_editPanel, m_savePanel, m_visioFrame,
                                                                    m_settingsPanel, m_rightPanel, m_ratingPanel})
        panel->OnResize(width, height);
    // The window's own home chooses between the list beside the join panel
    // and under it by the width it has: each new size chooses again.
    if (!HomeScriptRuns() && !m_inMeeting && m_joinPanel->isVisible() && m_savePanel->isVisible())
        LayOutSavesWithoutHomeScript();
}

void Vorlequin::RefreshTable()
{
    const C_TMain* core = C_TMain::getInstance();
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr)
        board->update();
    AdjustCenterPanel(ui->frameForStack->width(), ui->frameForStack->height());
}
