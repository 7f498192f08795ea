#pragma once

#include "media/C_TVideoCaptureModuleBase.h"

#include <QThread>

#include <atomic>

#include <memory>

class C_TQtVideoSurface;

// A machine camera opened through Qt Multimedia. The camera object and its
// surface live on a thread of the module's own, with its event loop, so that
// starting and stopping never depend on the GUI thread.
class C_TQtCaptureModule : public C_TVideoCaptureModuleBase
{
public:
    static std::unique_ptr<C_TQtCaptureModule> Create(const QByteArray& uniqueId);
    ~C_TQtCaptureModule() override;

protected:
    bool StartInBackground(const S_TVideoCaptureCapability& preset) override;
    void StopInBackground() override;

private:
    explicit C_TQtCaptureModule(const QByteArray& uniqueId);

    const QByteArray m_deviceName;
    QThread m_thread;
    C_TQtVideoSurface* m_surface = nullptr;
    std::atomic<int> m_fps{30};
};
