#pragma once

#include <QByteArray>
#include <QString>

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
