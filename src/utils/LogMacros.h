#pragma once

#include "utils/I_TLog.h"

// "../../utils/C_TLogFile.cpp#400": the build maps the source root to "../../".
#define CORVALE_STRINGIFY2(x) #x
#define CORVALE_STRINGIFY(x) CORVALE_STRINGIFY2(x)
#define CORVALE_LOC QStringLiteral(__FILE__ "#" CORVALE_STRINGIFY(__LINE__))

// One call per level; the message is built only when the log still exists.
#define CORVALE_LOG_AT(level, message)                                                                                 \
    do {                                                                                                               \
        if (I_TLog* corvaleLog_ = GetLogInterface())                                                                   \
            corvaleLog_->level((message), CORVALE_LOC);                                                                \
    } while (0)

// The detail levels also skip building the message while they are off.
#define CORVALE_LOG_LEVEL(number, level, message)                                                                      \
    do {                                                                                                               \
        I_TLog* corvaleLog_ = GetLogInterface();                                                                       \
        if (corvaleLog_ != nullptr && corvaleLog_->IsLevelOn(number))                                                  \
            corvaleLog_->level((message), CORVALE_LOC);                                                                \
    } while (0)

#define LOG1(message) CORVALE_LOG_LEVEL(1, Log1, message)
#define LOG2(message) CORVALE_LOG_LEVEL(2, Log2, message)
#define LOG3(message) CORVALE_LOG_LEVEL(3, Log3, message)
#define LOG_MAJOR(message) CORVALE_LOG_AT(MajorLog, message)
#define LOG_WARNING(message) CORVALE_LOG_AT(Warning, message)
#define LOG_ERROR(message) CORVALE_LOG_AT(Error, message)
