#pragma once

#include "media/C_TVideoFrame.h"

#include <vpx/vpx_encoder.h>

#include <cstdint>
#include <functional>

// One encoded picture as the encoder hands it on.
struct S_TEncodedImage
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool keyFrame = false;
    int width = 0;
    int height = 0;
    int rotation = 0;
    int64_t captureTimeMs = 0;
};

// The VP8 or VP9 encoder of libvpx, configured for a live call: real-time
// deadline, rates in kbit/s, frame dropping and automatic resize on, a key
// frame every 3000 frames unless asked for, threads fitted to the picture and
// to the cores the process may use; VP8 without noise reduction, VP9 with it.
// Used on one thread at a time.
class C_TVpxEncoder
{
public:
    // Codec types: 0 VP8, 1 VP9; anything else cannot be made.
    static constexpr int kCodecVp8 = 0;
    static constexpr int kCodecVp9 = 1;

    struct S_TSettings
    {
        int codecType = kCodecVp8;
        int width = 0;
        int height = 0;
        unsigned int minKbps = 0;
        unsigned int maxKbps = 0;
        unsigned int targetKbps = 0;
        int maxFps = 16;
        // 0: fitted by FitThreads to the size and the cores the process may use.
        int threads = 0;
    };

    C_TVpxEncoder() = default;
    ~C_TVpxEncoder();
    C_TVpxEncoder(const C_TVpxEncoder&) = delete;
    C_TVpxEncoder& operator=(const C_TVpxEncoder&) = delete;

    // libvpx's worker threads for a picture of this size with that many
    // cores: a thread per 640×360 of picture at most, four at most, and one
    // core left to the capture, the sound and the window. More threads than
    // free cores make libvpx's workers spin on each other, which cost a 640×480
    // picture 55 ms on three cores against 1 ms with threads that fit.
    static int FitThreads(int width, int height, int cores);
    // The cores this process may run on (its affinity), at least one.
    static int AvailableCores();
    // The codec's name for logs ("VP8", "VP9"), empty for another type.
    static const char* ImplementationName(int codecType);
    // Opens the codec; false (and nothing encodes) for a bad size or codec.
    bool Open(const S_TSettings& settings);
    bool IsOpen() const { return m_open; }
    // New rates, frame rate or size for the open codec, without a restart
    // when the size stays; false when libvpx refuses them.
    bool Reconfigure(const S_TSettings& settings);
    // Encodes one picture (scaled to the configured size when it differs);
    // each packet that results goes to onImage on this thread.
    bool Encode(const C_TVideoFrame& frame, bool forceKeyFrame,
                const std::function<void(const S_TEncodedImage&)>& onImage);

private:
    void Close();
    void FillConfig(const S_TSettings& settings);

    vpx_codec_ctx_t m_codec{};
    vpx_codec_enc_cfg_t m_config{};
    S_TSettings m_settings;
    bool m_open = false;
    vpx_codec_pts_t m_pts = 0;
};
