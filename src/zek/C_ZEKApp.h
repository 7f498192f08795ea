#pragma once

#include "zek/C_ZEKPackageList.h"
#include "zek/C_ZEKRenderer.h"
#include "zek/C_ZEKRoomItem.h"
#include "zek/C_ZEKRoomList.h"
#include "zek/C_ZEKSettings.h"
#include "zek/I_ZEK.h"
#include "zek/ZEKSynchObjectBinding.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTime>

#include <memory>
#include <vector>

class C_TRoom;
class C_ZEKPackage;

// The application object of the scripts ("App"): the configuration store,
// the session's state, the package catalogue, the room directory, the seat
// statistics, dialog boxes, exports and the device join link. It keeps no
// copy of the core's state: every call reads or writes the core's services
// (I_TScriptServices) anew. Settings the scripts may not touch (developer
// mode, the customisation switches, stored secrets) are refused silently.
// GUI thread only.
class C_ZEKApp : public I_ZEK
{
public:
    // The catalogue's first reload waits this long after the process's first
    // call, then comes at most once a period; the room list has its own period.
    static constexpr long long kFirstCatalogueDelayMs = 120000;
    static constexpr long long kCataloguePeriodMs = 60000;
    static constexpr long long kRoomListPeriodMs = 300000;

    C_ZEKApp() = default;
    C_ZEKApp(const C_ZEKApp&) = delete;
    C_ZEKApp& operator=(const C_ZEKApp&) = delete;
    ~C_ZEKApp() override = default;

    void SetRenderer() {}
    // The App's own renderer and settings: scripts hold them without owning
    // them, and find them dead once the App is gone.
    C_ZEKRenderer* GetRenderer() { return &m_renderer; }
    C_ZEKSettings* GetSettings() { return &m_settings; }
    C_TRoom* GetRoom();
    int GetNbSaves();
    C_ZEKPackageList GetPackages();
    // The room directory with the changed logos fetched into the cache.
    QList<C_ZEKRoomItem> GetRoomEntries();
    C_ZEKRoomList GetRoomsList() { return C_ZEKRoomList(GetRoomEntries()); }
    C_ZEKRoomItem GetMyRarezizIdar();

    void SetStringConf(const QString& name, const QString& value);
    QString GetStringConf(const QString& name);
    void RemoveStringConf(const QString& name);
    bool StringConfExists(const QString& name);
    void SetIntConf(int key, int value);
    int GetIntConf(int key);
    void RemoveIntConf(int key);
    bool IntConfExists(int key);
    void ConfSave();

    bool IsInPackageDev();
    void SetSettings() {}
    void DisableSaveMeeting();
    void AllowExportMeeting();
    void NoQuitPopup();
    bool IsPackageUpdater();
    bool IsExternalGuest();
    QString GetCurrentPackage();
    int ShowDialogBox(const QString& title, const QString& message, int buttons, int defaultButton, int icon,
                      int timeout);
    void OpenImagesBrowser();
    void OpenSSoPage() {}
    void ChoosePackage(const QString& package, const QString& argument);
    void SetRoomCode(const QString& code);
    QString GetRoomCode();
    QString GetCssDefined(const QString& name);
    bool LoadProject(int id, const QString& creationName, const QString& package);
    void SetMeetingReportFrontPage(const QString& file);
    void SetMeetingReportHeader(const QString& file);
    void SetBackgroundTile(const QString& file);
    void SitDown(int zone, const QString& setupName);
    void GetUp(const QString& setupName);
    void TableDeploy(int zone, const QString& setupName);
    bool IsBOPlugged();
    bool IsLogged();
    bool IsOnline();
    void SetBOPlugged(bool plugged);
    void StartLogin();
    int GetDevMode();
    int GetUserRights();
    bool IsSpeaking();
    void SetPackageTranslatedName(const QString& key, const QString& name);
    QString GetPackageTranslatedName(const QString& key);
    // The item's script object under its own class (a sprite as "Sprite"),
    // made on demand; nil for 0, an unknown or a trashed item.
    ZEKSynchObjectBinding::S_TAnyObject GetZEKObject(unsigned int id);
    bool ExportZoneToPixmap(const QString& name, float x, float y, float width, float height, bool caption);
    QString GetSystemTime();
    void FlashWebcamClose(bool /*close*/) {}
    unsigned int CreateJoinDeviceQRCode(const QString& parameter, int size);
    void ExportRoom(const QString& first, const QString& second);
    void SetVisioMode();
    bool IsVisioDevice();

    // The script's button flags (low 8 bits: 1 Ok, 2 Cancel, 4 Yes, 8 No).
    static QMessageBox::StandardButtons ConvertButtonEnumFromLUAToQT(int flags);
    // The default button: exactly one of those flags, else none.
    static QMessageBox::StandardButton ConvertDefaultButton(int flag);
    // "9:05", "14:30", "0:00".
    static QString SystemTimeText(const QTime& time);
    // The export image "<folder><stamp> - <name>.jpg", numbered " (2)", " (3)"...
    // while taken. The name stays a file name of folder: separators and ".."
    // become "_".
    static QString ExportImageTarget(const QString& folder, const QString& stamp, const QString& name);
    // A package's resource file: the file stays inside the package's folder.
    static QString PackageResourceFile(const QString& packageFolder, const QString& file);

    // The process-wide refresh stamps (milliseconds of C_TDatetime's clock;
    // 0 before the first call); tests start again from nothing.
    static void ResetRefreshStamps();

    static void RegisterZEKClass();

private:
    QString SeatSetupName(const QString& setupName) const;
    QString ResourcePath(const QString& file) const;

    C_ZEKRenderer m_renderer;
    C_ZEKSettings m_settings;
    // The packages of the last catalogue load; lists handed out share them.
    std::vector<std::shared_ptr<C_ZEKPackage>> m_packages;

    static long long m_packagesListTimestamp;
    static long long m_roomListTimestamp;
};
