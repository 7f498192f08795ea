#pragma once

#include <QByteArray>
#include <QString>

// Paths, file names and folder trees. Paths use "/" as the separator (the
// name functions also take the backslash where noted); every folder path
// handed out or taken in ends with "/". Files and folders are reached through
// Qt's file classes, so ":/" resource paths work wherever a source is read.

// ---- Standard folders (each ends with "/") ----

// Qt's documents / pictures / per-user application-data location; computed
// once and kept (recomputed while still empty). Never empty: without a
// standard location the home folder (or the temporary folder) stands in.
QString GetUserDocumentPath();
QString GetUserImagesPath();
QString GetLocalAppDataPath();
// The per-user data folder shared by applications (XDG data home), read on
// every call.
QString GetLocalAppDataNoApp();
// The machine-wide folder shared by every user of the machine, read on every
// call: $CORVALE_MACHINE_DIR when set, else /var/lib/corvale/.
QString GetCommonAppDataPath();

// ---- Names and paths (pure text, no file-system access, never fail) ----

// Forbidden characters, control characters, a 256-character cap and outer
// white space are dealt with; a result that is empty or made of dots only
// becomes "_", so a received name never addresses a parent folder.
QString GetValidFileName(const QString& name);
// The last "/"-separated component, extension included ("/a/b/" gives "b").
QString ExtractName(const QString& path);
// ".ext" lower-cased, or empty when longer than 6 characters (dot included)
// or when the last dot lies in a folder name.
QString ExtractFileExt(const QString& path);
// The last component ("/" or "\") without its extension.
QString ExtractFileName(const QString& path);
// The folder part with its trailing separator; empty without a separator.
QString ExtractPath(const QString& path);
// The path unchanged (kept for callers that ask for a short form).
QString ShortPath(const QString& path, bool unused = false);
// "1.54 K", "999 ": three significant digits and a decimal prefix; bytes
// false shows the byte count in bits. The caller appends the unit.
QString SizeToString(float value, bool bytes);

// ---- Folders and files ----

// A folder that is not a symbolic link.
bool IsDir(const QString& path);
bool DirExists(const QString& path);
// A file or folder of that name exists (false for the empty text).
bool FileExists(const QString& path);
// The first of base + suffix, base + " (2)" + suffix, base + " (3)" +
// suffix... that names nothing on disk yet: a file written there replaces
// none the person has. Gives up after 9999 numbers and answers that name.
QString FreeFileName(const QString& base, const QString& suffix);
// Creates the folder and its parents, retrying for about half a second
// (blocking) when the file system refuses; true when it exists afterwards.
bool ForceDirectory(const QString& path);
// Copies the content of source into target ("/"-terminated). Refuses a
// recursive copy into the source's own tree; symbolic links are copied as
// entries, never descended into. Logs each entry it fails to copy or replace.
bool CopyDirectory(const QString& source, const QString& target, bool move, bool overwrite, bool recursive);
// Deletes the tree (or only its content with keepRoot). Links are removed as
// links and never followed, so nothing outside the tree is touched.
bool DelDirectory(const QString& path, bool keepRoot);
// Copies a file or a tree, keeping only files whose lower-cased path ends with
// one of the comma-separated endings (all files when endings is empty).
// Follows links to folders; a folder already being copied higher up the same
// branch (a link cycle) is skipped.
bool CopyRecursively(const QString& source, const QString& target, const QString& endings);
// The file holds exactly size bytes whose SHA-256 is sha256Hex (lower-case
// hex); false for a missing file or digest.
bool FileHasDigest(const QString& path, qint64 size, const QByteArray& sha256Hex);
// A folder the running user owns and may write, in a folder the user may
// write too (where a replacement is staged beside it): false for what the
// system's package manager installed and for a read-only file system.
bool IsUsersToWrite(const QString& folder);
