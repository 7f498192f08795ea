#pragma once

#include <QString>

// Where the media code's own messages go: the process log's media-stack
// level (C_TLogFile::LogWebrtc), which also restarts the audio when a media
// thread reports that it "thread has ended pre-maturely". Any thread may call it.
class C_TMediaLogSink
{
public:
    static void Log(const QString& message);
};
