#include "gui/C_TDesktopLayer.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

C_TDesktopLayer::C_TDesktopLayer(QMainWindow* mainWindow, Dock dock, const QRect& adaptiveRect)
    : QWidget(nullptr)
    , m_adaptiveRect(adaptiveRect)
    , m_dock(dock)
    , m_mainWindow(mainWindow)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                   | Qt::WindowDoesNotAcceptFocus | Qt::BypassGraphicsProxyWidget);
    setAttribute(Qt::WA_ShowWithoutActivating);
    for (QScreen* screen : QGuiApplication::screens())
        _FollowScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &C_TDesktopLayer::_FollowScreen);
    _UpdateSize();
}

void C_TDesktopLayer::SetScreenDocking(Dock dock, bool update)
{
    m_dock = dock;
    if (update)
        _UpdateSize();
}

void C_TDesktopLayer::SetAdaptiveRect(const QRect& rect, bool update)
{
    m_adaptiveRect = rect;
    if (update)
        _UpdateSize();
}

void C_TDesktopLayer::SLOT_UpdateSize(int screen)
{
    if (screen == _MainScreen())
        _UpdateSize();
}

void C_TDesktopLayer::_FollowScreen(QScreen* screen)
{
    connect(screen, &QScreen::availableGeometryChanged, this,
            [this, screen] { SLOT_UpdateSize(QGuiApplication::screens().indexOf(screen)); });
}

QScreen* C_TDesktopLayer::_Screen() const
{
    QScreen* screen = m_mainWindow != nullptr ? m_mainWindow->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

int C_TDesktopLayer::_MainScreen() const
{
    return QGuiApplication::screens().indexOf(_Screen());
}

QRect C_TDesktopLayer::_MainScreenArea() const
{
    const QScreen* screen = _Screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void C_TDesktopLayer::_UpdateSize()
{
    _UpdateSize(_MainScreenArea());
}

void C_TDesktopLayer::_UpdateSize(const QRect& area)
{
    const QRect& r = m_adaptiveRect;
    const int width = std::min(r.width(), area.width() - r.x());
    const int heightLimit = std::min(r.height(), area.height() - r.y());
    const int wanted = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    const int height = std::min(wanted, heightLimit);
    const int x = (m_dock & DOCK_RIGHT) != 0 ? area.width() - width - r.x() : r.x();
    const int y = (m_dock & DOCK_BOTTOM) != 0 ? area.height() - height - r.y() : r.y();
    if (width >= 1 && height >= 1)
        setGeometry(_ClearOfKept(QRect(area.left() + x, area.top() + y, width, height), area));
}

QRect C_TDesktopLayer::_ClearOfKept(const QRect& wanted, const QRect& area) const
{
    const QRect kept = m_keptClear ? m_keptClear() : QRect();
    if (kept.isNull() || !wanted.intersects(kept))
        return wanted;
    // The gap the docked edge keeps, between the window and the field too.
    const int gap = (m_dock & DOCK_BOTTOM) != 0 ? m_adaptiveRect.y() : 0;
    QRect above = wanted;
    above.moveBottom(kept.top() - 1 - gap);
    if (above.top() >= area.top())
        return above;
    QRect beside = wanted;
    if ((m_dock & DOCK_RIGHT) != 0)
        beside.moveRight(kept.left() - 1 - m_adaptiveRect.x());
    else
        beside.moveLeft(kept.right() + 1 + m_adaptiveRect.x());
    if (area.contains(beside))
        return beside;
    // Nowhere whole: shorter, above the field.
    above.setTop(area.top());
    return above.height() >= 1 ? above : beside;
}
