#include "media/C_TVideoCaptureFactory.h"

#include "media/C_TQtCaptureModule.h"
#include "media/C_TQtDeviceInfo.h"
#include "media/C_TSyntheticCaptureModule.h"
#include "media/C_TSyntheticDeviceInfo.h"
#include "media/C_TVideoDeviceInfoBase.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex _mutex;
C_TVideoCaptureFactory::S_TBackend _backend;

C_TVideoCaptureFactory::S_TBackend Installed()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _backend;
}

} // namespace

void C_TVideoCaptureFactory::Install(S_TBackend backend)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _backend = std::move(backend);
}

C_TVideoCaptureFactory::S_TBackend C_TVideoCaptureFactory::InstalledBackend()
{
    return Installed();
}

C_TVideoCaptureFactory::S_TBackend C_TVideoCaptureFactory::PlatformBackend()
{
    S_TBackend backend;
    backend.createDeviceInfo = [] { return std::make_unique<C_TQtDeviceInfo>(); };
    backend.createModule = [](const QByteArray& uniqueId) -> std::unique_ptr<I_TVideoCaptureModule> {
        return C_TQtCaptureModule::Create(uniqueId);
    };
    return backend;
}

C_TVideoCaptureFactory::S_TBackend C_TVideoCaptureFactory::SyntheticBackend(const S_TSyntheticCameraConfig& config)
{
    S_TBackend backend;
    backend.createDeviceInfo = [config] { return std::make_unique<C_TSyntheticDeviceInfo>(config); };
    backend.createModule = [config](const QByteArray&) -> std::unique_ptr<I_TVideoCaptureModule> {
        return std::make_unique<C_TSyntheticCaptureModule>(config);
    };
    return backend;
}

std::unique_ptr<I_TVideoDeviceInfo> C_TVideoCaptureFactory::CreateDeviceInfo()
{
    const S_TBackend backend = Installed();
    if (!backend.createDeviceInfo)
        return std::make_unique<C_TVideoDeviceInfoBase>();
    return backend.createDeviceInfo();
}

std::unique_ptr<I_TVideoCaptureModule> C_TVideoCaptureFactory::Create(const char* uniqueId)
{
    if (uniqueId == nullptr)
        return nullptr;
    const size_t length = std::strlen(uniqueId);
    if (length == 0 || length > kMaxUniqueIdLength)
        return nullptr;
    const S_TBackend backend = Installed();
    if (!backend.createDeviceInfo || !backend.createModule)
        return nullptr;
    // Only a camera present now can be opened.
    const std::unique_ptr<I_TVideoDeviceInfo> info = backend.createDeviceInfo();
    const uint32_t count = info->NumberOfDevices();
    for (uint32_t i = 0; i < count; ++i) {
        char name[kMaxUniqueIdLength + 1] = {};
        char id[kMaxUniqueIdLength + 1] = {};
        if (info->GetDeviceName(i, name, sizeof(name), id, sizeof(id)) == 0 && std::strcmp(id, uniqueId) == 0)
            return backend.createModule(QByteArray(uniqueId));
    }
    return nullptr;
}
