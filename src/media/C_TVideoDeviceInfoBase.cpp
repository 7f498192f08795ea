/*
 * Answers camera queries from a device list held in memory, without touching any hardware.
 * AddDevice builds the list, and the queries taking an id go through Find, so an unknown or null
 * id ends in -1 or a count of 0. Indexes follow insertion order, and the row number that matching
 * returns can be passed to GetCapability.
 */
#include "media/C_TVideoDeviceInfoBase.h"

#include <algorithm>
#include <cstring>

namespace {

// The cut counts bytes and keeps one for the terminator: "Camera" into a buffer of 4 leaves "Cam"
// and the zero.
void CopyCut(const QByteArray& text, char* buffer, uint32_t length)
{
    // A caller may skip a text by passing null or a zero length; the zero also must not reach
    // length - 1, which would wrap around.
    if (buffer == nullptr || length == 0)
        return;
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(text.size()), length - 1);
    std::memcpy(buffer, text.constData(), count);
    buffer[count] = '\0';
}

S_TVideoCaptureCapability Row(int width, int height)
{
    S_TVideoCaptureCapability row;
    row.width = width;
    row.height = height;
    row.maxFPS = 30;
    row.videoType = S_TVideoCaptureCapability::kTypeNV12;
    return row;
}

} // namespace

std::vector<S_TVideoCaptureCapability> C_TVideoDeviceInfoBase::PresetRows(bool has352x288, bool has640x480,
                                                                          bool has1280x720)
{
    std::vector<S_TVideoCaptureCapability> rows;
    if (has352x288)
        rows.push_back(Row(352, 288));
    if (has640x480)
        rows.push_back(Row(640, 480));
    if (has1280x720)
        rows.push_back(Row(1280, 720));
    return rows;
}

void C_TVideoDeviceInfoBase::AddDevice(S_TDevice device)
{
    // The lookup has to come before the move, which may empty device.uniqueId.
    if (Find(device.uniqueId.constData()) == nullptr)
        m_devices.push_back(std::move(device));
}

// The pointer refers into m_devices, so it must not be kept across AddDevice, whose push_back can
// move the elements.
const C_TVideoDeviceInfoBase::S_TDevice* C_TVideoDeviceInfoBase::Find(const char* uniqueId) const
{
    if (uniqueId == nullptr)
        return nullptr;
    for (const S_TDevice& device : m_devices)
        if (device.uniqueId == uniqueId)
            return &device;
    return nullptr;
}

uint32_t C_TVideoDeviceInfoBase::NumberOfDevices()
{
    return static_cast<uint32_t>(m_devices.size());
}

int32_t C_TVideoDeviceInfoBase::GetDeviceName(uint32_t index, char* name, uint32_t nameLength, char* uniqueId,
                                              uint32_t uniqueIdLength, char* productId, uint32_t productIdLength)
{
    if (index >= m_devices.size())
        return -1;
    CopyCut(m_devices[index].name, name, nameLength);
    CopyCut(m_devices[index].uniqueId, uniqueId, uniqueIdLength);
    // An empty text still writes the terminator, so the caller reads "" and not stale bytes.
    CopyCut(QByteArray(), productId, productIdLength);
    return 0;
}

int32_t C_TVideoDeviceInfoBase::NumberOfCapabilities(const char* uniqueId)
{
    const S_TDevice* device = Find(uniqueId);
    // A count of 0 means either an unknown id or a camera without rows.
    return device != nullptr ? static_cast<int32_t>(device->rows.size()) : 0;
}

int32_t C_TVideoDeviceInfoBase::GetCapability(const char* uniqueId, uint32_t number,
                                              S_TVideoCaptureCapability& capability)
{
    const S_TDevice* device = Find(uniqueId);
    if (device == nullptr || number >= device->rows.size())
        return -1;
    capability = device->rows[number];
    return 0;
}

int32_t C_TVideoDeviceInfoBase::GetBestMatchedCapability(const char* uniqueId,
                                                         const S_TVideoCaptureCapability& requested,
                                                         S_TVideoCaptureCapability& resulting)
{
    const S_TDevice* device = Find(uniqueId);
    if (device == nullptr || device->rows.empty())
        return -1;
    // Widened to 64 bits before multiplying, so large sizes cannot overflow int.
    const auto area = [](const S_TVideoCaptureCapability& c) { return int64_t{c.width} * c.height; };
    int best = -1;
    for (size_t i = 0; i < device->rows.size(); ++i) {
        const S_TVideoCaptureCapability& row = device->rows[i];
        // A candidate must cover the request in both directions. For 640x360 over the three
        // presets, 352x288 is passed over, 640x480 is held, and 1280x720 loses on area, giving 1.
        // The requested frame rate and type play no part.
        if (row.width < requested.width || row.height < requested.height)
            continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const S_TVideoCaptureCapability& held = device->rows[static_cast<size_t>(best)];
        if (area(row) < area(held) || (area(row) == area(held) && row.maxFPS > held.maxFPS))
            best = static_cast<int>(i);
    }
    // No row covers the request, so the largest area is taken, the earlier row winning a tie:
    // 1920x1080 over the three presets gives 1280x720, index 2.
    if (best < 0) {
        best = 0;
        for (size_t i = 1; i < device->rows.size(); ++i)
            if (area(device->rows[i]) > area(device->rows[static_cast<size_t>(best)]))
                best = static_cast<int>(i);
    }
    resulting = device->rows[static_cast<size_t>(best)];
    return best;
}

int32_t C_TVideoDeviceInfoBase::GetOrientation(const char* /*uniqueId*/, int& rotation)
{
    // Desktop cameras are mounted upright.
    rotation = 0;
    return rotation;
}
