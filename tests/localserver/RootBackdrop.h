#pragma once

#include <QColor>
#include <QString>

#include <xcb/xcb.h>

// The root's colour, as a desktop's wallpaper tells it: an 8 x 8 pixmap of
// the colour as the root's background and as its "_XROOTPMAP_ID", the
// property a compositing manager paints the root from (without it xcompmgr
// paints grey, whatever the background; xsetroot's "_XSETROOT_ID" names a
// 1 x 1 placeholder, not the picture). The connection stays open while the
// colour is shown: the pixmap goes with it.
class RootBackdrop
{
public:
    RootBackdrop() = default;
    ~RootBackdrop();
    RootBackdrop(const RootBackdrop&) = delete;
    RootBackdrop& operator=(const RootBackdrop&) = delete;

    // Connects to the display, bounded; false when its server does not answer.
    bool Open(const QString& display, int timeoutMs);
    // Shows the colour and waits, bounded, until the root's middle shows it:
    // xcompmgr misses every other change of the property (it repaints from
    // the picture it kept), so the colour is given again until it shows.
    bool Show(const QColor& colour);

private:
    bool MiddleIs(const QColor& colour);
    bool Paint(const QColor& colour);

    xcb_connection_t* m_connection = nullptr;
    xcb_pixmap_t m_pixmap = 0;
};
