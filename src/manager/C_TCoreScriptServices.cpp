#include "manager/C_TCoreScriptServices.h"

#include "contacts/C_TChatManager.h"
#include "core_specific/C_TAppInterface.h"
#include "file/C_TDropfile.h"
#include "file/C_TTableExporter.h"
#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TTableChatManager.h"
#include "manager/I_TAdminGUI.h"
#include "manager/I_TDevTools.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "synch/I_TSequencerClient.h"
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

C_TItemHistory* History()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_itemManager != nullptr ? core->m_itemManager->GetHistory() : nullptr;
}

C_TRendererDisplay* Display()
{
    const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    return view != nullptr ? view->GetDisplay() : nullptr;
}

C_TSceneObject* SceneObjectOf(I_TItem* item)
{
    return item != nullptr ? item->GetSceneObject() : nullptr;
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

bool C_TCoreScriptServices::HistoryUndo()
{
    C_TItemHistory* history = History();
    return history != nullptr && history->Undo();
}

bool C_TCoreScriptServices::HistoryRedo()
{
    C_TItemHistory* history = History();
    return history != nullptr && history->Redo();
}

bool C_TCoreScriptServices::HistoryCanUndo()
{
    const C_TItemHistory* history = History();
    return history != nullptr && history->CanUndo();
}

bool C_TCoreScriptServices::HistoryCanRedo()
{
    const C_TItemHistory* history = History();
    return history != nullptr && history->CanRedo();
}

void C_TCoreScriptServices::HistoryStartChange(I_TItem* item)
{
    if (C_TItemHistory* history = History())
        history->StartChangeItem(item);
}

void C_TCoreScriptServices::HistoryEndChange(I_TItem* item)
{
    if (C_TItemHistory* history = History())
        history->EndChangeItem(item);
}

void C_TCoreScriptServices::HistoryNewItem(I_TItem* item)
{
    C_TItemHistory* history = History();
    if (history != nullptr && item != nullptr)
        history->NewItem(item);
}

void C_TCoreScriptServices::HistoryDeleteItem(I_TItem* item)
{
    C_TItemHistory* history = History();
    if (history != nullptr && item != nullptr)
        history->DeleteItem(item);
}

void C_TCoreScriptServices::HistoryClear()
{
    if (C_TItemHistory* history = History())
        history->CleanHistory();
}

QSize C_TCoreScriptServices::ViewportSize()
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (view == nullptr)
        return QSize();
    unsigned int width = 0;
    unsigned int height = 0;
    view->GetViewportSize(width, height);
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

void C_TCoreScriptServices::SetViewportSize(unsigned int width, unsigned int height)
{
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->SetViewportSize(width, height);
}

C_TScene* C_TCoreScriptServices::RenderScene(int index)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    return view != nullptr ? view->GetScene(index) : nullptr;
}

I_TItem* C_TCoreScriptServices::FindViewItem(int x, int y, short flag, I_TItem* exclude, int maxLayer, int tolerance)
{
    const C_TRendererDisplay* display = Display();
    return display != nullptr ? display->FindItem(x, y, flag, SceneObjectOf(exclude), maxLayer, tolerance) : nullptr;
}

QList<I_TItem*> C_TCoreScriptServices::FindViewItems(unsigned int count, int x, int y, short flag, I_TItem* exclude,
                                                     int maxLayer, int tolerance)
{
    const C_TRendererDisplay* display = Display();
    return display != nullptr ? display->FindNItem(count, x, y, flag, SceneObjectOf(exclude), maxLayer, tolerance)
                              : QList<I_TItem*>();
}

void C_TCoreScriptServices::StoreConf(int key, int value)
{
    if (C_TMain* core = Core())
        core->SetConf(key, value, false);
}

s_TBackendConf C_TCoreScriptServices::BackendConf()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->GetConf() : s_TBackendConf();
}

void C_TCoreScriptServices::SendRoomChatText(const QString& text)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_tableChatManager != nullptr)
        core->m_tableChatManager->TSendMessage(static_cast<signed char>(C_TRoom::MyActionZone), text);
}

QList<QPair<unsigned long long, QString>> C_TCoreScriptServices::TakeLastChatMessages()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_tableChatManager != nullptr ? core->m_tableChatManager->TakeLastMessages()
                                                                  : QList<QPair<unsigned long long, QString>>();
}

void C_TCoreScriptServices::SendModuleMessage(const QString& module, int id, const QString& text)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_appInterface != nullptr)
        core->m_appInterface->ReceiveLuaMessage(module, id, text);
}

void C_TCoreScriptServices::EditRoomChatMembers()
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_chatManager != nullptr)
        core->m_chatManager->EditRoomMemebers();
}

bool C_TCoreScriptServices::IsPanelContactVisible()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_adminGUI != nullptr && core->m_adminGUI->IsPanelContactVisible();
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
