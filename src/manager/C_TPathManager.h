#pragma once

#include "global/I_TFolders.h"

#include <QMutex>
#include <QString>

#include <atomic>

// Where the system's files live: the user data folder and its sub-folders,
// the machine-wide folder, the application folder, the export folders and
// the package and theme paths. Every folder path ends with "/" (callers append
// file names), except the customisation folder, returned as its setting
// stores it. Getters may be called from any thread; Init and
// ChangeOpenFilePath run on the GUI thread.
class C_TPathManager : public I_TFolders
{
public:
    static void Create();
    static C_TPathManager* getInstance() { return _instance; }
    static void Destroy();

    ~C_TPathManager() override = default;

    // userSubFolder: empty for the per-user application-data folder, a
    // folder ending with "/" to use it as is, otherwise a name inside the
    // per-user application-data folder. Creates the folders of the layout.
    void Init(const QString& userSubFolder);

    QString GetUserPath() const;
    QString GetCachePath() const override;
    QString GetCacheForSessionPath() const;
    QString GetCacheForPermanentRoomPath() const;
    QString GetGeneratedPath() const;
    QString GetExtractLuaPath() const;
    QString GetApplicationPath() const;
    // The installation's folder ("/"-terminated); Init sets the executable's.
    void SetApplicationPath(const QString& folder) { m_applicationPath = folder; }
    // A new path in the generated folder: time (hex) + SHA-1 of the name +
    // a process-wide counter, so two calls never answer the same path.
    QString GetUniqueCacheFilename(const QString& name) override;
    // The machine-wide folder (shared by every user of the machine).
    QString GetCommonPath() const;
    QString GetExportPath() const;
    QString GetExportDocumentPath() const override;
    QString GetExportSavePath() const;
    QString GetSavePath() const;
    QString GetOpenFilePath() const;
    // Empty is ignored; otherwise also stored (and saved) as "OpenFilePath".
    void ChangeOpenFilePath(const QString& folder);
    QString GetCustomisationPath() const;
    QString GetThemesPath() const override;
    // The current theme's folder, ending in "/": the developer's copy under
    // the customisation folder with the developer switch, else the mounted
    // theme package's. "Default" while no theme manager runs.
    QString GetThemePath() const;
    QString GetLuaLibrariesPath() const override;
    QString GetLuaMainPath() const;
    // Package folders. A name holding "/", "\" or "..", or ".", is refused with a
    // null answer (and an error line), never "": appended to, "" would name a
    // path in the working folder. A caller that writes or removes under the
    // answer tests isNull() first.
    QString GetLuaPackagePath(const QString& name) const;
    QString GetResPackagePath(const QString& name) const;
    QString GetResMainPath() const { return GetLuaMainPath(); }
    QString GetLuaConfigPath() const { return QString(); }

    // Developer mode with the interface customisation switch (settings 18
    // and 20 both non-zero), read at every call.
    bool IsDeveloperSwitchOn() const;
    static bool IsSafePackageName(const QString& name);
    // Whether a folder may be emptied or deleted whole: an absolute path at
    // least two folders deep, never the root, the home folder or an empty text.
    static bool IsRemovableFolder(const QString& path);

private:
    C_TPathManager() = default;

    static C_TPathManager* _instance;

    QString m_applicationPath;
    QString m_userSubFolder;
    mutable QMutex m_openFileMutex;
    QString m_openFilePath;
    std::atomic<unsigned int> m_uniqueCounter{0};
};
