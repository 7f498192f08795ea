// Any bytes as a save's "view.vorl": the cameras decoded are those of known
// scenes with finite values, and encoding them decodes to the same cameras.
#include "renderer/C_TViewFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool Same(const std::vector<S_TViewCamera>& a, const std::vector<S_TViewCamera>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].m_scene != b[i].m_scene || a[i].m_x != b[i].m_x || a[i].m_y != b[i].m_y || a[i].m_angle != b[i].m_angle
            || a[i].m_scale != b[i].m_scale)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::vector<S_TViewCamera> cameras = C_TViewFile::Decode(bytes);
    Check(cameras.size() <= static_cast<size_t>(C_TViewFile::kMaxCameras));
    for (const S_TViewCamera& camera : cameras)
        Check(camera.m_scene < C_TViewFile::kMaxCameras && std::isfinite(camera.m_x) && std::isfinite(camera.m_y)
              && std::isfinite(camera.m_angle) && std::isfinite(camera.m_scale));
    Check(Same(C_TViewFile::Decode(C_TViewFile::Encode(cameras)), cameras));
    return 0;
}
