#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QSaveFile;

// Files replaced whole or not at all. QSaveFile buffers small writes, so a
// full disk shows only in the flush inside commit(), which then still renames
// the short file into place and answers true. These flush first, check every
// step, and on any failure remove the temporary file and log a line naming
// the file and the reason: the previous file stays as it was.

// Commits a save file the caller wrote piece by piece.
bool CommitWholeFile(QSaveFile& file);

// Replaces the file with the bytes. An owner-only file is readable and
// writable by its owner alone (0600) from its first byte on: it holds
// secrets.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// A settings file (the configuration files, the site's overrides in
// "CustomConf/") is small; one that is not, a file grown by mistake or a
// name that leads to an endless device, is refused rather than read whole,
// which would take the memory of the machine. Every settings file is read
// up to this bound.
constexpr long long kSettingsFileMaxBytes = 4LL * 1024 * 1024;

// The opened file's bytes from its current place, read piece by piece up to
// maxBytes: false, with bytes empty and a warning naming the file, when it
// holds more.
bool ReadBoundedFile(QIODevice& file, long long maxBytes, QByteArray* bytes, const QString& name);

enum class e_TSettingsRead
{
    Read,    // bytes hold the whole file
    Missing, // nothing at that name
    Refused, // not a regular file, unreadable, or past the bound: a warning names it
};

// A settings file's bytes, up to maxBytes, read only from a regular file (or
// a link to one): a pipe in its place would hold the reader until a writer
// came, and a folder or a device is no settings file.
e_TSettingsRead ReadSettingsFile(const QString& path, QByteArray* bytes, long long maxBytes = kSettingsFileMaxBytes);
