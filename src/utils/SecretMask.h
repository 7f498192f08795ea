#pragma once

#include <QString>

// How every subsystem shows a secret (session token, authorization text, key)
// in logs and messages: its first three characters, "..", its last three.
// A secret of six characters or fewer would be shown whole that way, so it
// shows only "..".
QString MaskSecret(const QString& secret);
