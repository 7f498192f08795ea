#pragma once

// The voice activity detector of Debian's libwebrtc-audio-processing 0.3. Its
// shared library exports these functions but the package installs no header
// for them; the declarations follow the library's C interface.

#include <cstddef>
#include <cstdint>

extern "C" {
typedef struct WebRtcVadInst VadInst;

// A new detector, or null; free it with WebRtcVad_Free.
VadInst* WebRtcVad_Create();
void WebRtcVad_Free(VadInst* handle);
// 0 on success, -1 on a null handle.
int WebRtcVad_Init(VadInst* handle);
// Aggressiveness 0 (least) to 3 (most); 0 on success, -1 otherwise.
int WebRtcVad_set_mode(VadInst* handle, int mode);
// 1 voice, 0 no voice, -1 error. fs: 8000, 16000, 32000 or 48000; frames of 10, 20 or 30 ms.
int WebRtcVad_Process(VadInst* handle, int fs, const int16_t* audio_frame, size_t frame_length);
}
