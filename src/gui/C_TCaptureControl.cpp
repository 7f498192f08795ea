/*
 * Builds a small always-on-top window whose button, like closing it, ends in Pause(). Pause() asks
 * the core to hold the share, hides both capture windows and leaves the main window's return to a
 * single-shot timer, so the call need not wait. Start() drives blink() by a second timer until its
 * tick count runs out. Dragging is done through the mouse events, with the position worked out by
 * static helpers of C_TCaptureWindows.
 */
#include "gui/C_TCaptureControl.h"

#include "gui/C_TCaptureWindows.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace {

const char kWindowStyle[] =
    "\n     QWidget#centralwidget\n     {\n     background:transparent;\n    "
    "border-image:url(:/Vorlequin/Themes/Default/Icons/capture_control.png);\n     }\n\n     "
    "QPushButton\n     {\n     background:transparent;\n     margin:0px;\n     padding:0px;\n     }";

// The button's font, at most the application's, small enough for every line
// of its text to lie inside it with a little room: a desktop that writes
// its fonts larger (more dots per inch) cut the text's lines off.
QFont FittingFont(const QFont& base, const QString& text, const QSize& room)
{
    constexpr int kSpare = 3;
    constexpr int kSmallestPixels = 7;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QFont font = base;
    // Counts down from the size the base font really resolves to, which also works for a font set
    // in points. For the 100 by 30 button, two lines must fit in 94 by 24 pixels, so a line may be
    // at most 12 high. If nothing fits, the font ends at 7 pixels; a base already smaller than
    // that is returned unchanged.
    for (int pixels = QFontInfo(base).pixelSize(); pixels >= kSmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
        if (metrics.height() * lines.size() <= room.height() - 2 * kSpare && widest <= room.width() - 2 * kSpare)
            break;
    }
    return font;
}

void PauseShare(int state, bool notify)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->PauseShareScreen(state, notify);
}

} // namespace

// Both pointers are kept without ownership and are not cleared here, so a non-null one must stay
// valid as long as this window may use it.
C_TCaptureControl::C_TCaptureControl(Vorlequin* mainWindow, C_TCaptureWindows* capture)
    : QMainWindow(nullptr, Qt::Widget | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::BypassGraphicsProxyWidget)
    , m_mainWindow(mainWindow)
    , m_capture(capture)
{
    setObjectName(QStringLiteral("captureControl"));
    setFixedSize(160, 40);
    setWindowIcon(QIcon(QStringLiteral(":/Vorlequin/Themes/Dark/UI/icon.png")));
    setStyleSheet(QString::fromUtf8(kWindowStyle));
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(m_central);
    m_playpause = new QPushButton(m_central);
    m_playpause->setObjectName(QStringLiteral("m_playpause"));
    m_playpause->setGeometry(55, 5, 100, 30);
    m_playpause->setFixedSize(100, 30);
    m_playpause->setCursor(Qt::PointingHandCursor);
    m_playpause->setIconSize(QSize(32, 32));
    m_playpause->setStyleSheet(QStringLiteral(
        "\n       border-image: url(:/Vorlequin/Themes/Default/Icons/pause_capture.png);\n\t   color:white;\n     "));
    retranslate();

    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
    m_central->setMouseTracking(true);
    m_playpause->setMouseTracking(true);

    connect(m_playpause, &QPushButton::clicked, this, &C_TCaptureControl::Pause);
    m_blinkTimer.setInterval(kBlinkMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &C_TCaptureControl::blink);
    // The main window comes back by a timer: the GUI thread never sleeps.
    m_restoreTimer.setInterval(kRestoreMs);
    m_restoreTimer.setSingleShot(true);
    m_restoreTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_restoreTimer, &QTimer::timeout, this, &C_TCaptureControl::RestoreMainWindow);
}

void C_TCaptureControl::retranslate()
{
    setWindowTitle(QCoreApplication::translate("captureControl", "Contrôle projecteur $PRODUCT"));
    const QString pause = QCoreApplication::translate("captureControl", "Pause du \npartage d'écran");
    // The fit is measured against the button's present size, so the constructor has to fix that
    // size before it calls this. Each new translation is measured afresh, as its lines may be
    // wider.
    m_playpause->setFont(FittingFont(QApplication::font(m_playpause), pause, m_playpause->size()));
    m_playpause->setText(pause);
}

// Any count other than 1 shares the second key, so three screens use the geometry saved for two.
QString C_TCaptureControl::GeometryKey(int screenCount)
{
    return screenCount == 1 ? QStringLiteral("geometry_screen_1") : QStringLiteral("geometry_screen_2");
}

void C_TCaptureControl::Start()
{
    m_blinkCount = 0;
    m_blinkTimer.start();
}

void C_TCaptureControl::blink()
{
    // Even ticks show the flash picture, odd ones the plain one. The twelfth tick (number 11)
    // raises the count to 12, above kLastBlink, and stops the timer. As that tick is odd, the
    // blinking ends on the plain picture after about 12 * 333 ms, or four seconds.
    const int tick = m_blinkCount++;
    const QString picture = tick % 2 == 0 ? QStringLiteral("capture_control_flash") : QStringLiteral("capture_control");
    setStyleSheet(
        QStringLiteral("QWidget#centralwidget \t{\tbackground:transparent;\tborder-image:url(:/Vorlequin/"
                       "Themes/Default/Icons/")
        + picture
        + QStringLiteral(".png);\t}\t\tQPushButton\t{\tbackground:transparent;\tmargin:0px;\tpadding:0px;\t}"));
    style()->unpolish(this);
    style()->polish(this);
    update();
    if (m_blinkCount > kLastBlink)
        m_blinkTimer.stop();
}

void C_TCaptureControl::Pause()
{
    // The value -1 is also what C_TCaptureWindows::Play(false) passes. A second call before the
    // restore timer fires starts its 150 ms again.
    PauseShare(-1, true);
    if (m_capture != nullptr)
        m_capture->Hide();
    hide();
    m_restoreTimer.start();
}

void C_TCaptureControl::RestoreMainWindow()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->ShowFocusUI();
}

bool C_TCaptureControl::event(QEvent* event)
{
    if (event->type() == QEvent::Close) {
        QSettings store(QStringLiteral("corvale"), QStringLiteral("ProjectorControl"));
        // The geometry is saved before Pause() hides the window. The event still goes on to
        // QMainWindow below, which carries out the close.
        store.setValue(GeometryKey(QGuiApplication::screens().size()), saveGeometry());
        if (m_mainWindow != nullptr)
            m_mainWindow->UpdateProjector(0, 0, true);
        Pause();
    } else if (event->type() == QEvent::Move) {
        // Each step of a drag moves the window, so each one makes this request again.
        PauseShare(250, false);
    }
    return QMainWindow::event(event);
}

void C_TCaptureControl::mousePressEvent(QMouseEvent* event)
{
    m_dragOrigin = event->globalPos();
    QMainWindow::mousePressEvent(event);
}

void C_TCaptureControl::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) != 0 && !m_dragOrigin.isNull()) {
        const QPoint pointer = event->globalPos();
        const QPoint target =
            C_TCaptureWindows::DragTarget(pos(), m_dragOrigin, pointer, C_TCaptureWindows::AvailableAt(pointer));
        // The origin follows the pointer because pos() already holds the earlier steps; measured
        // from the first press, they would be added twice. From (100, 100), a drag from (110, 110)
        // to (115, 112) gives (105, 102), and the next step counts from (115, 112).
        m_dragOrigin = pointer;
        move(target);
    }
    QMainWindow::mouseMoveEvent(event);
}
