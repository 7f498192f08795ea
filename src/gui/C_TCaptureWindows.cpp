#include "gui/C_TCaptureWindows.h"

#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>

namespace {

void PauseShare(int state, bool notify)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->PauseShareScreen(state, notify);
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
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(central);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
    central->setMouseTracking(true);
}

void C_TCaptureWindows::Play(bool playing)
{
    m_playing = playing;
    if (playing) {
        PauseShare(0, false);
        PauseShare(250, false);
    } else {
        PauseShare(-1, false);
    }
}

bool C_TCaptureWindows::event(QEvent* event)
{
    if (event->type() == QEvent::Close) {
        QSettings store(QStringLiteral("corvale"), QStringLiteral("Projector"));
        store.setValue(QGuiApplication::screens().size() == 1 ? QStringLiteral("geometry_screen_1")
                                                              : QStringLiteral("geometry_screen_2"),
                       saveGeometry());
        if (m_mainWindow != nullptr)
            m_mainWindow->UpdateProjector(0, 0, true);
        m_playing = false;
        Play(false);
    } else if (event->type() == QEvent::Move) {
        PauseShare(250, false);
    }
    return QMainWindow::event(event);
}

void C_TCaptureWindows::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_mainWindow != nullptr)
        m_mainWindow->UpdateProjector(event->size().width(), event->size().height(), false);
}

void C_TCaptureWindows::paintEvent(QPaintEvent* /*event*/)
{
    // Clear inside, so that what lies under the frame shows through.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    const QColor border(255, 140, 0);
    painter.fillRect(QRect(0, 0, width(), kBorder), border);
    painter.fillRect(QRect(0, height() - kBorder, width(), kBorder), border);
    painter.fillRect(QRect(0, kBorder, kBorder, height() - 2 * kBorder), border);
    painter.fillRect(QRect(width() - kBorder, kBorder, kBorder, height() - 2 * kBorder), border);
}
