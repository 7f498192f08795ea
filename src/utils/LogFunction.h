#pragma once

#include <QString>

// "C_TX::Func()": the function a log line comes from, taken from the
// compiler's name of the enclosing function, so that a line never names a
// class or function it does not come from. Build the text only where the line
// is written (inside the LOG macros' argument), as the name is worked out on
// each call. The few lines whose text log readers search for keep the prefix
// they always had, written by hand: utils/LogPrefixes.txt lists them.
#define CORVALE_FUNC LogFunctionName(__PRETTY_FUNCTION__)

// The qualified name of a function, without return type, namespaces of the
// system's own anonymous helpers, arguments and qualifiers, followed by "()".
// A lambda is named by the function that holds it.
QString LogFunctionName(const char* prettyFunction);
