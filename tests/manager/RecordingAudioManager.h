/*
 * Turns each overridden call into one text in a shared list and does nothing more, so the list
 * keeps the order of calls across all these methods. Flags are written as 1 or 0 and numbers in
 * decimal: SetTargetBitrate(9000) gives "bitrate:9000". Tests select entries by the tag before the
 * colon, so renaming a tag means changing them too.
 */
#pragma once

#include "audio/C_TAudioManager.h"

#include <QStringList>

// An audio manager without engine that writes down the calls the core makes
// into it, as "mic:1", "speaker:0", "recorderVolume:55", … in a list the test keeps.
class RecordingAudioManager : public C_TAudioManager
{
public:
    explicit RecordingAudioManager(QStringList& calls)
        : m_calls(calls)
    {
    }
    void StartPauseRecorder(bool run) override { m_calls << QStringLiteral("mic:%1").arg(run); }
    void StartPausePlayer(bool run) override { m_calls << QStringLiteral("speaker:%1").arg(run); }
    void SetRecorderVolume(unsigned percent) override { m_calls << QStringLiteral("recorderVolume:%1").arg(percent); }
    void SetPlayerVolume(unsigned percent) override { m_calls << QStringLiteral("playerVolume:%1").arg(percent); }
    void SetRecorderDevice(int index) override { m_calls << QStringLiteral("recorderDevice:%1").arg(index); }
    void SetPlayDevice(int index) override { m_calls << QStringLiteral("playDevice:%1").arg(index); }
    void EnableAGC(bool on) override { m_calls << QStringLiteral("agc:%1").arg(on); }
    void EnableVAD(bool on) override { m_calls << QStringLiteral("vad:%1").arg(on); }
    void StopAudioTest() override { m_calls << QStringLiteral("stopAudioTest"); }
    void SetTargetBitrate(int bytesPerSecond) override { m_calls << QStringLiteral("bitrate:%1").arg(bytesPerSecond); }

private:
    // Held by reference, so the list has to outlive this object.
    QStringList& m_calls;
};
