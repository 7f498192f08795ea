#include "video/C_TVideoManager.h"

#include "media/C_TVideoCaptureFactory.h"
#include "utils/LogMacros.h"
#include "video/I_TVideoCaptureDevice.h"

std::atomic<bool> C_TVideoManager::m_cpu_slow{false};
std::atomic<bool> C_TVideoManager::m_cpu_very_slow{false};

namespace {

C_TVideoManager::S_THooks _hooks;

} // namespace

void C_TVideoManager::SetHooks(const S_THooks& hooks)
{
    _hooks = hooks;
}

const C_TVideoManager::S_THooks& C_TVideoManager::GetHooks()
{
    return _hooks;
}

C_TVideoManager::C_TVideoManager() = default;

C_TVideoManager::~C_TVideoManager()
{
    for (auto& source : m_sources)
        source.second->StopCapture();
}

QHash<QString, QString> C_TVideoManager::GetVideoDevices() const
{
    QHash<QString, QString> devices;
    const std::unique_ptr<I_TVideoDeviceInfo> info = C_TVideoCaptureFactory::CreateDeviceInfo();
    const uint32_t count = info->NumberOfDevices();
    for (uint32_t i = 0; i < count; ++i) {
        char name[1024] = {};
        char uniqueId[1024] = {};
        if (info->GetDeviceName(i, name, sizeof(name), uniqueId, sizeof(uniqueId)) != 0)
            continue;
        const QString id = QString::fromUtf8(uniqueId);
        if (devices.contains(id))
            continue;
        devices.insert(id, QString::fromUtf8(name));
        LOG1(QStringLiteral("VIDEO >  C_TVideoManager::GetVideoDevices() > device ") + id + QStringLiteral(" : ")
             + QString::fromUtf8(name));
    }
    if (devices.isEmpty())
        LOG_ERROR(QStringLiteral("VIDEO >  C_TVideoManager::GetVideoDevices() > NO VIDEO DEVICE FOUND "));
    return devices;
}

void C_TVideoManager::SetAllowCam(bool allow)
{
    m_camAllowed = allow;
    I_TVideoCaptureDevice* webcam = GetVideoSourceDevice(kWebcamSource);
    if (webcam == nullptr)
        return;
    if (allow && _hooks.webcamWanted && _hooks.webcamWanted())
        webcam->StartCapture(0, 0, 0);
    else
        webcam->StopCapture();
}

void C_TVideoManager::SetSource(unsigned int n, std::unique_ptr<I_TVideoCaptureDevice> device)
{
    RemoveSource(n);
    if (!device)
        return;
    device->SetSourceID(n);
    m_sources[n] = std::move(device);
}

void C_TVideoManager::RemoveSource(unsigned int n)
{
    const auto found = m_sources.find(n);
    if (found == m_sources.end())
        return;
    found->second->StopCapture();
    m_sources.erase(found);
}

I_TVideoCaptureDevice* C_TVideoManager::GetVideoSourceDevice(unsigned int n) const
{
    const auto found = m_sources.find(n);
    return found != m_sources.end() ? found->second.get() : nullptr;
}

bool C_TVideoManager::IsVideoSourceDeviceRunning(unsigned int n) const
{
    const I_TVideoCaptureDevice* device = GetVideoSourceDevice(n);
    return device != nullptr && device->IsCapturing();
}

void C_TVideoManager::StopAll()
{
    for (auto& source : m_sources)
        source.second->StopCapture();
}

void C_TVideoManager::Reset()
{
    m_myWebcamResId = 0;
    StopAll();
}

void C_TVideoManager::refreshRenderers()
{
    for (auto& source : m_sources)
        source.second->refreshRenderer();
}

void C_TVideoManager::Update()
{
    for (auto& source : m_sources)
        source.second->Update();
}
