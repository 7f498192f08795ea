#pragma once

#include <QString>

// How every subsystem shows a secret (session token, authorization text, key)
// in logs and messages: its first three characters, "..", its last three.
// A secret of six characters or fewer would be shown whole that way, so it
// shows only "..".
QString MaskSecret(const QString& secret);

// Whether a setting or file key names a secret (a password, token, key,
// secret or authorisation), whatever its letter case or place in the name:
// such values are shown only through MaskSecret. Errs on the side of masking
// ("hotkey" is masked too), which costs a log reader nothing of use.
bool NamesSecret(const QString& name);
