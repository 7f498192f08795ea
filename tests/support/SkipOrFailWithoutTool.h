#pragma once

#include <gtest/gtest.h>

// Tests that need an outside program (openssl, tinyproxy, microsocks, Xvfb)
// skip on a developer's machine that lacks it, but fail under CI ("CI=true"
// in the environment), where a missing program means a broken install step
// and a skip would pass it green.

// True when a missing program fails the test: "CI" is "true" or "1".
bool MissingToolFails();

// Ends the current test (or its SetUp) as skipped, or as failed under CI,
// with the reason given (anything gtest can print).
#define SKIP_OR_FAIL_WITHOUT_TOOL(reason)                                                                              \
    do {                                                                                                               \
        if (MissingToolFails())                                                                                        \
            GTEST_FAIL() << (reason) << " (a missing tool fails under CI)";                                            \
        else                                                                                                           \
            GTEST_SKIP() << (reason);                                                                                  \
    } while (false)
