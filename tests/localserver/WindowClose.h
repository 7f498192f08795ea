#pragma once

#include <QString>

// Asks an X window to close as a window manager's close button does: the
// ICCCM's WM_DELETE_WINDOW message, which Qt turns into a close event the
// client may refuse. Without a window manager on Xvfb, nothing else sends it.
// False, with the reason, when the display cannot be reached. The window is
// one of the tests' display unless another display (":5") is given.
bool AskWindowToClose(unsigned long window, QString* reason, const QString& display = QString());
