/*
 * Encodes I420 pictures to VP8 or VP9 with libvpx for live sending. Open builds the configuration
 * and starts the codec; Reconfigure changes a running codec in place where it can and otherwise
 * goes through Open. Encode scales the picture if needed, submits it with a running timestamp and
 * hands the resulting packets to the callback before it returns. m_settings holds the settings
 * last applied, which Encode relies on for size and frame duration.
 */
#include "media/C_TVpxEncoder.h"

#include "media/C_TMediaLogSink.h"
#include "utils/LogFunction.h"

#include <vpx/vp8cx.h>

#include <sched.h>

#include <algorithm>

namespace {

constexpr unsigned int kKeyFrameDistance = 3000;

vpx_codec_iface_t* Interface(int codecType)
{
    if (codecType == C_TVpxEncoder::kCodecVp8)
        return vpx_codec_vp8_cx();
    if (codecType == C_TVpxEncoder::kCodecVp9)
        return vpx_codec_vp9_cx();
    return nullptr;
}

} // namespace

C_TVpxEncoder::~C_TVpxEncoder()
{
    Close();
}

int C_TVpxEncoder::FitThreads(int width, int height, int cores)
{
    constexpr int64_t kPixelsPerThread = 640 * 360;
    constexpr int kMostThreads = 4;
    // Negative sizes count as 0 and the product is taken in 64 bits. 1280×720 is 921600 pixels, 4
    // threads by size, but on 4 cores one is left free, so the answer is 3. 640×480 gives 1.
    const int64_t pixels = static_cast<int64_t>(std::max(0, width)) * std::max(0, height);
    const int bySize = static_cast<int>(std::clamp<int64_t>(pixels / kPixelsPerThread, 1, kMostThreads));
    const int byCores = std::max(1, cores - 1);
    return std::min(bySize, byCores);
}

int C_TVpxEncoder::AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // When the affinity cannot be read, one core is assumed, which makes FitThreads answer a
    // single thread.
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

const char* C_TVpxEncoder::ImplementationName(int codecType)
{
    if (codecType == kCodecVp8)
        return "libvpx VP8";
    if (codecType == kCodecVp9)
        return "libvpx VP9";
    return "";
}

void C_TVpxEncoder::Close()
{
    if (m_open)
        vpx_codec_destroy(&m_codec);
    m_open = false;
}

void C_TVpxEncoder::FillConfig(const S_TSettings& settings)
{
    m_config.g_w = static_cast<unsigned int>(settings.width);
    m_config.g_h = static_cast<unsigned int>(settings.height);
    // Timestamps and durations count in milliseconds; Encode computes its duration in this unit.
    m_config.g_timebase.num = 1;
    m_config.g_timebase.den = 1000;
    const int threads =
        settings.threads > 0 ? settings.threads : FitThreads(settings.width, settings.height, AvailableCores());
    m_config.g_threads = static_cast<unsigned int>(threads);
    // No lookahead: libvpx holds no pictures back, so a picture's packet comes out of the same
    // Encode call.
    m_config.g_lag_in_frames = 0;
    m_config.g_error_resilient = VPX_ERROR_RESILIENT_DEFAULT;
    m_config.rc_end_usage = VPX_CBR;
    // A target of 0 is raised to 1 kbit/s.
    m_config.rc_target_bitrate = std::max(1u, settings.targetKbps);
    m_config.rc_dropframe_thresh = 30;
    m_config.rc_resize_allowed = 1;
    m_config.rc_min_quantizer = 2;
    m_config.rc_max_quantizer = 56;
    m_config.rc_undershoot_pct = 100;
    m_config.rc_overshoot_pct = 15;
    m_config.rc_buf_initial_sz = 500;
    m_config.rc_buf_optimal_sz = 600;
    m_config.rc_buf_sz = 1000;
    m_config.kf_mode = VPX_KF_AUTO;
    m_config.kf_min_dist = 0;
    m_config.kf_max_dist = kKeyFrameDistance;
}

bool C_TVpxEncoder::Open(const S_TSettings& settings)
{
    // The old codec goes first, so a refused Open leaves the encoder closed even if it was running
    // before.
    Close();
    vpx_codec_iface_t* iface = Interface(settings.codecType);
    if (iface == nullptr || settings.width <= 0 || settings.height <= 0 || settings.width > 16384
        || settings.height > 16384)
        return false;
    // FillConfig sets only some fields; the rest must already hold libvpx's defaults for this
    // codec.
    if (vpx_codec_enc_config_default(iface, &m_config, 0) != VPX_CODEC_OK)
        return false;
    FillConfig(settings);
    if (vpx_codec_enc_init(&m_codec, iface, &m_config, 0) != VPX_CODEC_OK) {
        C_TMediaLogSink::Log(CORVALE_FUNC + QStringLiteral(" > vpx_codec_enc_init failed: ")
                             + QString::fromUtf8(vpx_codec_error(&m_codec)));
        return false;
    }
    // Set only once the codec has started, since Close destroys the context whenever this is true.
    m_open = true;
    m_settings = settings;
    if (settings.codecType == kCodecVp8) {
        vpx_codec_control(&m_codec, VP8E_SET_CPUUSED, -6);
        vpx_codec_control(&m_codec, VP8E_SET_NOISE_SENSITIVITY, 0);
        vpx_codec_control(&m_codec, VP8E_SET_STATIC_THRESHOLD, 1);
    } else {
        // These controls act on a started codec, so they follow the init; a restart through Open
        // applies them again.
        vpx_codec_control(&m_codec, VP8E_SET_CPUUSED, 7);
        vpx_codec_control(&m_codec, VP9E_SET_NOISE_SENSITIVITY, 1);
        vpx_codec_control(&m_codec, VP9E_SET_AQ_MODE, 3);
    }
    return true;
}

bool C_TVpxEncoder::Reconfigure(const S_TSettings& settings)
{
    if (!m_open || settings.codecType != m_settings.codecType)
        return Open(settings);
    // libvpx sizes its buffers and its workers when it starts.
    if (settings.width != m_settings.width || settings.height != m_settings.height
        || settings.threads != m_settings.threads)
        return Open(settings);
    FillConfig(settings);
    m_settings = settings;
    return vpx_codec_enc_config_set(&m_codec, &m_config) == VPX_CODEC_OK;
}

bool C_TVpxEncoder::Encode(const C_TVideoFrame& frame, bool forceKeyFrame,
                           const std::function<void(const S_TEncodedImage&)>& onImage)
{
    if (!m_open || frame.IsEmpty())
        return false;
    const C_TVideoFrame* source = &frame;
    C_TVideoFrame scaled;
    // The scaled copy is a local of this function, so its planes outlive the encode call that
    // reads them.
    if (frame.Width() != m_settings.width || frame.Height() != m_settings.height) {
        scaled = frame.Scaled(m_settings.width, m_settings.height);
        source = &scaled;
    }
    vpx_image_t image;
    // The wrap allocates no pixels, so nothing is freed afterwards. It assumes the planes lie back
    // to back with tight rows; the lines below replace that layout with the frame's own pointers
    // and strides.
    vpx_img_wrap(&image, VPX_IMG_FMT_I420, static_cast<unsigned int>(source->Width()),
                 static_cast<unsigned int>(source->Height()), 1, const_cast<uint8_t*>(source->DataY()));
    image.planes[VPX_PLANE_U] = const_cast<uint8_t*>(source->DataU());
    image.planes[VPX_PLANE_V] = const_cast<uint8_t*>(source->DataV());
    image.stride[VPX_PLANE_Y] = source->StrideY();
    image.stride[VPX_PLANE_U] = source->StrideUV();
    image.stride[VPX_PLANE_V] = source->StrideUV();
    // At 16 frames per second this is 62 ms, the half cut off. Without a rate it is 1, so that
    // timestamps still rise.
    const unsigned long duration = m_settings.maxFps > 0 ? static_cast<unsigned long>(1000 / m_settings.maxFps) : 1;
    const vpx_enc_frame_flags_t flags = forceKeyFrame ? VPX_EFLAG_FORCE_KF : 0;
    if (vpx_codec_encode(&m_codec, &image, m_pts, duration, flags, VPX_DL_REALTIME) != VPX_CODEC_OK)
        return false;
    // Time advances by the nominal duration, not by capture time, and stands still when libvpx
    // refuses a picture.
    m_pts += static_cast<vpx_codec_pts_t>(duration);
    vpx_codec_iter_t iter = nullptr;
    // A picture dropped by rate control gives no frame packet: onImage is not called, yet Encode
    // answers true.
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&m_codec, &iter)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        S_TEncodedImage encoded;
        // The bytes stay in libvpx's buffer, so onImage must use or copy them before the next
        // encode call.
        encoded.bytes = static_cast<const uint8_t*>(packet->data.frame.buf);
        encoded.size = packet->data.frame.sz;
        encoded.keyFrame = (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        encoded.width = m_settings.width;
        encoded.height = m_settings.height;
        encoded.rotation = frame.Rotation();
        encoded.captureTimeMs = frame.CaptureTimeMs();
        if (onImage)
            onImage(encoded);
    }
    return true;
}
