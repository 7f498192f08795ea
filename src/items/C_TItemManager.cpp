#include "items/C_TItemManager.h"

#include "file/C_TDropfile.h"
#include "items/C_TItem.h"
#include "items/C_TItemHistory.h"
#include "manager/C_TMain.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/S_TEvent.h"

namespace {

unsigned long long LocalUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers ? servers->GetUserID() : 0;
}

// Dispatched at once: the item's script object sees it while the item exists.
void SendDeleteEvent(unsigned int id)
{
    C_TMain* core = C_TMain::getInstance();
    if (!core || !core->m_eventManager)
        return;
    S_TEvent event(S_TEvent::OnDelete);
    event.m_itemID = id;
    core->m_eventManager->SendEvent(event);
}

} // namespace

C_TItemManager::C_TItemManager(I_TResourceManager* resources, C_TDropfile* dropfile)
    : m_resourceManager(resources), m_dropfile(dropfile)
{
}

C_TItemManager::~C_TItemManager()
{
    DeleteAllItems();
    m_history.reset();
}

C_TItemManager* C_TItemManager::Clone() const
{
    return Clone(m_resourceManager);
}

C_TItemManager* C_TItemManager::Clone(I_TResourceManager* resources) const
{
    auto* copy = new C_TItemManager(resources, nullptr);
    copy->m_copy = true;
    copy->m_userGlobalCounter = m_userGlobalCounter;
    copy->m_localCounter = m_localCounter;
    for (const auto& entry : m_items) {
        if (auto* item = dynamic_cast<I_TItem*>(entry.second.get()))
            copy->m_items[entry.first].reset(item->Clone(copy));
    }
    return copy;
}

I_TSynchItem* C_TItemManager::FactoryItemNew()
{
    return new C_TItem(this, 0);
}

bool C_TItemManager::Save(const QString& /*path*/)
{
    return false;
}

bool C_TItemManager::Load(const QString& /*path*/)
{
    return false;
}

// ---------------------------------------------------------------------------
// Neighbours

int C_TItemManager::NetworkStatus() const
{
    const C_TMain* core = C_TMain::getInstance();
    return core ? core->GetStatus() : static_cast<int>(I_TNetwork::eDisconnected);
}

bool C_TItemManager::InTableSession() const
{
    return !m_copy && NetworkStatus() == I_TNetwork::eTabbled;
}

bool C_TItemManager::PackageStarted() const
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    return package && package->IsStarted();
}

// ---------------------------------------------------------------------------
// Life cycle and system items

bool C_TItemManager::Init()
{
    m_history = std::make_unique<C_TItemHistory>(1);
    InitSystemItems();
    return true;
}

bool C_TItemManager::Shut()
{
    C_TSynchCommonManager::Shut();
    m_systemItemsReady = false;
    m_history.reset();
    m_announce.clear();
    m_removal.clear();
    m_userGlobalCounter = 0;
    m_localCounter = 0;
    return true;
}

I_TItem* C_TItemManager::MakeSystemItem(unsigned int id, unsigned int parent)
{
    if (ItemExists(id)) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > item " + QString::number(id) + " already exists");
        return nullptr;
    }
    // Straight into the table: no hooks, no counters, never announced.
    auto* item = new C_TItem(this, id);
    m_items[id].reset(item);
    if (parent != 0)
        item->SetParentID(parent);
    return item;
}

void C_TItemManager::AddSceneProperties(unsigned int id)
{
    AddItemProperty(id, PROPERTY_SCENE_VISIBLE, QList<bool>{false}, true);
    AddItemProperty(id, PROPERTY_SCENE_INTERACTIVE, QList<bool>{false}, true);
    AddItemProperty(id, PROPERTY_SCENE_FIXE, QList<bool>{false}, true);
    AddItemProperty(id, PROPERTY_POSITION_VALUE, QList<float>{0.0F, 0.0F, 1.0F, 0.0F, 1.0F}, true);
    AddItemProperty(id, PROPERTY_SIZE_VALUE, QList<float>{65535.0F, 65535.0F}, true);
}

bool C_TItemManager::InitSystemItems()
{
    if (!I_TPackageManager::getInstance()) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > package manager ptr null");
        return false;
    }
    if (!m_resourceManager) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > resource manager ptr null");
        return false;
    }
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (!view) {
        LOG_ERROR("C_TItemManager::InitSystemItems() > renderer view ptr null");
        return false;
    }
    MakeSystemItem(kRoot, 0);
    MakeSystemItem(kPackageManager, 0);
    if (I_TServersManager* servers = I_TServersManager::getInstance())
        servers->CreateItems();
    if (MakeSystemItem(kRendererView, kRoot)) {
        unsigned int width = 0;
        unsigned int height = 0;
        view->GetViewportSize(width, height);
        AddItemProperty(kRendererView, PROPERTY_RENDERERVIEW_SIZE,
                        QList<int>{static_cast<int>(width), static_cast<int>(height)}, true);
        AddItemProperty(kRendererView, PROPERTY_RENDERERVIEW_FULLSCREEN, QList<bool>{false}, true);
        AddItemProperty(kRendererView, PROPERTY_RENDERERVIEW_SHOWCURSOR, QList<bool>{true}, true);
    }
    MakeSystemItem(kRendererSound, kRoot);
    MakeSystemItem(kRendererTouch, kRoot);
    for (unsigned int scene = kFirstScene; scene <= kLastScene; ++scene) {
        if (MakeSystemItem(scene, 0))
            AddSceneProperties(scene);
    }
    if (MakeSystemItem(kTrash, 0))
        AddSceneProperties(kTrash);
    Update(false);
    m_systemItemsReady = true;
    return true;
}

// ---------------------------------------------------------------------------
// Lookups

I_TSynchItem* C_TItemManager::GetItem(unsigned int id)
{
    I_TSynchItem* item = C_TSynchCommonManager::GetItem(id);
    if (item)
        return item;
    UpdateCounterIfNeed(id);
    LOG_WARNING("C_TItemManager::GetItem() > item doesn't exists, itemID=" + QString::number(id));
    return nullptr;
}

I_TItem* C_TItemManager::GetClientItem(unsigned int id)
{
    return dynamic_cast<I_TItem*>(GetItem(id));
}

// ---------------------------------------------------------------------------
// Creation and announcement

I_TItem* C_TItemManager::CreateItem(unsigned int parentID, bool local, unsigned int id)
{
    I_TItem* parent = GetClientItem(parentID);
    if (!parent) {
        LOG_ERROR("C_TItemManager::CreateItem() > parent doesn't exists, parentID=" + QString::number(parentID));
        return nullptr;
    }
    if (id == 0)
        id = local ? GetNewLocalID() : GetNewUserGLobalID();
    auto* item = new C_TItem(this, id);
    if (!C_TSynchCommonManager::AddItem(item))
        return nullptr; // the base table logged and destroyed it
    // Owned at once by its creator; the room learns of it at the next tick.
    item->AcquireNoCallBack(LocalUser());
    item->SetParentID(parentID);
    item->SetZone(parent->GetZone());
    m_announce.append(id);
    return item;
}

bool C_TItemManager::AddItem(unsigned int id)
{
    if (!IsUserGlobal(id) || !ItemExists(id))
        return false;
    I_TItem* item = GetClientItem(id);
    if (!item)
        return false;
    if (item->GetFlag(FLAG_PRIVATE_ZONE))
        item->Release();
    const unsigned char type = item->GetType();
    const bool drawnLine = type == 11 || type == 12 || type == 13;
    const C_TMain* core = C_TMain::getInstance();
    const bool unplugged = core && core->IsBOUnplugged();
    if (!item->GetFlag(FLAG_KEEP_OWNERSHIP) && !drawnLine && !unplugged)
        item->Release();
    if (InTableSession()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->AddItem(item, false);
        item->SetItemChanged(false);
    }
    return item->CreateSceneObject(false, false);
}

void C_TItemManager::AddAllItem()
{
    while (!m_announce.isEmpty())
        AddItem(m_announce.takeFirst());
}

// ---------------------------------------------------------------------------
// Removal and deletion

void C_TItemManager::RemoveItemOwnership(unsigned int id)
{
    C_TSynchCommonManager::RemoveItemOwnership(id);
    m_announce.removeAll(id);
}

bool C_TItemManager::RemoveItem(unsigned int id)
{
    if (ItemExists(id)) {
        I_TItem* item = GetClientItem(id);
        const unsigned int parentId = item ? item->GetParentID() : 0;
        I_TItem* parent = item && parentId != id && ItemExists(parentId) ? GetClientItem(parentId) : nullptr;
        if (parent) {
            auto* boardParent = dynamic_cast<C_TItem*>(parent);
            auto* boardItem = dynamic_cast<C_TItem*>(item);
            if (boardParent && boardItem && boardParent->IsMigrated())
                boardItem->SetMigrated();
            parent->RemoveChild(id);
        }
    }
    return C_TSynchCommonManager::RemoveItem(id);
}

void C_TItemManager::DeleteItem(unsigned int id)
{
    QList<unsigned int> inProgress;
    DeleteItemGuarded(id, inProgress);
}

void C_TItemManager::DeleteItemGuarded(unsigned int id, QList<unsigned int>& inProgress)
{
    I_TItem* item = GetClientItem(id);
    // Children lists built from received parents can loop back to an item
    // being deleted: it is not entered twice.
    if (!item || inProgress.contains(id))
        return;
    inProgress.append(id);
    QList<unsigned int> children = item->GetChildren();
    while (!children.isEmpty()) {
        const unsigned int child = children.takeLast();
        if (child == kRoot || child == id)
            continue;
        if (ItemExists(child)) {
            const I_TItem* childItem = GetClientItem(child);
            if (childItem && childItem->GetClass() == QLatin1String("Cursor"))
                continue;
        }
        DeleteItemGuarded(child, inProgress);
    }
    SendDeleteEvent(id);
    RemoveItem(id);
    if (IsUserGlobal(id) && InTableSession()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->RemoveItem(id, false);
    }
}

// ---------------------------------------------------------------------------
// Hooks of the base table

bool C_TItemManager::OnNewItem(I_TSynchItem* item)
{
    auto* board = dynamic_cast<I_TItem*>(item);
    if (!board)
        return true;
    board->CreateSceneObject(true, false);
    if (!board->GetClass().isEmpty())
        board->GetZEKObject(true);
    for (I_TSynchItem* member : board->GetMembers())
        OnNewItem(member);
    return true;
}

void C_TItemManager::OnDeleteItem(I_TSynchItem* item)
{
    auto* board = dynamic_cast<I_TItem*>(item);
    if (!board)
        return;
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->OnRemoveItem(board);
    auto* boardItem = dynamic_cast<C_TItem*>(board);
    const unsigned char type = board->GetType();
    if (boardItem && (type == 1 || type == 7) && !boardItem->IsMigrated() && m_resourceManager) {
        for (I_TResource* resource : boardItem->GetAllUsedResources()) {
            if (!resource)
                continue;
            if (m_resourceManager->IsAGlobalLocalImage(resource->GetID())
                || resource->GetType() == I_TResource::TImageStream)
                m_resourceManager->DeleteResource(resource->GetID());
        }
    }
    if (m_dropfile)
        m_dropfile->DeleteDocument(board->GetID());
    if (m_history)
        m_history->CleanItemFormHistory(board->GetID());
}

// ---------------------------------------------------------------------------
// Per-tick update

void C_TItemManager::Update(bool send)
{
    AddAllItem();
    if (send)
        UpdateAllItem();
    C_TSynchCommonManager::Update(send);
}

void C_TItemManager::UpdateAllItem()
{
    m_removal.clear();
    // Visited through a copy of the ids: scripts reached from here (events)
    // may create or remove items.
    std::vector<unsigned int> ids;
    ids.reserve(m_items.size());
    for (const auto& entry : m_items)
        ids.push_back(entry.first);
    for (unsigned int id : ids) {
        const auto found = m_items.find(id);
        if (found != m_items.end())
            UpdateOneItem(dynamic_cast<I_TItem*>(found->second.get()));
    }
    std::vector<unsigned int> refIds;
    refIds.reserve(m_refItems.size());
    for (const auto& entry : m_refItems)
        refIds.push_back(entry.first);
    for (unsigned int id : refIds) {
        const auto found = m_refItems.find(id);
        if (found != m_refItems.end())
            UpdateOneItem(dynamic_cast<I_TItem*>(found->second));
    }
    for (unsigned int id : m_removal)
        RemoveItem(id);
}

void C_TItemManager::UpdateOneItem(I_TItem* item)
{
    if (!item)
        return;
    const unsigned int id = item->GetID();
    const bool local = IsLocal(id);
    if (!local && IsSystem(id))
        return;
    if (item->GetType() != 0 && !item->GetSceneObject() && !item->CreateSceneObject(true, false)) {
        if (local) {
            LOG1("Removing invalid local item (no scene object created) " + QString::number(id));
            SendDeleteEvent(id);
        } else {
            LOG1("Removing invalid global item (no scene object created) " + QString::number(id));
        }
        m_removal.append(id);
    }
    if (!local && item->ItemChanged()) {
        if (IsUserGlobal(id) && !m_copy && PackageStarted()) {
            if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
                client->UpdateItem(item);
        }
        item->SetItemChanged(false);
    }
    if (item->SceneObjectNeedUpdate())
        item->UpdateSceneObject();
    if (!local && item->ResNeedUpload())
        item->UpdateResUploading();
}

// ---------------------------------------------------------------------------
// Properties by item id

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID,
                                             I_TProperty::ePropertyType type, unsigned int size, bool local)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_ERROR("C_TItemManager::AddItemProperty() > item doesn't exists, itemID=" + QString::number(itemID));
        return nullptr;
    }
    if (size == 0) {
        LOG_ERROR("C_TItemManager::AddItemProperty() > property size null");
        return nullptr;
    }
    return item->CreateProperty(propID, type, size, local);
}

template <typename T>
I_TProperty* C_TItemManager::AddListProperty(unsigned int itemID, unsigned short propID,
                                             I_TProperty::ePropertyType type, const QList<T>& values, bool local)
{
    I_TProperty* property =
        AddItemProperty(itemID, propID, type, static_cast<unsigned int>(values.size()), local);
    if (!property)
        return nullptr;
    for (int i = 0; i < values.size(); ++i)
        property->SetPropertyValue(i, values.at(i), false);
    return property;
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID, const QList<int>& values,
                                             bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TLong, values, local);
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID,
                                             const QList<float>& values, bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TDouble, values, local);
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID, const QList<bool>& values,
                                             bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TBool, values, local);
}

I_TProperty* C_TItemManager::AddItemProperty(unsigned int itemID, unsigned short propID,
                                             const QStringList& values, bool local)
{
    return AddListProperty(itemID, propID, I_TProperty::TString, static_cast<const QList<QString>&>(values), local);
}

bool C_TItemManager::SetItemPropertyValue(unsigned int itemID, unsigned short propID, int index, int value,
                                          bool quiet)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_WARNING("C_TItemManager::SetItemPropertyValue() > item doesn't exists, itemID="
                    + QString::number(itemID));
        return false;
    }
    I_TProperty* property = item->GetIProperty(propID);
    if (!property) {
        LOG_WARNING("C_TItemManager::SetItemPropertyValue() > property doesn't exists, itemID="
                    + QString::number(itemID) + " propID=" + QString::number(propID));
        return false;
    }
    return property->SetPropertyValue(index, value, quiet);
}

bool C_TItemManager::SetItemPropertyValue(unsigned int itemID, unsigned short propID, int index, float value,
                                          bool quiet)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_WARNING("C_TItemManager::SetItemPropertyValue() > item doesn't exists, itemID="
                    + QString::number(itemID));
        return false;
    }
    I_TProperty* property = item->GetIProperty(propID);
    if (!property) {
        LOG_WARNING("C_TItemManager::SetItemPropertyValue() > property doesn't exists, itemID="
                    + QString::number(itemID) + " propID=" + QString::number(propID));
        return false;
    }
    return property->SetPropertyValue(index, value, quiet);
}

bool C_TItemManager::RemoveItemProperty(unsigned int itemID, unsigned short propID)
{
    I_TItem* item = GetClientItem(itemID);
    if (!item) {
        LOG_WARNING("C_TItemManager::RemoveItemProperty() > item doesn't exists, itemID=" + QString::number(itemID));
        return false;
    }
    if (!item->GetIProperty(propID)) {
        LOG_WARNING("C_TItemManager::RemoveItemProperty() > property name=ID#" + QString::number(propID)
                    + " doesn't exists for itemID=" + QString::number(itemID));
        return false;
    }
    return item->DeleteProperty(propID);
}

// ---------------------------------------------------------------------------
// Dump

void C_TItemManager::Dump(unsigned int itemID, unsigned short propID, QString& out)
{
    if (itemID != 0) {
        out += QStringLiteral("DUMP item ID=") + QString::number(itemID);
        out += propID != 0 ? QStringLiteral(", property=") + QString::number(propID) + QStringLiteral("\r\n")
                           : QStringLiteral(", all properties\r\n");
    } else {
        out += propID != 0 ? QStringLiteral("DUMP All items, propertyID=") + QString::number(propID)
                                 + QStringLiteral("\r\n")
                           : QStringLiteral("DUMP All items, all properties\r\n");
    }
    out += QStringLiteral("\r\n\r\n") + QString(37, QLatin1Char('*')) + QStringLiteral("   ITEMS DUMP    ")
           + QString(37, QLatin1Char('*')) + QStringLiteral("\r\n");
    if (itemID != 0) {
        I_TItem* item = ItemExists(itemID) ? GetClientItem(itemID) : nullptr;
        if (item) {
            item->Dump(out, propID);
            out += QStringLiteral("\r\n");
        } else {
            out += QStringLiteral("Item doesn't exists, item_id=") + QString::number(itemID);
        }
    } else {
        for (const auto& entry : m_items) {
            if (auto* item = dynamic_cast<I_TItem*>(entry.second.get())) {
                item->Dump(out, propID);
                out += QStringLiteral("\r\n");
            }
        }
    }
    out += QString(91, QLatin1Char('*')) + QStringLiteral("\r\n");
}
