#pragma once

#include "media/I_TVideoCaptureModule.h"
#include "media/I_TVideoDeviceInfo.h"
#include "media/S_TSyntheticCameraConfig.h"

#include <functional>
#include <memory>

// Where camera objects come from: the backend the start-up unit installs
// (the machine's cameras through Qt Multimedia, or the synthetic camera).
// Installed once at start-up on the GUI thread; any thread may then create.
class C_TVideoCaptureFactory
{
public:
    struct S_TBackend
    {
        std::function<std::unique_ptr<I_TVideoDeviceInfo>()> createDeviceInfo;
        std::function<std::unique_ptr<I_TVideoCaptureModule>(const QByteArray& uniqueId)> createModule;
    };

    static constexpr int kMaxUniqueIdLength = 1024;

    static void Install(S_TBackend backend);
    // The backend installed, a copy taken under the lock.
    static S_TBackend InstalledBackend();
    static S_TBackend PlatformBackend();
    static S_TBackend SyntheticBackend(const S_TSyntheticCameraConfig& config);

    // A device-information snapshot; without a backend it lists no camera.
    static std::unique_ptr<I_TVideoDeviceInfo> CreateDeviceInfo();
    // The camera with that unique id opened; none for an empty id, one over
    // 1024 bytes, or a camera not listed now.
    static std::unique_ptr<I_TVideoCaptureModule> Create(const char* uniqueId);
};
