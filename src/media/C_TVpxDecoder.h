#pragma once

#include "media/C_TVideoFrame.h"

#include <vpx/vpx_decoder.h>

#include <cstddef>
#include <cstdint>

// The VP8 or VP9 decoder of libvpx. Used on one thread at a time.
class C_TVpxDecoder
{
public:
    C_TVpxDecoder() = default;
    ~C_TVpxDecoder();
    C_TVpxDecoder(const C_TVpxDecoder&) = delete;
    C_TVpxDecoder& operator=(const C_TVpxDecoder&) = delete;

    // Codec types: 0 VP8, 1 VP9; false for any other.
    bool Open(int codecType, int threads = 2);
    bool IsOpen() const { return m_open; }
    // Decodes one whole frame; false (out untouched) when libvpx refuses it or shows nothing.
    bool Decode(const uint8_t* bytes, size_t size, C_TVideoFrame& out);

private:
    vpx_codec_ctx_t m_codec{};
    bool m_open = false;
};
