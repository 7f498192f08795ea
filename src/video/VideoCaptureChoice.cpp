/*
 * Maps the settings found in a folder's media configuration to a capture backend. The
 * "video_device" value alone picks the branch, and the other values only adjust the synthetic
 * camera.
 */
#include "video/VideoCaptureChoice.h"

#include "media/MediaConf.h"
#include "utils/LogMacros.h"

#include <QJsonObject>

C_TVideoCaptureFactory::S_TBackend ChooseVideoCaptureBackend(const QString& customConfFolder)
{
    const QJsonObject conf = ReadMediaConf(customConfFolder);
    const QString device = conf.value(QStringLiteral("video_device")).toString();
    if (device == QLatin1String("none")) {
        LOG1(QStringLiteral("ChooseVideoCaptureBackend() > no camera"));
        return C_TVideoCaptureFactory::S_TBackend();
    }
    // Any other text, and a missing value, which reads as an empty string, selects the machine's
    // cameras.
    if (device != QLatin1String("synthetic"))
        return C_TVideoCaptureFactory::PlatformBackend();
    S_TSyntheticCameraConfig config;
    const QColor colour(conf.value(QStringLiteral("video_colour")).toString());
    // Text that is no colour leaves the default colour standing.
    if (colour.isValid())
        config.colour = colour;
    const QString name = conf.value(QStringLiteral("video_name")).toString();
    if (!name.isEmpty())
        config.name = name.toUtf8();
    const QString id = conf.value(QStringLiteral("video_id")).toString();
    if (!id.isEmpty())
        config.uniqueId = id.toUtf8();
    // A value that is not a whole number keeps the default, so 25 is taken while "25" in quotes is
    // not.
    config.fps = conf.value(QStringLiteral("video_fps")).toInt(config.fps);
    config.stallAfterFrames = conf.value(QStringLiteral("video_stall_after")).toInt(config.stallAfterFrames);
    config.refuseOpen = conf.value(QStringLiteral("video_refuse_open")).toBool(false);
    LOG1(QStringLiteral("ChooseVideoCaptureBackend() > the synthetic camera \"") + QString::fromUtf8(config.name)
         + QStringLiteral("\", colour ") + config.colour.name());
    return C_TVideoCaptureFactory::SyntheticBackend(config);
}
