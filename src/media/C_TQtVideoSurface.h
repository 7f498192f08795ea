#pragma once

#include <QAbstractVideoSurface>
#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCamera;

// The Qt Multimedia camera and the surface its pictures are drawn on; lives
// on the capture module's own thread. Each picture is handed on as packed
// UYVY (converted when the camera gives YUYV or 32-bit RGB).
class C_TQtVideoSurface : public QAbstractVideoSurface
{
public:
    using Sink = std::function<void(const uint8_t* uyvy, size_t length, int width, int height)>;

    explicit C_TQtVideoSurface(Sink sink);
    ~C_TQtVideoSurface() override;

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override;
    bool present(const QVideoFrame& frame) override;

    // Opens the camera named deviceName at the nearest size to wanted; false when it cannot.
    bool Open(const QByteArray& deviceName, const QSize& wanted);
    void Close();

private:
    Sink m_sink;
    std::unique_ptr<QCamera> m_camera;
    std::vector<uint8_t> m_converted;
};
