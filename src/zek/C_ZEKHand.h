#pragma once

#include <QCursor>
#include <QMap>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>

class C_ZEKBitmap;

// The mouse pointer a table package gives the whole application ("Hand").
// Ten modes (1 to 10, their meaning the package's), any number of states in
// each (state 0 the mode's base pointer), overlay icons drawn over the shown
// pointer, and a colour badge drawn into every pointer. Pointer images are
// composed when icons are given; a change of mode, state or overlay replaces
// the application's override cursor. Modes 6, 7 and 9 also switch the
// board's unlock, kill and delete-link modes. Bad input is logged as a
// script error and ignored. GUI thread only.
class C_ZEKHand
{
public:
    static constexpr int kModeCount = 10;
    // Icons larger than this a side are scaled down to fit: a package's huge
    // bitmap must not make a huge pointer.
    static constexpr int kMaxIconSide = 256;
    // A pointer image never grows past this a side; an overlay that would
    // need more is drawn clipped.
    static constexpr int kMaxPointerSide = 1024;

    struct s_TOverlayIcon
    {
        int m_x = 0; // the icon's centre, relative to the pointer's hot spot
        int m_y = 0;
        QPixmap m_pixmap;
    };

    C_ZEKHand() = default;
    C_ZEKHand(const C_ZEKHand&) = delete;
    C_ZEKHand& operator=(const C_ZEKHand&) = delete;
    // Leaves the override cursor as it is.
    ~C_ZEKHand() = default;

    void SetColorIcon(C_ZEKBitmap* bitmap, int x, int y);
    void SetIconForMode(int mode, C_ZEKBitmap* bitmap, int hotX, int hotY);
    void AddStateInMode(int mode, int state, C_ZEKBitmap* bitmap, int hotX, int hotY);
    void AddOverlayIcon(int id, C_ZEKBitmap* bitmap, int x, int y);

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void SetState(int state);
    int GetState() const { return m_state; }
    void SetOverlay(int id);
    int GetOverlay() const { return m_overlay; }

    // The stored pointer of a state of a mode (1 to 10), or none.
    const QCursor* Pointer(int mode, int state) const;

    // Draws icon into image with its centre at the hot spot moved by the
    // icon's offsets, first enlarging the image by the icon's size when the
    // icon would pass its right or bottom edge.
    static QPixmap AddOverlay(const QPixmap& image, int hotX, int hotY, const s_TOverlayIcon& icon);

    // Binds "Hand" (constructor without arguments, never copied).
    static void RegisterZEKClass();

private:
    // The icon image behind a bitmap, or a null pixmap after logging why
    // not, each line starting with prefix.
    static QPixmap CheckRes(C_ZEKBitmap* bitmap, const QString& prefix);
    // The pointer of an icon with its hot spot (the colour badge drawn in).
    QCursor ComposePointer(const QPixmap& icon, int hotX, int hotY) const;
    void ChangeCursor(const QCursor& cursor) const;
    // Removes the override cursor, then shows the pointer of the current
    // mode and state, if there is one.
    void ShowCurrent() const;

    int m_mode = 1;
    int m_state = 0;
    int m_overlay = 0;
    std::array<QMap<int, QCursor>, kModeCount> m_cursors;
    QMap<int, s_TOverlayIcon> m_overlays;
    std::unique_ptr<s_TOverlayIcon> m_colourIcon;
};
