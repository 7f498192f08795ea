#include "manager/C_TCoreScriptServices.h"

#include "file/C_TDropfile.h"
#include "file/C_TTableExporter.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/I_TDevTools.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "synch/I_TSequencerClient.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TBitmapStream.h"
#include "video/I_TVideoCaptureDevice.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKUser.h"

#include <QImage>

namespace {

C_TMain* Core()
{
    return C_TMain::getInstance();
}

I_TItem* BoardItem(I_TSynchItem* item)
{
    return dynamic_cast<I_TItem*>(item);
}

} // namespace

void C_TCoreScriptServices::SetConf(int key, int value)
{
    if (C_TMain* core = Core())
        core->SetConf(key, value, true);
}

void C_TCoreScriptServices::SetConf(const QString& key, const QString& value)
{
    if (C_TMain* core = Core())
        core->SetConf(key, value, true);
}

int C_TCoreScriptServices::GetConf(int key)
{
    C_TMain* core = Core();
    return core != nullptr ? core->GetConf(key) : 0;
}

QString C_TCoreScriptServices::GetConf(const QString& key)
{
    C_TMain* core = Core();
    return core != nullptr ? core->GetConf(key) : QString();
}

void C_TCoreScriptServices::SetEndTable(int reason, bool force)
{
    if (C_TMain* core = Core())
        core->SetEndTable(static_cast<C_TMain::e_TEndTableReason>(reason), force);
}

void C_TCoreScriptServices::EndTable(bool ask)
{
    if (C_TMain* core = Core())
        core->EndTable(ask);
}

void C_TCoreScriptServices::Disconnect()
{
    if (C_TMain* core = Core())
        core->Disconnect();
}

int C_TCoreScriptServices::TickDeltaMs()
{
    C_TMain* core = Core();
    return core != nullptr ? core->Tick().frameDeltaMs : 0;
}

bool C_TCoreScriptServices::LogicalElapsedMs(long long& ms)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TSequencerClient* logical = servers != nullptr ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
    if (logical == nullptr)
        return false;
    ms = logical->GetEllapsedMsec();
    return true;
}

void C_TCoreScriptServices::CoreCallToGUI(int id, const QPixmap& picture)
{
    if (C_TMain* core = Core())
        core->CoreCallToGUI(id, picture);
}

void C_TCoreScriptServices::LogInfo(const QString& key, const QString& value)
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->LogInfo(key, value, true, true, false);
}

QList<I_TSynchItem*> C_TCoreScriptServices::ItemMembers(I_TSynchItem* item)
{
    I_TItem* board = BoardItem(item);
    return board != nullptr ? board->GetMembers() : QList<I_TSynchItem*>();
}

bool C_TCoreScriptServices::ItemText(I_TSynchItem* item, unsigned short property, int index, QString& text)
{
    I_TItem* board = BoardItem(item);
    return board != nullptr && board->GetPropertyValue(property, index, &text);
}

C_ZEKSynchObject* C_TCoreScriptServices::ItemScriptObject(I_TSynchItem* item)
{
    I_TItem* board = BoardItem(item);
    return board != nullptr ? board->GetZEKObject(true) : nullptr;
}

bool C_TCoreScriptServices::PaintItem(I_TSynchItem* item, bool updateScene, QPixmap& picture)
{
    I_TItem* board = BoardItem(item);
    C_TSceneObject* object = board != nullptr ? board->GetSceneObject() : nullptr;
    if (object == nullptr)
        return false;
    if (updateScene && object->getScene() != nullptr)
        object->getScene()->Update(0);
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    picture = display != nullptr ? display->PaintObjectToPixmap(object) : QPixmap();
    return true;
}

void C_TCoreScriptServices::DumpItems(unsigned int id, unsigned short property, QString& text)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_itemManager != nullptr)
        core->m_itemManager->Dump(id, property, text);
}

int C_TCoreScriptServices::RoomSecrecy()
{
    C_TMain* core = Core();
    return core != nullptr && core->m_room != nullptr ? core->m_room->GetSecrecy() : 0;
}

QString C_TCoreScriptServices::ExportDocumentPath()
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetExportDocumentPath() : QString();
}

QString C_TCoreScriptServices::ExportPath()
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetExportPath() : QString();
}

QString C_TCoreScriptServices::CachePath()
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetCachePath() : QString();
}

double C_TCoreScriptServices::FramesPerSecond()
{
    C_TDataHolder* counter = C_TDataHolder::getInstance();
    return counter != nullptr ? counter->m_framesPerSecond : 0.0;
}

QPixmap C_TCoreScriptServices::WaterMark(const QString& label, const QPixmap& picture)
{
    return C_TTableExporter::WaterMark(label, picture);
}

void C_TCoreScriptServices::DropImage(const QImage& image, bool flag)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_dropManager != nullptr)
        core->m_dropManager->NewImage(image, flag);
}

void C_TCoreScriptServices::DropChosenFile(const QString& path)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_dropManager != nullptr)
        core->m_dropManager->LoadFile(path);
}

void C_TCoreScriptServices::ChooseExcelFile(const QString& path)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_dropManager != nullptr)
        core->m_dropManager->UserHasChosenExcelFile(path);
}

void C_TCoreScriptServices::TakeScreenShot()
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_dropManager != nullptr)
        core->m_dropManager->DropAScreenShot();
}

void C_TCoreScriptServices::ExtractHDPage(unsigned int document, int page)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_dropManager != nullptr)
        core->m_dropManager->ExtractHDPageFromDocument(document, page);
}

QString C_TCoreScriptServices::OpenFilePath()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetOpenFilePath() : QString();
}

QString C_TCoreScriptServices::LastDroppedExcelFile()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_dropManager != nullptr ? core->m_dropManager->GetLastExcelPath() : QString();
}

QString C_TCoreScriptServices::UserChosenExcelFile()
{
    const C_TMain* core = Core();
    return core != nullptr ? core->GetUserChosenExcelFile() : QString();
}

bool C_TCoreScriptServices::DevtoolsVisible()
{
    const C_TMain* core = Core();
    return core != nullptr && core->DevtoolsVisible();
}

void C_TCoreScriptServices::SetDebug(const QString& group, const QString& key, const QString& value)
{
    if (C_TMain* core = Core())
        core->TSetDebug(group, key, value);
}

QString C_TCoreScriptServices::UserName(unsigned long long user)
{
    const C_TMain* core = Core();
    const C_ZEKUser* found = core != nullptr && core->m_room != nullptr ? core->m_room->GetUserByID(user) : nullptr;
    return found != nullptr ? found->GetName() : QString();
}

void C_TCoreScriptServices::AddProfilerInfo(const QString& name, unsigned int count, unsigned int time)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_devTools != nullptr)
        core->m_devTools->TAddProfilerInfo(name, count, time);
}

void C_TCoreScriptServices::AddProfilerStack(const QString& name)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_devTools != nullptr)
        core->m_devTools->TAddProfilerStack(name);
}

void C_TCoreScriptServices::CloseProfilerStack(unsigned int time)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_devTools != nullptr)
        core->m_devTools->TCloseProfilerStack(time);
}

// --- Script streams ----------------------------------------------------------------

namespace {

I_TVideoCaptureDevice* VideoSource(int source)
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_videoManager != nullptr && source >= 0
               ? core->m_videoManager->GetVideoSourceDevice(static_cast<unsigned int>(source))
               : nullptr;
}

I_TBitmapStream* BitmapSource(int source)
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_bitmapStreamManager != nullptr && source >= 0
               ? core->m_bitmapStreamManager->GetBitmapSource(static_cast<unsigned int>(source))
               : nullptr;
}

} // namespace

bool C_TCoreScriptServices::HasVideoManager()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_videoManager != nullptr;
}

bool C_TCoreScriptServices::HasVideoSource(int source)
{
    return VideoSource(source) != nullptr;
}

void C_TCoreScriptServices::StartVideoSource(int source, unsigned int resId, int width, int height)
{
    if (I_TVideoCaptureDevice* device = VideoSource(source))
        device->StartCapture(resId, width, height);
}

void C_TCoreScriptServices::StopVideoSource(int source)
{
    if (I_TVideoCaptureDevice* device = VideoSource(source))
        device->StopCapture();
}

bool C_TCoreScriptServices::VideoSourceCapturing(int source)
{
    const I_TVideoCaptureDevice* device = VideoSource(source);
    return device != nullptr && device->IsCapturing();
}

bool C_TCoreScriptServices::VideoSourceSize(int source, int& width, int& height)
{
    const I_TVideoCaptureDevice* device = VideoSource(source);
    if (device == nullptr || !device->IsCapturing())
        return false;
    width = device->GetCaptureWidth();
    height = device->GetCaptureHeight();
    return true;
}

bool C_TCoreScriptServices::HasBitmapManager()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_bitmapStreamManager != nullptr;
}

bool C_TCoreScriptServices::HasBitmapSource(int source)
{
    return BitmapSource(source) != nullptr;
}

void C_TCoreScriptServices::StartBitmapSource(int source, unsigned int resId)
{
    if (I_TBitmapStream* stream = BitmapSource(source))
        stream->Start(resId);
}

void C_TCoreScriptServices::StopBitmapSource(int source)
{
    if (I_TBitmapStream* stream = BitmapSource(source))
        stream->Stop();
}

void C_TCoreScriptServices::PauseBitmapSource(int source, int state)
{
    if (I_TBitmapStream* stream = BitmapSource(source))
        stream->Pause(state);
}

bool C_TCoreScriptServices::BitmapSourceRunning(int source)
{
    I_TBitmapStream* stream = BitmapSource(source);
    return stream != nullptr && stream->IsRunning();
}

void C_TCoreScriptServices::ConfigureBitmapSource(int source)
{
    if (I_TBitmapStream* stream = BitmapSource(source))
        stream->DisplayDialogBox();
}

void C_TCoreScriptServices::CoreMessage(int id, long long value)
{
    if (C_TMain* core = Core())
        core->CoreCallToGUI(id, value, QString());
}

void C_TCoreScriptServices::AddScriptEvent(int type)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_eventManager != nullptr)
        core->m_eventManager->AddEvent(S_TEvent(static_cast<S_TEvent::eventsType>(type)));
}

void C_TCoreScriptServices::ShareWebcam(bool enable, int resId, short width, short height)
{
    if (C_TMain* core = Core())
        core->ShareWebcam(enable, resId, width, height);
}

void C_TCoreScriptServices::ShareCustomDevice(int source, bool enable, int resId, short width, short height)
{
    if (C_TMain* core = Core())
        core->ShareCustomDevice(source, enable, resId, width, height);
}

void InstallScriptServices()
{
    static C_TCoreScriptServices services;
    I_TScriptServices::Install(&services);
}

void RemoveScriptServices()
{
    I_TScriptServices::Install(nullptr);
}
