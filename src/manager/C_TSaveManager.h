#pragma once

#include "manager/C_TSave.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

// The catalogue of saves, keyed by the low 32 bits of each save's id, with
// the current save and the writes of its descriptor, its hash list and its
// backup slots.
//
// Threads: the GUI thread owns the catalogue and is the only one that changes
// it; m_mutex guards the map and both ids, and every change takes it, so a
// worker may read a copy (CopyCurrentSave) from its own thread. Workers write
// copies of the current save handed to them on the GUI thread and never a
// record of the map.
class C_TSaveManager
{
public:
    // Builds the catalogue once: templates, local saves, saves in folders the
    // user picked, projects; a later scan's entry replaces an earlier one of
    // the same key. Without a path manager the catalogue starts empty.
    C_TSaveManager();
    virtual ~C_TSaveManager();
    C_TSaveManager(const C_TSaveManager&) = delete;
    C_TSaveManager& operator=(const C_TSaveManager&) = delete;

    // ---- Hash lists ("hashfile.lst" of a folder): no lock, one writer per
    // folder at a time ----

    // MD4 of the file's bytes in Base64; empty when it cannot be read.
    static QString GetHashForfile(const QString& path);
    // Records the file's digest in the list of its own folder; false (the
    // previous list kept) when the list could not be written.
    static bool RecordFileHash(const QString& path);
    // What the writers of board files call (on any thread): the same.
    virtual void AddFileHashToCurrentSave(const QString& path) { RecordFileHash(path); }
    // The name → digest pairs of a list; names that are not plain file names
    // of that folder are kept too, so a check can refuse them.
    static QMap<QString, QString> ReadHashList(const QString& listPath);
    // Every listed file of the list's folder has its recorded digest.
    static bool CheckHashList(const QString& listPath);
    bool CheckHashfileForCurrentSave();
    // "AutoSave", an English weekday or "Backup-" + date: the slots this
    // catalogue makes in a save's "Backup/" folder.
    static bool IsBackupSlotName(const QString& name);

    // ---- Catalogue ----

    // Never null: the spare save while no save is current. GUI thread.
    virtual C_TSave* GetCurrentSave();
    // A copy of the current save, for any thread.
    C_TSave CopyCurrentSave() const;
    // The entry of that id (low 32 bits), null when unknown. GUI thread.
    C_TSave* FindSave(unsigned long long id);
    int GetSaveCount() const;
    // Copies of the saves in ascending key order, without those dated before
    // since; an invalid date keeps every save.
    QList<C_TSave> GetAllSaveSince(const QDateTime& since) const;
    unsigned long long GetCurrentSaveId() const;
    unsigned long long GetReplacedSaveId() const;
    // The main window asks for a new folder: the next write keeps the entry
    // the current save was taken from.
    void SetReplacedSaveId(unsigned long long id);

    // Adds the save of a descriptor path (a folder the user picked); its key,
    // or -1 when the folder holds no valid save. With storeId the core opens
    // it at the home page.
    virtual int AddCustomSaveToSaveList(const QString& descriptorPath, bool storeId);
    // Records a descriptor path in "Custlru.lst" (five newest kept).
    void AddToCustomLRUSave(const QString& descriptorPath);
    // A custom save's descriptor replaced under a new name: the old file,
    // its hash list entry and its recent-list line go, so the folder is not
    // read back under the old name.
    void ForgetCustomDescriptor(const QString& descriptorPath);

    // ---- Scans of the constructor ----

    // The application's own "Save/" folder.
    void LoadTemplates();
    // The dated layout under the save root: year, month, save.
    void LoadLocals();
    // The paths of "Custlru.lst"; a path whose file is gone leaves the list.
    void LoadCustoms();
    // The folder named by "project_folder.txt" in the user folder.
    void LoadProjects();
    // The former product's user folder still holds saves.
    static bool SaveFromVorlequinPresents();
    // Moves those saves into the save root; what cannot move stays.
    static void MigrateFromVorlequin();

    // ---- Current save ----

    virtual bool CreateNewSave(const QString& name);
    bool CreateNewProject(unsigned long long id, const QString& name);
    // The saved entry's continuation, in the same folder, becomes current.
    void ContinueWithANewSave(unsigned long long id);
    // Makes a catalogue save current (a copy unless it is a project); false
    // for an unknown id or when its files fail their hash check.
    virtual bool LoadSave(unsigned long long id, bool copy);
    void ClearCurrent();
    // The current save is let go before any table took it: the copy LoadSave
    // made for it leaves the catalogue, the save it was taken from stays, and
    // no save is current. No file is touched.
    void LetCurrentGo();
    // The table of the meeting a save was opened for is there: built from
    // the save's board (true), or received from the room, whose live table
    // takes precedence over a save (false), and then the person is told that
    // the board shown is the room's. Only the first table after LoadSave
    // counts. GUI thread.
    void OpenedBoardSettled(bool fromTheSave);
    void DeleteSave(unsigned long long id);
    // The end-of-meeting save by hand: descriptor and board files written
    // whole (C_TWholeSave), the previous files moved to their backup slot
    // only then; false leaves the folder's last save as it was. GUI thread.
    bool SaveCurrent();
    // Report and room export into the folder, or its first free "_NN".
    bool ExportCurrent(const QString& folder);
    void DontSaveCurrent();
    // No join code is stored with a save.
    virtual bool NeedToJoin(QString& /*room*/) { return false; }
    void WriteJoinCodeToSave(const QString& /*code*/) {}
    void DeleteJoinCodeToSave() {}

    // ---- Descriptor writes ----

    // Backup of the current save's folder, then its descriptor, with the
    // room's secrecy level. GUI thread.
    bool ProcessSaveCurrentToFileInfo(bool autoSave);
    // The same for a copy of the current save taken by a worker (its secrecy
    // set at the hand-over): any thread writes the files; the catalogue
    // learns of the write through FinishWrite on the GUI thread.
    static bool ProcessSaveToFileInfo(C_TSave& save, bool autoSave);
    // Retires the entry the written save replaced. GUI thread.
    void FinishWrite(const C_TSave& written);
    // Moves the folder's top-level files into a backup slot; on a failed
    // move the moved files go back and the result is false.
    static bool BackupSave(const QString& folder, bool weekday, bool autoSave);

    // A new save id: the current time in milliseconds since 1970 UTC, never
    // the id of the previous call.
    static unsigned long long NewSaveId();

private:
    static quint32 Key(unsigned long long id) { return static_cast<quint32>(id & 0xffffffffu); }
    void Store(const C_TSave& save);
    // Reads every sub-folder of folder, from the last name to the first, as
    // a save under that root; accepted saves are stored.
    void ScanFolder(const QString& folder, const char* invalidText, bool projectsOnly);
    // Finishes or drops what a killed write left in a save folder before it
    // is read, and remembers it for the person opening that save.
    void FinishInterruptedWrite(const QString& folder);
    // Tells the person opening the current save that its last write had been
    // interrupted (a message box and a log line).
    void TellInterruptedWrite();

    mutable QMutex m_mutex;
    unsigned long long m_currentSaveId = 0;
    unsigned long long m_replacedSaveId = 0;
    QMap<quint32, C_TSave> m_saves;
    C_TSave m_spareSave;
    // Save folders whose interrupted write was finished (true) or dropped
    // (false) at start, until the save is opened. GUI thread.
    QHash<QString, bool> m_interruptedWrites;
    // The save opened last whose board no table has taken yet. GUI thread.
    unsigned long long m_openedBoardId = 0;
};
