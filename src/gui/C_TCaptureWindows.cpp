/*
 * Draws a hollow frame on the desktop and turns the user's handling of it into calls to the core
 * and the main window. Play() sets m_playing, and the handles follow it: a pointer move or a
 * resize goes through sendVisibility(), which shows them and starts the timer whose
 * toggleVisible() hides them again if the frame is playing. ShowHandles() recuts the window mask
 * after each such change. The static geometry helpers keep no state, and C_TCaptureControl uses
 * two of them for its own dragging.
 */
#include "gui/C_TCaptureWindows.h"

#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>

#include <algorithm>

namespace {

void PauseWindowShare(int state, bool notify)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->PauseShareScreen(state, notify);
}

// The theme's own picture when it has one, the common one otherwise.
QString ThemeFileOr(const QString& name, const QString& fallback)
{
    // Without a core or its resource manager nothing can be looked up, so the fallback name is
    // used.
    const C_TMain* core = C_TMain::getInstance();
    const C_TCustoResMgr* resources = core != nullptr ? core->m_custoManager : nullptr;
    return ThemeFile(resources != nullptr && resources->ResExists(name) ? name : fallback);
}

} // namespace

C_TCaptureWindows::C_TCaptureWindows(Vorlequin* mainWindow)
    : QMainWindow(nullptr, Qt::Widget | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::BypassGraphicsProxyWidget)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("capture"));
    resize(404, 513);
    setMinimumSize(320, 320);
    setWindowIcon(QIcon(QStringLiteral(":/Vorlequin/Themes/Dark/UI/icon.png")));
    setWindowTitle(QCoreApplication::translate("capture", "Projecteur $PRODUCT"));
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(m_central);
    m_move = new QLabel(m_central);
    m_move->setObjectName(QStringLiteral("m_move"));
    m_move->setGeometry(0, 0, kHandle, kHandle);
    m_move->setFixedSize(kHandle, kHandle);
    m_move->setScaledContents(true);
    m_move->setStyleSheet(QStringLiteral("border-image:none; margin:0px;"));
    m_minmax = new QPushButton(m_central);
    m_minmax->setObjectName(QStringLiteral("m_minmax"));
    m_minmax->setGeometry(370, 0, 34, 34);
    m_minmax->setFixedSize(34, 34);
    m_minmax->setCursor(Qt::PointingHandCursor);
    m_minmax->setIconSize(QSize(kHandle, kHandle));
    m_grip = new QSizeGrip(m_central);
    m_grip->setGeometry(width() - kHandle, height() - kHandle, kHandle, kHandle);

    m_hideTimer.setInterval(kHideHandlesMs);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &C_TCaptureWindows::toggleVisible);
    connect(m_minmax, &QPushButton::clicked, this, &C_TCaptureWindows::toggleMinMax);
    const QString movePicture = ThemeFileOr(QStringLiteral("capture_move.png"), QStringLiteral("move.png"));
    if (!movePicture.isEmpty())
        m_move->setPixmap(QPixmap(movePicture));
    // Without a theme (no core) the handles keep the style's look.
    const QString minmax = ThemeFile(QStringLiteral("minmax.png"));
    if (!minmax.isEmpty())
        m_minmax->setStyleSheet(QStringLiteral("border-image:url(") + minmax + QStringLiteral(");"));
    const QString gripPicture = ThemeFileOr(QStringLiteral("capture_resize.png"), QStringLiteral("resize.png"));
    if (!gripPicture.isEmpty())
        m_grip->setStyleSheet(QStringLiteral("image: url(") + gripPicture
                              + QStringLiteral("); border-image:none; margin:0px"));

    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not pass mouse tracking on to children, so each widget needs it set to report moves
    // made with no button pressed.
    setMouseTracking(true);
    m_central->setMouseTracking(true);
    m_move->setMouseTracking(true);
    m_minmax->setMouseTracking(true);
    m_grip->setMouseTracking(true);
}

void C_TCaptureWindows::Play(bool playing)
{
    // Stored first, since toggleVisible() and togglePlayPause() work from this flag.
    m_playing = playing;
    if (playing) {
        PauseWindowShare(0, false);
        PauseWindowShare(250, false);
    } else {
        PauseWindowShare(-1, false);
    }
    ShowHandles(!playing);
}

void C_TCaptureWindows::ShowHandles(bool shown)
{
    m_move->setVisible(shown);
    m_minmax->setVisible(shown);
    m_grip->setVisible(shown);
    // The mask is cut from the handles' hidden state, so it comes after the three calls above.
    // With a stale mask a handle just shown would be clipped away, and one just hidden would leave
    // its rectangle in the window.
    ApplyShape();
}

void C_TCaptureWindows::ApplyShape()
{
    // The full rectangle minus one inset by 5 pixels leaves a ring: at 404 by 513 the hole is 394
    // by 503.
    QRegion shape = QRegion(rect()) - QRegion(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    for (const QWidget* handle :
         {static_cast<QWidget*>(m_move), static_cast<QWidget*>(m_minmax), static_cast<QWidget*>(m_grip)})
        if (!handle->isHidden())
            shape += QRect(handle->mapTo(this, QPoint(0, 0)), handle->size());
    setMask(shape);
}

void C_TCaptureWindows::togglePlayPause()
{
    Play(!m_playing);
}

void C_TCaptureWindows::toggleVisible()
{
    // Follows the playing state, not the present visibility: when the timer was started while
    // playing and fires after a pause, the handles stay.
    ShowHandles(!m_playing);
}

void C_TCaptureWindows::sendVisibility()
{
    ShowHandles(true);
    // Starting a running timer begins its interval afresh, so the handles stay as long as moves
    // keep coming.
    m_hideTimer.start();
}

QRect C_TCaptureWindows::AvailableAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QPoint C_TCaptureWindows::DragTarget(const QPoint& position, const QPoint& origin, const QPoint& pointer,
                                     const QRect& area)
{
    QPoint target = position + (pointer - origin);
    // The left and top edges hold; the right and bottom ones do not.
    if (area.isValid()) {
        target.setX(std::max(target.x(), area.left()));
        target.setY(std::max(target.y(), area.top()));
    }
    return target;
}

QRect C_TCaptureWindows::MinMaxTarget(const QRect& frame, const QRect& area, const QRect& mainWindow)
{
    QRect target = area;
    if (!mainWindow.isNull() && area.intersects(mainWindow)) {
        // QRect's right() and bottom() are the last pixels inside, hence the + 1 and - 1 below. In
        // an area spanning x 0 to 1919 with the main window at 100 to 899, the spaces are 100 and
        // 1020, so the target spans 900 to 1919. Equal spaces choose the left strip.
        const int leftSpace = mainWindow.left() - area.left();
        const int rightSpace = area.right() - mainWindow.right();
        if (leftSpace < rightSpace)
            target = QRect(QPoint(mainWindow.right() + 1, area.top()), QPoint(area.right(), area.bottom()));
        else
            target = QRect(QPoint(area.left(), area.top()), QPoint(mainWindow.left() - 1, area.bottom()));
    }
    if (frame != target)
        return target;
    // Taking a quarter off each side halves the frame: 1020 by 1040 becomes 510 by 520. It then
    // differs from the target, so the next click enlarges it again.
    const int w = frame.width();
    const int h = frame.height();
    return QRect(QPoint(frame.left() + w / 4, frame.top() + h / 4),
                 QPoint(frame.right() - w / 4, frame.bottom() - h / 4));
}

void C_TCaptureWindows::toggleMinMax()
{
    const QScreen* mine = screen();
    const QRect area = mine != nullptr ? mine->availableGeometry() : AvailableAt(geometry().center());
    QRect mainWindow;
    // The main window counts only on the frame's screen.
    if (m_mainWindow != nullptr && m_mainWindow->screen() == mine)
        mainWindow = m_mainWindow->frameGeometry();
    setGeometry(MinMaxTarget(geometry(), area, mainWindow));
}

void C_TCaptureWindows::mousePressEvent(QMouseEvent* event)
{
    m_dragOrigin = event->globalPos();
    QMainWindow::mousePressEvent(event);
}

void C_TCaptureWindows::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) != 0 && !m_dragOrigin.isNull()) {
        const QPoint pointer = event->globalPos();
        const QPoint target = DragTarget(pos(), m_dragOrigin, pointer, AvailableAt(pointer));
        // Moves the origin on after the target is computed, so that the next step adds just the
        // new movement to pos().
        m_dragOrigin = pointer;
        move(target);
    }
    // Runs with or without a pressed button, so merely passing over the frame brings up the
    // handles.
    sendVisibility();
    QMainWindow::mouseMoveEvent(event);
}

bool C_TCaptureWindows::event(QEvent* event)
{
    if (event->type() == QEvent::Close) {
        QSettings store(QStringLiteral("corvale"), QStringLiteral("Projector"));
        // One screen has its own key; every other count shares the second.
        store.setValue(QGuiApplication::screens().size() == 1 ? QStringLiteral("geometry_screen_1")
                                                              : QStringLiteral("geometry_screen_2"),
                       saveGeometry());
        if (m_mainWindow != nullptr)
            m_mainWindow->UpdateProjector(0, 0, true);
        m_playing = false;
        // Besides holding the share, this shows the handles again, so a frame reopened without
        // Play(true) appears paused and ready to be moved.
        Play(false);
    } else if (event->type() == QEvent::Move) {
        PauseWindowShare(250, false);
    }
    return QMainWindow::event(event);
}

void C_TCaptureWindows::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A move without a new press after a resize drags nothing: no jump.
    m_dragOrigin = QPoint();
    const QSize size = event->size();
    // The grip and the button are placed before sendVisibility() below, because the mask it leads
    // to is cut from their positions.
    m_grip->setGeometry(size.width() - kHandle, size.height() - kHandle, kHandle, kHandle);
    m_minmax->move(size.width() - kHandle, 0);
    if (m_mainWindow != nullptr)
        m_mainWindow->UpdateProjector(size.width(), size.height(), false);
    sendVisibility();
}

void C_TCaptureWindows::paintEvent(QPaintEvent* /*event*/)
{
    // Clear inside, so that what lies under the frame shows through.
    QPainter painter(this);
    // Source mode writes the transparent colour over the old pixels, alpha included. Under the
    // default mode, painting with a transparent colour would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    const QColor border(255, 140, 0);
    painter.fillRect(QRect(0, 0, width(), kBorder), border);
    painter.fillRect(QRect(0, height() - kBorder, width(), kBorder), border);
    // The side strips lie between the top and bottom ones, so their height is 10 pixels less than
    // the window's: 503 of 513.
    painter.fillRect(QRect(0, kBorder, kBorder, height() - 2 * kBorder), border);
    painter.fillRect(QRect(width() - kBorder, kBorder, kBorder, height() - 2 * kBorder), border);
}
