#pragma once

#include <QString>

#include <gtest/gtest.h>

class SeatedClient;

// Asks an X window to close as a window manager's close button does: the
// ICCCM's WM_DELETE_WINDOW message, which Qt turns into a close event the
// client may refuse. Without a window manager on Xvfb, nothing else sends it.
// False, with the reason, when the display cannot be reached. The window is
// one of the tests' display unless another display (":5") is given.
bool AskWindowToClose(unsigned long window, QString* reason, const QString& display = QString());

// Closes the client's window at a sample table as a window manager's close
// button does, and answers the door's question the table asks then with the
// key: Return (Yes) leaves a permanent room; "n" (No) leaves a room that
// keeps saves without saving. The main window then has the keyboard.
::testing::AssertionResult LeaveByClosing(SeatedClient& who, unsigned long window, const QString& key);
