#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

class QIODevice;
class QPixmap;

// One save of a table, as a plain copyable value: its ids, name, package,
// date, members and flags, the descriptor that stores them ("save.vrso" in
// the save's dated folder under the save root) and the folders its files are
// written to and read from. No lock: one thread uses a record at a time.
class C_TSave
{
public:
    // The save root (user data folder + "Save/"), set once at start.
    static QString m_saveFolder;
    static void SetSaveFolderPath(const QString& root);

    C_TSave();
    // Reads the save of that folder under the root, trying its backups when
    // the descriptor is unusable.
    explicit C_TSave(const QString& relativeFolder);
    // A copy is neither loaded nor reads its files from a backup.
    C_TSave(const C_TSave& other);
    C_TSave& operator=(const C_TSave& other);
    ~C_TSave();

    // Reads the descriptor of the folder (ending in "/") into this record;
    // fields the descriptor lacks keep their values.
    void LoadFromPath(const QString& folder, bool tryBackups);
    // The descriptor to read in a folder: the last "vrso" file by
    // case-insensitive name, else folder + "save.nfo".
    static QString FindSaveFile(const QString& folder);
    void ReadV1File(QIODevice* file);
    void ReadV2File(QIODevice* file); // versions 2 and 3
    void ReadV4File(QIODevice* file);
    // True when the package id is set and the id is not 0.
    bool ReadV5File(QIODevice* file);
    // The date a written descriptor carries: a save is dated when it is
    // written; a rename changes what the save is called, not when it was
    // held, so the list of saves, ordered by date, keeps it where it was.
    enum class DescriptorDate
    {
        Now,
        Kept
    };
    // Writes the version-5 descriptor through a temporary file and records
    // its digest: into the save folder, or into the staging folder a whole
    // save is written to before it takes the save folder's place.
    bool SaveToFile(const QString& stagingFolder = QString(), DescriptorDate date = DescriptorDate::Now);
    // The version-5 descriptor bytes of this record.
    QByteArray DescriptorBytes() const;

    bool IsValid() const { return m_id != 0; }
    bool HasBeenLoad() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    bool IsProject() const { return m_project; }
    void SetProject(bool project) { m_project = project; }
    bool IsCustom() const { return m_custom; }
    void SetCustom(bool custom) { m_custom = custom; }
    unsigned char GetSecrecy() const { return m_secrecy; }
    void SetSecrecy(unsigned char level) { m_secrecy = level; }
    unsigned int GetVersion() const { return m_version; }
    void SetVersion(unsigned int version) { m_version = version; }

    unsigned long long GetID() const { return m_id; }
    void SetID(unsigned long long id) { m_id = id; }
    unsigned long long GetParentID() const { return m_parentId; }
    void SetParentID(unsigned long long id) { m_parentId = id; }
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString GetPackageID() const { return m_packageId; }
    void SetPackageID(const QString& package) { m_packageId = package; }
    QDateTime GetDate() const { return m_date; }
    void SetDate(const QDateTime& date) { m_date = date; }

    QString GetRoot() const { return m_root; }
    void SetRoot(const QString& root) { m_root = root; }
    QString GetRelativeFolder() const { return m_relativeFolder; }
    void SetRelativeFolder(const QString& folder) { m_relativeFolder = folder; }
    // The save folder; gives a valid save its dated folder on first use.
    QString GetPath();
    // Where the board files are read from: a backup after a restore.
    QString GetPathForFiles();
    QString GetFolderForFiles() const { return m_folderForFiles; }
    void SetFolderForFiles(const QString& folder) { m_folderForFiles = folder; }
    // The descriptor's path in the save folder.
    QString GetDescriptorPath();

    void AddMember(unsigned long long userId, const QString& name, const QString& email);
    QStringList GetMembersNames() const { return m_members.values(); }
    const QMap<unsigned long long, QString>& GetMembers() const { return m_members; }
    void ClearUsers() { m_members.clear(); }

    // A new dated folder (the current root); a custom save keeps its own.
    void MakeNewSave();
    bool IsPreviewAvailable();
    QPixmap GetPreview();
    // Deletes the save's files and the folders it leaves empty.
    void Remove();
    // Whom the session report names: the room's owner and the contact name
    // of each user id, as the contact manager gives them.
    struct S_TReportPeople
    {
        unsigned long long ownerId = 0;
        QString ownerNick;
        QMap<unsigned long long, QString> contactNames;
    };
    // The session report of the meeting, from the room's owner, the contact
    // names and the logical session's time.
    bool ExportToFile(const QString& path);
    bool ExportToFile(const QString& path, const S_TReportPeople& people, long long elapsedMsec) const;

    QString GetHashFile();
    // Reloads this record from the first usable backup at or after `start`
    // (0: "AutoSave/" first); its position, or -1.
    int TryABackup(const QString& backupFolder, int start);

    // The dated relative folder of a date: "yyyy/MM/yyyy-MM-dd hh-mm-ss/".
    static QString RelativeFolderOf(const QDateTime& date);
    // A package id names a folder: one with "/", "\\" or ".." is refused.
    static bool IsSafePackageID(const QString& package);

private:
    void ReadMembers(QIODevice* file);
    void SetReadPackageID(const QString& package);

    unsigned long long m_id = 0;
    unsigned long long m_parentId = 0;
    QString m_name;
    QMap<unsigned long long, QString> m_members;
    QDateTime m_date;
    bool m_project = false;
    QString m_relativeFolder;
    QString m_root;
    QString m_packageId;
    bool m_loaded = false;
    unsigned int m_version = 0;
    bool m_custom = false;
    unsigned char m_secrecy = 0;
    QString m_folderForFiles;
};
