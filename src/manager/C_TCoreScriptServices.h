#pragma once

#include "zek/I_TScriptServices.h"

// The script functions' services in the running program: the core's
// settings, table end, links and tick, the main window, the backend client,
// the item table and render view, the room, the path manager, the
// confidentiality label and the drop handler, each found when it is called
// (a missing one gives the neutral answer). Installed by the start-up unit.
class C_TCoreScriptServices : public I_TScriptServices
{
public:
    bool SetConf(int key, int value) override;
    bool SetConf(const QString& key, const QString& value) override;
    int GetConf(int key) override;
    QString GetConf(const QString& key) override;

    void SetEndTable(int reason, bool force) override;
    void EndTable(bool ask) override;
    void Disconnect() override;
    int TickDeltaMs() override;
    bool LogicalElapsedMs(long long& ms) override;

    void CoreCallToGUI(int id, const QPixmap& picture) override;
    void LogInfo(const QString& key, const QString& value) override;

    QList<I_TSynchItem*> ItemMembers(I_TSynchItem* item) override;
    bool ItemText(I_TSynchItem* item, unsigned short property, int index, QString& text) override;
    C_ZEKSynchObject* ItemScriptObject(I_TSynchItem* item) override;
    bool PaintItem(I_TSynchItem* item, bool updateScene, QPixmap& picture) override;
    void DumpItems(unsigned int id, unsigned short property, QString& text) override;

    int RoomSecrecy() override;
    QString ExportDocumentPath() override;
    QString ExportPath() override;
    QString CachePath() override;
    double FramesPerSecond() override;
    QPixmap WaterMark(const QString& label, const QPixmap& picture) override;
    void DropImage(const QImage& image, bool flag) override;
    void DropChosenFile(const QString& path) override;
    void ChooseExcelFile(const QString& path) override;
    void TakeScreenShot() override;
    void ExtractHDPage(unsigned int document, int page) override;
    QString OpenFilePath() override;
    QString LastDroppedExcelFile() override;
    QString UserChosenExcelFile() override;

    // The scripts' application object.
    bool SetConfUnsaved(int key, int value) override;
    bool SetConfUnsaved(const QString& key, const QString& value) override;
    void RemoveConf(int key) override;
    void RemoveConf(const QString& key) override;
    bool ConfExists(int key) override;
    bool ConfExists(const QString& key) override;
    void SaveConf() override;
    void DisableSaveMeeting() override;
    void AllowExportMeeting() override;
    void NoQuitPopup() override;
    bool IsExternalGuest() override;
    bool IsBOUnplugged() override;
    void SetBOUnplugged(bool unplugged) override;
    bool IsLogged() override;
    bool IsOnline() override;
    void StartLogin() override;
    int UserRights() override;
    bool IsSpeaking() override;
    int SaveCount() override;
    C_TRoom* Room() override;
    C_ZEKSynchObject* ItemScriptObjectById(unsigned int id) override;
    void SetPackageTranslatedName(const QString& key, const QString& name) override;
    QString PackageTranslatedName(const QString& key) override;
    QString CssDefined(const QString& name) override;
    void VisioModeChoosen() override;
    bool IsDeviceVisio() override;
    QString SessionPackage() override;
    QStringList UpdaterKeys() override;
    bool IsInDevModeForPackage(const QString& name) override;
    void PackageChoosen(const QString& name, const QString& argument) override;
    void SetPackageRoomCode(const QString& code) override;
    QString PackageRoomCode() override;
    bool LoadProject(int id, const QString& creationName, const QString& package) override;
    QList<s_TPackageInfo> Catalogue() override;
    void ReloadCatalogue(const QStringList& names) override;
    void NewPackages(const QList<s_TPackageInfo>& packages) override;
    QList<S_TRooms> RoomList() override;
    void ReloadRoomList() override;
    QString CachedRoomLogoHash(const QString& roomId) override;
    bool FetchRoomLogo(const QString& roomId, const QString& hash) override;
    void SitDown(int zone, const QString& setupName) override;
    void GetUp(const QString& setupName) override;
    void TableDeploy(int zone, const QString& setupName) override;
    int ShowDialogBox(const QString& title, const QString& text, int buttons, int defaultButton, int icon,
                      int timeout) override;
    void SetMeetingReportFrontPage(const QString& path) override;
    void SetMeetingReportHeader(const QString& path) override;
    void SetBackgroundTile(const QString& path) override;
    QString ResPackagePath(const QString& package) override;
    QPixmap PaintZone(float x, float y, float width, float height) override;
    QStringList ZoneParticipants() override;
    void ExportRoom(const QString& first, const QString& second) override;
    QString JoinDeviceLink() override;

    bool DevtoolsVisible() override;
    void SetDebug(const QString& group, const QString& key, const QString& value) override;
    QString UserName(unsigned long long user) override;
    void AddProfilerInfo(const QString& name, unsigned int count, unsigned int time) override;
    void AddProfilerStack(const QString& name) override;
    void CloseProfilerStack(unsigned int time) override;

    // History, renderer and settings objects of the scripts.
    bool HistoryUndo() override;
    bool HistoryRedo() override;
    bool HistoryCanUndo() override;
    bool HistoryCanRedo() override;
    void HistoryStartChange(I_TItem* item) override;
    void HistoryEndChange(I_TItem* item) override;
    void HistoryNewItem(I_TItem* item) override;
    void HistoryDeleteItem(I_TItem* item) override;
    void HistoryClear() override;
    QSize ViewportSize() override;
    void SetViewportSize(unsigned int width, unsigned int height) override;
    C_TScene* RenderScene(int index) override;
    I_TItem* FindViewItem(int x, int y, short flag, I_TItem* exclude, int maxLayer, int tolerance) override;
    QList<I_TItem*> FindViewItems(unsigned int count, int x, int y, short flag, I_TItem* exclude, int maxLayer,
                                  int tolerance) override;
    void StoreConf(int key, int value) override;
    s_TBackendConf BackendConf() override;
    // Meetings.
    QString MeetingId() override;
    // Room directory entries.
    void JoinRoom(const S_TRooms& room, const QString& packageKey, const QString& password,
                  const QString& startArgument) override;

    // Room chat, module libraries and the contact panel.
    void SendRoomChatText(const QString& text) override;
    QList<QPair<unsigned long long, QString>> TakeLastChatMessages() override;
    void SendModuleMessage(const QString& module, int id, const QString& text) override;
    void EditRoomChatMembers() override;
    bool IsPanelContactVisible() override;
    // Script streams.
    bool HasVideoManager() override;
    bool HasVideoSource(int source) override;
    void StartVideoSource(int source, unsigned int resId, int width, int height) override;
    void StopVideoSource(int source) override;
    bool VideoSourceCapturing(int source) override;
    bool VideoSourceSize(int source, int& width, int& height) override;
    bool HasBitmapManager() override;
    bool HasBitmapSource(int source) override;
    void StartBitmapSource(int source, unsigned int resId) override;
    void StopBitmapSource(int source) override;
    void PauseBitmapSource(int source, int state) override;
    bool BitmapSourceRunning(int source) override;
    void ConfigureBitmapSource(int source) override;
    void CoreMessage(int id, long long value) override;
    void AddScriptEvent(int type) override;
    void ShareWebcam(bool enable, int resId, short width, short height) override;
    void ShareCustomDevice(int source, bool enable, int resId, short width, short height) override;
    // The backend's room lists and the user's own room.
    QString PublicRoomsJson() override;
    QStringList ActiveMeetings(const QString& packageKey) override;
    QString RarezizIdarForPackage(const QString& packageKey) override;
};

// Installs the core's script services (part of InstallCoreWiring).
void InstallScriptServices();
void RemoveScriptServices();
