#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class C_TSave;

// A save folder holds one whole save or the previous one, never a mix: the
// new files are written into a staging folder inside the save folder, checked,
// and only then swapped in by renames, the previous files going to their
// backup slot ("Backup/AutoSave/", a weekday, a dated slot). The staging
// folder's name says how far a swap went, so that a write killed half-way is
// finished or dropped when the save is next read:
//   ".corvale-writing/"        being written: dropped (the save folder still
//                              holds the previous whole save);
//   ".corvale-whole-<slot>/"   whole; the previous files are gathering in
//                              ".corvale-backup-<slot>/", which then replaces
//                              the slot whole;
//   ".corvale-written-<slot>/" whole, left by an earlier version: the previous
//                              files are moving into <slot> itself;
//   ".corvale-moving/"         the previous files are in their slot; the new
//                              ones are moving into the save folder.
// One writer per save folder at a time (the save workers take turns); the
// folders being written are known process-wide, under a lock, so that a save
// read meanwhile (the saved meetings panel) never takes a write under way for
// an interrupted one.
class C_TWholeSave
{
public:
    enum class e_TRecovery
    {
        Nothing,  // no write was interrupted
        Dropped,  // an unfinished write was removed: the previous save stays
        Finished, // a whole write was interrupted while swapping: it is now in place
        Failed    // a staging folder is left that could not be dealt with
    };

    // Writes the save whole: its descriptor, then what writeFiles puts into
    // the folder it is given (true when every file was written). A failure
    // anywhere leaves the save folder and its backups as they were.
    // requiredFiles: names the folder's "hashfile.lst" must list besides the
    // descriptor, the sign that their writers got to the end.
    static bool Write(C_TSave& save, bool autoSave, const QStringList& requiredFiles,
                      const std::function<bool(const QString& folder)>& writeFiles);

    // What an interrupted write left in the folder (ending with "/") is
    // finished or dropped, with a log line; run before the save is read. A
    // folder this process is writing now is left alone.
    static e_TRecovery FinishInterrupted(const QString& folder);

    // The backup slot a write moves the previous files into.
    static QString SlotName(bool weekday, bool autoSave);

    static const char kWriting[];
    static const char kWrittenPrefix[];
    static const char kWholePrefix[];
    static const char kMoving[];
    static const char kBackingUpPrefix[];

private:
    static e_TRecovery Recover(const QString& folder);
    // Moves the folder's top-level files into the target folder; overwrite
    // replaces files of the same name there.
    static bool MoveFiles(const QString& from, const QString& to, bool overwrite);
    // The swap from the written stage on.
    // gathered: the previous files gather beside the slot before replacing it.
    static bool SwapIn(const QString& folder, const QString& written, const QString& slotName, bool gathered);
};
