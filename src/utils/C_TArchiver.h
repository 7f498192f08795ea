#pragma once

#include <QString>

// Packs a folder into one gzip-compressed tar file whose single top-level
// entry is the folder's own name (the crash and log bundle sent to the
// backend). tar runs with an argument list in the folder's parent, so no
// character of a path is ever read by a shell and the process's working
// folder is never changed. Blocks until tar ends.
class C_TArchiver
{
public:
    // folder: the folder to pack (a trailing "/" is ignored); archive: the file
    // to write, whatever its extension, replacing an existing one. A relative
    // archive path is taken from the process's working folder. False, with a
    // warning and no archive left behind, when tar cannot pack the folder.
    static bool Archive(QString folder, QString archive);
    // Unpacking is not offered: always false.
    static bool UnArchive(const QString& source, const QString& destination);
};
