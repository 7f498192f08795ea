// Video packets as a peer may send them, through the header reader, the
// VP8/VP9 depacketiser and the frame assembler: truncated or lying
// descriptors, sizes and codecs out of range, duplicate and wrapped
// sequences, frames that never complete. The assembler's memory must stay
// bounded and every frame it hands on must be whole.
//
// Input: chunks of a 20-byte video RTP header, a little-endian u16 length
// and that many payload bytes (cut at the end of the input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/C_TVideoFrameAssembler.h"
#include "media/VideoRtpHeader.h"
#include "utils/C_TByteArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    C_TVideoFrameAssembler assembler;
    size_t at = 0;
    while (size - at >= kVideoRtpHeaderSize + 2) {
        C_TByteArray headerBytes;
        headerBytes.resize(kVideoRtpHeaderSize);
        for (int i = 0; i < kVideoRtpHeaderSize; ++i)
            headerBytes.data()[i] = static_cast<char>(data[at + static_cast<size_t>(i)]);
        at += kVideoRtpHeaderSize;
        size_t length = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
        at += 2;
        if (length > size - at)
            length = size - at;
        S_TRtpHeader header;
        if (ReadVideoRTPHeaderBuff(headerBytes, header))
            assembler.Insert(header, data + at, length);
        at += length;
        if (assembler.PendingFrames() > C_TVideoFrameAssembler::kMaxPendingFrames + 1)
            std::abort();
        S_TEncodedFrame frame;
        while (assembler.PopFrame(frame))
            if (frame.bytes.empty() || frame.width == 0 || frame.width > C_TVideoFrameAssembler::kMaxWidth)
                std::abort();
    }
    return 0;
}
