/*
 * Manages the video capture devices by source number and keeps the stored camera choice in step
 * with them. m_sources owns the devices, and m_deviceSources tells which source uses a camera id;
 * RemoveSource clears both, so a source is replaced by going through it first. Settings, resources
 * and webcam decisions come through hooks shared by all managers, and a hook that is not set is
 * passed over. When a camera has failed, Update moves the webcam source on to one not yet tried,
 * then updates the devices.
 */
#include "video/C_TVideoManager.h"

#include "media/C_TVideoCaptureFactory.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"
#include "video/C_TWRTCVideoImpl.h"
#include "video/I_TVideoCaptureDevice.h"

std::atomic<bool> C_TVideoManager::m_cpu_slow{false};
std::atomic<bool> C_TVideoManager::m_cpu_very_slow{false};

namespace {

C_TVideoManager::S_THooks _managerHooks;

// The unique ids of the cameras present, in the backend's own order, which
// makes "the first camera" the same on every call.
QStringList ListDeviceIds()
{
    QStringList ids;
    const std::unique_ptr<I_TVideoDeviceInfo> info = C_TVideoCaptureFactory::CreateDeviceInfo();
    const uint32_t count = info->NumberOfDevices();
    for (uint32_t i = 0; i < count; ++i) {
        char name[C_TVideoCaptureFactory::kMaxUniqueIdLength] = {};
        char uniqueId[C_TVideoCaptureFactory::kMaxUniqueIdLength] = {};
        if (info->GetDeviceName(i, name, sizeof(name), uniqueId, sizeof(uniqueId)) != 0)
            continue;
        const QString id = QString::fromUtf8(uniqueId);
        // An id reported twice is listed once, so callers see one entry per camera.
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString TypeKey(unsigned int n)
{
    return QStringLiteral("Video_Type") + QString::number(n);
}

QString DeviceKey(unsigned int n)
{
    return QStringLiteral("Video_DID") + QString::number(n);
}

void WriteSetting(const QString& key, const QString& value, bool save)
{
    if (_managerHooks.writeSetting)
        _managerHooks.writeSetting(key, value, save);
}

} // namespace

void C_TVideoManager::SetHooks(const S_THooks& hooks)
{
    _managerHooks = hooks;
}

const C_TVideoManager::S_THooks& C_TVideoManager::GetHooks()
{
    return _managerHooks;
}

C_TVideoManager::C_TVideoManager() = default;

C_TVideoManager::~C_TVideoManager()
{
    StopAll();
}

// Answers 5 when there is no hook or no stored value. Stored text that is not a number gives 0,
// the value DisableVideoSource writes.
int C_TVideoManager::GetVideoSourceType(unsigned int n) const
{
    QString value;
    if (!_managerHooks.readSetting || !_managerHooks.readSetting(TypeKey(n), value))
        return 5;
    return value.toInt();
}

QString C_TVideoManager::GetVideoSourceDeviceID(unsigned int n) const
{
    QString value;
    if (!_managerHooks.readSetting || !_managerHooks.readSetting(DeviceKey(n), value))
        return QString();
    return value;
}

// deviceId goes in and out: when the wanted camera is absent and others are present, it comes back
// as the first one present. An empty id disables the source.
void C_TVideoManager::SetVideoSourceDevice(unsigned int n, QString& deviceId)
{
    if (deviceId.isEmpty()) {
        DisableVideoSource(n);
        return;
    }
    // Must come before the lookup below. Otherwise choosing again the camera this source already
    // has would find the source's own entry and disable it as if it were another user.
    RemoveSource(n);
    const auto other = m_deviceSources.constFind(deviceId);
    // A camera serves one source at a time, so the source that had it is switched off.
    if (other != m_deviceSources.constEnd())
        DisableVideoSource(other.value());

    const QStringList present = ListDeviceIds();
    // With no camera listed at all, the requested id is kept and stored as it is.
    if (!present.contains(deviceId) && !present.isEmpty()) {
        LOG_ERROR(QStringLiteral("C_TVideoManager::SetVideoSourceDevice() device ") + deviceId
                  + QStringLiteral(" does not exists."));
        deviceId = present.first();
        LOG1(QStringLiteral("C_TVideoManager::SetVideoSourceDevice() try device ") + deviceId);
    }
    auto camera = std::make_unique<C_TWRTCVideoImpl>(deviceId.toUtf8().constData(), this);
    camera->SetSourceID(n);
    m_deviceSources.insert(deviceId, n);
    m_sources[n] = std::move(camera);
    const QHash<QString, QString> devices = GetVideoDevices();
    if (devices.contains(deviceId))
        LOG1(QStringLiteral("C_TVideoManager::SetVideoSourceDevice ") + devices.value(deviceId));

    // Comes after the camera is registered, so code run by the hook already finds it under this
    // number.
    if (n == kWebcamSource && _managerHooks.webcamWanted && _managerHooks.webcamWanted() && _managerHooks.shareWebcam)
        _managerHooks.shareWebcam();
    // Only the last of the two writes asks for a save, once both values are in place.
    WriteSetting(TypeKey(n), QStringLiteral("1"), false);
    WriteSetting(DeviceKey(n), deviceId, true);
}

// The stored camera id is left alone, so GetVideoSourceDeviceID still answers with it afterwards.
void C_TVideoManager::DisableVideoSource(unsigned int n)
{
    RemoveSource(n);
    WriteSetting(TypeKey(n), QStringLiteral("0"), false);
}

bool C_TVideoManager::StopWebcam(const QString& deviceId)
{
    // Compared with the stored setting, not with the registered device. A match therefore returns
    // true even when no webcam device exists, but the webcamStopped hook is called only when there
    // is one.
    if (GetVideoSourceDeviceID(kWebcamSource) != deviceId)
        return false;
    if (I_TVideoCaptureDevice* webcam = GetVideoSourceDevice(kWebcamSource)) {
        webcam->StopCapture();
        if (_managerHooks.webcamStopped)
            _managerHooks.webcamStopped();
    }
    return true;
}

unsigned int C_TVideoManager::CreateMyWebcamResId()
{
    // Each call replaces the remembered number; without resources it becomes 0, which counts as
    // failure.
    I_TResourceManager* resources = _managerHooks.resources ? _managerHooks.resources() : nullptr;
    m_myWebcamResId = resources != nullptr ? resources->CreateResource(I_TResource::TVideoStream, I_TResource::TLocal,
                                                                       QString(), QString(), false, false, 12, 0)
                                           : 0;
    if (m_myWebcamResId != 0)
        LOG1(QStringLiteral("VIDEO >  C_TVideoManager::CreateMyWebcamResId() > webcam res is ")
             + QString::number(m_myWebcamResId));
    else
        LOG_ERROR(QStringLiteral("VIDEO >  C_TVideoManager::CreateMyWebcamResId() > KO "));
    return m_myWebcamResId;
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

bool C_TVideoManager::HasVideoDevice() const
{
    return !ListDeviceIds().isEmpty();
}

void C_TVideoManager::SetAllowCam(bool allow)
{
    // Remembered even when there is no webcam yet. With one, permission alone does not start it:
    // if the webcamWanted hook is missing or says no, capture is stopped.
    m_camAllowed = allow;
    I_TVideoCaptureDevice* webcam = GetVideoSourceDevice(kWebcamSource);
    if (webcam == nullptr)
        return;
    if (allow && _managerHooks.webcamWanted && _managerHooks.webcamWanted())
        webcam->StartCapture(0, 0, 0);
    else
        webcam->StopCapture();
}

// Takes ownership of the device; a null one just empties the number. No settings are written and
// no camera id is recorded, so m_deviceSources does not know this source.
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
    for (auto it = m_deviceSources.begin(); it != m_deviceSources.end(); ++it) {
        if (it.value() == n) {
            m_deviceSources.erase(it);
            // The erased iterator may not be advanced. Stopping here is enough, as
            // SetVideoSourceDevice clears a source's old entry before adding a new one.
            break;
        }
    }
    const auto found = m_sources.find(n);
    if (found == m_sources.end())
        return;
    // Capture ends before the erase destroys the device.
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
    // Cameras that failed earlier may be tried again after a reset.
    m_triedDevices.clear();
    StopAll();
}

void C_TVideoManager::refreshRenderers()
{
    for (auto& source : m_sources)
        source.second->refreshRenderer();
    // The remote streams' decoders take the views of the slots that show them
    // now: a view registered after its stream began gets the stream's frames.
    I_TResourceManager* resources = _managerHooks.resources ? _managerHooks.resources() : nullptr;
    auto* streams = resources != nullptr ? dynamic_cast<C_TResourceStreamVideoProvider*>(
                        resources->GetResourceContentProvider(I_TResource::TVideoStream))
                                         : nullptr;
    if (streams != nullptr)
        streams->refreshRenderer();
}

void C_TVideoManager::Update()
{
    if (m_deviceFailed) {
        // Cleared before the switch, so a failure flagged while the new camera is set up stays for
        // the next Update.
        m_deviceFailed = false;
        QString current;
        for (auto it = m_deviceSources.constBegin(); it != m_deviceSources.constEnd(); ++it)
            if (it.value() == kWebcamSource)
                current = it.key();
        // The camera that failed counts as tried: two cameras never take turns failing.
        if (!current.isEmpty() && !m_triedDevices.contains(current))
            m_triedDevices.append(current);
        // One new camera is tried per failure. With A, B and C present and A failing, B is chosen;
        // if B fails, C; if C fails too, none is left and the source stays on C.
        for (const QString& id : ListDeviceIds()) {
            if (m_triedDevices.contains(id))
                continue;
            m_triedDevices.append(id);
            // A copy, because SetVideoSourceDevice may change the id it is given.
            QString chosen = id;
            SetVideoSourceDevice(kWebcamSource, chosen);
            break;
        }
    }
    // A source may replace itself while updating: iterate over a copy of the numbers.
    std::vector<unsigned int> numbers;
    for (const auto& source : m_sources)
        numbers.push_back(source.first);
    // Looked up again by number: a source removed by an earlier device's update gives null and is
    // skipped.
    for (unsigned int n : numbers)
        if (I_TVideoCaptureDevice* device = GetVideoSourceDevice(n))
            device->Update();
}
