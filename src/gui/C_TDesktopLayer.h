#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <utility>

class QMainWindow;
class QScreen;

// A frameless, always-on-top tool window without parent that keeps itself in
// a corner of the available desktop area (the screen without the system's
// bars) of the screen showing the main window, and follows every change of
// that area. The adaptive rectangle's left and top are the distances from the
// docked edges, its width and height the largest size of the window.
class C_TDesktopLayer : public QWidget
{
    Q_OBJECT

public:
    // Read as bits: 0x02 docks to the right edge (else the left), 0x20 to the
    // bottom edge (else the top); other bits are ignored.
    enum Dock : int
    {
        DOCK_TOP_LEFT = 0x00,
        DOCK_RIGHT = 0x02,
        DOCK_BOTTOM = 0x20,
        DOCK_BOTTOM_LEFT = 0x21,
        DOCK_BOTTOM_RIGHT = 0x22,
    };

    C_TDesktopLayer(QMainWindow* mainWindow, Dock dock, const QRect& adaptiveRect);

    void SetScreenDocking(Dock dock, bool update);
    Dock GetScreenDocking() const { return m_dock; }
    void SetAdaptiveRect(const QRect& rect, bool update);
    const QRect& GetAdaptiveRect() const { return m_adaptiveRect; }
    // The place on the screen the window never covers, asked at each
    // placement (a null rectangle when there is none): the chat a person
    // reads and types in. The window then stands above it, or beside it when
    // the room above is too small.
    void SetKeptClear(std::function<QRect()> place) { m_keptClear = std::move(place); }

    // Places the window in the available area of the main window's screen,
    // or in the given area. A computed size below 1 pixel leaves it as it was.
    void _UpdateSize();
    void _UpdateSize(const QRect& area);

public slots:
    // A screen's available area changed; only the main window's screen counts.
    void SLOT_UpdateSize(int screen);

protected:
    // The screen showing the main window (the primary one before it shows),
    // its number and its available area.
    QScreen* _Screen() const;
    int _MainScreen() const;
    QRect _MainScreenArea() const;

private:
    // The wanted place, moved off the kept-clear place inside the area.
    QRect _ClearOfKept(const QRect& wanted, const QRect& area) const;
    // A change of that screen's available area is reported by its number.
    void _FollowScreen(QScreen* screen);

    QRect m_adaptiveRect;
    Dock m_dock;
    QMainWindow* m_mainWindow = nullptr;
    std::function<QRect()> m_keptClear;
};
