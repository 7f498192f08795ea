/*
 * Fills an X11 screen's root window with one plain colour and confirms it by reading a pixel back.
 * Open must succeed first, as the other methods share its connection. Show then alternates Paint,
 * which sends the new background, with MiddleIs, which polls the screen's centre until the colour
 * appears or time runs out.
 */
#include "RootBackdrop.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>

RootBackdrop::~RootBackdrop()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool RootBackdrop::Open(const QString& display, int timeoutMs)
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
    // The old id belonged to the connection just closed, and the server releases a client's
    // pixmaps with it; freeing it on the new connection would be an error.
    m_pixmap = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection) == 0)
            return true;
        // xcb_connect returns an object even on failure, which has to be released too; the null
        // afterwards keeps the destructor and Paint off it.
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

bool RootBackdrop::Show(const QColor& colour)
{
    // Each painting gets about 400 ms to show, polled every 50 ms, then is repeated, for about
    // five seconds in all.
    QElapsedTimer clock;
    clock.start();
    do {
        if (!Paint(colour))
            return false;
        QElapsedTimer attempt;
        attempt.start();
        do {
            if (MiddleIs(colour))
                return true;
            QThread::msleep(50);
        } while (attempt.elapsed() < 400);
    } while (clock.elapsed() < 5000);
    return false;
}

bool RootBackdrop::MiddleIs(const QColor& colour)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          static_cast<int16_t>(screen->width_in_pixels / 2),
                                          static_cast<int16_t>(screen->height_in_pixels / 2), 1, 1, ~0U),
                            nullptr);
    if (image == nullptr)
        return false;
    uint32_t pixel = 0;
    if (xcb_get_image_data_length(image) >= 4)
        std::memcpy(&pixel, xcb_get_image_data(image), sizeof(pixel));
    std::free(image);
    // QColor::rgb() carries alpha in its top byte: pure red is 0xffff0000, compared here as
    // 0xff0000.
    return (pixel & 0xffffffU) == (colour.rgb() & 0xffffffU);
}

bool RootBackdrop::Paint(const QColor& colour)
{
    if (m_connection == nullptr)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, screen->root_depth, pixmap, screen->root, 8, 8);
    const xcb_gcontext_t context = xcb_generate_id(m_connection);
    const uint32_t foreground = colour.rgb() & 0xffffffU;
    xcb_create_gc(m_connection, context, pixmap, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t whole{0, 0, 8, 8};
    xcb_poly_fill_rectangle(m_connection, pixmap, context, 1, &whole);
    xcb_free_gc(m_connection, context);
    // The server tiles the 8 by 8 pixmap over the root, but existing pixels change only with the
    // clear below, where zero width and height mean the whole window.
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(m_connection, 0, screen->root, 0, 0, 0, 0);
    static const char kProperty[] = "_XROOTPMAP_ID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof(kProperty) - 1, kProperty), nullptr);
    if (atom == nullptr)
        return false;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    std::free(atom);
    // The previous pixmap goes only once the property names its successor, so readers of the
    // property aren't left with a freed id.
    if (m_pixmap != 0)
        xcb_free_pixmap(m_connection, m_pixmap);
    m_pixmap = pixmap;
    // A round trip: the server has done all of it when this returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return xcb_connection_has_error(m_connection) == 0;
}
