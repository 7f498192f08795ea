#include "media/C_TMediaLogSink.h"

#include "utils/I_TLog.h"

void C_TMediaLogSink::Log(const QString& message)
{
    if (I_TLog* log = GetLogInterface())
        log->LogWebrtc(message);
}
