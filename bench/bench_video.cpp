// The webcam's video path against the raw work it cannot avoid:
// - the encoder driver (a picture in, its RTP packets with their 20-byte
//   headers and records out) against libvpx alone encoding the same
//   pictures with the same settings;
// - a frame packetised and put back together by the assembler against one
//   memcpy of the frame's bytes; a second reference, two memcpy, is the
//   least the path can do while the wire holds each packet in one piece:
//   each byte into its packet and back into the frame; a third, the same
//   two copies made packet by packet, is that floor at the wire's grain
//   (goal: within 1.5x of it).
#include "media/C_TSyntheticCaptureModule.h"
#include "media/C_TVideoFrame.h"
#include "media/C_TVideoFrameAssembler.h"
#include "media/C_TVideoPacketizer.h"
#include "media/C_TVpxEncoder.h"
#include "media/VideoRtpHeader.h"
#include "network/C_TBandwitdthManager.h"
#include "video/C_TWRTCVideoEncoder.h"

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPictures = 30;

std::vector<C_TVideoFrame> Pictures()
{
    std::vector<C_TVideoFrame> pictures;
    std::vector<uint8_t> uyvy;
    for (unsigned int i = 0; i < kPictures; ++i) {
        C_TSyntheticCaptureModule::Paint(uyvy, kWidth, kHeight, QColor(40, 160, 90), i);
        pictures.push_back(C_TVideoFrame::FromUYVY(uyvy.data(), uyvy.size(), kWidth, kHeight));
        pictures.back().SetCaptureTimeMs(1000 + 62 * i);
    }
    return pictures;
}

// The regulator's default video rates with the webcam's whole share.
unsigned int TargetKbps()
{
    C_TBandwitdthManager::Create();
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    return static_cast<unsigned int>(bandwidth->GetBitrate(C_TBandwitdthManager::Video)) / 125;
}

void BM_VideoEncoderPath(benchmark::State& state)
{
    const std::vector<C_TVideoFrame> pictures = Pictures();
    TargetKbps();
    C_TWRTCVideoEncoder encoder(7, C_TWRTCVideoEncoder::kCodecVp8, 10);
    encoder.Init(kWidth, kHeight);
    size_t i = 0;
    long long encoded = 0;
    for (auto _ : state) {
        encoded += encoder.AddVideoFrame(pictures[i++ % pictures.size()]) ? 1 : 0;
    }
    corvale_bench::Produced(state, encoded > 0, "the encoder encoded no picture");
    C_TBandwitdthManager::Destroy();
}

void BM_VideoLibvpxAlone(benchmark::State& state)
{
    const std::vector<C_TVideoFrame> pictures = Pictures();
    const unsigned int kbps = TargetKbps();
    C_TBandwitdthManager::Destroy();
    vpx_codec_enc_cfg_t config;
    vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0);
    config.g_w = kWidth;
    config.g_h = kHeight;
    config.g_timebase = {1, 1000};
    // The threads the client's encoder fits to this picture and machine.
    config.g_threads =
        static_cast<unsigned int>(C_TVpxEncoder::FitThreads(kWidth, kHeight, C_TVpxEncoder::AvailableCores()));
    config.g_lag_in_frames = 0;
    config.rc_end_usage = VPX_CBR;
    config.rc_target_bitrate = kbps > 0 ? kbps : 1;
    config.rc_dropframe_thresh = 30;
    config.rc_resize_allowed = 1;
    config.rc_min_quantizer = 2;
    config.rc_max_quantizer = 56;
    config.rc_undershoot_pct = 100;
    config.rc_overshoot_pct = 15;
    config.rc_buf_initial_sz = 500;
    config.rc_buf_optimal_sz = 600;
    config.rc_buf_sz = 1000;
    config.kf_mode = VPX_KF_AUTO;
    config.kf_min_dist = 0;
    config.kf_max_dist = 3000;
    vpx_codec_ctx_t codec;
    vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &config, 0);
    vpx_codec_control(&codec, VP8E_SET_CPUUSED, -6);
    vpx_codec_control(&codec, VP8E_SET_NOISE_SENSITIVITY, 0);
    vpx_codec_control(&codec, VP8E_SET_STATIC_THRESHOLD, 1);
    size_t i = 0;
    vpx_codec_pts_t pts = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const C_TVideoFrame& picture = pictures[i++ % pictures.size()];
        vpx_image_t image;
        vpx_img_wrap(&image, VPX_IMG_FMT_I420, kWidth, kHeight, 1, const_cast<uint8_t*>(picture.DataY()));
        image.planes[VPX_PLANE_U] = const_cast<uint8_t*>(picture.DataU());
        image.planes[VPX_PLANE_V] = const_cast<uint8_t*>(picture.DataV());
        image.stride[VPX_PLANE_Y] = picture.StrideY();
        image.stride[VPX_PLANE_U] = picture.StrideUV();
        image.stride[VPX_PLANE_V] = picture.StrideUV();
        vpx_codec_encode(&codec, &image, pts, 62, 0, VPX_DL_REALTIME);
        pts += 62;
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec, &iter)) {
            benchmark::DoNotOptimize(packet->data.frame.sz);
            bytes += packet->kind == VPX_CODEC_CX_FRAME_PKT ? packet->data.frame.sz : 0;
        }
    }
    corvale_bench::Produced(state, bytes > 0, "libvpx wrote no byte");
    vpx_codec_destroy(&codec);
}

std::vector<uint8_t> EncodedFrame(size_t size)
{
    std::vector<uint8_t> frame(size);
    for (size_t i = 0; i < size; ++i)
        frame[i] = static_cast<uint8_t>(i * 31);
    frame[0] = 0x10;
    return frame;
}

void BM_VideoPacketiseAssemble(benchmark::State& state)
{
    const std::vector<uint8_t> frame = EncodedFrame(static_cast<size_t>(state.range(0)));
    C_TVideoFrameAssembler assembler;
    std::vector<std::vector<uint8_t>> packets(64, std::vector<uint8_t>(GetUDPDataSize()));
    std::vector<size_t> sizes(64);
    S_TRtpHeader header;
    header.payloadType = 100;
    header.video.codec = S_TRtpVideoHeader::kCodecVp8;
    header.video.width = kWidth;
    header.video.height = kHeight;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    S_TEncodedFrame out;
    for (auto _ : state) {
        C_TVideoPacketizer packetizer(header.video.codec, header.video, true, frame.data(), frame.size(),
                                      GetUDPDataSize());
        const size_t count = packetizer.PacketCount();
        header.timestamp = timestamp++;
        for (size_t p = 0; p < count; ++p) {
            bool marker = false;
            const size_t size = packetizer.NextPacket(packets[p].data(), marker);
            header.marker = marker;
            header.sequence = sequence++;
            header.video.isFirstPacket = p == 0;
            assembler.Insert(header, packets[p].data(), size);
        }
        assembler.PopFrame(out);
        benchmark::DoNotOptimize(out.bytes.data());
    }
    corvale_bench::Produced(state, out.bytes == frame, "the assembler gave back not the frame sent");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_VideoMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> frame = EncodedFrame(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> copy(frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    corvale_bench::Produced(state, copy == frame, "the copy holds not the frame");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_VideoMemcpyTwice(benchmark::State& state)
{
    const std::vector<uint8_t> frame = EncodedFrame(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> packets(frame.size());
    std::vector<uint8_t> back(frame.size());
    for (auto _ : state) {
        std::memcpy(packets.data(), frame.data(), frame.size());
        benchmark::ClobberMemory();
        std::memcpy(back.data(), packets.data(), frame.size());
        benchmark::DoNotOptimize(back.data());
    }
    corvale_bench::Produced(state, back == frame, "the copies gave back not the frame");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The same two copies at the wire's grain: each packet's slice into its own
// packet buffer behind a one-byte descriptor, then back into the frame. A
// packet holds at most GetUDPDataSize() bytes, so no path that keeps the wire
// can copy a frame in one piece; this is its floor (one memcpy of a whole
// frame takes the library's large-copy route, which packet-sized copies
// never reach).
void BM_VideoMemcpyTwicePerPacket(benchmark::State& state)
{
    const std::vector<uint8_t> frame = EncodedFrame(static_cast<size_t>(state.range(0)));
    std::vector<std::vector<uint8_t>> packets(64, std::vector<uint8_t>(GetUDPDataSize()));
    std::vector<uint8_t> back(frame.size());
    const size_t capacity = GetUDPDataSize() - 1;
    const size_t count = (frame.size() + capacity - 1) / capacity;
    for (auto _ : state) {
        size_t offset = 0;
        for (size_t p = 0; p < count; ++p) {
            const size_t slice = frame.size() / count + (p < frame.size() % count ? 1 : 0);
            packets[p][0] = 0x10;
            std::memcpy(packets[p].data() + 1, frame.data() + offset, slice);
            offset += slice;
        }
        benchmark::ClobberMemory();
        offset = 0;
        for (size_t p = 0; p < count; ++p) {
            const size_t slice = frame.size() / count + (p < frame.size() % count ? 1 : 0);
            std::memcpy(back.data() + offset, packets[p].data() + 1, slice);
            offset += slice;
        }
        benchmark::DoNotOptimize(back.data());
    }
    corvale_bench::Produced(state, back == frame, "the copies gave back not the frame");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

// libvpx encodes on worker threads: the CPU column counts the whole process,
// the time column the wall clock a frame waits for. Run under taskset to
// measure a machine of fewer cores: the threads follow the affinity.
BENCHMARK(BM_VideoEncoderPath)->Unit(benchmark::kMicrosecond)->Iterations(300)->MeasureProcessCPUTime();
BENCHMARK(BM_VideoLibvpxAlone)->Unit(benchmark::kMicrosecond)->Iterations(300)->MeasureProcessCPUTime();
BENCHMARK(BM_VideoPacketiseAssemble)->Arg(4000)->Arg(12000)->Arg(40000);
BENCHMARK(BM_VideoMemcpy)->Arg(4000)->Arg(12000)->Arg(40000);
BENCHMARK(BM_VideoMemcpyTwice)->Arg(4000)->Arg(12000)->Arg(40000);
BENCHMARK(BM_VideoMemcpyTwicePerPacket)->Arg(4000)->Arg(12000)->Arg(40000);

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_VideoEncoderPath", "BM_VideoLibvpxAlone"},
                                   {"BM_VideoPacketiseAssemble", "BM_VideoMemcpy"},
                                   {"BM_VideoPacketiseAssemble", "BM_VideoMemcpyTwice"},
                                   {"BM_VideoPacketiseAssemble", "BM_VideoMemcpyTwicePerPacket", 1.5})
