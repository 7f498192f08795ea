#pragma once

#include <QStringList>

#include <functional>

// Runs the thread's event loop until the condition holds or the bound (in
// milliseconds) passes; answers the condition. The one bounded wait of the
// tests: a wait is on an event or a counter, never a bare sleep.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// Waits as WaitUntil does until the file holds count complete lines (each
// ended by "\n"), as a process that another one started appends them: the
// desktop's opener runs detached, so its record comes after the call that
// started it. Answers the file's complete lines, fewer than count when the
// bound passed; a line still being written is left out.
QStringList WaitForLines(const QString& path, int count, int timeoutMs);
