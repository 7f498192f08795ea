/*
 * Carries the package layer's requests to whichever part of the core can answer them: settings and
 * messages to C_TMain, folders to the path manager, items and properties to the item table, views
 * to the renderer. Nothing is kept between calls; pointers are looked up afresh, so the host can
 * be installed before those parts exist and outlive them. Item requests by id run through Items(),
 * Item() and Property(), where a null found at one step is handed down to the next.
 * InstallPackageHost registers the one instance with I_TPackageHost, and RemovePackageHost
 * withdraws it.
 */
#include "manager/C_TCorePackageHost.h"

#include "items/C_TItem.h"
#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/I_TProperty.h"
#include "zek/C_ZEKUser.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// A missing core and a core whose table is not set both give null, so callers test one pointer
// only.
C_TItemManager* Items()
{
    C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_itemManager : nullptr;
}

// Looks the id up with GetClientItem without asking ItemExists first; FindBoardItem is the variant
// for ids that may be gone.
I_TItem* Item(unsigned int id)
{
    C_TItemManager* items = Items();
    return items != nullptr ? items->GetClientItem(id) : nullptr;
}

// Callers cannot tell from the null whether the item or the property was the missing one;
// GetPropertySize, for instance, answers -1 for both.
I_TProperty* Property(unsigned int id, unsigned short property)
{
    I_TItem* item = Item(id);
    return item != nullptr ? item->GetIProperty(property) : nullptr;
}

// The developer's notice closes by itself after a minute.
constexpr int kDevNoticeMs = 60000;

} // namespace

// Without a core the answer is 0, which looks the same as a setting whose value is 0.
int C_TCorePackageHost::GetConf(int key)
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->GetConf(key) : 0;
}

bool C_TCorePackageHost::IsInDevModeForPackage(const QString& name)
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->IsInDevModeForPackage(name);
}

void C_TCorePackageHost::CoreCallToGUI(int id, long long value, const QString& text)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->CoreCallToGUI(id, value, text);
}

void C_TCorePackageHost::ForceNewrender()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->ForceNewrender();
}

QString C_TCorePackageHost::GetChosenPackageParameter()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->GetChosenPackageParameter() : QString();
}

bool C_TCorePackageHost::GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted,
                                       QString& version)
{
    // A static call of C_TMain, so it is the one core request here that works with no core
    // instance.
    return C_TMain::GetRccVersion(file, versionPath, keepMounted, version);
}

void C_TCorePackageHost::SetMainVersion(const QString& version)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->SetMainVersion(version);
}

void C_TCorePackageHost::SetPackageVersion(const QString& name, const QString& version)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->SetPackageVersion(name, version);
}

void C_TCorePackageHost::PackageLoadProgress(int permille)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->PackageLoadProgress(permille);
}

// Returns at once: the box is shown non-modal and runs on the event loop, so loading the package
// does not wait for the person to answer.
void C_TCorePackageHost::ShowDevModeNotice(const QString& name)
{
    // With no core the parent is null and the box becomes a window of its own.
    const C_TMain* core = C_TMain::getInstance();
    auto* box = new QMessageBox(
        QMessageBox::Information, QCoreApplication::translate("VorlCore", "Mode édition"),
        QCoreApplication::translate("VorlCore", "Attention, vous êtes en mode édition du package %1.").arg(name),
        QMessageBox::Ok, core != nullptr ? core->GetTableWidget() : nullptr);
    // No pointer to the box is kept, so closing it has to free it; without this attribute it would
    // stay in memory until its parent goes, or for good when it has none.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // The box is also the timer's context object: when the person closes it before the 60000 ms
    // are over, Qt drops the pending call and close() is not run on a deleted box.
    QTimer::singleShot(kDevNoticeMs, box, &QMessageBox::close);
    box->show();
}

bool C_TCorePackageHost::InputTouchSeen()
{
    const C_TInput* input = C_TInput::getInstance();
    return input != nullptr && input->isTouchSeen();
}

// False without a core, the same answer as when the core reports that it is not unplugged.
bool C_TCorePackageHost::IsUnplugged()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->IsBOUnplugged();
}

QString C_TCorePackageHost::GetUserPath()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetUserPath() : QString();
}

QString C_TCorePackageHost::GetExtractLuaPath()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetExtractLuaPath() : QString();
}

QString C_TCorePackageHost::GetLuaMainPath()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetLuaMainPath() : QString();
}

QString C_TCorePackageHost::GetLuaLibrariesPath()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetLuaLibrariesPath() : QString();
}

QString C_TCorePackageHost::GetLuaPackagePath(const QString& name)
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetLuaPackagePath(name) : QString();
}

QString C_TCorePackageHost::GetResPackagePath(const QString& name)
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetResPackagePath(name) : QString();
}

// The path is not remembered here: given while there is no resource manager, it is lost and has to
// be set again later.
void C_TCorePackageHost::SetResourcePackagePath(const QString& path)
{
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_resourceManager != nullptr)
        core->m_resourceManager->SetPackagePath(path);
}

void C_TCorePackageHost::ResourcesUpdate(bool send)
{
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_resourceManager != nullptr)
        core->m_resourceManager->Update(send);
}

// The next package starts from an empty table: its pictures, fonts and
// names are made again, not found as leftovers of the table that ended.
void C_TCorePackageHost::ResourcesShut()
{
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_resourceManager != nullptr)
        core->m_resourceManager->Shut();
}

// False means either that the table's own Init failed or that there was no table to initialise.
bool C_TCorePackageHost::ItemsInit()
{
    C_TItemManager* items = Items();
    return items != nullptr && items->Init();
}

void C_TCorePackageHost::ItemsUpdate(bool send)
{
    if (C_TItemManager* items = Items())
        items->Update(send);
}

void C_TCorePackageHost::ItemsStart()
{
    if (C_TItemManager* items = Items())
        items->Start();
}

void C_TCorePackageHost::ItemsShut()
{
    if (C_TItemManager* items = Items())
        items->Shut();
}

// The found I_TItem is converted to its I_TSynchItem base on return; a null stays null.
I_TSynchItem* C_TCorePackageHost::GetClientItem(unsigned int id)
{
    return Item(id);
}

// Gives one object under both of its types. synch is written on a miss too, as null, so the caller
// need not set it beforehand.
I_TItem* C_TCorePackageHost::GetClientBoardItem(unsigned int id, I_TSynchItem*& synch)
{
    I_TItem* item = Item(id);
    // The compiler makes this conversion because I_TItem is a complete type here. Where only
    // forward declarations are seen, a forced cast could yield a wrong address if the base does
    // not lie at the start of the object.
    synch = item;
    return item;
}

// Zero is the failure answer, given both when there is no table and when the table creates
// nothing.
unsigned int C_TCorePackageHost::CreateItem(unsigned int parentId, bool local, unsigned int id)
{
    C_TItemManager* items = Items();
    I_TItem* item = items != nullptr ? items->CreateItem(parentId, local, id) : nullptr;
    // The id is read back from the item instead of echoing the argument, so the caller gets the
    // one the item really has.
    return item != nullptr ? item->GetID() : 0;
}

// A false can come from the missing item or from SetFlag itself.
bool C_TCorePackageHost::SetItemFlag(unsigned int id, unsigned short flag, bool value)
{
    I_TItem* item = Item(id);
    return item != nullptr && item->SetFlag(flag, value);
}

// The type is fixed to TLong, and the new property's pointer is reduced to whether there is one.
// GetIntPropertyValue reads single values back by index.
bool C_TCorePackageHost::CreateIntProperty(unsigned int id, unsigned short property, unsigned int count, bool local)
{
    I_TItem* item = Item(id);
    return item != nullptr && item->CreateProperty(property, I_TProperty::TLong, count, local) != nullptr;
}

// The -1 keeps "no such property" apart from a property that exists with a size of 0.
int C_TCorePackageHost::GetPropertySize(unsigned int id, unsigned short property)
{
    const I_TProperty* found = Property(id, property);
    return found != nullptr ? found->GetSize() : -1;
}

// When the property is not found, value keeps what the caller had in it; read it only after a
// true.
bool C_TCorePackageHost::GetIntPropertyValue(unsigned int id, unsigned short property, int index, int& value)
{
    const I_TProperty* found = Property(id, property);
    return found != nullptr && found->GetPropertyValue(index, &value);
}

// Goes the other way from Property(): from a property up to the item that holds it. A property
// attached to no item gives 0, as a null property does.
unsigned int C_TCorePackageHost::PropertyItemId(I_TProperty* property)
{
    I_TItem* item = property != nullptr ? property->GetItem() : nullptr;
    return item != nullptr ? item->GetID() : 0;
}

// Asks GetItem, not GetClientItem as Item() does. The owner travels through the reference so that
// "no such item" (false, owner untouched) is distinct from an item whose owner is 0.
bool C_TCorePackageHost::GetItemOwner(unsigned int id, unsigned long long& owner)
{
    C_TItemManager* items = Items();
    I_TSynchItem* item = items != nullptr ? items->GetItem(id) : nullptr;
    if (item == nullptr)
        return false;
    owner = item->GetOwner();
    return true;
}

// Slots are counted from 0, so the missing case needs -1; a 0 would name a real slot.
int C_TCorePackageHost::LocalSlot()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetSlotID() : -1;
}

unsigned long long C_TCorePackageHost::LocalUserId()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetUserID() : 0;
}

void C_TCorePackageHost::Acquire(unsigned int itemId)
{
    if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
        client->Acquire(itemId);
}

// The ItemExists test comes before the lookup, which is what sets this apart from GetClientItem
// and GetClientBoardItem.
I_TItem* C_TCorePackageHost::FindBoardItem(unsigned int id)
{
    // Scripts ask for ids that may be gone: a miss is an answer, not a warning.
    C_TItemManager* items = Items();
    return items != nullptr && items->ItemExists(id) ? items->GetClientItem(id) : nullptr;
}

// The same creation as CreateItem, for callers that need the object and not its id; a refusal
// shows as null.
I_TItem* C_TCorePackageHost::NewBoardItem(unsigned int parentId, bool local, unsigned int id)
{
    C_TItemManager* items = Items();
    return items != nullptr ? items->CreateItem(parentId, local, id) : nullptr;
}

I_TSynchItem* C_TCorePackageHost::SynchItem(I_TItem* item)
{
    return item;
}

// The cast is checked at run time: a synch item that is no board item gives null, so the result
// must be tested even when the argument was valid.
I_TItem* C_TCorePackageHost::BoardItem(I_TSynchItem* item)
{
    return dynamic_cast<I_TItem*>(item);
}

I_TProperty* C_TCorePackageHost::ItemProperty(I_TItem* item, unsigned short id)
{
    return item != nullptr ? item->GetIProperty(id) : nullptr;
}

I_TProperty* C_TCorePackageHost::CreateItemProperty(I_TItem* item, unsigned short id, I_TProperty::ePropertyType type,
                                                    unsigned int count, bool local)
{
    return item != nullptr ? item->CreateProperty(id, type, count, local) : nullptr;
}

void C_TCorePackageHost::DeleteBoardItem(unsigned int id)
{
    if (C_TItemManager* items = Items())
        items->DeleteItem(id);
}

// Only the item is tested; a null object is passed on to it as given.
void C_TCorePackageHost::SetItemScriptObject(I_TItem* item, C_ZEKSynchObject* object)
{
    if (item != nullptr)
        item->SetZEKObject(object);
}

C_ZEKSynchObject* C_TCorePackageHost::ItemScriptObject(I_TItem* item, bool create)
{
    return item != nullptr ? item->GetZEKObject(create) : nullptr;
}

QString C_TCorePackageHost::ItemCppClass(I_TItem* item)
{
    return item != nullptr ? item->GetCppClass() : QString();
}

QList<unsigned int> C_TCorePackageHost::ItemChildren(I_TItem* item)
{
    return item != nullptr ? item->GetChildren() : QList<unsigned int>();
}

// With build false this only looks. With build true it creates a scene object if the item has none
// yet, so repeated calls keep the one already there.
C_TSceneObject* C_TCorePackageHost::ItemSceneObject(I_TItem* item, bool build)
{
    if (item == nullptr)
        return nullptr;
    if (item->GetSceneObject() == nullptr && build)
        item->CreateSceneObject(false, false);
    // Read again after the creation, since CreateSceneObject's outcome is not looked at; the
    // result may still be null.
    return item->GetSceneObject();
}

// IsReleasePending is reached through the concrete C_TItem, so another kind of I_TItem answers
// false, and so does null.
bool C_TCorePackageHost::ItemReleasePending(I_TItem* item)
{
    const auto* board = dynamic_cast<const C_TItem*>(item);
    return board != nullptr && board->IsReleasePending();
}

// Taken from the room's entry for the local user, whereas LocalUserId asks the servers manager.
// Outside a room this one is 0 even if the other has a value.
unsigned long long C_TCorePackageHost::RoomUserId()
{
    C_TMain* core = C_TMain::getInstance();
    C_ZEKUser* me = core != nullptr && core->m_room != nullptr ? core->m_room->GetMe() : nullptr;
    return me != nullptr ? me->GetUserId() : 0;
}

C_TEventManager* C_TCorePackageHost::EventManager()
{
    C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_eventManager : nullptr;
}

C_TScene* C_TCorePackageHost::ViewScene(int index)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    return view != nullptr ? view->GetScene(index) : nullptr;
}

// Without a view the size is a default QSize, which is invalid (-1 by -1). A view that reports 0
// by 0 gives a valid but empty size, so isValid() tells the two apart.
QSize C_TCorePackageHost::ViewportSize()
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (view == nullptr)
        return QSize();
    unsigned int width = 0;
    unsigned int height = 0;
    view->GetViewportSize(width, height);
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// Adds through the table by id; CreateItemProperty asks the item itself and needs its pointer.
I_TProperty* C_TCorePackageHost::AddItemProperty(unsigned int id, unsigned short property,
                                                 I_TProperty::ePropertyType type, unsigned int count, bool local)
{
    C_TItemManager* items = Items();
    return items != nullptr ? items->AddItemProperty(id, property, type, count, local) : nullptr;
}

bool C_TCorePackageHost::DeleteItemProperty(I_TItem* item, unsigned short property)
{
    return item != nullptr && item->DeleteProperty(property);
}

// Clones the item, gives the copy its identity, then hands it to the table. The order matters: id
// and parent must be final before AddItem, because that is when the table takes the copy in.
I_TSynchItem* C_TCorePackageHost::AddItemCopy(I_TSynchItem* original, unsigned int parentId)
{
    C_TItemManager* items = Items();
    auto* board = dynamic_cast<I_TItem*>(original);
    if (items == nullptr || board == nullptr)
        return nullptr;
    I_TItem* copy = board->Clone(items);
    // A new id from the table replaces whatever Clone left, so the copy does not compete with its
    // original for one id.
    const unsigned int id = items->GetNewUserGLobalID();
    copy->SetID(id);
    // A parentId of 0 means "no change": the copy keeps the parent it had after Clone.
    if (parentId != 0)
        copy->SetParentID(parentId);
    // A refused copy is freed by the table.
    if (!items->AddItem(static_cast<I_TSynchItem*>(copy)))
        return nullptr;
    return copy;
}

QWidget* C_TCorePackageHost::TableWidget()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->GetTableWidget() : nullptr;
}
// The element type of the list selects the overload here and in the table: whole numbers take this
// one, floats the next.
I_TProperty* C_TCorePackageHost::AddItemValues(unsigned int id, unsigned short property, const QList<int>& values,
                                               bool local)
{
    C_TItemManager* items = Items();
    return items != nullptr ? items->AddItemProperty(id, property, values, local) : nullptr;
}

I_TProperty* C_TCorePackageHost::AddItemValues(unsigned int id, unsigned short property, const QList<float>& values,
                                               bool local)
{
    C_TItemManager* items = Items();
    return items != nullptr ? items->AddItemProperty(id, property, values, local) : nullptr;
}

// Tells the history about an item that is already in the table; it creates nothing, and an unknown
// id is ignored.
void C_TCorePackageHost::RecordNewItem(unsigned int id)
{
    C_TItemManager* items = Items();
    C_TItemHistory* history = items != nullptr ? items->GetHistory() : nullptr;
    // The item is looked up only when there is a history, so a non-null item below also proves
    // that history can be dereferenced.
    I_TSynchItem* item = history != nullptr ? items->GetItem(id) : nullptr;
    if (item != nullptr)
        history->NewItem(item);
}

// The static host is built on the first call and lives until the program ends, so the registered
// pointer stays valid and a second call registers the same object.
void InstallPackageHost()
{
    static C_TCorePackageHost host;
    I_TPackageHost::Install(&host);
}

// Only the registration goes; the host object remains and can be installed again.
void RemovePackageHost()
{
    I_TPackageHost::Install(nullptr);
}
