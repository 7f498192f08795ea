/*
 * Writes a media.conf into a temporary folder, lets ChooseVideoCaptureBackend read it, and checks
 * the backend it returns by listing that backend's devices. Nothing is installed in the factory.
 */
#include "video/VideoCaptureChoice.h"
#include "media/C_TVideoCaptureFactory.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The unique ids the chosen backend lists.
QStringList Listed(const C_TVideoCaptureFactory::S_TBackend& backend)
{
    QStringList ids;
    // A backend without a device list function counts as no cameras, the same as one that lists
    // none.
    if (!backend.createDeviceInfo)
        return ids;
    const std::unique_ptr<I_TVideoDeviceInfo> info = backend.createDeviceInfo();
    for (uint32_t i = 0; i < info->NumberOfDevices(); ++i) {
        // Zero-filled, so a name or id that is left unwritten reads as an empty string. Entries
        // come out as "id=name".
        char name[256] = {};
        char id[256] = {};
        info->GetDeviceName(i, name, sizeof(name), id, sizeof(id));
        ids << QString::fromUtf8(id) + QStringLiteral("=") + QString::fromUtf8(name);
    }
    return ids;
}

// What media.conf says about the camera, and what the client then captures with.
TEST(VideoCaptureChoice, MediaConfPicksTheSyntheticCameraNoneOrTheMachines)
{
    const struct
    {
        const char* what;
        const char* conf; // null: no file
        bool platform;
        QStringList listed;
    } cases[] = {
        {"no file", nullptr, true, {}},
        {"not JSON", "{video_device", true, {}},
        {"sound only", "{\"audio_device\": \"fake\"}", true, {}},
        {"synthetic", "{\"video_device\": \"synthetic\"}", false, {QStringLiteral("synthetic:0=Synthetic camera")}},
        {"named synthetic",
         "{\"video_device\": \"synthetic\", \"video_id\": \"cam:7\", \"video_name\": \"Desk\"}",
         false,
         {QStringLiteral("cam:7=Desk")}},
        {"none", "{\"video_device\": \"none\"}", false, {}},
    };
    // A new folder for each case, so no file from the case before is found.
    for (const auto& c : cases) {
        TempFolder folder;
        if (c.conf != nullptr) {
            // The file object ends with this block, which flushes and closes it before the backend
            // choice reads it.
            QFile file(folder.Path() + QStringLiteral("media.conf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.conf);
        }
        const C_TVideoCaptureFactory::S_TBackend backend = ChooseVideoCaptureBackend(folder.Path());
        QStringList listed = Listed(backend);
        // The machine's own devices vary, so listed is not compared for these rows.
        if (c.platform) {
            // The machine's cameras, whatever they are, are never the synthetic one.
            EXPECT_TRUE(backend.createDeviceInfo && backend.createModule) << c.what;
            EXPECT_FALSE(listed.join(' ').contains(QStringLiteral("synthetic"))) << c.what;
            continue;
        }
        EXPECT_EQ(listed, c.listed) << c.what;
    }
}

} // namespace
