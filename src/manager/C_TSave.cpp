/*
 * Reads, writes, restores and deletes the folder of one save, and writes its session report.
 * Loading finds a descriptor, picks a reader by its first line and, when the descriptor is
 * unusable, turns to the backup slots, which go through the same loader. Writing settles the
 * folder through GetPath, builds the text in DescriptorBytes and records a digest once the file is
 * written. An id of 0 is the mark of an unusable save throughout. Folder strings are joined
 * without a separator, so they must end in "/".
 */
#include "manager/C_TSave.h"

#include "contacts/C_TContactManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveManager.h"
#include "manager/SaveTextLine.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>
#include <QThread>
#include <QTime>

#include <array>

QString C_TSave::m_saveFolder;

namespace {

// Package ids of an earlier package catalogue, retired since: their saves
// open with the package that replaced them all.
const std::array<const char*, 12> kRetiredPackageIds = {"Vorlequin_Classic", "Vorlequin_Board",    "Vorlequin_Cards",
                                                        "Vorlequin_Chess",   "Vorlequin_Meeting",  "Vorlequin_Training",
                                                        "Vorlequin_Office",  "Vorlequin_Workshop", "Vorlequin_Agile",
                                                        "Vorlequin_Kanban",  "Vorlequin_Retro",    "Vorlequin_Studio"};
const char kReplacementPackageId[] = "RarezizIdar";

// Reads hexadecimal text, so "1f" gives 31. Empty, malformed or too large text gives 0, the id
// that IsValid refuses.
unsigned long long ParseHexId(const QString& text)
{
    bool ok = false;
    const unsigned long long id = text.toULongLong(&ok, 16);
    return ok ? id : 0;
}

QString Line(QIODevice* file)
{
    return ReadSaveLine(*file).text;
}

QDateTime ParseDate(const QString& text)
{
    const QDateTime date = StringToDateTime(text, false);
    return date.isValid() ? date : QDateTime();
}

QString Tr(const char* source)
{
    return QCoreApplication::translate("VorlCore", source);
}

} // namespace

void C_TSave::SetSaveFolderPath(const QString& root)
{
    m_saveFolder = root;
}

C_TSave::C_TSave()
    : m_root(m_saveFolder)
{
}

C_TSave::C_TSave(const QString& relativeFolder)
    : m_relativeFolder(relativeFolder)
    , m_root(m_saveFolder)
{
    LoadFromPath(m_root + m_relativeFolder, true);
}

// m_loaded and m_folderForFiles are absent from this list and take their defaults. A new field has
// to be added by hand here and in operator=, or copies lose it silently.
C_TSave::C_TSave(const C_TSave& other)
    : m_id(other.m_id)
    , m_parentId(other.m_parentId)
    , m_name(other.m_name)
    , m_members(other.m_members)
    , m_date(other.m_date)
    , m_project(other.m_project)
    , m_relativeFolder(other.m_relativeFolder)
    , m_root(other.m_root)
    , m_packageId(other.m_packageId)
    , m_version(other.m_version)
    , m_custom(other.m_custom)
    , m_secrecy(other.m_secrecy)
{
}

C_TSave& C_TSave::operator=(const C_TSave& other)
{
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_parentId = other.m_parentId;
    m_name = other.m_name;
    m_members = other.m_members;
    m_date = other.m_date;
    m_project = other.m_project;
    m_relativeFolder = other.m_relativeFolder;
    m_root = other.m_root;
    m_packageId = other.m_packageId;
    m_loaded = false;
    m_version = other.m_version;
    m_custom = other.m_custom;
    m_secrecy = other.m_secrecy;
    m_folderForFiles.clear();
    return *this;
}

C_TSave::~C_TSave() = default;

bool C_TSave::IsSafePackageID(const QString& package)
{
    return !package.contains('/') && !package.contains('\\') && !package.contains(QStringLiteral(".."))
           && !package.contains(QChar(0));
}

// A refused id is cleared, so ReadV5File then reports failure and LoadFromPath can go on to the
// backups.
void C_TSave::SetReadPackageID(const QString& package)
{
    if (IsSafePackageID(package)) {
        m_packageId = package;
        return;
    }
    LOG_ERROR("C_TSave: package id refused " + package.left(64));
    m_packageId.clear();
}

// The constructor passes true for tryBackups and TryABackup passes false for its slots, which ends
// the recursion after one level. A missing folder or an unopenable descriptor calls for a backup
// only when "Backup/" exists; an unknown version line or a failed version 5 read does so
// regardless, and the id ends as 0 if no slot helps.
void C_TSave::LoadFromPath(const QString& folder, bool tryBackups)
{
    bool unusable = false;
    QString firstLine;
    if (!QFileInfo(folder).isDir()) {
        LOG_ERROR("C_TSave::C_TSave(" + folder + ") does'nt exist");
        // A lost descriptor is no worse than a damaged one when backup slots remain.
        unusable = tryBackups && QFileInfo(folder + "Backup/").isDir();
    } else {
        const QString path = FindSaveFile(folder);
        QFile file(path);
        if (!IsRegularSaveFile(path) || !file.open(QIODevice::ReadOnly)) {
            unusable = tryBackups && QFileInfo(folder + "Backup/").isDir();
        } else {
            firstLine = Line(&file);
            if (firstLine == QLatin1String("version=1")) {
                m_version = 1;
                ReadV1File(&file);
            } else if (firstLine == QLatin1String("version=2") || firstLine == QLatin1String("version=3")) {
                m_version = firstLine == QLatin1String("version=2") ? 2 : 3;
                ReadV2File(&file);
            } else if (firstLine == QLatin1String("version=4")) {
                m_version = 4;
                ReadV4File(&file);
            } else if (firstLine == QLatin1String("version=5")) {
                m_version = 5;
                // Only this reader's result is checked: versions 1 to 4 are accepted whatever
                // their fields hold, and a bad id shows later through IsValid.
                if (!ReadV5File(&file)) {
                    LOG_ERROR("C_TSave::C_TSave(" + folder + ") save file invalid.");
                    unusable = true;
                }
            } else {
                LOG_ERROR("C_TSave::C_TSave(" + folder + ") not managed " + firstLine.left(256));
                unusable = true;
            }
        }
    }
    if (unusable && tryBackups)
        TryABackup(folder + "Backup/", 0);
    for (const char* retired : kRetiredPackageIds)
        if (m_packageId == QLatin1String(retired))
            m_packageId = QLatin1String(kReplacementPackageId);
}

QString C_TSave::FindSaveFile(const QString& folder)
{
    // Sorted without regard to case and walked from the end: of "Alpha.vrso", "beta.vrso" and
    // "hashfile.lst", "beta.vrso" is taken. The fallback name is returned without checking that it
    // exists; LoadFromPath finds out on opening.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (int i = names.size() - 1; i >= 0; --i)
        if (names.at(i).endsWith(QLatin1String("vrso")))
            return folder + names.at(i);
    return folder + "save.nfo";
}

void C_TSave::ReadMembers(QIODevice* file)
{
    for (;;) {
        const QString line = Line(file);
        // Only the first colon splits the line, so "1f:Team: sales" is user 31 named "Team:
        // sales". The list ends at the first line that is empty or has no colon, and a repeated id
        // keeps the later name.
        const int colon = line.indexOf(':');
        if (line.isEmpty() || colon < 0)
            return;
        m_members.insert(ParseHexId(line.left(colon)), line.mid(colon + 1));
    }
}

void C_TSave::ReadV1File(QIODevice* file)
{
    m_name = Line(file);
    m_id = ParseHexId(Line(file));
    m_parentId = ParseHexId(Line(file));
    m_date = ParseDate(Line(file));
    ReadMembers(file);
}

void C_TSave::ReadV2File(QIODevice* file)
{
    m_name = Line(file);
    SetReadPackageID(Line(file));
    m_id = ParseHexId(Line(file));
    m_parentId = ParseHexId(Line(file));
    m_date = ParseDate(Line(file));
    ReadMembers(file);
}

void C_TSave::ReadV4File(QIODevice* file)
{
    m_name = Line(file);
    SetReadPackageID(Line(file));
    m_id = ParseHexId(Line(file));
    m_parentId = ParseHexId(Line(file));
    m_date = ParseDate(Line(file));
    m_project = Line(file) == QLatin1String("1");
    ReadMembers(file);
}

bool C_TSave::ReadV5File(QIODevice* file)
{
    m_name = Line(file);
    SetReadPackageID(Line(file));
    m_id = ParseHexId(Line(file));
    m_parentId = ParseHexId(Line(file));
    m_date = ParseDate(Line(file));
    m_project = Line(file) == QLatin1String("1");
    bool ok = false;
    const unsigned int secrecy = Line(file).toUInt(&ok, 10);
    // Keeps the low eight bits, so 258 is stored as 2; text that is not a number gives 0.
    m_secrecy = ok ? static_cast<unsigned char>(secrecy & 0xffu) : 0;
    ReadMembers(file);
    return !m_packageId.isEmpty() && m_id != 0;
}

// The lines carry no labels, so their order must match the order in which ReadV5File takes them.
// Ids are hexadecimal without a prefix, the secrecy level is decimal. The members come last
// because ReadMembers reads on until the list ends.
QByteArray C_TSave::DescriptorBytes() const
{
    QByteArray bytes;
    const auto line = [&bytes](const QString& text) { bytes += text.toUtf8() + '\n'; };
    line(QStringLiteral("version=5"));
    line(m_name);
    line(m_packageId);
    line(QString::number(m_id, 16));
    line(QString::number(m_parentId, 16));
    line(DateTimeToString(m_date, false));
    line(m_project ? QStringLiteral("1") : QStringLiteral("0"));
    line(QString::number(m_secrecy));
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
        line(QString::number(it.key(), 16) + ':' + it.value());
    return bytes;
}

QString C_TSave::GetDescriptorPath()
{
    const QString folder = GetPath();
    // A name with nothing file-safe in it still needs a descriptor name.
    const QString file = m_custom && !m_name.isEmpty() ? GetValidFileName(m_name) : QString();
    return folder + (file.isEmpty() ? QStringLiteral("save") : file) + ".vrso";
}

bool C_TSave::SaveToFile(const QString& stagingFolder, DescriptorDate date)
{
    const QString invalid = "C_TSave::SaveToFile() invalid save " + m_root + m_relativeFolder + " " + m_name;
    if (m_id == 0) {
        LOG_ERROR(invalid);
        return false;
    }
    // Taken before the date changes below: a record that has a valid date but no folder gets its
    // folder from that date, and the new date goes into the descriptor only.
    const QString finalPath = GetDescriptorPath();
    // A staged file keeps just its final name, so it is already named correctly when the staging
    // folder takes the save folder's place.
    const QString path =
        stagingFolder.isEmpty() ? finalPath : stagingFolder + finalPath.mid(finalPath.lastIndexOf('/') + 1);
    const QString folder = stagingFolder.isEmpty() ? m_root + m_relativeFolder : stagingFolder;
    // A folder that cannot be made gets one more attempt after a quarter of a second. That result
    // is not tested, since the write below fails without the folder.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        QThread::msleep(250);
        QDir().mkpath(folder);
    }
    m_version = 3;
    if (date == DescriptorDate::Now)
        m_date = QDateTime::currentDateTime();
    // The old descriptor stays whole until the new one is complete.
    LOG_MAJOR("SaveToFile: " + path);
    // The digest is recorded only for a file that was written, and a failure of either step fails
    // the save.
    if (!WriteWholeFile(path, DescriptorBytes()) || !C_TSaveManager::RecordFileHash(path)) {
        LOG_ERROR(invalid);
        return false;
    }
    if (m_custom)
        if (C_TMain* core = C_TMain::getInstance())
            if (core->m_saveManager != nullptr)
                core->m_saveManager->AddToCustomLRUSave(finalPath);
    return true;
}

// 2024-03-05 14:07:09 gives "2024/03/2024-03-05 14-07-09/". Hyphens replace the colons of the
// time, which Windows does not allow in file names. The date must be valid, which GetPath sees to
// before calling.
QString C_TSave::RelativeFolderOf(const QDateTime& date)
{
    const QString year = QString::number(date.date().year());
    return year + date.toString(QStringLiteral("/MM/")) + year + date.toString(QStringLiteral("-MM-dd hh-mm-ss/"));
}

// The folder is chosen once and then kept, so a later change of date does not move the save. With
// id 0 and no folder the result is the root itself.
QString C_TSave::GetPath()
{
    if (m_relativeFolder.isEmpty() && m_id != 0) {
        if (!m_date.isValid())
            m_date = QDateTime::currentDateTime();
        m_relativeFolder = RelativeFolderOf(m_date);
    }
    return m_root + m_relativeFolder;
}

// TryABackup points m_folderForFiles at the slot it loaded, while SaveToFile still writes to the
// GetPath folder, so a restored save does not write into its backup.
QString C_TSave::GetPathForFiles()
{
    return m_folderForFiles.isEmpty() ? GetPath() : m_folderForFiles;
}

void C_TSave::AddMember(unsigned long long userId, const QString& name, const QString& /*email*/)
{
    m_members.insert(userId, name);
}

// The new folder is named from the date the record holds, so a caller that wants a different one
// must set a new date first.
void C_TSave::MakeNewSave()
{
    if (m_custom)
        return;
    m_relativeFolder.clear();
    m_root = m_saveFolder;
    GetPath();
}

bool C_TSave::IsPreviewAvailable()
{
    return QFileInfo::exists(GetPath() + "preview.jpg");
}

QPixmap C_TSave::GetPreview()
{
    const QString path = GetPath() + "preview.jpg";
    return IsRegularSaveFile(path) ? QPixmap(path) : QPixmap();
}

void C_TSave::Remove()
{
    const QString folder = GetPath();
    LOG_MAJOR("Removing Save " + m_root + m_relativeFolder);
    // With an empty relative folder, everything below would act on the save root that the saves
    // share.
    if (m_relativeFolder.isEmpty())
        return;
    // Only what the save wrote goes: a save opened from a folder of other
    // files (a download folder) leaves them in place. The item files are
    // named too, for the saves whose list did not record them.
    QStringList files = {GetDescriptorPath(), folder + "hashfile.lst", folder + "preview.jpg", folder + "item.vorl",
                         folder + "property.vorl"};
    for (const QString& name : C_TSaveManager::ReadHashList(folder + "hashfile.lst").keys())
        files << folder + name;
    for (const QString& path : qAsConst(files))
        QFile::remove(path);
    const QString backup = folder + "Backup/";
    // Folders with other names stay, and "Backup/" then stays too, because rmdir removes only
    // empty folders.
    for (const QString& slot : QDir(backup).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (C_TSaveManager::IsBackupSlotName(slot))
            DelDirectory(backup + slot + "/", false);
    QDir().rmdir(backup);
    // The save folder, then its month and year folders, while empty.
    QDir root(m_root);
    QString relative = m_relativeFolder;
    while (relative.endsWith('/'))
        relative.chop(1);
    // Goes from "2024/03/2024-03-05 14-07-09" to "2024/03" and then "2024", stopping at the first
    // folder that still holds something, such as another save of that month.
    while (!relative.isEmpty() && root.rmdir(relative)) {
        const int slash = relative.lastIndexOf('/');
        relative = slash > 0 ? relative.left(slash) : QString();
    }
}

// Gathers the live data for the overload below. Without a core the report is still written, with
// empty contact names and a length of 0.
bool C_TSave::ExportToFile(const QString& path)
{
    S_TReportPeople people;
    long long elapsed = 0;
    if (C_TMain* core = C_TMain::getInstance()) {
        if (core->m_room != nullptr)
            people.ownerId = core->m_room->GetOwnerID();
        if (const C_TContactManager* contacts = core->m_contactManager) {
            people.contactNames.insert(people.ownerId, contacts->GetContactName(people.ownerId));
            for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
                people.contactNames.insert(it.key(), contacts->GetContactName(it.key()));
            // The nick is looked up by contact name, not by id, so the owner's name must be in the
            // map by now.
            people.ownerNick = contacts->GetContactNick(people.contactNames.value(people.ownerId));
        }
        // The meeting's own length, as its summary gives it: the session's
        // clock stops with the link to the room server, which the table's
        // end has often closed before the report is written.
        elapsed = core->MeetingLengthMs();
    }
    return ExportToFile(path, people, elapsed);
}

bool C_TSave::ExportToFile(const QString& path, const S_TReportPeople& people, long long elapsedMsec) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto line = [&file](const QString& text) { file.write(text.toLocal8Bit() + '\n'); };
    line(Tr("Rapport de session"));
    line(QString());
    line(Tr("Nom de la session : ") + m_name);
    line(Tr("Date : ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    // The remainder of a day stays below 86,400,000, which fits an int. 5,400,000 ms prints as
    // 01:30.
    const QTime duration = QTime(0, 0).addMSecs(static_cast<int>(elapsedMsec % (24LL * 3600 * 1000)));
    line(Tr("Durée : ") + duration.toString(QStringLiteral("hh:mm")));
    line(QString());
    line(Tr("Organisateur : ") + people.ownerNick + " (" + people.contactNames.value(people.ownerId) + ")");
    line(QString());
    // The count is of the people listed below: an owner who never sat at
    // the table is not one of the members to leave out.
    const int others = m_members.size() - (m_members.contains(people.ownerId) ? 1 : 0);
    line(Tr("%1 participant(s) :").arg(others));
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
        if (it.key() != people.ownerId)
            line(it.value() + " (" + people.contactNames.value(it.key()) + ")");
    file.close();
    return true;
}

QString C_TSave::GetHashFile()
{
    return GetPathForFiles() + "hashfile.lst";
}

// The id is set to 0 first, so that a nonzero id after a load proves the slot was read. If no slot
// gives one, the record stays invalid and the result is -1.
int C_TSave::TryABackup(const QString& backupFolder, int start)
{
    LOG1("C_TSave::TryABackup(" + backupFolder + ")");
    m_id = 0;
    const QString autoSave = backupFolder + "AutoSave/";
    if (start == 0 && QFileInfo(autoSave).isDir()) {
        LoadFromPath(autoSave, false);
        if (m_id != 0) {
            m_folderForFiles = autoSave;
            LOG1(QStringLiteral("C_TSave > Backup AutoSave OK."));
            return 0;
        }
    }
    // Newest first by modification time, counted from 1 because 0 stands for "AutoSave/" tried
    // above. With start 2 the newest folder is skipped. "AutoSave/" is itself in this list when it
    // exists and takes up a position.
    const QStringList candidates =
        QDir(backupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Time);
    for (int i = 0; i < candidates.size(); ++i) {
        const int position = i + 1;
        if (position < start)
            continue;
        const QString slot = backupFolder + candidates.at(i) + "/";
        LoadFromPath(slot, false);
        if (m_id != 0) {
            m_folderForFiles = slot;
            LOG1("C_TSave > Backup " + candidates.at(i) + " OK.");
            return position;
        }
    }
    return -1;
}
