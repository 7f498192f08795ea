#pragma once

#include <QJsonObject>
#include <QString>

// The override file "media.conf" of a user's CustomConf folder: a JSON object
// that puts a fake device in place of the machine's sound or camera, e.g.
//   {"audio_device": "fake", "video_device": "synthetic", "video_colour": "#20c040"}
// An absent file gives an empty object; an unreadable one an empty object
// and a log line. Relative paths inside are relative to that folder.
QJsonObject ReadMediaConf(const QString& customConfFolder);
