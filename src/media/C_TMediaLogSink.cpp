#include "media/C_TMediaLogSink.h"

#include "utils/I_TLog.h"

void C_TMediaLogSink::Log(const QString& message)
{
    I_TLog* log = GetLogInterface();
    if (log == nullptr)
        return;
    // The log leaves the media stack's lines as they come, and ours come
    // without their line end: each gets one, so the next line starts anew.
    if (message.endsWith(QLatin1Char('\n')))
        log->LogWebrtc(message);
    else
        log->LogWebrtc(message + QStringLiteral("\r\n"));
}
