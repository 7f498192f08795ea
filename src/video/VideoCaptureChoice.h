#pragma once

#include "media/C_TVideoCaptureFactory.h"

#include <QString>

// The camera backend the client captures with: the machine's cameras (Qt
// Multimedia), unless the override file "media.conf" of customConfFolder
// names the synthetic camera, as a machine without one or a test wants:
//   {"video_device": "synthetic", "video_colour": "#20c040", "video_name": "Test camera",
//    "video_id": "synthetic:0", "video_fps": 30, "video_stall_after": -1, "video_refuse_open": false}
// or "video_device": "none" for a machine that shows no camera at all.
C_TVideoCaptureFactory::S_TBackend ChooseVideoCaptureBackend(const QString& customConfFolder);
