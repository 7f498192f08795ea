/*
 * Sends the close request over an xcb connection opened for that one call, then carries a seated
 * client through the question that follows. LeaveByClosing passes the window to AskWindowToClose
 * on the default display, answers the question box and raises the main window last; the first step
 * that fails ends it, and its reason becomes the assertion's message.
 */
#include "WindowClose.h"

#include "Meeting.h"
#include "SeatedClient.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct S_TFree
{
    // xcb allocates replies and errors with malloc and leaves them to the caller, so they need
    // free rather than delete.
    void operator()(void* pointer) const { std::free(pointer); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // With the second argument 0 the server creates a name it lacks, so XCB_ATOM_NONE means that
    // the request itself failed.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, S_TFree> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

bool AskWindowToClose(unsigned long window, QString* reason, const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that one must be disconnected too, so
    // it is owned before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection) != 0) {
        *reason = QStringLiteral("no X display");
        return false;
    }
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) {
        *reason = QStringLiteral("the display knows no WM_DELETE_WINDOW");
        return false;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = protocols;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&message));
    // Waiting for the check also pushes the request out before the connection closes. A destroyed
    // window gives BadWindow, read as "X error 3"; no error means the server took the message, not
    // that the window closed.
    const std::unique_ptr<xcb_generic_error_t, S_TFree> error(xcb_request_check(connection, sent));
    if (error != nullptr) {
        *reason = QStringLiteral("X error %1 for window %2").arg(error->error_code).arg(window);
        return false;
    }
    return true;
}

::testing::AssertionResult LeaveByClosing(SeatedClient& who, unsigned long window, const QString& key)
{
    QString reason;
    if (window == 0UL)
        return ::testing::AssertionFailure() << "no window of " << who.Name().toStdString();
    if (!AskWindowToClose(window, &reason))
        return ::testing::AssertionFailure() << reason.toStdString();
    if (const ::testing::AssertionResult answered = who.PressIn(kLeaveQuestion, key); !answered)
        return answered;
    // The keyboard goes back to the main window, as a window manager gives
    // it back once a box closes.
    if (!who.Raise())
        return ::testing::AssertionFailure()
               << "the main window of " << who.Name().toStdString() << " took no keyboard";
    return ::testing::AssertionSuccess();
}
