/*
 * Keeps the in-memory catalogue of saved meetings, m_saves, filled at construction from the
 * template, local, custom and project sources and changed as meetings are created, opened,
 * continued, written or deleted. Two ids steer it: m_currentSaveId names the save in play, and
 * m_replacedSaveId the entry it supersedes, which FinishWrite drops after a successful write.
 * Insertions, removals and id changes happen under m_mutex, whereas GetCurrentSave and FindSave
 * hand out pointers into the table without locking. On disk the code also maintains two kinds of
 * text list: the digests of a save folder's files, and the recently used custom descriptors.
 */
#include "manager/C_TSaveManager.h"

#include "global/CoreMessageIds.h"
#include "manager/C_TAutoSave.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TWholeSave.h"
#include "manager/SaveTextLine.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>

#include <atomic>

namespace {

// The list lies in the same folder as the files it describes, so its entries are bare names.
const char kHashListName[] = "hashfile.lst";
constexpr int kLruEntries = 5;

// A name the list may address: one file directly in its folder.
bool IsPlainFileName(const QString& name)
{
    // Both separators are refused on every platform, so an entry such as "../x" or "..\x" cannot
    // make the digest check read outside the list's folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/')
           && !name.contains('\\');
}

// The sub-folders a scan visits, in ascending name order without regard to
// case: files, "." and ".." and hidden folders are not candidates, and
// neither are links, which may lead anywhere on the disk (a link to "/" had
// the scan walk the root folder).
QStringList ScanCandidates(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

// The former product's save folder, empty when the user folder does not
// carry the product's name.
QString FormerSaveFolder()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths == nullptr)
        return QString();
    QString user = paths->GetUserPath();
    if (!user.contains(QLatin1String("quon")))
        return QString();
    // "Save/" is appended directly, so the user path has to end with a slash already.
    return user.replace(QLatin1String("quon"), QLatin1String("Vorlequin")) + "Save/";
}

// A list file's bytes: each text on a line of its own.
QByteArray Lines(const QStringList& texts)
{
    // Every text is closed by a line feed, the last one too; an empty list gives an empty file.
    QByteArray bytes;
    for (const QString& text : texts)
        bytes += text.toUtf8() + '\n';
    return bytes;
}

} // namespace

C_TSaveManager::C_TSaveManager()
{
    // Test fixtures make managers before any folder exists: nothing to scan.
    if (C_TPathManager::getInstance() == nullptr || C_TSave::m_saveFolder.isEmpty())
        return;
    // The order decides between sources: Store replaces an entry with the same key, so a local
    // save wins over a template, a custom one over both, and a project over all three.
    LoadTemplates();
    LoadLocals();
    LoadCustoms();
    LoadProjects();
}

C_TSaveManager::~C_TSaveManager() = default;

// ---- Hash lists ----

QString C_TSaveManager::GetHashForfile(const QString& path)
{
    // The digest is MD4 in base64, 24 characters for its 16 bytes. A file that cannot be read
    // gives an empty string, which equals no digest of real content.
    QFile file(path);
    if (!IsRegularSaveFile(path) || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md4);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toBase64());
}

// The file alternates name and digest, one per line. A last name without its digest line ends the
// reading and is dropped; a name listed twice keeps its later digest. A list that cannot be read
// looks the same as an empty one, so a caller that must tell them apart has to test the file
// itself, as CheckHashList does.
QMap<QString, QString> C_TSaveManager::ReadHashList(const QString& listPath)
{
    QMap<QString, QString> entries;
    QFile file(listPath);
    if (!IsRegularSaveFile(listPath) || !file.open(QIODevice::ReadOnly))
        return entries;
    for (;;) {
        const S_TSaveLine name = ReadSaveLine(file);
        const S_TSaveLine digest = ReadSaveLine(file);
        if (!name.read || !digest.read)
            break;
        entries.insert(name.text.trimmed(), digest.text.trimmed());
    }
    return entries;
}

// Adds or replaces the digest of one file in the list beside it and rewrites the whole list,
// sorted by name. The file must have its final content by now: a later change to it makes
// CheckHashList fail. The path needs a folder part, since the list's place is cut from it.
bool C_TSaveManager::RecordFileHash(const QString& path)
{
    const QString listPath = path.left(path.lastIndexOf('/')) + '/' + kHashListName;
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    QMap<QString, QString> entries = ReadHashList(listPath);
    entries.insert(name, GetHashForfile(path));
    QByteArray bytes;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        bytes += it.key().toUtf8() + '\n' + it.value().toUtf8() + '\n';
    // The old list stays whole until the new one is complete.
    return WriteWholeFile(listPath, bytes);
}

bool C_TSaveManager::CheckHashList(const QString& listPath)
{
    // A missing list counts as a failure, tested here because ReadHashList would return an empty
    // map, which the loop below would accept.
    if (!IsRegularSaveFile(listPath))
        return false;
    const QString folder = listPath.left(listPath.lastIndexOf('/') + 1);
    const QMap<QString, QString> entries = ReadHashList(listPath);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString key = folder + it.key();
        // The name is tested first, so a name that is not plain fails the check without its file
        // being opened. A listed file that has gone missing fails through its empty digest. Files
        // in the folder that are not listed are not looked at.
        if (!IsPlainFileName(it.key()) || GetHashForfile(key) != it.value()) {
            LOG_ERROR("C_TSaveManager::CheckHashfileForCurrentSave() > Invalid Hash for file " + key.left(1024));
            return false;
        }
    }
    return true;
}

bool C_TSaveManager::CheckHashfileForCurrentSave()
{
    return CheckHashList(GetCurrentSave()->GetHashFile());
}

bool C_TSaveManager::IsBackupSlotName(const QString& name)
{
    if (name == QLatin1String("AutoSave") || name.startsWith(QLatin1String("Backup-")))
        return true;
    // Day names are compared in English whatever language the machine runs in; days count from 1,
    // Monday, to 7, Sunday. The comparison is exact, so "monday" is not a slot name.
    const QLocale english(QLocale::English);
    for (int day = 1; day <= 7; ++day)
        if (name == english.dayName(day))
            return true;
    return false;
}

// ---- Catalogue ----

unsigned long long C_TSaveManager::NewSaveId()
{
    // Ids are the clock's milliseconds, pushed up so that each one is greater than the last given
    // by this process. With 1000 given last and the clock still at 1000, or set back to 990, the
    // next id is 1001.
    static std::atomic<unsigned long long> last{0};
    unsigned long long id = static_cast<unsigned long long>(QDateTime::currentMSecsSinceEpoch());
    unsigned long long previous = last.load();
    do {
        // When another thread got in between, the failed exchange has reloaded previous with that
        // thread's id, so this test must run again on each turn; otherwise two saves could share
        // an id.
        if (id <= previous)
            id = previous + 1;
    } while (!last.compare_exchange_weak(previous, id));
    return id;
}

void C_TSaveManager::Store(const C_TSave& save)
{
    // Keeps the loaded flag and the folder for files the copy would drop.
    const quint32 key = Key(save.GetID());
    // The table is addressed by a 32-bit key made from the 64-bit id, so different ids can fall on
    // one key and the later save then takes the entry. That is why other methods compare Key(...)
    // of two ids before removing one. The caller holds m_mutex.
    m_saves.insert(key, save);
    m_saves[key].SetLoaded(save.HasBeenLoad());
    m_saves[key].SetFolderForFiles(save.GetFolderForFiles());
}

// Never returns null: with no current id, or an id whose entry has been removed, the caller gets
// m_spareSave. The pointer leads into the table and lasts no longer than its entry, so it must be
// fetched again after anything that may remove that entry.
C_TSave* C_TSaveManager::GetCurrentSave()
{
    if (m_currentSaveId != 0) {
        auto it = m_saves.find(Key(m_currentSaveId));
        if (it != m_saves.end())
            return &it.value();
    }
    return &m_spareSave;
}

C_TSave C_TSaveManager::CopyCurrentSave() const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_saves.constFind(Key(m_currentSaveId));
    if (m_currentSaveId == 0 || it == m_saves.cend())
        return m_spareSave;
    // Copying drops the loaded flag and the folder for files, so both are set again by hand, as in
    // Store. The result is independent of the table and stays usable after the lock is released.
    C_TSave copy(it.value());
    copy.SetLoaded(it->HasBeenLoad());
    copy.SetFolderForFiles(it->GetFolderForFiles());
    return copy;
}

C_TSave* C_TSaveManager::FindSave(unsigned long long id)
{
    auto it = m_saves.find(Key(id));
    return it != m_saves.end() ? &it.value() : nullptr;
}

int C_TSaveManager::GetSaveCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_saves.size();
}

QList<C_TSave> C_TSaveManager::GetAllSaveSince(const QDateTime& since) const
{
    QMutexLocker lock(&m_mutex);
    QList<C_TSave> saves;
    saves.reserve(m_saves.size());
    // The bound is inclusive: a save dated exactly at since is returned. An invalid since switches
    // the filter off and returns the whole catalogue.
    for (const C_TSave& save : m_saves)
        if (!since.isValid() || !(save.GetDate() < since))
            saves << save;
    return saves;
}

unsigned long long C_TSaveManager::GetCurrentSaveId() const
{
    QMutexLocker lock(&m_mutex);
    return m_currentSaveId;
}

unsigned long long C_TSaveManager::GetReplacedSaveId() const
{
    QMutexLocker lock(&m_mutex);
    return m_replacedSaveId;
}

void C_TSaveManager::SetReplacedSaveId(unsigned long long id)
{
    QMutexLocker lock(&m_mutex);
    m_replacedSaveId = id;
}

// Registers a save that lies in any folder, given its descriptor's path. For "/a/b/file" the root
// becomes "/a/" and the relative folder "b/". Returns the table key, not the full id, or -1 when
// the descriptor does not load as a valid save; in that case neither the catalogue nor the recent
// list changes.
int C_TSaveManager::AddCustomSaveToSaveList(const QString& descriptorPath, bool storeId)
{
    QString folder = descriptorPath.left(descriptorPath.lastIndexOf('/'));
    const int slash = folder.lastIndexOf('/');
    C_TSave save;
    save.SetRoot(folder.left(slash + 1));
    save.SetRelativeFolder(folder.mid(slash + 1) + '/');
    // Has to come before the load: it may finish or drop a write left half done in this folder,
    // and the descriptor must be read after that is settled.
    FinishInterruptedWrite(folder + '/');
    save.LoadFromPath(save.GetRoot() + save.GetRelativeFolder(), true);
    save.SetCustom(true);
    if (!save.IsValid()) {
        LOG_ERROR("C_TSaveManager::AddCustomSaveToSaveList() Invalid Meeting " + descriptorPath);
        return -1;
    }
    {
        QMutexLocker lock(&m_mutex);
        Store(save);
    }
    LOG1("AddCustomSaveToSaveList folder: " + save.GetPath());
    LOG1("AddCustomSaveToSaveList meeting name: " + save.GetName());
    AddToCustomLRUSave(descriptorPath);
    const int key = static_cast<int>(Key(save.GetID()));
    if (storeId)
        if (C_TMain* core = C_TMain::getInstance())
            core->m_saveToLoadId = key;
    return key;
}

// ---- Scans ----

void C_TSaveManager::FinishInterruptedWrite(const QString& folder)
{
    switch (C_TWholeSave::FinishInterrupted(folder)) {
    case C_TWholeSave::e_TRecovery::Finished: m_interruptedWrites.insert(folder, true); break;
    case C_TWholeSave::e_TRecovery::Dropped: m_interruptedWrites.insert(folder, false); break;
    case C_TWholeSave::e_TRecovery::Nothing:
    case C_TWholeSave::e_TRecovery::Failed: break;
    }
}

void C_TSaveManager::TellInterruptedWrite()
{
    const QString folder = GetCurrentSave()->GetPathForFiles();
    const auto found = m_interruptedWrites.constFind(GetCurrentSave()->GetPath());
    if (found == m_interruptedWrites.cend())
        return;
    const bool finished = found.value();
    // Taking the note out makes the message appear once per interrupted write, not at each
    // opening. The outcome was copied above because the iterator is dead after this line.
    m_interruptedWrites.erase(found);
    LOG_MAJOR(CORVALE_FUNC + " > " + folder
              + (finished ? " opens from the save whose writing was interrupted, now finished"
                          : " opens from its last whole save: the save after it was interrupted"));
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    const QString title = QCoreApplication::translate("VorlCore", "Saved meeting restored");
    const QString text =
        finished ? QCoreApplication::translate("VorlCore",
                                               "The last save of this meeting was interrupted as it was being put in "
                                               "place. It has been completed and the meeting opens from it.")
                 : QCoreApplication::translate("VorlCore",
                                               "The last save of this meeting was interrupted before it was complete. "
                                               "The meeting opens as it was at the save before.");
    core->CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, title + QStringLiteral("#|:|~") + text);
}

void C_TSaveManager::ScanFolder(const QString& folder, const char* invalidText, bool projectsOnly)
{
    const QStringList names = ScanCandidates(folder);
    // Walks the names backwards so that, when two folders carry saves with the same key, the one
    // first in name order is stored last and stays in the catalogue.
    for (int i = names.size() - 1; i >= 0; --i) {
        C_TSave save;
        save.SetRoot(folder);
        save.SetRelativeFolder(names.at(i) + '/');
        FinishInterruptedWrite(folder + names.at(i) + '/');
        save.LoadFromPath(folder + names.at(i) + '/', true);
        if (!save.IsValid() || (projectsOnly && !save.IsProject())) {
            LOG_ERROR(QLatin1String(invalidText) + folder + names.at(i) + '/');
            continue;
        }
        if (projectsOnly)
            LOG1("C_TSaveManager::LoadProjects() > Add a project : " + save.GetPath());
        // Taken per save and only around the table change, so other threads are not held up while
        // descriptors are read from disk.
        QMutexLocker lock(&m_mutex);
        Store(save);
    }
}

void C_TSaveManager::LoadTemplates()
{
    ScanFolder(C_TPathManager::getInstance()->GetApplicationPath() + "Save/",
               "C_TSaveManager::LoadTemplates() invalid Meeting ", false);
}

void C_TSaveManager::LoadLocals()
{
    const QString root = C_TSave::m_saveFolder;
    LOG1("C_TSaveManager::LoadLocals() " + root);
    // Runs before the folders are listed so that the saves copied over are found by this same
    // scan. It is attempted at each call for as long as the former folder still holds a
    // sub-folder.
    if (SaveFromVorlequinPresents())
        MigrateFromVorlequin();
    // Local saves lie three levels deep, as in year/month/name/. The names of the first two levels
    // are not checked, so any folder there is searched. As in ScanFolder, each level is walked
    // backwards and the first name wins a shared key.
    const QStringList years = ScanCandidates(root);
    for (int y = years.size() - 1; y >= 0; --y) {
        const QString year = years.at(y) + '/';
        const QStringList months = ScanCandidates(root + year);
        for (int m = months.size() - 1; m >= 0; --m) {
            const QString month = year + months.at(m) + '/';
            LOG1("C_TSaveManager::LoadLocals() folder " + month);
            const QStringList names = ScanCandidates(root + month);
            for (int i = names.size() - 1; i >= 0; --i) {
                FinishInterruptedWrite(root + month + names.at(i) + '/');
                const C_TSave save(month + names.at(i) + '/');
                if (!save.IsValid()) {
                    LOG_ERROR("C_TSaveManager::LoadLocals() invalid Meeting " + month + names.at(i));
                    continue;
                }
                QMutexLocker lock(&m_mutex);
                Store(save);
            }
        }
    }
}

void C_TSaveManager::LoadCustoms()
{
    const QString listPath = C_TSave::m_saveFolder + "Custlru.lst";
    if (!QFileInfo::exists(listPath))
        return;
    QStringList kept;
    bool changed = false;
    {
        // The inner block closes the list before the loop below, where AddCustomSaveToSaveList
        // opens the same file again through AddToCustomLRUSave.
        QFile file(listPath);
        if (!IsRegularSaveFile(listPath) || !file.open(QIODevice::ReadOnly))
            return;
        for (S_TSaveLine line = ReadSaveLine(file); line.read; line = ReadSaveLine(file)) {
            // Only a descriptor that is gone from the disk loses its line. One that exists but
            // does not load stays listed, since the result of AddCustomSaveToSaveList is not
            // looked at.
            if (!QFileInfo(line.text).isFile()) {
                changed = true;
                continue;
            }
            kept << line.text;
        }
    }
    // Adding a kept path leaves the list as it is: it is already there.
    for (const QString& path : qAsConst(kept))
        AddCustomSaveToSaveList(path, false);
    if (!changed)
        return;
    WriteWholeFile(listPath, Lines(kept));
}

// The projects' folder is the first line of project_folder.txt, in the system's 8-bit encoding. A
// missing file is created empty, to be filled in by hand, and an empty line means that no projects
// are loaded.
void C_TSaveManager::LoadProjects()
{
    const QString user = C_TPathManager::getInstance()->GetUserPath();
    QFile file(user + "project_folder.txt");
    if (!IsRegularSaveFile(file.fileName()) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QFile created(file.fileName());
        // The existence test matters: opening for writing truncates, so a file that is there but
        // could not be read would lose its content.
        if (!created.exists() && created.open(QIODevice::WriteOnly | QIODevice::Text))
            created.close();
        LOG_MAJOR("C_TSaveManager::LoadProjects() > No " + user + "project_folder.txt found - create it");
        return;
    }
    QByteArray line = file.readLine(kMaxSaveLineBytes);
    file.close();
    const int nul = line.indexOf('\0');
    if (nul >= 0)
        line.truncate(nul);
    // A line end is not part of the folder's name.
    QString folder = QString::fromLocal8Bit(line).remove('\r').remove('\n');
    if (folder.isEmpty()) {
        LOG_MAJOR("C_TSaveManager::LoadProjects() > No " + user + "project_folder.txt not configured");
        return;
    }
    // Brings the name to the form ScanFolder needs, where sub-folder names are appended directly:
    // "D:\Games" becomes "D:/Games/".
    folder.replace('\\', '/');
    if (!folder.endsWith('/'))
        folder += '/';
    LOG_MAJOR("C_TSaveManager::LoadProjects() > Projects are install on |" + folder + "|");
    ScanFolder(folder, "C_TSaveManager::LoadProjects() invalid Meeting ", true);
}

bool C_TSaveManager::SaveFromVorlequinPresents()
{
    const QString former = FormerSaveFolder();
    return !former.isEmpty() && !ScanCandidates(former).isEmpty();
}

void C_TSaveManager::MigrateFromVorlequin()
{
    LOG1(QStringLiteral("C_TSaveManager::MigrateFromVorlequin() ..."));
    const QString former = FormerSaveFolder();
    if (former.isEmpty())
        return;
    if (CopyDirectory(former, C_TSave::m_saveFolder, true, false, true))
        LOG1(QStringLiteral("C_TSaveManager::MigrateFromVorlequin() OK"));
    else
        LOG_ERROR(QStringLiteral("C_TSaveManager::MigrateFromVorlequin() FAILED"));
}

// Deletes a custom descriptor together with the two places that name it: its digest entry and its
// line in the recent list. A leftover digest entry would make CheckHashList fail for the whole
// folder, as the file can no longer be hashed. Each list is rewritten only if it did name the
// descriptor. The catalogue's entry is not touched.
void C_TSaveManager::ForgetCustomDescriptor(const QString& descriptorPath)
{
    QFile::remove(descriptorPath);
    const int slash = descriptorPath.lastIndexOf('/');
    const QString listPath = descriptorPath.left(slash + 1) + kHashListName;
    QMap<QString, QString> entries = ReadHashList(listPath);
    if (entries.remove(descriptorPath.mid(slash + 1)) > 0) {
        QByteArray bytes;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            bytes += it.key().toUtf8() + '\n' + it.value().toUtf8() + '\n';
        WriteWholeFile(listPath, bytes);
    }
    const QString recentPath = C_TSave::m_saveFolder + "Custlru.lst";
    QFile recent(recentPath);
    if (!IsRegularSaveFile(recentPath) || !recent.open(QIODevice::ReadOnly))
        return;
    QStringList kept;
    bool listed = false;
    for (S_TSaveLine line = ReadSaveLine(recent); line.read; line = ReadSaveLine(recent)) {
        if (line.text == descriptorPath)
            listed = true;
        else
            kept << line.text;
    }
    recent.close();
    if (!listed)
        return;
    WriteWholeFile(recentPath, Lines(kept));
}

// Keeps the recent list in the order of first addition, oldest first. A list that exists but
// cannot be read is left alone rather than replaced by one holding just the new path.
void C_TSaveManager::AddToCustomLRUSave(const QString& descriptorPath)
{
    const QString listPath = C_TSave::m_saveFolder + "Custlru.lst";
    QStringList lines;
    if (QFileInfo::exists(listPath)) {
        QFile file(listPath);
        if (!IsRegularSaveFile(listPath) || !file.open(QIODevice::ReadOnly))
            return;
        for (S_TSaveLine line = ReadSaveLine(file); line.read; line = ReadSaveLine(file)) {
            if (line.text == descriptorPath)
                return; // a known path keeps its place
            lines << line.text;
        }
    }
    // With A, B, C, D, E listed, adding F gives B, C, D, E, F. Only one line is removed, so a list
    // already longer than kLruEntries keeps its length.
    if (lines.size() >= kLruEntries)
        lines.removeFirst();
    lines << descriptorPath;
    // A fresh profile has no save folder yet: the list is its first file.
    if (!ForceDirectory(C_TSave::m_saveFolder)) {
        LOG_ERROR(CORVALE_FUNC + " cannot create " + C_TSave::m_saveFolder);
        return;
    }
    WriteWholeFile(listPath, Lines(lines));
}

// ---- Current save ----

bool C_TSaveManager::CreateNewSave(const QString& name)
{
    return CreateNewProject(0, name);
}

// An id of 0 asks for an ordinary meeting, which gets a fresh id; any other id makes a project
// under that id. The save enters the catalogue at once, before anything of it is on disk.
bool C_TSaveManager::CreateNewProject(unsigned long long id, const QString& name)
{
    const bool project = id != 0;
    C_TSave save;
    save.SetName(name);
    save.SetDate(QDateTime::currentDateTime());
    save.SetID(project ? id : NewSaveId());
    save.SetProject(project);
    const QString folder = save.GetPath();
    LOG1("CreateNewSave folder: " + folder);
    LOG1("CreateNewSave meeting name: " + name);
    QMutexLocker lock(&m_mutex);
    m_currentSaveId = save.GetID();
    // Equal ids mean that this save supersedes nothing, so FinishWrite will remove no other entry.
    m_replacedSaveId = save.GetID();
    Store(save);
    return true;
}

// After a save has been written, play goes on in a copy with its own id and date, and the written
// one stays in the catalogue as the entry to be replaced. An unknown id changes nothing.
void C_TSaveManager::ContinueWithANewSave(unsigned long long id)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_saves.constFind(Key(id));
    if (it == m_saves.cend())
        return;
    C_TSave next(it.value());
    // The parent is the first save of the chain, not the one just before, and it is read before
    // the new id is set. Save 100 without parent continues as 200 with parent 100, and that one as
    // 300, still with parent 100.
    if (next.GetParentID() == 0)
        next.SetParentID(next.GetID());
    next.SetDate(QDateTime::currentDateTime());
    next.SetID(NewSaveId());
    next.SetLoaded(true);
    m_replacedSaveId = id;
    m_currentSaveId = next.GetID();
    Store(next);
}

// Makes a catalogued save the current one. With copy set, an ordinary meeting opens under a new id
// and the original becomes the replaced entry; a project always keeps its id. False means an
// unknown id or a failed digest check, and in the second case the current save has already been
// switched.
bool C_TSaveManager::LoadSave(unsigned long long id, bool copy)
{
    C_TSave* entry = FindSave(id);
    if (entry == nullptr)
        return false;
    C_TSave save(*entry);
    // The current save reads its files where the entry did: a save restored
    // from a backup keeps reading from that backup.
    save.SetFolderForFiles(entry->GetFolderForFiles());
    {
        QMutexLocker lock(&m_mutex);
        if (!save.IsProject() && copy) {
            if (save.GetParentID() == 0)
                save.SetParentID(save.GetID());
            save.SetDate(QDateTime::currentDateTime());
            save.SetID(NewSaveId());
            m_replacedSaveId = id;
        } else {
            // Opened under its own id, the save is both current and replaced, so LetCurrentGo will
            // leave its entry in the catalogue.
            m_replacedSaveId = save.GetID();
        }
        m_currentSaveId = save.GetID();
        save.ClearUsers();
        save.SetLoaded(true);
        Store(save);
    }
    C_TSave* current = GetCurrentSave();
    // Noted for OpenedBoardSettled, which compares it with the current id to tell whether the
    // board on show should have come from this opening.
    m_openedBoardId = current->GetID();
    LOG_MAJOR("LoadSave folder: " + current->GetPath());
    LOG_MAJOR("LoadSave meeting name: " + current->GetName());
    TellInterruptedWrite();
    // Digests are required from descriptor version 3 on; older saves open without the check.
    if (current->GetVersion() >= 3 && !CheckHashfileForCurrentSave()) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(60, 0, QString());
        return false;
    }
    return true;
}

void C_TSaveManager::OpenedBoardSettled(bool fromTheSave)
{
    const C_TSave* current = GetCurrentSave();
    // True only if the save noted by LoadSave is still the current one and is marked loaded. The
    // note is cleared next in every case, so one opening leads to at most one message.
    const bool opened = m_openedBoardId != 0 && m_openedBoardId == current->GetID() && current->HasBeenLoad();
    m_openedBoardId = 0;
    if (!opened || fromTheSave)
        return;
    const QString name = current->GetName();
    LOG_WARNING(CORVALE_FUNC + " > the room's table is in progress: it is shown in place of the board of the save "
                + name);
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    const QString title = QCoreApplication::translate("VorlCore", "Saved board not shown");
    const QString text =
        QCoreApplication::translate("VorlCore",
                                    "This room's table was still in progress: a room's table takes precedence over "
                                    "a saved meeting. The board shown is the room's, not the one saved in \"%1\".")
            .arg(name);
    core->CoreCallToGUI(CORE_MSG_INFORMATION_BOX, 0, title + QStringLiteral("#|:|~") + text);
}

// Only forgets which save is current; its entry stays in the catalogue, unlike in LetCurrentGo.
void C_TSaveManager::ClearCurrent()
{
    QMutexLocker lock(&m_mutex);
    m_currentSaveId = 0;
}

void C_TSaveManager::LetCurrentGo()
{
    QMutexLocker lock(&m_mutex);
    // An id that differs from the replaced one belongs to a continuation not yet written, and its
    // entry goes with it. After a write FinishWrite has made the two ids equal, so a written save
    // stays. The keys are compared because two ids on one key share a single entry.
    if (m_currentSaveId != 0 && Key(m_currentSaveId) != Key(m_replacedSaveId))
        m_saves.remove(Key(m_currentSaveId));
    m_currentSaveId = 0;
}

void C_TSaveManager::DeleteSave(unsigned long long id)
{
    C_TSave* entry = FindSave(id);
    if (entry == nullptr)
        return;
    // Must run before the entry leaves the table, because the pointer leads into it. If this was
    // the current save, its id stays set and GetCurrentSave falls back to the spare save.
    entry->Remove();
    QMutexLocker lock(&m_mutex);
    m_saves.remove(Key(id));
}

// Stops the autosave and waits for the save-and-export worker before it touches the folder, so it
// must not be called from that worker's own thread. The current save is fetched only after the
// wait. If the write fails, FinishWrite is skipped and the catalogue keeps the replaced entry.
bool C_TSaveManager::SaveCurrent()
{
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_autoSave != nullptr)
        core->m_autoSave->Stop();
    // A save-and-export still writing its copies finishes first: one folder
    // is never written by two writers at once.
    if (core != nullptr && core->m_saveAndExport != nullptr)
        core->m_saveAndExport->wait();
    C_TSave* current = GetCurrentSave();
    if (core == nullptr || !current->IsValid())
        return false;
    if (core->m_room != nullptr)
        current->SetSecrecy(core->m_room->GetSecrecy());
    // Written whole: a full disk leaves the folder's last save in place, the
    // one the saves list goes on listing.
    const bool saved = C_TWholeSave::Write(*current, false, {QStringLiteral("item.vorl"), QStringLiteral("res.vorl")},
                                           [core](const QString& folder) { return core->SaveTable(folder); });
    if (saved)
        FinishWrite(*current);
    LOG1(QStringLiteral("C_TSaveManager::SaveTable() >  END"));
    return saved;
}

bool C_TSaveManager::ExportCurrent(const QString& folder)
{
    LOG1(QStringLiteral("C_TSaveManager::ExportTable() >  BEGIN"));
    QString target = folder;
    if (QFileInfo::exists(target)) {
        target.clear();
        // A taken name gets a two-digit number: "Game" becomes "Game_02", then "Game_03", up to
        // "Game_99". When all of these exist the export is refused, so an earlier export is not
        // written over. The folder is expected without a closing slash, as the number is appended
        // to it.
        for (int number = 2; number <= 99 && target.isEmpty(); ++number) {
            const QString candidate = folder + QStringLiteral("_%1").arg(number, 2, 10, QChar('0'));
            if (!QFileInfo::exists(candidate))
                target = candidate;
        }
        if (target.isEmpty())
            return false;
    }
    if (!ForceDirectory(target))
        return false;
    C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->ExportTable(target + "/");
}

void C_TSaveManager::DontSaveCurrent()
{
    {
        // The inner block releases the lock before the core is called. The current id itself is
        // kept, so GetCurrentSave returns the spare save from here on.
        QMutexLocker lock(&m_mutex);
        if (m_currentSaveId != 0)
            m_saves.remove(Key(m_currentSaveId));
    }
    if (C_TMain* core = C_TMain::getInstance())
        core->SetArgsSaveToLoad(QString());
}

// ---- Descriptor writes ----

bool C_TSaveManager::ProcessSaveCurrentToFileInfo(bool autoSave)
{
    C_TSave* current = GetCurrentSave();
    if (!current->IsValid())
        return false;
    if (C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_room != nullptr)
        current->SetSecrecy(core->m_room->GetSecrecy());
    if (!ProcessSaveToFileInfo(*current, autoSave))
        return false;
    FinishWrite(*current);
    return true;
}

bool C_TSaveManager::ProcessSaveToFileInfo(C_TSave& save, bool autoSave)
{
    if (!save.IsValid())
        return false;
    const QString folder = save.GetPath();
    LOG1(QStringLiteral("C_TSaveManager::ProcessSaveCurrentToFileInfo() >  ") + (autoSave ? "Autosave " : " ")
         + save.GetRelativeFolder());
    // The previous files must be in their backup slot before the new descriptor is written; if
    // they cannot be moved, nothing is written and the folder stays as the last save.
    if (!BackupSave(folder, !save.IsProject(), autoSave))
        return false;
    // Needed for a first write: BackupSave accepts a folder that does not exist yet and does not
    // create it.
    QDir().mkpath(folder);
    const bool written = save.SaveToFile();
    LOG1(QStringLiteral("C_TSaveManager::ProcessSaveCurrentToFileInfo() >  END"));
    return written;
}

void C_TSaveManager::FinishWrite(const C_TSave& written)
{
    QMutexLocker lock(&m_mutex);
    // Applies only when the current save itself was written. With replaced 100 and current 200,
    // writing 200 removes entry 100 and sets the replaced id to 200, so the next write finds both
    // equal and removes nothing. Writing any other save leaves both ids alone.
    if (m_replacedSaveId != m_currentSaveId && written.GetID() == m_currentSaveId) {
        // If both ids share a key, the entry found there is the current save's own and must stay.
        if (Key(m_replacedSaveId) != Key(m_currentSaveId))
            m_saves.remove(Key(m_replacedSaveId));
        m_replacedSaveId = m_currentSaveId;
    }
    auto it = m_saves.find(Key(written.GetID()));
    // When written is a separate copy, the entry takes over the fields the write may have changed.
    // When it is the entry itself, there is nothing to carry over.
    if (it != m_saves.end() && &it.value() != &written) {
        it->SetDate(written.GetDate());
        it->SetVersion(written.GetVersion());
        it->SetSecrecy(written.GetSecrecy());
        it->SetRelativeFolder(written.GetRelativeFolder());
    }
}

// Moves the files of a save folder into one backup slot, all of them or none. Sub-folders stay
// where they are, Backup itself among them. A complete backup that is not an autosave also clears
// the AutoSave slot.
bool C_TSaveManager::BackupSave(const QString& folder, bool weekday, bool autoSave)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true; // a save's first write has nothing to keep
    const QString slotName = C_TWholeSave::SlotName(weekday, autoSave);
    const QString slot = folder + "Backup/" + slotName + "/";
    LOG1("C_TSaveManager::BackupSave() backuping to " + slot);
    // The slot is emptied first because QFile::rename does not replace an existing file, and so
    // that the slot does not mix files of two saves.
    DelDirectory(slot, false);
    if (!ForceDirectory(slot)) {
        LOG_ERROR("C_TSaveManager::BackupSave() " + slot + " failed.");
        return false;
    }
    // Renames within one file system: a file is either in the save folder or
    // in the slot, never lost in between.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList moved;
    QStringList failed;
    for (const QString& name : names) {
        if (QFile::rename(folder + name, slot + name))
            moved << name;
        else
            failed << name;
    }
    if (!failed.isEmpty()) {
        LOG_ERROR("C_TSaveManager::BackupSave() " + slot + " failed during copy > retry.");
        QStringList stillFailed;
        for (const QString& name : qAsConst(failed)) {
            // The second try skips a name already present in the slot, as renaming onto it would
            // fail again.
            if (!QFileInfo::exists(slot + name) && QFile::rename(folder + name, slot + name))
                moved << name;
            else
                stillFailed << name;
        }
        if (!stillFailed.isEmpty()) {
            // One file that will not move undoes the whole backup: those already moved go back, so
            // the save folder is not left split between two places.
            LOG_ERROR("C_TSaveManager::BackupSave() " + slot + " failed.");
            for (const QString& name : qAsConst(moved))
                QFile::rename(slot + name, folder + name);
            return false;
        }
    }
    // These two are not part of a save. Having been moved with the rest, they disappear from both
    // the folder and the slot; removing one that is absent does nothing.
    QFile::remove(slot + "code_rdv.lock");
    QFile::remove(slot + ".DS_Store");
    LOG1("C_TSaveManager::BackupSave() " + slot + " backup done.");
    if (!autoSave)
        DelDirectory(folder + "Backup/AutoSave/", false);
    return true;
}
