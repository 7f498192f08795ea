#pragma once

#include "media/I_TAudioDevice.h"

#include <QString>

#include <memory>

// The device module the client plays and records with: the machine's sound
// (PulseAudio), unless the override file "media.conf" of customConfFolder
// names the fake one, as a machine without sound or a test wants:
//   {"audio_device": "fake", "wav": "voice.wav", "output": "played.raw", "refuse_open": false,
//    "recording_names": ["Desk mic", "Headset"], "playout_names": ["Speakers"]}
// Paths are relative to customConfFolder unless absolute. The file is read
// like the other override files (JSON); an unreadable file leaves the real module.
std::unique_ptr<I_TAudioDevice> CreateAudioDevice(const QString& customConfFolder);
