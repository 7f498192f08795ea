#pragma once

#include "network/S_TRooms.h"
#include "network/s_TPackageInfo.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include "network/s_TBackendConf.h"

class C_TScene;
class C_TRoom;
class C_ZEKSynchObject;
class I_TItem;
class I_TSynchItem;
class QImage;
struct S_TRooms;

// What the script functions on the client's services use of the layers
// above the script layer: the core's settings, the end of the table, the
// room links and clocks, the main window's picture messages, the backend's
// remote log, the board items' members, texts and pictures, the room's
// secrecy, the export folder, the confidentiality label and the drop
// handler. The start-up unit installs the core's services; tests install a
// recording subclass. Without one, the neutral answers below stand. GUI
// thread only.
class I_TScriptServices
{
public:
    virtual ~I_TScriptServices() = default;

    // The installed services, or neutral ones; never null.
    static I_TScriptServices* Get();
    // Not owned: the installer keeps the services alive while installed.
    static void Install(I_TScriptServices* services);

    // --- Core settings (the user file is written once at the next tick) --------
    // False, with a Warning, when the write passes the bounds of what scripts
    // may store (C_TMain::ScriptConfRefusal).
    virtual bool SetConf(int /*key*/, int /*value*/) { return true; }
    virtual bool SetConf(const QString& /*key*/, const QString& /*value*/) { return true; }
    // 0, or the empty text, for a setting never stored.
    virtual int GetConf(int /*key*/) { return 0; }
    virtual QString GetConf(const QString& /*key*/) { return QString(); }

    // --- Table and room links ----------------------------------------------------
    // Records why the table ends (1: the user left) and ends it.
    virtual void SetEndTable(int /*reason*/, bool /*force*/) {}
    virtual void EndTable(bool /*ask*/) {}
    // Drops every room-server link of the session; the table is not ended.
    virtual void Disconnect() {}
    // Milliseconds between the starts of the two last core ticks (0 before the second).
    virtual int TickDeltaMs() { return 0; }
    // The logical session time, the same at every participant; false while
    // there is no logical room-server client.
    virtual bool LogicalElapsedMs(long long& /*ms*/) { return false; }

    // --- Main window and backend ---------------------------------------------------
    // A picture message for the main window (55: saved as an image file).
    virtual void CoreCallToGUI(int /*id*/, const QPixmap& /*picture*/) {}
    // One entry of the backend's remote log, also written to the local log.
    virtual void LogInfo(const QString& /*key*/, const QString& /*value*/) {}

    // --- Board items -------------------------------------------------------------------
    // The item's direct members, in ascending id.
    virtual QList<I_TSynchItem*> ItemMembers(I_TSynchItem* /*item*/) { return {}; }
    // Value index of the item's property as text into text; false, text
    // untouched, when the item has no such value.
    virtual bool ItemText(I_TSynchItem* /*item*/, unsigned short /*property*/, int /*index*/, QString& /*text*/)
    {
        return false;
    }
    // The item's script object, made on demand; null when none can be made.
    virtual C_ZEKSynchObject* ItemScriptObject(I_TSynchItem* /*item*/) { return nullptr; }
    // The item's scene object drawn alone into picture (its scene updated
    // first when asked); false when the item has no scene object.
    virtual bool PaintItem(I_TSynchItem* /*item*/, bool /*updateScene*/, QPixmap& /*picture*/) { return false; }
    // Appends the item table's description of an item (0: every item) with
    // one property (0: every property).
    virtual void DumpItems(unsigned int /*id*/, unsigned short /*property*/, QString& /*text*/) {}

    // --- Exports -----------------------------------------------------------------------
    // The room's secrecy level: 0 none, 1 to 3 the confidentiality labels.
    virtual int RoomSecrecy() { return 0; }
    // The export folder of the day, "/"-terminated; empty when unknown.
    virtual QString ExportDocumentPath() { return QString(); }
    // The export root (the day's folders and "Demo/" lie in it), "/"-terminated; empty when unknown.
    virtual QString ExportPath() { return QString(); }
    // The user's cache folder, "/"-terminated; empty when unknown.
    virtual QString CachePath() { return QString(); }
    // Frames painted per second by the render view (the frame counter's rate).
    virtual double FramesPerSecond() { return 0.0; }
    // A copy of the picture carrying the label.
    virtual QPixmap WaterMark(const QString& /*label*/, const QPixmap& picture) { return picture; }
    // A picture placed on the table as a new shared image, as if dropped.
    virtual void DropImage(const QImage& /*image*/, bool /*flag*/) {}
    // A file the user picked in a script's dialog, taken in as if dropped.
    virtual void DropChosenFile(const QString& /*path*/) {}
    // The spreadsheet the user picked in a script's dialog (script event 108).
    virtual void ChooseExcelFile(const QString& /*path*/) {}
    // Hides the window, captures the screen and offers the capture to the user.
    virtual void TakeScreenShot() {}
    // The high-definition page (from 1) of a document still being converted.
    virtual void ExtractHDPage(unsigned int /*document*/, int /*page*/) {}
    // The folder the file dialogs open in.
    virtual QString OpenFilePath() { return QString(); }
    // The spreadsheet last dropped and handed to the script, and the one the
    // user last chose in the spreadsheet dialog.
    virtual QString LastDroppedExcelFile() { return QString(); }
    virtual QString UserChosenExcelFile() { return QString(); }

    // --- Application object ("App") ---------------------------------------------
    // Settings kept in memory until the store is saved; removing an absent
    // one does nothing.
    virtual bool SetConfUnsaved(int /*key*/, int /*value*/) { return true; }
    virtual bool SetConfUnsaved(const QString& /*key*/, const QString& /*value*/) { return true; }
    virtual void RemoveConf(int /*key*/) {}
    virtual void RemoveConf(const QString& /*key*/) {}
    virtual bool ConfExists(int /*key*/) { return false; }
    virtual bool ConfExists(const QString& /*key*/) { return false; }
    virtual void SaveConf() {}
    // The flags the main window reads when a meeting ends.
    virtual void DisableSaveMeeting() {}
    virtual void AllowExportMeeting() {}
    virtual void NoQuitPopup() {}
    virtual bool IsExternalGuest() { return false; }
    // Session state.
    virtual bool IsBOUnplugged() { return false; }
    virtual void SetBOUnplugged(bool /*unplugged*/) {}
    virtual bool IsLogged() { return false; }
    virtual bool IsOnline() { return false; }
    virtual void StartLogin() {}
    virtual int UserRights() { return 0; }
    virtual bool IsSpeaking() { return false; }
    virtual int SaveCount() { return 0; }
    // The core's room (the scripts' "Room"); null without one.
    virtual C_TRoom* Room() { return nullptr; }
    // The script object of a live board item, made on demand; null for an
    // unknown or trashed item, or a kind without script object.
    virtual C_ZEKSynchObject* ItemScriptObjectById(unsigned int /*id*/) { return nullptr; }
    // Translated package names and the theme's style variables.
    virtual void SetPackageTranslatedName(const QString& /*key*/, const QString& /*name*/) {}
    virtual QString PackageTranslatedName(const QString& /*key*/) { return QString(); }
    virtual QString CssDefined(const QString& /*name*/) { return QString(); }
    virtual void VisioModeChoosen() {}
    virtual bool IsDeviceVisio() { return false; }
    // The package of the room's session (its room's when the session names
    // none) and the packages the account may update.
    virtual QString SessionPackage() { return QString(); }
    virtual QStringList UpdaterKeys() { return {}; }
    virtual bool IsInDevModeForPackage(const QString& /*name*/) { return false; }
    virtual void PackageChoosen(const QString& /*name*/, const QString& /*argument*/) {}
    virtual void SetPackageRoomCode(const QString& /*code*/) {}
    virtual QString PackageRoomCode() { return QString(); }
    virtual bool LoadProject(int /*id*/, const QString& /*creationName*/, const QString& /*package*/) { return false; }
    // The backend's catalogue, reloaded from the account's catalogues and the
    // named ones; packages new since the last load go to the description check.
    virtual QList<s_TPackageInfo> Catalogue() { return {}; }
    virtual void ReloadCatalogue(const QStringList& /*names*/) {}
    virtual void NewPackages(const QList<s_TPackageInfo>& /*packages*/) {}
    // The backend's room directory and its cached logos.
    virtual QList<S_TRooms> RoomList() { return {}; }
    virtual void ReloadRoomList() {}
    virtual QString CachedRoomLogoHash(const QString& /*roomId*/) { return QString(); }
    // Fetches and caches a room's logo under hash; false leaves the cache as it was.
    virtual bool FetchRoomLogo(const QString& /*roomId*/, const QString& /*hash*/) { return false; }
    // The activity statistics of the seats: the core fills in the room, the
    // package and the zone's name.
    virtual void SitDown(int /*zone*/, const QString& /*setupName*/) {}
    virtual void GetUp(const QString& /*setupName*/) {}
    virtual void TableDeploy(int /*zone*/, const QString& /*setupName*/) {}
    // A non-modal box over the board whose answer comes back as script event
    // 105 (buttons and default as QMessageBox::StandardButton values, icon as
    // QMessageBox::Icon); its id, or -1 when there is no board to show it over.
    virtual int ShowDialogBox(const QString& /*title*/, const QString& /*text*/, int /*buttons*/, int /*defaultButton*/,
                              int /*icon*/, int /*timeout*/)
    {
        return -1;
    }
    // The images of meeting reports and of exported tables (full paths).
    virtual void SetMeetingReportFrontPage(const QString& /*path*/) {}
    virtual void SetMeetingReportHeader(const QString& /*path*/) {}
    virtual void SetBackgroundTile(const QString& /*path*/) {}
    virtual QString ResPackagePath(const QString& /*package*/) { return QString(); }
    // The zone of the board painted at its size in pixels; null when empty.
    virtual QPixmap PaintZone(float /*x*/, float /*y*/, float /*width*/, float /*height*/) { return QPixmap(); }
    // The names of the participants sharing the local user's action zone, in slot order.
    virtual QStringList ZoneParticipants() { return {}; }
    virtual void ExportRoom(const QString& /*first*/, const QString& /*second*/) {}
    // The link a device scans to join the running session; empty outside one.
    virtual QString JoinDeviceLink() { return QString(); }

    // --- Developer window --------------------------------------------------------------
    // Debug values are only worth building while someone looks at them.
    virtual bool DevtoolsVisible() { return false; }
    virtual void SetDebug(const QString& /*group*/, const QString& /*key*/, const QString& /*value*/) {}
    // The room's name of a participant; empty when the room does not know him.
    virtual QString UserName(unsigned long long /*user*/) { return QString(); }
    virtual void AddProfilerInfo(const QString& /*name*/, unsigned int /*count*/, unsigned int /*time*/) {}
    virtual void AddProfilerStack(const QString& /*name*/) {}
    virtual void CloseProfilerStack(unsigned int /*time*/) {}

    // --- History, renderer and settings objects of the scripts ---------------------------
    // The item table's one undo history; without a table nothing is done and
    // the answers are false.
    virtual bool HistoryUndo() { return false; }
    virtual bool HistoryRedo() { return false; }
    virtual bool HistoryCanUndo() { return false; }
    virtual bool HistoryCanRedo() { return false; }
    // A null item only drops the snapshot held.
    virtual void HistoryStartChange(I_TItem* /*item*/) {}
    virtual void HistoryEndChange(I_TItem* /*item*/) {}
    virtual void HistoryNewItem(I_TItem* /*item*/) {}
    // Takes the item off the board at once, as a step that undo reverts.
    virtual void HistoryDeleteItem(I_TItem* /*item*/) {}
    virtual void HistoryClear() {}
    // The render view's drawing area (empty without a view), and a new one.
    virtual QSize ViewportSize() { return QSize(); }
    virtual void SetViewportSize(unsigned int /*width*/, unsigned int /*height*/) {}
    // Scene 0 to 15 of the render view; null for any other index.
    virtual C_TScene* RenderScene(int /*index*/) { return nullptr; }
    // The board item drawn on top under the board pixel, and up to count of
    // them, topmost first, highest active scene first; exclude (and what is
    // linked with it) is never found.
    virtual I_TItem* FindViewItem(int /*x*/, int /*y*/, short /*flag*/, I_TItem* /*exclude*/, int /*maxLayer*/,
                                  int /*tolerance*/)
    {
        return nullptr;
    }
    virtual QList<I_TItem*> FindViewItems(unsigned int /*count*/, int /*x*/, int /*y*/, short /*flag*/,
                                          I_TItem* /*exclude*/, int /*maxLayer*/, int /*tolerance*/)
    {
        return {};
    }
    // An integer setting applied and stored now, written to the user file at
    // the core's next save.
    virtual void StoreConf(int /*key*/, int /*value*/) {}
    // The backend configuration in force: the room's in a meeting, else the user's.
    virtual s_TBackendConf BackendConf() { return s_TBackendConf(); }

    // --- Meetings -------------------------------------------------------------------------
    // The current room's id in lower-case hexadecimal, which names its meeting.
    virtual QString MeetingId() { return QString(); }

    // --- Room directory entries --------------------------------------------------------
    // A room to join on a later core tick with that package key and password;
    // startArgument becomes the table package's start argument at once.
    virtual void JoinRoom(const S_TRooms& /*room*/, const QString& /*packageKey*/, const QString& /*password*/,
                          const QString& /*startArgument*/)
    {
    }

    // --- Room chat, module libraries and the contact panel ----------------------------
    // A text to the room's chat, in the zone the user acts in.
    virtual void SendRoomChatText(const QString& /*text*/) {}
    // The chat texts received since the last call (sender, text), oldest first.
    virtual QList<QPair<unsigned long long, QString>> TakeLastChatMessages() { return {}; }
    // A message to the module library registered under that name.
    virtual void SendModuleMessage(const QString& /*module*/, int /*id*/, const QString& /*text*/) {}
    // Opens the room chat's member editing; nothing without a room chat.
    virtual void EditRoomChatMembers() {}
    virtual bool IsPanelContactVisible() { return false; }

    // --- Script streams: the machine's video sources (cameras, by source
    // number) and bitmap sources (1 the screen share, 2 the plug-in images) --
    virtual bool HasVideoManager() { return false; }
    virtual bool HasVideoSource(int /*source*/) { return false; }
    virtual void StartVideoSource(int /*source*/, unsigned int /*resId*/, int /*width*/, int /*height*/) {}
    virtual void StopVideoSource(int /*source*/) {}
    virtual bool VideoSourceCapturing(int /*source*/) { return false; }
    // The size a capturing source sends at; false when it does not capture.
    virtual bool VideoSourceSize(int /*source*/, int& /*width*/, int& /*height*/) { return false; }
    virtual bool HasBitmapManager() { return false; }
    // Makes the source on first use; false for a number without one.
    virtual bool HasBitmapSource(int /*source*/) { return false; }
    virtual void StartBitmapSource(int /*source*/, unsigned int /*resId*/) {}
    virtual void StopBitmapSource(int /*source*/) {}
    virtual void PauseBitmapSource(int /*source*/, int /*state*/) {}
    virtual bool BitmapSourceRunning(int /*source*/) { return false; }
    virtual void ConfigureBitmapSource(int /*source*/) {}
    // A core message to the main window (value, empty text).
    virtual void CoreMessage(int /*id*/, long long /*value*/) {}
    // A script event of that type, every other field empty.
    virtual void AddScriptEvent(int /*type*/) {}
    // The core's webcam share (its holds apply) and another source's.
    virtual void ShareWebcam(bool /*enable*/, int /*resId*/, short /*width*/, short /*height*/) {}
    virtual void ShareCustomDevice(int /*source*/, bool /*enable*/, int /*resId*/, short /*width*/, short /*height*/) {}

    // --- The backend's room lists and the user's own room, as the scripts ask them --
    // Asks the backend for the public rooms; the JSON text of the last list it
    // gave, empty before any.
    virtual QString PublicRoomsJson() { return QString(); }
    // Asks the backend for the package's meetings; their codes, in order.
    virtual QStringList ActiveMeetings(const QString& /*packageKey*/) { return {}; }
    // The meeting code of the user's room for the package, created through the
    // backend when there is none; empty when that fails.
    virtual QString RarezizIdarForPackage(const QString& /*packageKey*/) { return QString(); }
};
