/*
 * Converts cameras to the bytes of a view file and back, and carries those bytes to and from disk.
 * Write encodes everything in memory before WriteWholeFile is called; Read checks the size before
 * it loads and decodes. Decode drops records it cannot use and returns the rest, so damaged
 * content gives fewer cameras, or none, rather than an error.
 */
#include "renderer/C_TViewFile.h"

#include <QFile>

#include <array>
#include <cmath>

#include "utils/C_TByteArray.h"
#include "utils/C_Utils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

const char C_TViewFile::kVersionLine[] = "5.2\n";

QByteArray C_TViewFile::Encode(const std::vector<S_TViewCamera>& cameras)
{
    // sizeof counts the terminating zero, which is not written: the header is 4 bytes, and two
    // cameras make 4 + 2 * 17 = 38.
    const int header = static_cast<int>(sizeof(kVersionLine)) - 1;
    C_TByteArray bytes(header + kRecordSize * static_cast<int>(cameras.size()), '\0');
    unsigned int position = bytes.SetData(0, kVersionLine, static_cast<unsigned int>(header));
    for (const S_TViewCamera& camera : cameras) {
        // SetData returns the position after the value, so the order of these calls is the record
        // layout and must match the reads in Decode.
        position = bytes.SetData(position, camera.m_scene);
        position = bytes.SetData(position, camera.m_x);
        position = bytes.SetData(position, camera.m_y);
        position = bytes.SetData(position, camera.m_angle);
        position = bytes.SetData(position, camera.m_scale);
    }
    return std::move(bytes);
}

std::vector<S_TViewCamera> C_TViewFile::Decode(const QByteArray& bytes)
{
    std::vector<S_TViewCamera> cameras;
    const int lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        return cameras;
    // The version is read for its form only: every version holds the same records.
    unsigned int major = 0;
    unsigned int minor = 0;
    unsigned int patch = 0;
    GetVersionsValues(bytes.left(lineEnd + 1), major, minor, patch);

    const C_TByteArray data(bytes.mid(lineEnd + 1));
    // Integer division leaves out an incomplete record: 40 bytes give 2 records and 6 unused
    // bytes.
    const int count = data.size() / kRecordSize;
    std::array<bool, kMaxCameras> seen = {};
    std::array<S_TViewCamera, kMaxCameras> latest = {};
    for (int k = 0; k < count; ++k) {
        S_TViewCamera camera;
        unsigned int position = static_cast<unsigned int>(k * kRecordSize);
        position = data.GetData(position, camera.m_scene);
        position = data.GetData(position, camera.m_x);
        position = data.GetData(position, camera.m_y);
        position = data.GetData(position, camera.m_angle);
        data.GetData(position, camera.m_scale);
        if (!std::isfinite(camera.m_x) || !std::isfinite(camera.m_y) || !std::isfinite(camera.m_angle)
            || !std::isfinite(camera.m_scale)) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" record %1 holds a non-finite number: skipped").arg(k));
            continue;
        }
        // Must precede the lines below, which use the index on arrays of kMaxCameras entries.
        if (camera.m_scene >= kMaxCameras)
            continue;
        seen[camera.m_scene] = true;
        latest[camera.m_scene] = camera;
    }
    // Records for scenes 3, 0, 3 come out as scene 0, then the second record of scene 3.
    for (int scene = 0; scene < kMaxCameras; ++scene)
        if (seen[static_cast<size_t>(scene)])
            cameras.push_back(latest[static_cast<size_t>(scene)]);
    return cameras;
}

bool C_TViewFile::Write(const QString& path, const std::vector<S_TViewCamera>& cameras)
{
    if (!WriteWholeFile(path, Encode(cameras))) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" cannot write %1").arg(path));
        return false;
    }
    return true;
}

C_TViewFile::e_TReadResult C_TViewFile::Read(const QString& path, std::vector<S_TViewCamera>& cameras)
{
    QFile file(path);
    // Missing covers every failed open, not just an absent file; cameras is left untouched unless
    // the result is Read.
    if (!file.open(QIODevice::ReadOnly))
        return e_TReadResult::Missing;
    if (file.size() > kMaxFileBytes) {
        LOG_WARNING(CORVALE_FUNC
                    + QStringLiteral(" %1 holds %2 bytes: no view file, ignored").arg(path).arg(file.size()));
        return e_TReadResult::TooLarge;
    }
    cameras = Decode(file.read(kMaxFileBytes));
    return e_TReadResult::Read;
}
