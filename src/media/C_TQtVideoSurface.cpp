#include "media/C_TQtVideoSurface.h"

#include <QCamera>
#include <QCameraInfo>
#include <QCameraViewfinderSettings>

#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>

C_TQtVideoSurface::C_TQtVideoSurface(Sink sink)
    : m_sink(std::move(sink))
{
}

C_TQtVideoSurface::~C_TQtVideoSurface()
{
    Close();
}

QList<QVideoFrame::PixelFormat> C_TQtVideoSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_UYVY, QVideoFrame::Format_YUYV, QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32};
}

bool C_TQtVideoSurface::present(const QVideoFrame& frame)
{
    QVideoFrame mapped(frame);
    if (!mapped.map(QAbstractVideoBuffer::ReadOnly))
        return false;
    const int width = mapped.width();
    const int height = mapped.height();
    const uint8_t* bits = mapped.bits();
    const int stride = mapped.bytesPerLine();
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
    const uint8_t* uyvy = nullptr;
    switch (mapped.pixelFormat()) {
    case QVideoFrame::Format_UYVY:
        if (stride == width * 2) {
            uyvy = bits;
            break;
        }
        m_converted.resize(size);
        libyuv::CopyPlane(bits, stride, m_converted.data(), width * 2, width * 2, height);
        uyvy = m_converted.data();
        break;
    case QVideoFrame::Format_YUYV:
        // Same samples, other byte order: swapping each byte pair gives UYVY.
        m_converted.resize(size);
        for (int row = 0; row < height; ++row) {
            const uint8_t* from = bits + static_cast<ptrdiff_t>(row) * stride;
            uint8_t* to = m_converted.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 2;
            for (int x = 0; x < width * 2; x += 2) {
                to[x] = from[x + 1];
                to[x + 1] = from[x];
            }
        }
        uyvy = m_converted.data();
        break;
    case QVideoFrame::Format_RGB32:
    case QVideoFrame::Format_ARGB32:
        m_converted.resize(size);
        libyuv::ARGBToUYVY(bits, stride, m_converted.data(), width * 2, width, height);
        uyvy = m_converted.data();
        break;
    default: break;
    }
    if (uyvy != nullptr && m_sink)
        m_sink(uyvy, size, width, height);
    mapped.unmap();
    return uyvy != nullptr;
}

bool C_TQtVideoSurface::Open(const QByteArray& deviceName, const QSize& wanted)
{
    Close();
    const QCameraInfo info(deviceName);
    if (info.isNull())
        return false;
    m_camera = std::make_unique<QCamera>(info);
    m_camera->setViewfinder(this);
    QCameraViewfinderSettings settings;
    settings.setResolution(wanted);
    m_camera->setViewfinderSettings(settings);
    m_camera->start();
    if (m_camera->error() != QCamera::NoError) {
        m_camera.reset();
        return false;
    }
    return true;
}

void C_TQtVideoSurface::Close()
{
    if (!m_camera)
        return;
    m_camera->stop();
    m_camera.reset();
    stop();
}
