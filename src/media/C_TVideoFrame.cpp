/*
 * Builds I420 pictures in one buffer and hands libyuv the plane pointers and strides for
 * conversion and scaling. Bad input yields an empty frame or null image, so callers test the
 * result. Rotation is only carried as a number; the pixels are never turned here.
 */
#include "media/C_TVideoFrame.h"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <cstring>

C_TVideoFrame::C_TVideoFrame(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    // The plane sizes derive from the members just set. A 5x3 picture takes 15 + 2 * 6 = 27 bytes;
    // 128 is neutral chroma and 16 is video-range black.
    m_buffer.assign(PlaneSizeY() + 2 * PlaneSizeUV(), 128);
    std::memset(m_buffer.data(), 16, PlaneSizeY());
}

C_TVideoFrame C_TVideoFrame::FromUYVY(const uint8_t* uyvy, size_t length, int width, int height)
{
    // The casts come before the product, so it is computed in size_t and not int.
    if (uyvy == nullptr || width <= 0 || height <= 0
        || length < static_cast<size_t>(width) * static_cast<size_t>(height) * 2)
        return C_TVideoFrame();
    C_TVideoFrame frame(width, height);
    libyuv::UYVYToI420(uyvy, width * 2, frame.DataY(), frame.StrideY(), frame.DataU(), frame.StrideUV(), frame.DataV(),
                       frame.StrideUV(), width, height);
    return frame;
}

C_TVideoFrame C_TVideoFrame::Scaled(int width, int height) const
{
    if (IsEmpty() || width <= 0 || height <= 0)
        return C_TVideoFrame();
    C_TVideoFrame scaled(width, height);
    libyuv::I420Scale(DataY(), StrideY(), DataU(), StrideUV(), DataV(), StrideUV(), m_width, m_height, scaled.DataY(),
                      scaled.StrideY(), scaled.DataU(), scaled.StrideUV(), scaled.DataV(), scaled.StrideUV(), width,
                      height, libyuv::kFilterBox);
    // The new frame starts with zeros here, so both values are copied over.
    scaled.m_rotation = m_rotation;
    scaled.m_captureTimeMs = m_captureTimeMs;
    return scaled;
}

QImage C_TVideoFrame::ToImage() const
{
    if (IsEmpty())
        return QImage();
    QImage image(m_width, m_height, QImage::Format_RGB32);
    // libyuv's ARGB is B, G, R, A in memory: Qt's RGB32 on a little-endian machine.
    libyuv::I420ToARGB(DataY(), StrideY(), DataU(), StrideUV(), DataV(), StrideUV(), image.bits(),
                       static_cast<int>(image.bytesPerLine()), m_width, m_height);
    return image;
}
