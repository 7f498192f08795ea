#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

class C_ZEKSynchObject;
class I_TSynchItem;
class QImage;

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

    // --- Core settings (written to the user file at once) ---------------------
    virtual void SetConf(int /*key*/, int /*value*/) {}
    virtual void SetConf(const QString& /*key*/, const QString& /*value*/) {}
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

    // --- Developer window --------------------------------------------------------------
    // Debug values are only worth building while someone looks at them.
    virtual bool DevtoolsVisible() { return false; }
    virtual void SetDebug(const QString& /*group*/, const QString& /*key*/, const QString& /*value*/) {}
    // The room's name of a participant; empty when the room does not know him.
    virtual QString UserName(unsigned long long /*user*/) { return QString(); }
    virtual void AddProfilerInfo(const QString& /*name*/, unsigned int /*count*/, unsigned int /*time*/) {}
    virtual void AddProfilerStack(const QString& /*name*/) {}
    virtual void CloseProfilerStack(unsigned int /*time*/) {}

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
};
