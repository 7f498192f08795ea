/*
 * Decodes VP8 or VP9 frames with libvpx into I420 pictures that the caller owns. Open must succeed
 * before Decode gives anything, and may be called again to restart or change codec; m_open tells
 * whether a codec context exists to be destroyed.
 */
#include "media/C_TVpxDecoder.h"

#include <vpx/vp8dx.h>

#include <libyuv/planar_functions.h>

#include <utility>

C_TVpxDecoder::~C_TVpxDecoder()
{
    if (m_open)
        vpx_codec_destroy(&m_codec);
}

bool C_TVpxDecoder::Open(int codecType, int threads)
{
    vpx_codec_iface_t* iface = nullptr;
    if (codecType == 0)
        iface = vpx_codec_vp8_dx();
    else if (codecType == 1)
        iface = vpx_codec_vp9_dx();
    // An unknown type returns before the old context is touched, so a decoder already open keeps
    // working.
    if (iface == nullptr)
        return false;
    if (m_open)
        vpx_codec_destroy(&m_codec);
    vpx_codec_dec_cfg_t config{};
    config.threads = static_cast<unsigned int>(threads);
    m_open = vpx_codec_dec_init(&m_codec, iface, &config, 0) == VPX_CODEC_OK;
    return m_open;
}

bool C_TVpxDecoder::Decode(const uint8_t* bytes, size_t size, C_TVideoFrame& out)
{
    if (!m_open || bytes == nullptr || size == 0 || size > 0xFFFFFFFFu)
        return false;
    if (vpx_codec_decode(&m_codec, bytes, static_cast<unsigned int>(size), nullptr, 0) != VPX_CODEC_OK)
        return false;
    vpx_codec_iter_t iter = nullptr;
    const vpx_image_t* image = vpx_codec_get_frame(&m_codec, &iter);
    if (image == nullptr || image->fmt != VPX_IMG_FMT_I420)
        return false;
    // The image's planes belong to libvpx and last only until the next decode call, hence the
    // copy. It is built aside and moved into out last.
    C_TVideoFrame frame(static_cast<int>(image->d_w), static_cast<int>(image->d_h));
    libyuv::I420Copy(image->planes[VPX_PLANE_Y], image->stride[VPX_PLANE_Y], image->planes[VPX_PLANE_U],
                     image->stride[VPX_PLANE_U], image->planes[VPX_PLANE_V], image->stride[VPX_PLANE_V], frame.DataY(),
                     frame.StrideY(), frame.DataU(), frame.StrideUV(), frame.DataV(), frame.StrideUV(), frame.Width(),
                     frame.Height());
    out = std::move(frame);
    return true;
}
