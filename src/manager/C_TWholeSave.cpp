/*
 * Replaces the files of a save folder so that a killed write can be finished or dropped later.
 * Write puts the new files into a staging folder, checks them and renames that folder to mark it
 * whole; SwapIn then moves the previous files to a backup slot and the new ones into place. The
 * name of the stage folder is the only record of progress, and Recover reads it to decide where to
 * go on. A shared set of folders being written keeps FinishInterrupted away from a live write.
 * Folder paths are joined by plain concatenation and must end in a slash.
 */
#include "manager/C_TWholeSave.h"

#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QMutex s_writingLock;
QSet<QString> s_writing; // guarded by s_writingLock

// Marks the folder as being written for as long as it lives.
class C_TWritingFolder
{
public:
    explicit C_TWritingFolder(const QString& folder)
        : m_folder(folder)
    {
        const QMutexLocker lock(&s_writingLock);
        // The set holds a folder once, so writes of one folder must not overlap: the first to end
        // would take the mark away from the other.
        s_writing.insert(m_folder);
    }
    ~C_TWritingFolder()
    {
        const QMutexLocker lock(&s_writingLock);
        s_writing.remove(m_folder);
    }
    C_TWritingFolder(const C_TWritingFolder&) = delete;
    C_TWritingFolder& operator=(const C_TWritingFolder&) = delete;

private:
    QString m_folder;
};

} // namespace

// These names are the on-disk state read after a restart, so changing one would leave existing
// stage folders unrecognised. They share the prefix that Recover lists.
const char C_TWholeSave::kWriting[] = ".corvale-writing";
const char C_TWholeSave::kWrittenPrefix[] = ".corvale-written-";
const char C_TWholeSave::kWholePrefix[] = ".corvale-whole-";
const char C_TWholeSave::kMoving[] = ".corvale-moving";
const char C_TWholeSave::kBackingUpPrefix[] = ".corvale-backup-";

// Autosave wins over the other two forms. A weekday slot is used again a week later, while dated
// slots accumulate. The day name is English whatever the user's language, as IsBackupSlotName
// expects.
QString C_TWholeSave::SlotName(bool weekday, bool autoSave)
{
    if (autoSave)
        return QStringLiteral("AutoSave");
    if (weekday)
        return QLocale(QLocale::English).dayName(QDate::currentDate().dayOfWeek());
    return "Backup-" + QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss");
}

bool C_TWholeSave::MoveFiles(const QString& from, const QString& to, bool overwrite)
{
    bool moved = true;
    // Only files are listed, so "Backup/" and the stage folders inside a save folder stay where
    // they are. A failed file does not stop the loop; the others are still moved and the result is
    // false.
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!overwrite && QFileInfo::exists(to + name)) {
            LOG_ERROR(CORVALE_FUNC + " > " + to + name + " is in the way");
            moved = false;
            continue;
        }
        // One file system: each rename is whole, and replaces the target.
        if (std::rename(QFile::encodeName(from + name).constData(), QFile::encodeName(to + name).constData()) != 0) {
            LOG_ERROR(CORVALE_FUNC + " > cannot move " + from + name + " to " + to + ": "
                      + QString::fromLocal8Bit(std::strerror(errno)));
            moved = false;
        }
    }
    return moved;
}

bool C_TWholeSave::SwapIn(const QString& folder, const QString& written, const QString& slotName, bool gathered)
{
    const QString slot = folder + "Backup/" + slotName + "/";
    // The previous files gather beside the slot, which keeps the save before
    // them until they are all there; a write killed meanwhile goes on here.
    // A write left by an earlier version moved them straight into the slot.
    const QString backingUp = gathered ? folder + kBackingUpPrefix + slotName + "/" : slot;
    // A save's first write has nothing to keep.
    if (!QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty()) {
        if (!ForceDirectory(backingUp) || !MoveFiles(folder, backingUp, true)) {
            LOG_ERROR("C_TSaveManager::BackupSave() " + slot + " failed.");
            return false;
        }
        QFile::remove(backingUp + "code_rdv.lock");
        QFile::remove(backingUp + ".DS_Store");
        if (!gathered)
            LOG1("C_TSaveManager::BackupSave() " + slot + " backup done.");
    }
    // The gathered folder is missing after a first write, or when a killed swap had already
    // renamed it to the slot; either way this step is done. The old slot must be deleted first,
    // because a directory cannot be renamed over one that has content.
    if (gathered && QFileInfo(backingUp).isDir()) {
        if (!ForceDirectory(folder + "Backup/") || !DelDirectory(slot, false) || !QDir().rename(backingUp, slot)) {
            LOG_ERROR("C_TSaveManager::BackupSave() " + slot + " failed.");
            return false;
        }
        LOG1("C_TSaveManager::BackupSave() " + slot + " backup done.");
    }
    const QString moving = folder + kMoving + "/";
    // From this rename on, Recover only finishes the move and no longer makes a backup. Otherwise
    // new files already in the folder would be taken for previous ones and moved into the slot.
    // The rmdir succeeds only on an empty folder, so it also confirms that everything was moved.
    if (!QDir().rename(written, moving) || !MoveFiles(moving, folder, true) || !QDir().rmdir(moving)) {
        LOG_ERROR(CORVALE_FUNC + " > " + folder + " cannot take its new files");
        return false;
    }
    // A save other than an autosave makes the autosave backup obsolete. The result is ignored,
    // since the new files are already in place.
    if (slotName != QLatin1String("AutoSave"))
        DelDirectory(folder + "Backup/AutoSave/", false);
    return true;
}

bool C_TWholeSave::Write(C_TSave& save, bool autoSave, const QStringList& requiredFiles,
                         const std::function<bool(const QString& folder)>& writeFiles)
{
    if (!save.IsValid())
        return false;
    const QString folder = save.GetPath();
    LOG1(QStringLiteral("C_TSaveManager::ProcessSaveCurrentToFileInfo() >  ") + (autoSave ? "Autosave " : " ")
         + save.GetRelativeFolder());
    // Marked before the staging folder exists, so that FinishInterrupted cannot take it for a
    // leftover; the destructor lifts the mark on every return below.
    const C_TWritingFolder writing(folder);
    // Recover is called directly, because FinishInterrupted would see the mark just set and do
    // nothing. An older stage must be settled before a new one is begun.
    if (!ForceDirectory(folder) || Recover(folder) == e_TRecovery::Failed)
        return false;
    const QString staging = folder + kWriting + "/";
    if (!ForceDirectory(staging)) {
        LOG_ERROR(CORVALE_FUNC + " > cannot create " + staging);
        return false;
    }

    // Everything is written and checked before the save folder is touched.
    bool whole = save.SaveToFile(staging);
    whole = whole && writeFiles(staging);
    if (whole) {
        const QString descriptor = save.GetDescriptorPath();
        // CheckHashList covers only the files that are listed, so a descriptor absent from the
        // list has to be caught separately. The key is the bare file name, the part after the last
        // slash.
        const QMap<QString, QString> listed = C_TSaveManager::ReadHashList(staging + "hashfile.lst");
        if (!listed.contains(descriptor.mid(descriptor.lastIndexOf('/') + 1))
            || !C_TSaveManager::CheckHashList(staging + "hashfile.lst")) {
            LOG_ERROR(CORVALE_FUNC + " > " + staging + "hashfile.lst does not describe the files written");
            whole = false;
        }
        // The loop goes on after a missing file so that each one gets its log line.
        for (const QString& name : requiredFiles) {
            if (!QFileInfo(staging + name).isFile()) {
                LOG_ERROR(CORVALE_FUNC + " > " + staging + name + " is missing");
                whole = false;
            }
        }
    }
    if (!whole) {
        LOG_ERROR(CORVALE_FUNC + " > " + folder + " was not saved: the previous save and its backups are kept");
        DelDirectory(staging, false);
        return false;
    }

    // Projects get a dated slot, other saves a weekday one, unless this is an autosave.
    const QString slotName = SlotName(!save.IsProject(), autoSave);
    const QString slot = folder + "Backup/" + slotName + "/";
    LOG1("C_TSaveManager::BackupSave() backuping to " + slot);
    // The slot keeps its content until the previous files are all beside it:
    // whenever the write is killed, the last whole save and the one before it
    // are both on the disk.
    const QString written = folder + kWholePrefix + slotName + "/";
    // This rename is the turning point: before it a killed write is dropped, after it the write is
    // finished. The slot is part of the name, so a save staged on Monday and recovered on Tuesday
    // still backs up to "Monday".
    if (!QDir().rename(staging, written)) {
        LOG_ERROR(CORVALE_FUNC + " > cannot mark " + staging + " whole");
        DelDirectory(staging, false);
        return false;
    }
    // On failure the stage folder stays on the disk, and the next Recover of this folder tries to
    // finish it.
    const bool swapped = SwapIn(folder, written, slotName, true);
    LOG1(QStringLiteral("C_TSaveManager::ProcessSaveCurrentToFileInfo() >  END"));
    return swapped;
}

C_TWholeSave::e_TRecovery C_TWholeSave::FinishInterrupted(const QString& folder)
{
    // Held throughout: no write of the folder starts while it is mended.
    const QMutexLocker lock(&s_writingLock);
    // A folder in the set has a live write, whose stage is not a leftover. The comparison is
    // textual, so folder must be spelled as GetPath spells it. Recover runs under the lock here
    // and must not create a C_TWritingFolder, which would wait for the same mutex forever.
    if (s_writing.contains(folder))
        return e_TRecovery::Nothing;
    return Recover(folder);
}

C_TWholeSave::e_TRecovery C_TWholeSave::Recover(const QString& folder)
{
    // The hidden filter is needed because the stage names start with a dot. The stages are then
    // tried from the most advanced to the least.
    const QStringList stages =
        QDir(folder).entryList({QStringLiteral(".corvale-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (stages.isEmpty())
        return e_TRecovery::Nothing;
    const QString moving = folder + kMoving + "/";
    // The backup was complete before this folder got its name, so only the remaining files have to
    // be moved.
    if (stages.contains(QLatin1String(kMoving))) {
        if (!MoveFiles(moving, folder, true) || !QDir().rmdir(moving)) {
            LOG_ERROR(CORVALE_FUNC + " > " + folder + " : an interrupted save cannot be finished");
            return e_TRecovery::Failed;
        }
        LOG_WARNING(CORVALE_FUNC + " > " + folder + " : a save interrupted while it was put in place is finished");
        return e_TRecovery::Finished;
    }
    for (const QString& stage : stages) {
        const bool gathered = stage.startsWith(QLatin1String(kWholePrefix));
        if (!gathered && !stage.startsWith(QLatin1String(kWrittenPrefix)))
            continue;
        // The text after the prefix is the slot: a whole stage ending in "Monday" gives "Monday".
        // It becomes part of a path under "Backup/", so a name that is not a known slot is skipped
        // and its folder left alone.
        const QString slotName = stage.mid(static_cast<int>(std::strlen(gathered ? kWholePrefix : kWrittenPrefix)));
        if (!C_TSaveManager::IsBackupSlotName(slotName))
            continue;
        if (!SwapIn(folder, folder + stage + "/", slotName, gathered)) {
            LOG_ERROR(CORVALE_FUNC + " > " + folder + " : an interrupted save cannot be finished");
            return e_TRecovery::Failed;
        }
        LOG_WARNING(CORVALE_FUNC + " > " + folder + " : a save interrupted while it was put in place is finished");
        return e_TRecovery::Finished;
    }
    // Files still under this name never passed the checks, and Write had not yet moved anything in
    // the save folder, so dropping them loses no finished save.
    if (stages.contains(QLatin1String(kWriting))) {
        if (!DelDirectory(folder + kWriting + "/", false)) {
            LOG_ERROR(CORVALE_FUNC + " > " + folder + " : an unfinished save cannot be removed");
            return e_TRecovery::Failed;
        }
        LOG_WARNING(CORVALE_FUNC + " > " + folder + " : an unfinished save was dropped; the last whole save is kept");
        return e_TRecovery::Dropped;
    }
    return e_TRecovery::Nothing;
}
