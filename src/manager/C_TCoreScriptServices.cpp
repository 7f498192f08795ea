/*
 * Gives scripts their access to the core: settings, table and session control, items, undo
 * history, rendering, rooms, chat, statistics and media sources. Each request finds its target
 * through the singletons or the members of C_TMain and is forwarded; when a link in that chain is
 * missing, an action does nothing and a query gives a neutral value. Small file-local helpers hold
 * the lookups that several methods share. Settings written with SetConf or SetConfUnsaved first
 * pass FitsScriptBounds, and saving them is a separate request that the core carries out on a
 * later tick. InstallScriptServices registers the single, stateless instance.
 */
#include "manager/C_TCoreScriptServices.h"

#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatLine.h"
#include "contacts/C_TChatManager.h"
#include "core_specific/C_TAppInterface.h"
#include "file/C_TDropfile.h"
#include "file/C_TTableExporter.h"
#include "global/CoreMessageIds.h"
#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TTableChatManager.h"
#include "manager/I_TAdminGUI.h"
#include "manager/I_TDevTools.h"
#include "network/C_TKessaCache.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "synch/I_TSequencerClient.h"
#include "utils/LogMacros.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TBitmapStream.h"
#include "video/I_TVideoCaptureDevice.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKUser.h"

#include <QImage>
#include <QWidget>

namespace {

C_TMain* Core()
{
    return C_TMain::getInstance();
}

// Null for a null argument and for a synch item that is no board item, so the methods below need
// one test for both.
I_TItem* BoardItem(I_TSynchItem* item)
{
    return dynamic_cast<I_TItem*>(item);
}

// The undo history belongs to the item table; a missing core, table or history all come out as
// null.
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

// Lets a null item through as a null scene object, which FindViewItem and FindViewItems rely on
// for their optional exclusion. It only looks and builds no scene object.
C_TSceneObject* SceneObjectOf(I_TItem* item)
{
    return item != nullptr ? item->GetSceneObject() : nullptr;
}

// A script's write within the bounds of what scripts may store; else a
// Warning naming the key (its start: the key itself may be huge).
bool FitsScriptBounds(const C_TMain& core, const QString& key, const QString& value)
{
    // The refusal is a reason in words, and an empty one means the write is allowed.
    const QString refusal = core.ScriptConfRefusal(key, value);
    if (refusal.isEmpty())
        return true;
    // The key is cut before it is tidied, so at most 64 characters are worked on whatever its
    // length. simplified() then turns line breaks into spaces, which keeps the key on one line of
    // the log.
    LOG_WARNING(QStringLiteral("C_TCoreScriptServices > a script's setting %1 refused: %2")
                    .arg(key.left(64).simplified(), refusal));
    return false;
}

} // namespace

// The write comes first and the save is requested only if it was accepted, so a refused value
// causes no save.
bool C_TCoreScriptServices::SetConf(int key, int value)
{
    if (!SetConfUnsaved(key, value))
        return false;
    // The save is left to the core's next tick, so a script that sets many values in a row does
    // not wait for the file each time.
    if (C_TMain* core = Core())
        core->SaveConfNextTick();
    return true;
}

// The same two steps for a setting named by text.
bool C_TCoreScriptServices::SetConf(const QString& key, const QString& value)
{
    if (!SetConfUnsaved(key, value))
        return false;
    if (C_TMain* core = Core())
        core->SaveConfNextTick();
    return true;
}

// A 0 may be the stored value or the absence of a core; ConfExists helps to tell an unset key.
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

// reason is converted to the enum without a check here, so it must be one of the values of
// C_TMain::e_TEndTableReason.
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

// The length of the core's current frame. It is 0 without a core, so a script that divides by it
// has to allow for that.
int C_TCoreScriptServices::TickDeltaMs()
{
    C_TMain* core = Core();
    return core != nullptr ? core->Tick().frameDeltaMs : 0;
}

// Reads the clock of the logical server's sequencer, not the local one. The bool separates "no
// such clock", where ms is untouched, from an elapsed time of 0.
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
    // The three flags are fixed here; a script chooses only the key and the value.
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->LogInfo(key, value, true, true, false);
}

QList<I_TSynchItem*> C_TCoreScriptServices::ItemMembers(I_TSynchItem* item)
{
    I_TItem* board = BoardItem(item);
    return board != nullptr ? board->GetMembers() : QList<I_TSynchItem*>();
}

// False when the item is no board item or when it has no such value; in the first case text is
// left untouched.
bool C_TCoreScriptServices::ItemText(I_TSynchItem* item, unsigned short property, int index, QString& text)
{
    I_TItem* board = BoardItem(item);
    return board != nullptr && board->GetPropertyValue(property, index, &text);
}

// Passes true to GetZEKObject, whose argument is the create flag, so asking may make the item's
// script object. ItemScriptObjectById takes another way and refuses trashed items.
C_ZEKSynchObject* C_TCoreScriptServices::ItemScriptObject(I_TSynchItem* item)
{
    I_TItem* board = BoardItem(item);
    return board != nullptr ? board->GetZEKObject(true) : nullptr;
}

// True means that the item had a scene object, not that there is something in the picture: without
// a display, picture is set to a null pixmap and the result is still true. Callers that need an
// image should test the pixmap as well.
bool C_TCoreScriptServices::PaintItem(I_TSynchItem* item, bool updateScene, QPixmap& picture)
{
    I_TItem* board = BoardItem(item);
    C_TSceneObject* object = board != nullptr ? board->GetSceneObject() : nullptr;
    if (object == nullptr)
        return false;
    // The scene is updated before the painting, so that changes made just before the call are in
    // the picture. An object that is in no scene is painted as it stands.
    if (updateScene && object->getScene() != nullptr)
        object->getScene()->Update(0);
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    picture = display != nullptr ? display->PaintObjectToPixmap(object) : QPixmap();
    return true;
}

// Without an item table, text keeps what the caller put in it.
void C_TCoreScriptServices::DumpItems(unsigned int id, unsigned short property, QString& text)
{
    C_TMain* core = Core();
    if (core != nullptr && core->m_itemManager != nullptr)
        core->m_itemManager->Dump(id, property, text);
}

// A 0 stands both for "no room" and for a room whose secrecy is 0.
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

// A static helper of the exporter, so it works without a core.
QPixmap C_TCoreScriptServices::WaterMark(const QString& label, const QPixmap& picture)
{
    return C_TTableExporter::WaterMark(label, picture);
}

// This and the next four methods go through the core's drop manager; while there is none, the
// request is dropped and the script is not told.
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

// ---------------------------------------------------------------------------
// The scripts' application object

bool C_TCoreScriptServices::SetConfUnsaved(int key, int value)
{
    C_TMain* core = Core();
    // The bounds are tested on text, so the numbered key is turned into its text key and the value
    // into decimal digits: 12 is tested as "12". Both overloads thereby obey the same limits.
    if (core == nullptr || !FitsScriptBounds(*core, C_TMain::ConfValue(key), QString::number(value)))
        return false;
    // The last argument is false and no save is requested here; call SaveConf afterwards, or use
    // SetConf, to have the change written.
    core->SetConf(key, value, false);
    return true;
}

bool C_TCoreScriptServices::SetConfUnsaved(const QString& key, const QString& value)
{
    C_TMain* core = Core();
    // A missing core and a refused value both return false; only the refusal leaves a line in the
    // log.
    if (core == nullptr || !FitsScriptBounds(*core, key, value))
        return false;
    core->SetConf(key, value, false);
    return true;
}

// Removal passes no bounds test, and this method requests no save itself.
void C_TCoreScriptServices::RemoveConf(int key)
{
    if (C_TMain* core = Core())
        core->RemoveConf(key);
}

void C_TCoreScriptServices::RemoveConf(const QString& key)
{
    if (C_TMain* core = Core())
        core->RemoveConf(key);
}

bool C_TCoreScriptServices::ConfExists(int key)
{
    const C_TMain* core = Core();
    return core != nullptr && core->ConfExists(key);
}

bool C_TCoreScriptServices::ConfExists(const QString& key)
{
    const C_TMain* core = Core();
    return core != nullptr && core->ConfExists(key);
}

// Only asks for the save; the settings are not yet written when this returns.
void C_TCoreScriptServices::SaveConf()
{
    if (C_TMain* core = Core())
        core->SaveConfNextTick();
}

// One-way for scripts: no method of this class sets the flag back to true.
void C_TCoreScriptServices::DisableSaveMeeting()
{
    if (C_TMain* core = Core())
        core->m_saveMeetingEnabled = false;
}

void C_TCoreScriptServices::AllowExportMeeting()
{
    if (C_TMain* core = Core())
        core->AllowExportMeeting();
}

// Like DisableSaveMeeting, this can be switched off from a script but not on again.
void C_TCoreScriptServices::NoQuitPopup()
{
    if (C_TMain* core = Core())
        core->m_quitPopupEnabled = false;
}

bool C_TCoreScriptServices::IsExternalGuest()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_externalGuest;
}

bool C_TCoreScriptServices::IsBOUnplugged()
{
    const C_TMain* core = Core();
    return core != nullptr && core->IsBOUnplugged();
}

void C_TCoreScriptServices::SetBOUnplugged(bool unplugged)
{
    if (C_TMain* core = Core())
        core->SetBOUnplugged(unplugged);
}

bool C_TCoreScriptServices::IsLogged()
{
    const C_TLoginManager* login = C_TLoginManager::getInstance();
    return login != nullptr && login->IsLogged();
}

// Speaks of the network connection only; being logged in is IsLogged, and the unplugged state is
// IsBOUnplugged.
bool C_TCoreScriptServices::IsOnline()
{
    const C_TMain* core = Core();
    const C_TNetworkManager* network = core != nullptr ? core->NetworkManager() : nullptr;
    return network != nullptr && network->IsNetworkConnected();
}

void C_TCoreScriptServices::StartLogin()
{
    if (C_TLoginManager* login = C_TLoginManager::getInstance())
        login->StartConnect(nullptr);
}

// Zero without a backend, which reads as having none of the rights.
int C_TCoreScriptServices::UserRights()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->m_userRights : 0;
}

bool C_TCoreScriptServices::IsSpeaking()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_audioManager != nullptr && core->m_audioManager->IsSpeaking();
}

int C_TCoreScriptServices::SaveCount()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_saveManager != nullptr ? core->m_saveManager->GetSaveCount() : 0;
}

// The pointer is borrowed from the core and is null when it has no room. Ask for it on each use,
// as the methods below do, and do not keep it.
C_TRoom* C_TCoreScriptServices::Room()
{
    const C_TMain* core = Core();
    return core != nullptr ? core->m_room : nullptr;
}

// Turns an id held by a script into a script object, with null for an id that is gone or an item
// that has been trashed.
C_ZEKSynchObject* C_TCoreScriptServices::ItemScriptObjectById(unsigned int id)
{
    const C_TMain* core = Core();
    C_TItemManager* items = core != nullptr ? core->ItemManager() : nullptr;
    // ItemExists comes first because a stale id is an ordinary case here, as it is in the package
    // host's FindBoardItem.
    I_TItem* item = items != nullptr && items->ItemExists(id) ? items->GetClientItem(id) : nullptr;
    // A trashed item can still be found in the table, so existing is not enough; without this test
    // scripts would go on working with items already thrown away.
    if (item == nullptr || item->IsTrashed())
        return nullptr;
    return C_ZEKSynchObject::ObjectOf(item);
}

// A second name given for the same key replaces the first.
void C_TCoreScriptServices::SetPackageTranslatedName(const QString& key, const QString& name)
{
    if (C_TMain* core = Core())
        core->m_packageTranslatedNames.insert(key, name);
}

// An unknown key gives an empty string and adds no entry.
QString C_TCoreScriptServices::PackageTranslatedName(const QString& key)
{
    const C_TMain* core = Core();
    return core != nullptr ? core->m_packageTranslatedNames.value(key) : QString();
}

QString C_TCoreScriptServices::CssDefined(const QString& name)
{
    const C_TMain* core = Core();
    return core != nullptr ? core->GetCssDefined(name) : QString();
}

void C_TCoreScriptServices::VisioModeChoosen()
{
    if (C_TMain* core = Core())
        core->VisioModeChoosen();
}

bool C_TCoreScriptServices::IsDeviceVisio()
{
    const C_TMain* core = Core();
    return core != nullptr && core->IsDeviceVisio();
}

// The package that the session runs, which may differ from the one the room is listed with.
// SitDown, GetUp and TableDeploy report this value.
QString C_TCoreScriptServices::SessionPackage()
{
    C_TRoom* room = Room();
    if (room == nullptr)
        return QString();
    // Copied into a local, so the strings stay valid whatever kind of value GetRoomInfo returns.
    const S_TRooms record = room->GetRoomInfo().m_room;
    // The session's own package wins; only when it is empty does the room's package key stand in
    // for it.
    return record.m_sessionPackage.isEmpty() ? record.m_packageKey : record.m_sessionPackage;
}

QStringList C_TCoreScriptServices::UpdaterKeys()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->m_updaterKeys : QStringList();
}

bool C_TCoreScriptServices::IsInDevModeForPackage(const QString& name)
{
    const C_TMain* core = Core();
    return core != nullptr && core->IsInDevModeForPackage(name);
}

void C_TCoreScriptServices::PackageChoosen(const QString& name, const QString& argument)
{
    if (C_TMain* core = Core())
        core->PackageChoosen(name, argument);
}

void C_TCoreScriptServices::SetPackageRoomCode(const QString& code)
{
    if (C_TMain* core = Core())
        core->PackageroomCode(code);
}

QString C_TCoreScriptServices::PackageRoomCode()
{
    const C_TMain* core = Core();
    return core != nullptr ? core->PackageroomCode() : QString();
}

bool C_TCoreScriptServices::LoadProject(int id, const QString& creationName, const QString& package)
{
    C_TMain* core = Core();
    return core != nullptr && core->LoadProject(id, creationName, package);
}

// Returned by value: the script's list does not change when the backend's does, so it must be
// asked for again after a reload.
QList<s_TPackageInfo> C_TCoreScriptServices::Catalogue()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->m_packages : QList<s_TPackageInfo>();
}

void C_TCoreScriptServices::ReloadCatalogue(const QStringList& names)
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->ListCatalogs(names);
}

void C_TCoreScriptServices::NewPackages(const QList<s_TPackageInfo>& packages)
{
    C_TMain* core = Core();
    if (core == nullptr)
        return;
    // The new packages' descriptions are fetched before the main window
    // shows the catalogue again with them.
    core->TestUpgradePackagesDesc(packages);
    core->CoreCallToGUI(CORE_MSG_SHOW_PAGE, 6, QString());
}

// Also a copy; call it again after ReloadRoomList to see new rooms.
QList<S_TRooms> C_TCoreScriptServices::RoomList()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->m_roomsList : QList<S_TRooms>();
}

void C_TCoreScriptServices::ReloadRoomList()
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->RoomsList();
}

// Lets a script compare the hash held for a room with a newer one and call FetchRoomLogo only when
// they differ.
QString C_TCoreScriptServices::CachedRoomLogoHash(const QString& roomId)
{
    const C_TKessaCache* cache = C_TKessaCache::getInstance();
    return cache != nullptr ? cache->GetRoomLogoHash(roomId) : QString();
}

// Downloads one logo and puts it in the cache; true only if it was fetched, can be decoded and was
// accepted by the cache.
bool C_TCoreScriptServices::FetchRoomLogo(const QString& roomId, const QString& hash)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    C_TKessaCache* cache = C_TKessaCache::getInstance();
    QByteArray bytes;
    // The tests run from left to right, so nothing is downloaded when there is no cache to keep
    // it. RoomLogo reports success as 0.
    if (backend == nullptr || cache == nullptr || backend->RoomLogo(roomId, bytes) != 0)
        return false;
    // Bytes that are no picture are not kept: the next listing asks again.
    if (QImage::fromData(bytes).isNull())
        return false;
    // The bytes are stored as received; the decoding above is only a test and its image is thrown
    // away. The hash goes with them, as the mark to compare the next time.
    return cache->AddRoomLogo(roomId, bytes, hash);
}

namespace {

// The seat statistics' fields the core knows: the room's id, the package of
// its session and the name of the zone.
struct S_TSeatFields
{
    // The id in decimal, whereas MeetingId writes the same room id in hexadecimal.
    QString roomId;
    QString package;
    // Empty when there is no room, as is roomId; package is filled in either case.
    QString tableName;
};

// Collects what the three seat reports have in common, so that they name the room, package and
// zone in the same way.
S_TSeatFields SeatFields(C_TRoom* room, int zone, const QString& package)
{
    S_TSeatFields fields;
    fields.package = package;
    if (room != nullptr) {
        fields.roomId = QString::number(room->GetRoomID());
        // GetZoneName takes an unsigned char, so zone has to lie between 0 and 255 for the right
        // name to be found.
        fields.tableName = room->GetZoneName(static_cast<unsigned char>(zone));
    }
    return fields;
}

} // namespace

// The zone comes from the caller, not from the user's entry, so the report does not depend on that
// entry having been updated already.
void C_TCoreScriptServices::SitDown(int zone, const QString& setupName)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return;
    C_TRoom* room = Room();
    const C_ZEKUser* me = room != nullptr ? room->GetMe() : nullptr;
    const S_TSeatFields fields = SeatFields(room, zone, SessionPackage());
    // The last argument tells whether the local user is the room's master; an unknown user counts
    // as not being master.
    backend->SitDown(QString::number(zone), fields.roomId, fields.package, setupName, fields.tableName,
                     me != nullptr && me->IsMaster());
}

// Takes no zone and reads it from the local user's entry, so it must be called while that entry
// still names the seat being left. Called after the move, it would report the new zone.
void C_TCoreScriptServices::GetUp(const QString& setupName)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return;
    C_TRoom* room = Room();
    const C_ZEKUser* me = room != nullptr ? room->GetMe() : nullptr;
    // Without a user the report uses zone 1, which stands for the room itself and not for a table.
    const int zone = me != nullptr ? me->GetActionZone() : 1;
    const S_TSeatFields fields = SeatFields(room, zone, SessionPackage());
    backend->GetUp(QString::number(zone), fields.roomId, fields.package, setupName, fields.tableName);
}

// Reports on a table and not on a person, so the local user is not looked up.
void C_TCoreScriptServices::TableDeploy(int zone, const QString& setupName)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return;
    const S_TSeatFields fields = SeatFields(Room(), zone, SessionPackage());
    backend->TableDeploy(QString::number(zone), fields.roomId, fields.package, setupName, fields.tableName);
}

// Returns -1 when no box could be asked for. The person's answer does not come back through this
// result but through a slot of the board widget.
int C_TCoreScriptServices::ShowDialogBox(const QString& title, const QString& text, int buttons, int defaultButton,
                                         int icon, int timeout)
{
    const C_TMain* core = Core();
    QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr;
    // A non-null board can only have come from a core, so core needs no test of its own before it
    // is dereferenced.
    if (board == nullptr || core->m_adminGUI == nullptr)
        return -1;
    // The board is passed twice, as the widget the box belongs to and as the receiver of the
    // answer. SLOT() names the receiving method by text, so renaming dialogBoxCloseMessageSlot or
    // changing its two int arguments still compiles but breaks the connection at run time.
    return core->m_adminGUI->ShowScriptDialogBox(board, title, text, buttons, defaultButton, icon, timeout, board,
                                                 SLOT(dialogBoxCloseMessageSlot(int, int)));
}

// Only the path is stored; this method does not check that the file exists.
void C_TCoreScriptServices::SetMeetingReportFrontPage(const QString& path)
{
    if (C_TMain* core = Core())
        core->m_meetingReportFrontPage = path;
}

void C_TCoreScriptServices::SetMeetingReportHeader(const QString& path)
{
    if (C_TMain* core = Core())
        core->m_meetingReportHeader = path;
}

void C_TCoreScriptServices::SetBackgroundTile(const QString& path)
{
    if (C_TMain* core = Core())
        core->m_backgroundTile = path;
}

QString C_TCoreScriptServices::ResPackagePath(const QString& package)
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetResPackagePath(package) : QString();
}

// Paints part of the view itself, while PaintItem paints one object. Without a display the pixmap
// is null.
QPixmap C_TCoreScriptServices::PaintZone(float x, float y, float width, float height)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    return display != nullptr ? display->PaintZoneToPixmap(x, y, width, height, 0, 0) : QPixmap();
}

// Lists the names of those in the same zone as the local user, in slot order. The local user is
// not left out, and two people with one name appear twice.
QStringList C_TCoreScriptServices::ZoneParticipants()
{
    C_TRoom* room = Room();
    if (room == nullptr)
        return {};
    // Read once before the loop, so that all slots are compared with the same zone.
    const unsigned char zone = C_TRoom::MyActionZone;
    QStringList names;
    const int slotCount = static_cast<int>(room->GetMaxClient());
    for (int slot = 0; slot < slotCount; ++slot) {
        // The user is asked for only when the slot is marked present; other slots count as empty
        // even if a user entry remains.
        const C_ZEKUser* user =
            room->GetSlotStatus(slot) == C_TRoom::kSlotPresent ? room->GetUserBySlot(slot) : nullptr;
        // With the local zone at 2 and present users in zones 2, 3 and 2 in slots 0 to 2, the
        // names from slots 0 and 2 are taken.
        if (user != nullptr && user->GetActionZone() == zone)
            names << user->GetName();
    }
    return names;
}

void C_TCoreScriptServices::ExportRoom(const QString& first, const QString& second)
{
    if (C_TMain* core = Core())
        core->ExportRoom(first, second);
}

QString C_TCoreScriptServices::JoinDeviceLink()
{
    const C_TMain* core = Core();
    return core != nullptr ? core->GetJoinDeviceLink() : QString();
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

// Searches the current room only; a user who is not in it gives an empty name.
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

// Carries a time but no name, so the script has to keep its AddProfilerStack and
// CloseProfilerStack calls balanced.
void C_TCoreScriptServices::CloseProfilerStack(unsigned int time)
{
    const C_TMain* core = Core();
    if (core != nullptr && core->m_devTools != nullptr)
        core->m_devTools->TCloseProfilerStack(time);
}

// False when there is no history or when Undo reports that it did nothing.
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

// Opens a recorded change: call it before the item is altered and HistoryEndChange with the same
// item afterwards, so that the history can see both states.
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

// For an item that already exists. A null item is ignored here, while HistoryStartChange and
// HistoryEndChange pass theirs on as given.
void C_TCoreScriptServices::HistoryNewItem(I_TItem* item)
{
    C_TItemHistory* history = History();
    if (history != nullptr && item != nullptr)
        history->NewItem(item);
}

// Addresses the history, not the item table, although DeleteItem is a name that both have.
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

// Without a view the result is an invalid QSize, distinct from a view that reports 0 by 0.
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

// The display compares scene objects, so exclude is translated first. A null exclude, or one
// without a scene object, reaches the display as null and leaves no particular item out.
I_TItem* C_TCoreScriptServices::FindViewItem(int x, int y, short flag, I_TItem* exclude, int maxLayer, int tolerance)
{
    const C_TRendererDisplay* display = Display();
    return display != nullptr ? display->FindItem(x, y, flag, SceneObjectOf(exclude), maxLayer, tolerance) : nullptr;
}

// The same search for several items; count is handed to the display, and the list is empty when
// there is none.
QList<I_TItem*> C_TCoreScriptServices::FindViewItems(unsigned int count, int x, int y, short flag, I_TItem* exclude,
                                                     int maxLayer, int tolerance)
{
    const C_TRendererDisplay* display = Display();
    return display != nullptr ? display->FindNItem(count, x, y, flag, SceneObjectOf(exclude), maxLayer, tolerance)
                              : QList<I_TItem*>();
}

// Writes straight to the core, without the bounds test of SetConfUnsaved, without a result and
// without requesting a save.
void C_TCoreScriptServices::StoreConf(int key, int value)
{
    if (C_TMain* core = Core())
        core->SetConf(key, value, false);
}

// With no backend the caller gets a default-constructed record, not an error.
s_TBackendConf C_TCoreScriptServices::BackendConf()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    return backend != nullptr ? backend->GetConf() : s_TBackendConf();
}
QString C_TCoreScriptServices::MeetingId()
{
    const C_TMain* core = Core();
    // The room id in base 16, lower case and without prefix: room 255 gives "ff". Empty when there
    // is no room.
    return core != nullptr && core->m_room != nullptr ? QString::number(core->m_room->GetRoomID(), 16) : QString();
}

// Hands the join to the core; this method returns no sign of whether the room was entered.
void C_TCoreScriptServices::JoinRoom(const S_TRooms& room, const QString& packageKey, const QString& password,
                                     const QString& startArgument)
{
    C_TMain* core = Core();
    if (core == nullptr)
        return;
    // Set before the join is requested, so the argument is in place whenever the core starts on
    // it. An empty one replaces what an earlier join left.
    core->m_scriptInitArgument = startArgument;
    core->SetRoomToJoin(room, packageKey, password);
}

void C_TCoreScriptServices::SendRoomChatText(const QString& text)
{
    const C_TMain* core = Core();
    if (core == nullptr || core->m_tableChatManager == nullptr)
        return;
    // Zones 0 and 1 are the room itself: a participant seated at no table
    // speaks to the room's chat, which every participant's panel shows;
    // seated at a table, to that table's.
    const unsigned char zone = C_TRoom::MyActionZone >= 2 ? C_TRoom::MyActionZone : C_TChatLine::kNoZone;
    // With MyActionZone at 1 the message goes out with kNoZone, and at 2 it goes out with 2, the
    // first table.
    core->m_tableChatManager->TSendMessage(static_cast<signed char>(zone), text);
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
// --- Script streams ----------------------------------------------------------------

namespace {

// Scripts number sources with signed ints. The test for 0 or more comes before the cast, since -1
// would turn into 4294967295 as an unsigned int.
I_TVideoCaptureDevice* VideoSource(int source)
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_videoManager != nullptr && source >= 0
               ? core->m_videoManager->GetVideoSourceDevice(static_cast<unsigned int>(source))
               : nullptr;
}

// The counterpart of VideoSource for bitmap streams, with the same guard against negative numbers.
I_TBitmapStream* BitmapSource(int source)
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_bitmapStreamManager != nullptr && source >= 0
               ? core->m_bitmapStreamManager->GetBitmapSource(static_cast<unsigned int>(source))
               : nullptr;
}

} // namespace

// Tells whether video is available at all; HasVideoSource asks about one numbered source.
bool C_TCoreScriptServices::HasVideoManager()
{
    const C_TMain* core = Core();
    return core != nullptr && core->m_videoManager != nullptr;
}

bool C_TCoreScriptServices::HasVideoSource(int source)
{
    return VideoSource(source) != nullptr;
}

// An unknown source is ignored without notice; VideoSourceCapturing shows afterwards whether the
// capture runs.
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

// The size is given only while the device is capturing. Otherwise the result is false and width
// and height keep their old values.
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

// state is passed to the stream as given, and its meaning is decided there.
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

// The form with a number only; the core receives an empty text with it.
void C_TCoreScriptServices::CoreMessage(int id, long long value)
{
    if (C_TMain* core = Core())
        core->CoreCallToGUI(id, value, QString());
}

// Puts an event that has only a type into the core's event manager. type is cast unchecked, so it
// must be a value of S_TEvent::eventsType.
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

// The static object is created on the first call and lasts until the program ends, so the
// registered pointer does not dangle and repeated calls register the same one.
void InstallScriptServices()
{
    static C_TCoreScriptServices services;
    I_TScriptServices::Install(&services);
}

// Withdraws the registration only; InstallScriptServices can be called again later.
void RemoveScriptServices()
{
    I_TScriptServices::Install(nullptr);
}

QString C_TCoreScriptServices::PublicRoomsJson()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return QString();
    // A failed request leaves the last list's text, which is what the script gets.
    backend->ListPublicRooms();
    // Read after the request, so that a list which has just arrived is the one returned.
    return backend->m_publicRoomsJson;
}

// Asks the backend for the package's meetings and returns their codes only, in the backend's
// order, with nothing filtered out.
QStringList C_TCoreScriptServices::ActiveMeetings(const QString& packageKey)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return {};
    // Has to come before the loop, which reads the member list m_meetingsList and not a result of
    // this call.
    backend->ListMeetings(packageKey);
    QStringList codes;
    codes.reserve(backend->m_meetingsList.size());
    for (const S_TRooms& meeting : backend->m_meetingsList)
        codes << meeting.m_meetingCode;
    return codes;
}

// An empty string without a core; otherwise the core's answer is passed on unchanged.
QString C_TCoreScriptServices::RarezizIdarForPackage(const QString& packageKey)
{
    C_TMain* core = Core();
    return core != nullptr ? core->RarezizIdarForPackage(packageKey) : QString();
}
