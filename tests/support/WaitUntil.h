#pragma once

#include <functional>

// Runs the thread's event loop until the condition holds or the bound (in
// milliseconds) passes; answers the condition. The one bounded wait of the
// tests: a wait is on an event or a counter, never a bare sleep.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
