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
    void SetConf(int key, int value) override;
    void SetConf(const QString& key, const QString& value) override;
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

    bool DevtoolsVisible() override;
    void SetDebug(const QString& group, const QString& key, const QString& value) override;
    QString UserName(unsigned long long user) override;
    void AddProfilerInfo(const QString& name, unsigned int count, unsigned int time) override;
    void AddProfilerStack(const QString& name) override;
    void CloseProfilerStack(unsigned int time) override;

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
};

// Installs the core's script services (part of InstallCoreWiring).
void InstallScriptServices();
void RemoveScriptServices();
