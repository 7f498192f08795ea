#pragma once

#include "SeatedClient.h"

#include <QColor>
#include <QString>

// The spoken sound of the tests in which participants talk: voices made by
// espeak-ng and sox, played by a client's fake sound device.

// The words spoken, padded with silence (seconds) before and after, as the
// fake device wants them: 48 kHz, one channel, 16 bits. False with the
// reason when a tool is missing or fails.
bool MakeVoice(const QString& words, double silenceBefore, double silenceAfter, const QString& path, QString* reason);

// Seconds of silence in the same format, for a participant who says nothing.
bool MakeSilence(double seconds, const QString& path, QString* reason);

// Gives the client the fake sound device: it plays the WAV file in a loop as
// its microphone and writes what it plays out to the output file. With a
// valid colour, the client's camera is the synthetic one painting it.
bool WriteMediaConf(const SeatedClient& client, const QString& wav, const QString& output,
                    const QColor& camera = QColor());
