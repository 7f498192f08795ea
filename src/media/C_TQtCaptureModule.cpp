/*
 * Runs a Qt camera surface on a dedicated thread and passes its UYVY frames to the base class. The
 * constructor moves the surface there and starts the thread; StartInBackground and
 * StopInBackground then open and close it through blocking queued calls. Those calls need the
 * thread's event loop running and would deadlock if made from that thread itself.
 */
#include "media/C_TQtCaptureModule.h"

#include "media/C_TQtVideoSurface.h"
#include "media/C_TVideoDeviceInfoBase.h"

#include <QCameraInfo>

std::unique_ptr<C_TQtCaptureModule> C_TQtCaptureModule::Create(const QByteArray& uniqueId)
{
    if (QCameraInfo(uniqueId).isNull())
        return nullptr;
    return std::unique_ptr<C_TQtCaptureModule>(new C_TQtCaptureModule(uniqueId));
}

C_TQtCaptureModule::C_TQtCaptureModule(const QByteArray& uniqueId)
    : C_TVideoCaptureModuleBase(uniqueId, C_TVideoDeviceInfoBase::PresetRows(true, true, true))
    , m_deviceName(uniqueId)
{
    m_surface = new C_TQtVideoSurface([this](const uint8_t* uyvy, size_t length, int width, int height) {
        S_TVideoCaptureCapability info;
        info.width = width;
        info.height = height;
        info.maxFPS = m_fps;
        info.videoType = S_TVideoCaptureCapability::kTypeUYVY;
        IncomingFrame(uyvy, length, info, 0);
    });
    m_surface->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_surface, &QObject::deleteLater);
    m_thread.start();
}

C_TQtCaptureModule::~C_TQtCaptureModule()
{
    // Comes first, while the event loop can still answer a blocking Close; the thread's finished
    // signal then has the surface deleted.
    ShutDown();
    m_thread.quit();
    m_thread.wait();
}

bool C_TQtCaptureModule::StartInBackground(const S_TVideoCaptureCapability& preset)
{
    // Set before Open, so that the first frames already carry it.
    m_fps = preset.maxFPS;
    bool opened = false;
    QMetaObject::invokeMethod(
        m_surface, [&] { opened = m_surface->Open(m_deviceName, QSize(preset.width, preset.height)); },
        Qt::BlockingQueuedConnection);
    return opened;
}

void C_TQtCaptureModule::StopInBackground()
{
    QMetaObject::invokeMethod(
        m_surface, [this] { m_surface->Close(); }, Qt::BlockingQueuedConnection);
}
