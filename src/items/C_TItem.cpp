#include "items/C_TItem.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QSet>
#include <QtEndian>

#include "file/C_TDropfile.h"
#include "items/C_TItemManager.h"
#include "items/I_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectLinkLine.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "renderer/C_TSceneObjectStreamImage.h"
#include "renderer/C_TSceneObjectText.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TProperty.h"
#include "synch/C_TSynchItem.h"
#include "synch/SynchText.h"
#include "utils/InstanceCounters.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

namespace {

constexpr unsigned int kFixedSize = S_TItemRecord::kFixedSize;
// The board item reads flag words from property 0 of the old layouts. Member
// ids are checked while parsing, so a bad nested member refuses the whole
// record before anything of it is applied.
const S_TItemRecord::S_TRules kReadRules{true, true, true};
constexpr unsigned int kTrash = 99;
constexpr unsigned int kMaxRecord = 65535;

// How deep the item-to-item recursions of this thread are (see kMaxRecursion).
thread_local int g_recursion = 0;

class RecursionLevel
{
public:
    RecursionLevel() { ++g_recursion; }
    ~RecursionLevel() { --g_recursion; }
    RecursionLevel(const RecursionLevel&) = delete;
    RecursionLevel& operator=(const RecursionLevel&) = delete;
    bool Allowed() const { return g_recursion <= C_TItem::kMaxRecursion; }
};
// Animation of received moves and turns, in scene-object time units.
constexpr int kRemoteMoveDuration = 60;

const QString kClassName = QStringLiteral("C_TItem");

bool IsSceneItem(unsigned int id) { return id >= 50 && id <= 65; }
bool IsUserItem(unsigned int id) { return id >= 100 && id <= 219; }

C_TEventManager* EventManager()
{
    C_TMain* core = C_TMain::getInstance();
    return core ? core->m_eventManager : nullptr;
}

void PostEvent(const S_TEvent& event)
{
    if (C_TEventManager* events = EventManager())
        events->AddEvent(event);
}

C_TScene* SceneAt(int index)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    return view ? view->GetScene(index) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, identity

C_TItem::C_TItem(I_TItemManager* table, unsigned int id) : C_TItem(table, id, 0, QString(), QString()) {}

C_TItem::C_TItem(I_TItemManager* table, unsigned int id, unsigned char type, const QString& className,
                 const QString& name)
    : m_type(type), m_id(id), m_class(FitUtf8(className)), m_name(FitUtf8(name)), m_itemManager(table)
{
    CountNew(kClassName);
}

C_TItem::~C_TItem()
{
    RemoveSynchObject();
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->OnRemoveItem(this);
    // A scene object that outlives the item must not call back into it.
    if (m_sceneObject) {
        m_sceneObject->setItem(nullptr);
        m_sceneObject = nullptr;
    }
    // Only the item the live table holds under its id gives up that id's
    // resource and documents: a refused duplicate, or an item of a copy of the
    // table, shares them with the live item.
    const auto* board = dynamic_cast<const C_TItemManager*>(m_itemManager);
    const bool holdsId = m_itemManager && !(board && board->IsCopy())
                         && !(m_itemManager->ItemExists(m_id) && m_itemManager->GetItem(m_id) != this);
    if (holdsId && (m_type == ITEM_TYPE_SPRITE || m_type == ITEM_TYPE_IMAGE_STREAM) && !m_migrated
        && GetIProperty(PROPERTY_RESSOURCE_VALUE)) {
        I_TResourceManager* resources = ResourceManager();
        I_TResource* resource = resources ? GetResource() : nullptr;
        if (resource
            && (resources->IsAGlobalLocalImage(resource->GetID()) || resource->GetType() == I_TResource::TImageStream))
            resources->DeleteResource(resource->GetID());
    }
    if (holdsId && m_itemManager->GetDropfile())
        m_itemManager->GetDropfile()->DeleteDocument(m_id);
    // The table's update lists hold the item until it says goodbye.
    if (m_queuedForUpdate && m_itemManager)
        m_itemManager->ForgetQueued(this);
    CountDelete(kClassName);
    m_properties.clear();
    m_localProperties.clear();
    while (!m_members.empty()) {
        const unsigned int memberId = m_members.begin()->first;
        std::unique_ptr<I_TSynchItem> member = std::move(m_members.begin()->second);
        m_members.erase(m_members.begin());
        if (m_itemManager)
            m_itemManager->RemoveRefItem(memberId);
        member.reset();
    }
}

QString C_TItem::LogItem() const
{
    return QStringLiteral("Item ") + m_name + QStringLiteral(" ID ") + QString::number(m_id) + QStringLiteral(" type ")
           + QString::number(m_type) + QStringLiteral(" class ") + m_class;
}

bool C_TItem::SetType(unsigned char type)
{
    if (m_type == 0 || m_type == type) {
        m_type = type;
        QueueForUpdate();
        return true;
    }
    LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(type));
    return false;
}

bool C_TItem::SetID(unsigned int id)
{
    m_id = id;
    return true;
}

namespace {

// Class and name are set once: an empty text changes nothing, another text is
// refused with an Error line.
bool SetOnce(const C_TItem& item, QString& field, const QString& text, const QString& what)
{
    if (text.isEmpty())
        return true;
    const QString fitted = FitUtf8(text);
    if (field.isEmpty() || field == fitted) {
        field = fitted;
        return true;
    }
    LOG_ERROR(item.LogItem() + " " + what + " already set - cannot set it to " + text);
    return false;
}

} // namespace

bool C_TItem::SetClass(const QString& className)
{
    return SetOnce(*this, m_class, className, QStringLiteral("class"));
}

bool C_TItem::SetName(const QString& name) { return SetOnce(*this, m_name, name, QStringLiteral("name")); }

QString C_TItem::TypeToCppClass(unsigned char type)
{
    switch (type) {
    case ITEM_TYPE_SPRITE: return QStringLiteral("Sprite");
    case ITEM_TYPE_AUDIO: return QStringLiteral("Audio");
    case ITEM_TYPE_VIDEO: return QStringLiteral("Video");
    case ITEM_TYPE_VIDEO_STREAM:
    case ITEM_TYPE_IMAGE_STREAM: return QStringLiteral("SpriteStream");
    case ITEM_TYPE_FILE: return QStringLiteral("File");
    case ITEM_TYPE_TEXT: return QStringLiteral("Text");
    case ITEM_TYPE_LAYER: return QStringLiteral("Layer");
    case ITEM_TYPE_SPLINE: return QStringLiteral("Spline");
    case ITEM_TYPE_STABILINE: return QStringLiteral("Stabiline");
    case ITEM_TYPE_LINK_LINE: return QStringLiteral("Linkline");
    default: return QStringLiteral("SynchObject");
    }
}

unsigned char C_TItem::CppClasstoType(const QString& name)
{
    if (name == QLatin1String("Sprite"))
        return ITEM_TYPE_SPRITE;
    if (name == QLatin1String("Text"))
        return ITEM_TYPE_TEXT;
    if (name == QLatin1String("Layer"))
        return ITEM_TYPE_LAYER;
    if (name == QLatin1String("Spline"))
        return ITEM_TYPE_SPLINE;
    if (name == QLatin1String("Stabiline"))
        return ITEM_TYPE_STABILINE;
    if (name == QLatin1String("Linkline"))
        return ITEM_TYPE_LINK_LINE;
    return 0;
}

// ---------------------------------------------------------------------------
// Right to change, change set

bool C_TItem::CanChangeItem() const
{
    if (!C_TSynchCommonManager::IsUserGlobal(m_id))
        return true;
    if (const I_TServersManager* servers = I_TServersManager::getInstance()) {
        if (m_owner == servers->GetUserID())
            return true;
    } else if (m_owner == 0) {
        return true;
    }
    bool started = false;
    if (I_TPackageManager* packages = I_TPackageManager::getInstance()) {
        if (I_TPackage* package = packages->GetCurrentPackage())
            started = package->IsStarted();
    }
    if (started || m_owner != 0)
        return C_TSynchCommonManager::IsSystem(m_id);
    return true;
}

void C_TItem::SetItemChange(unsigned short id)
{
    MarkChanged();
    if (!m_changedProperties.contains(id))
        m_changedProperties.append(id);
}

void C_TItem::SetItemChanged(bool changed)
{
    m_changed = changed;
    if (changed)
        QueueForUpdate();
    if (!changed) {
        m_membersChanged = false;
        m_flagsChanged = false;
    }
}

bool C_TItem::ItemChanged() const
{
    return m_changed && !C_TSynchCommonManager::IsLocal(m_id);
}

void C_TItem::MarkChanged()
{
    m_changed = true;
    QueueForUpdate();
}

void C_TItem::QueueForUpdate()
{
    if (!m_queuedForUpdate && m_itemManager)
        m_itemManager->QueueForUpdate(this);
}

bool C_TItem::NeedsUpdatePass() const
{
    const bool local = C_TSynchCommonManager::IsLocal(m_id);
    return (m_type != 0 && !m_sceneObject) || (m_sceneObject && m_sceneNeedsUpdate) || (!local && m_changed)
           || (!local && m_resNeedUpload);
}

void C_TItem::SetSceneNeedsUpdate(bool needed)
{
    m_sceneNeedsUpdate = needed;
    if (needed)
        QueueForUpdate();
}

void C_TItem::SetResNeedUpload(bool needed)
{
    m_resNeedUpload = needed;
    if (needed)
        QueueForUpdate();
}

// ---------------------------------------------------------------------------
// Properties container

I_TProperty* C_TItem::CreateProperty(unsigned short id, I_TProperty::ePropertyType type, unsigned int count, bool local)
{
    if (!local && !CanChangeItem())
        return nullptr;
    auto& map = local ? m_localProperties : m_properties;
    if (map.count(id) != 0)
        return nullptr;
    const unsigned short size = static_cast<unsigned short>(count);
    auto* property = new C_TProperty(id, this, type, size, local);
    map[id].reset(property);
    if (!local)
        SetItemChange(id);
    return property;
}

bool C_TItem::DeleteProperty(unsigned short id)
{
    if (!CanChangeItem())
        return false;
    SetItemChange(id);
    if (m_properties.erase(id) != 0)
        return true;
    if (m_localProperties.erase(id) != 0)
        return true;
    LOG_ERROR("C_TItem::DeleteProperty() > property name=ID#" + QString::number(id) + " cannot be delete for item id="
              + QString::number(m_id));
    return false;
}

bool C_TItem::SetProperty(unsigned short id, const C_TByteArray& bytes)
{
    std::unique_ptr<C_TProperty> property(new C_TProperty(id, this, false));
    if (!property->Deserialize(bytes))
        return false;
    property->SetID(id);
    auto found = m_properties.find(id);
    if (found != m_properties.end()) {
        const bool same = found->second && property->Same(found->second.get());
        found->second = std::move(property);
        if (same)
            return true;
    } else {
        m_properties[id] = std::move(property);
    }
    OnPropertyChanged(id);
    return true;
}

C_TByteArray C_TItem::GetProperty(unsigned short id) const
{
    const auto found = m_properties.find(id);
    if (found == m_properties.end() || !found->second)
        return C_TByteArray();
    return found->second->Serialize();
}

unsigned int C_TItem::GetPropertySize(unsigned short id) const
{
    const auto found = m_properties.find(id);
    if (found == m_properties.end() || !found->second)
        return 0;
    return found->second->SerializeSize();
}

I_TProperty* C_TItem::GetIProperty(unsigned short id) const
{
    auto found = m_properties.find(id);
    if (found != m_properties.end())
        return found->second.get();
    found = m_localProperties.find(id);
    if (found != m_localProperties.end())
        return found->second.get();
    return nullptr;
}

unsigned short C_TItem::PropertyCount() const
{
    return static_cast<unsigned short>(m_properties.size());
}

int C_TItem::GetNbProperty()
{
    return static_cast<int>(m_properties.size() + m_localProperties.size());
}

QList<unsigned short> C_TItem::GetPropertyIDList() const
{
    QList<unsigned short> ids;
    for (const auto& entry : m_properties)
        ids.append(entry.first);
    for (const auto& entry : m_localProperties)
        ids.append(entry.first);
    return ids;
}

void C_TItem::Dump(QString& out, unsigned short property)
{
    out += QStringLiteral(" ID=") + QString::number(m_id) + QStringLiteral("     checkCode=0x")
           + QString::number(m_checkCode, 16);
    for (const auto& entry : m_localProperties) {
        if (property != 0 && entry.first != property)
            continue;
        out += QStringLiteral("\r\n    property local ");
        entry.second->Dump(out);
    }
    for (const auto& entry : m_properties) {
        if (property != 0 && entry.first != property)
            continue;
        out += QStringLiteral("\r\n    property global ");
        entry.second->Dump(out);
    }
}

// ---------------------------------------------------------------------------
// Script object, resource, migration, copies

void C_TItem::SetZEKObject(C_ZEKSynchObject* object)
{
    m_zekObject = object;
}

C_ZEKSynchObject* C_TItem::GetZEKObject(bool create)
{
    if (!m_zekObject && create)
        m_zekObject = C_ZEKSynchObject::CreateSynchObject(this);
    return m_zekObject;
}

void C_TItem::RemoveSynchObject()
{
    delete m_zekObject;
    m_zekObject = nullptr;
}

I_TResourceManager* C_TItem::ResourceManager() const
{
    return m_itemManager ? m_itemManager->GetResourceManager() : nullptr;
}

I_TResource* C_TItem::GetResource()
{
    int index = 0;
    if (I_TProperty* current = GetIProperty(PROPERTY_RESSOURCE_INDEX))
        current->GetPropertyValue(0, &index);
    I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
    if (!values) {
        LOG_WARNING("C_TItem::GetResource() > property " + C_TProperty::GetPropertyName(PROPERTY_RESSOURCE_VALUE)
                    + " missing for itemID=" + QString::number(m_id));
        return nullptr;
    }
    int id = 0;
    values->GetPropertyValue(index, &id);
    if (id == 0) {
        LOG_WARNING("C_TItem::GetResource()  > invalid resource (ID = 0) at index " + QString::number(index)
                    + " for item ID = " + QString::number(m_id));
        return nullptr;
    }
    I_TResourceManager* resources = ResourceManager();
    return resources ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
}

void C_TItem::SetMigrated()
{
    // Iterative, so that a long or cyclic child chain cannot exhaust the stack.
    QList<C_TItem*> pending{this};
    while (!pending.isEmpty()) {
        C_TItem* item = pending.takeLast();
        if (item->m_migrated)
            continue;
        item->m_migrated = true;
        if (!item->m_itemManager)
            continue;
        for (unsigned int child : item->m_children) {
            if (!item->m_itemManager->ItemExists(child))
                continue;
            if (auto* childItem = dynamic_cast<C_TItem*>(item->m_itemManager->GetClientItem(child)))
                pending.append(childItem);
        }
    }
}

C_TSynchItem* C_TItem::Clone() const
{
    auto* copy = new C_TSynchItem(0, 0, QString());
    copy->Acquire(GetOwner());
    copy->Deserialize(Serialize());
    return copy;
}

I_TItem* C_TItem::Clone(I_TItemManager* table)
{
    auto* copy = new C_TItem(table, m_id);
    copy->m_zone = m_zone;
    copy->m_parentId = m_parentId;
    copy->m_type = m_type;
    copy->m_class = m_class;
    copy->m_name = m_name;
    copy->m_owner = m_owner;
    copy->m_flags = m_flags;
    copy->m_children = m_children;
    copy->m_lockers = m_lockers;
    for (const auto& entry : m_localProperties)
        copy->m_localProperties[entry.first].reset(entry.second->Clone(copy));
    for (const auto& entry : m_properties)
        copy->m_properties[entry.first].reset(entry.second->Clone(copy));
    for (const auto& entry : m_members) {
        auto* member = dynamic_cast<I_TItem*>(entry.second.get());
        I_TSynchItem* memberCopy = member ? member->Clone(table) : entry.second->Clone();
        if (auto* itemCopy = dynamic_cast<C_TItem*>(memberCopy))
            itemCopy->m_memberOf = copy;
        copy->m_members[entry.first].reset(memberCopy);
        if (!memberCopy->GetName().isEmpty())
            copy->m_memberNames.insert(memberCopy->GetName(), entry.first);
    }
    return copy;
}

// ---------------------------------------------------------------------------
// Ownership and locks
//
// The board item and the plain synchronised item keep different rules on
// purpose. A board item is acquired and locked through the logical server,
// which alone decides (owner, lockers, zone) and answers with the outcome; the
// item applies that answer, so it grants every acquire and lock here, and a
// forced acquire reaches it as the server's answer (SetForceAcquirePending)
// rather than through ForceAcquire. The plain item (C_TSynchItem: zone table,
// resource items, members read from records) waits for no such answer and
// checks the rules itself.

bool C_TItem::CanAcquire(unsigned long long /*user*/, unsigned char /*zone*/)
{
    return true;
}

bool C_TItem::CanLock(unsigned long long /*user*/)
{
    return true;
}

void C_TItem::ForceAcquire(unsigned long long /*user*/) {}

void C_TItem::ForceLinkChildren()
{
    if (!m_sceneObject || !m_itemManager)
        return;
    for (unsigned int child : m_children) {
        if (!m_itemManager->ItemExists(child))
            continue;
        I_TItem* childItem = m_itemManager->GetClientItem(child);
        if (childItem && childItem != this && childItem->GetSceneObject())
            childItem->GetSceneObject()->setForceLinkedTo(m_sceneObject, true);
    }
}

bool C_TItem::Acquire(unsigned long long user)
{
    if (m_forceAcquirePending) {
        m_owner = user;
        m_forceAcquirePending = false;
        for (auto& member : m_members)
            member.second->AcquireNoCallBack(user);
        if (m_sceneObject)
            m_sceneObject->OnEndTouch(true);
        return false;
    }
    if (CanAcquire(user, C_TRoom::MyActionZone)) {
        m_owner = user;
        for (auto& member : m_members)
            member.second->Acquire(user);
        if (GetZEKObject(true)) {
            S_TEvent event(S_TEvent::OnAcquire);
            event.m_ID64 = user;
            event.m_itemID = m_id;
            PostEvent(event);
            if (m_sceneObject && GetFlag(FLAG_PRIVATE_ZONE))
                ForceLinkChildren();
        }
    }
    return true;
}

bool C_TItem::AcquireNoCallBack(unsigned long long user)
{
    if (!CanAcquire(user, C_TRoom::MyActionZone))
        return false;
    m_owner = user;
    for (auto& member : m_members)
        member.second->AcquireNoCallBack(user);
    return true;
}

void C_TItem::AcquireRefuse()
{
    if (!GetZEKObject(true))
        return;
    S_TEvent event(S_TEvent::OnAcquireRefused);
    event.m_itemID = m_id;
    PostEvent(event);
}

void C_TItem::Release()
{
    m_owner = 0;
    m_releasePending = false;
    for (auto& member : m_members)
        member.second->Release();
    if (!m_sceneObject)
        return;
    if (m_type == ITEM_TYPE_SPLINE) {
        if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(m_sceneObject))
            annotation->EndDraw();
    }
    if (!m_sceneObject->getLinkedTo() && !m_sceneObject->isHidingZone()) {
        m_sceneObject->SetPrivateOwner(0);
        m_sceneObject->SetPrivate(false);
    }
    if (GetFlag(FLAG_PRIVATE_ZONE))
        ForceLinkChildren();
}

bool C_TItem::Lock(unsigned long long user)
{
    if (!m_lockers.contains(user))
        m_lockers.append(user);
    if (GetZEKObject(true)) {
        S_TEvent event(S_TEvent::OnLock);
        event.m_ID64 = user;
        event.m_itemID = m_id;
        PostEvent(event);
    }
    return true;
}

bool C_TItem::Unlock(unsigned long long user)
{
    return m_lockers.removeAll(user) > 0;
}

void C_TItem::UnlockAll()
{
    m_lockers.clear();
}

// ---------------------------------------------------------------------------
// Members and children

bool C_TItem::SetMemberOf(I_TSynchItem* container)
{
    if (!CanChangeItem())
        return false;
    if (container) {
        SetZone(container->GetZone());
        if (!container->CanChangeItem())
            return false;
    }
    // The former container gives the item up without destroying it.
    if (m_memberOf && m_memberOf != container)
        m_memberOf->RemoveMember(this);
    m_memberOf = container;
    return true;
}

bool C_TItem::AddMember(I_TSynchItem* member)
{
    if (!member)
        return false;
    const unsigned int memberId = member->GetID();
    if (!CanChangeItem() && C_TSynchCommonManager::IsUserGlobal(memberId))
        return false;
    if (m_members.count(memberId) != 0)
        return false;
    // An item cannot contain itself or one of its containers.
    int steps = 0;
    for (const I_TSynchItem* up = this; up && steps < kMaxChain; up = up->GetMemberOf(), ++steps) {
        if (up == member)
            return false;
    }
    if (!member->SetMemberOf(this))
        return false;
    if (m_itemManager)
        m_itemManager->RemoveItemOwnership(memberId);
    m_members[memberId].reset(member);
    const QString name = member->GetName();
    if (!name.isEmpty()) {
        if (m_memberNames.contains(name))
            LOG_WARNING("C_TItem::AddMember() > " + LogItem() + " already has a member name " + name);
        m_memberNames.insert(name, memberId);
    }
    if (GetFlag(FLAG_KEEP_OWNERSHIP))
        member->SetFlag(FLAG_KEEP_OWNERSHIP, true);
    MarkChanged();
    m_membersChanged = true;
    return true;
}

bool C_TItem::RemoveMember(I_TSynchItem* member)
{
    MarkChanged();
    m_membersChanged = true;
    if (!member)
        return false;
    auto found = m_members.find(member->GetID());
    if (found == m_members.end())
        return false;
    // The caller takes the member back: it is not destroyed here.
    found->second.release();
    m_members.erase(found);
    return true;
}

I_TSynchItem* C_TItem::GetMember(unsigned int id)
{
    const auto found = m_members.find(id);
    return found == m_members.end() ? nullptr : found->second.get();
}

I_TSynchItem* C_TItem::GetMember(const QString& name)
{
    const auto found = m_memberNames.constFind(name);
    return found == m_memberNames.constEnd() ? nullptr : GetMember(found.value());
}

QList<I_TSynchItem*> C_TItem::GetMembers() const
{
    QList<I_TSynchItem*> members;
    for (const auto& entry : m_members)
        members.append(entry.second.get());
    return members;
}

unsigned short C_TItem::GetMembersCount() const
{
    return static_cast<unsigned short>(m_members.size());
}

QList<I_TSynchItem*> C_TItem::GetAllSubMembers() const
{
    QList<I_TSynchItem*> all;
    for (const auto& entry : m_members) {
        all.append(entry.second.get());
        all += entry.second->GetAllSubMembers();
    }
    return all;
}

void C_TItem::AddChild(unsigned int id)
{
    if (!m_children.contains(id))
        m_children.append(id);
}

void C_TItem::RemoveChild(unsigned int id)
{
    m_children.removeAll(id);
}

bool C_TItem::RemoveFromParent(unsigned int parent)
{
    if (!m_itemManager)
        return true;
    I_TItem* parentItem = m_itemManager->ItemExists(parent) ? m_itemManager->GetClientItem(parent) : nullptr;
    if (!parentItem)
        return true;
    parentItem->RemoveChild(m_id);
    S_TEvent event(S_TEvent::OnChildRemove);
    event.m_ID32 = m_id;
    event.m_itemID = parentItem->GetID();
    PostEvent(event);
    return true;
}

// ---------------------------------------------------------------------------
// Parent, zone, trash

bool C_TItem::ParentChainReaches(unsigned int parent, unsigned int target) const
{
    if (!m_itemManager)
        return parent == target;
    std::set<unsigned int> visited;
    unsigned int current = parent;
    while (current != 0 && visited.insert(current).second) {
        if (current == target)
            return true;
        I_TSynchItem* item = m_itemManager->ItemExists(current) ? m_itemManager->GetItem(current) : nullptr;
        if (!item)
            return false;
        current = item->GetParentID();
    }
    return false;
}

bool C_TItem::SetParentID(unsigned int id)
{
    if (id == m_id)
        return false;
    if (!CanChangeItem())
        return false;
    if (id != m_parentId && ParentChainReaches(id, m_id)) {
        LOG_WARNING("C_TItem::SetParentID() > " + LogItem() + " cannot take parent " + QString::number(id)
                    + ": its parent chain leads back to the item");
        return false;
    }
    const unsigned int previous = m_parentId;
    m_parentId = id;
    if (previous != id) {
        MarkChanged();
        OnParentChanged(previous, false);
    } else if (m_sceneObject && !m_sceneObject->getLinkedTo()) {
        MarkChanged();
        OnParentChanged(id, false);
    }
    return true;
}

bool C_TItem::SetZone(unsigned char zone)
{
    if (C_TSynchCommonManager::IsLocal(m_id))
        return true;
    if (!CanChangeItem())
        return false;
    if (m_zone == zone)
        return true;
    MarkChanged();
    m_zone = zone;
    for (auto& member : m_members)
        member.second->SetZone(zone);
    OnZoneChanged(zone);
    return true;
}

bool C_TItem::IsTrashed()
{
    // Walked without recursion; a parent chain that loops (received bytes can
    // make one) never reaches the board, so it counts as deleted.
    std::set<unsigned int> visited;
    const C_TItem* current = this;
    for (;;) {
        if (C_TSynchCommonManager::IsSystem(current->m_id))
            return false;
        const unsigned int parent = current->m_parentId;
        if (parent == kTrash)
            return true;
        if (!m_itemManager || !m_itemManager->ItemExists(parent))
            return m_itemManager != nullptr;
        I_TItem* parentItem = m_itemManager->GetClientItem(parent);
        if (!parentItem)
            return false;
        if (!visited.insert(parent).second)
            return true;
        const auto* parentBoard = dynamic_cast<const C_TItem*>(parentItem);
        if (!parentBoard)
            return parentItem->IsTrashed();
        current = parentBoard;
    }
}

// ---------------------------------------------------------------------------
// Flags and change handling

bool C_TItem::GetFlag(unsigned short flag) const
{
    const int word = flag / 64;
    if (word >= m_flags.size())
        return false;
    return (m_flags.at(word) >> (flag % 64)) & 1ULL;
}

bool C_TItem::SetFlag(unsigned short flag, bool on)
{
    if (!CanChangeItem())
        return false;
    if (GetFlag(flag) == on)
        return true;
    m_flagsChanged = true;
    MarkChanged();
    const int word = flag / 64;
    while (m_flags.size() <= word)
        m_flags.append(0);
    const unsigned long long bit = 1ULL << (flag % 64);
    if (on)
        m_flags[word] |= bit;
    else
        m_flags[word] &= ~bit;
    if (flag == 11) {
        for (auto& member : m_members)
            member.second->SetFlag(FLAG_KEEP_OWNERSHIP, on);
    }
    OnFlagChanged();
    return true;
}

void C_TItem::OnFlagChanged()
{
    if (!m_sceneObject)
        return;
    m_sceneObject->setFocusable(GetFlag(FLAG_FOCUS));
    m_sceneObject->setMovable(GetFlag(FLAG_MOVE));
    m_sceneObject->setContainer(GetFlag(FLAG_CONTAINER));
    m_sceneObject->setLinkable(GetFlag(FLAG_LINKABLE));
    m_sceneObject->setReleaseOnTop(GetFlag(FLAG_RELEASE_ON_TOP));
    m_sceneObject->setKeepOwnership(GetFlag(FLAG_KEEP_OWNERSHIP));
    m_sceneObject->setNoScaleRender(GetFlag(FLAG_NO_SCALE_RENDER));
    m_sceneObject->setNoRotationRender(GetFlag(FLAG_NO_ROTATE_RENDER));
    m_sceneObject->setVisible(!GetFlag(FLAG_HIDE) && m_parentId != kTrash);
    m_sceneObject->SetPrivateZone(GetFlag(FLAG_PRIVATE_ZONE));
    m_sceneObject->SetHidingZone(GetFlag(FLAG_HIDING_ZONE));
    m_sceneObject->SetShadow(GetFlag(FLAG_SHADOW));
    m_sceneObject->setResizeChildren(!GetFlag(FLAG_NO_SCALE_ANNOTATION));
}

void C_TItem::OnParentChanged(unsigned int previousParent, bool linkFlag)
{
    if (previousParent != 0 && previousParent != m_parentId)
        RemoveFromParent(previousParent);
    if (!m_itemManager || !m_itemManager->ItemExists(m_parentId))
        return;
    C_TSceneObject* parentObject = nullptr;
    if (I_TItem* parent = m_itemManager->GetClientItem(m_parentId)) {
        parent->AddChild(m_id);
        parentObject = parent->GetSceneObject();
        S_TEvent event(S_TEvent::OnChildAdd);
        event.m_ID32 = m_id;
        event.m_itemID = m_parentId;
        PostEvent(event);
    }
    if (!m_sceneObject)
        return;
    m_sceneObject->setForceLinkedTo(parentObject, linkFlag);
    if (m_parentId == kTrash)
        m_sceneObject->setVisible(false);
    else if (previousParent == kTrash)
        m_sceneObject->setVisible(!GetFlag(FLAG_HIDE));
}

void C_TItem::OnZoneChanged(unsigned char zone)
{
    if (!m_itemManager)
        return;
    const RecursionLevel level;
    if (!level.Allowed()) {
        LOG_WARNING("C_TItem::OnZoneChanged() > children of item ID=" + QString::number(m_id)
                    + " are nested too deep to take the zone");
        return;
    }
    for (unsigned int child : m_children) {
        if (!m_itemManager->ItemExists(child))
            continue;
        if (I_TItem* item = m_itemManager->GetClientItem(child))
            item->SetZone(zone);
    }
}

bool C_TItem::IsValidClickCallback(const QString& name)
{
    static const QSet<QString> reserved = {
        // Keywords.
        "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if", "in", "local", "nil",
        "not", "or", "repeat", "return", "then", "true", "until", "while",
        // The script runtime's own globals and libraries.
        "_G", "_ENV", "_VERSION", "assert", "collectgarbage", "dofile", "error", "getmetatable", "ipairs", "load",
        "loadfile", "loadstring", "module", "next", "pairs", "pcall", "print", "rawequal", "rawget", "rawlen",
        "rawset", "require", "select", "setmetatable", "tonumber", "tostring", "type", "unpack", "xpcall", "bit32",
        "coroutine", "debug", "io", "math", "os", "package", "string", "table", "utf8"};
    if (name.isEmpty() || name.size() > 128)
        return false;
    const QChar first = name.at(0);
    if (!(first == QLatin1Char('_') || (first >= QLatin1Char('a') && first <= QLatin1Char('z'))
          || (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))))
        return false;
    for (const QChar c : name) {
        if (!(c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return !reserved.contains(name);
}

bool C_TItem::OnClick()
{
    if (m_clickCallback.isEmpty())
        return true;
    if (!IsValidClickCallback(m_clickCallback)) {
        LOG_WARNING("C_TItem::OnClick() > refused click callback of item ID=" + QString::number(m_id)
                    + ": not a function name of the package");
        return false;
    }
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package ? package->GetScriptBridge() : nullptr;
    if (!bridge)
        return false;
    return bridge->ClicCallBack(m_clickCallback, m_id);
}

bool C_TItem::MustBeSaved()
{
    if (GetFlag(FLAG_NOT_SAVEABLE) || IsTrashed() || m_memberOf)
        return false;
    if (m_class.isEmpty() && !GetIProperty(PROPERTY_TYPE) && m_type != ITEM_TYPE_SPLINE && m_type != ITEM_TYPE_STABILINE)
        return false;
    if (m_migrated)
        return false;
    return !C_TSynchCommonManager::IsLocal(m_id);
}

// ---------------------------------------------------------------------------
// Item bytes and change records

unsigned int C_TItem::MemberRecordSize(const I_TSynchItem& member) const
{
    return member.SerializeSize();
}

unsigned int C_TItem::SerializeSize() const
{
    unsigned int size = kFixedSize + static_cast<unsigned int>(Utf8Size(m_class) + Utf8Size(m_name));
    size += 8U * static_cast<unsigned int>(m_lockers.size() + m_flags.size());
    for (const auto& entry : m_properties)
        size += 4 + GetPropertySize(entry.first);
    for (const auto& entry : m_members) {
        if (!C_TSynchCommonManager::IsUserGlobal(entry.first))
            continue;
        const unsigned int memberSize = MemberRecordSize(*entry.second);
        if (memberSize <= kMaxRecord)
            size += 2 + memberSize;
    }
    return size;
}

unsigned int C_TItem::WriteHead(C_TByteArray& out) const
{
    unsigned int pos = out.SetData(0, static_cast<unsigned char>(3));
    pos = out.SetData(pos, m_id);
    pos = out.SetData(pos, m_type);
    pos = out.SetData(pos, m_class);
    pos = out.SetData(pos, m_name);
    pos = out.SetData(pos, m_owner);
    return pos;
}

C_TByteArray C_TItem::Serialize() const
{
    C_TByteArray out(static_cast<int>(SerializeSize()), '\0');
    unsigned int pos = WriteHead(out);
    pos = out.SetData(pos, static_cast<unsigned short>(m_lockers.size()));
    for (unsigned long long locker : m_lockers)
        pos = out.SetData(pos, locker);
    pos = out.SetData(pos, static_cast<unsigned short>(m_flags.size()));
    for (unsigned long long word : m_flags)
        pos = out.SetData(pos, word);
    pos = out.SetData(pos, GetZone());
    pos = out.SetData(pos, GetParentID());
    pos = out.SetData(pos, PropertyCount());
    for (const auto& entry : m_properties) {
        pos = out.SetData(pos, entry.first);
        pos = out.SetData(pos, GetProperty(entry.first));
    }
    std::vector<const I_TSynchItem*> members;
    for (const auto& entry : m_members) {
        if (!C_TSynchCommonManager::IsUserGlobal(entry.first))
            continue;
        if (MemberRecordSize(*entry.second) > kMaxRecord) {
            LOG_ERROR("C_TItem::Serialize > " + LogItem() + " member " + QString::number(entry.first)
                      + " left out: too large");
            continue;
        }
        members.push_back(entry.second.get());
    }
    pos = out.SetData(pos, static_cast<unsigned short>(members.size()));
    for (const I_TSynchItem* member : members)
        pos = out.SetData(pos, member->Serialize());
    return out;
}

unsigned int C_TItem::SerializeChangesSize()
{
    unsigned int size = kFixedSize + static_cast<unsigned int>(Utf8Size(m_class) + Utf8Size(m_name));
    if (m_flagsChanged)
        size += 8U * static_cast<unsigned int>(m_flags.size());
    for (auto& entry : m_members) {
        if (m_membersChanged || entry.second->ItemChanged())
            size += 2 + entry.second->SerializeChangesSize();
    }
    for (unsigned short id : m_changedProperties)
        size += 4 + GetPropertySize(id);
    return size;
}

C_TByteArray C_TItem::SerializeChanges()
{
    C_TByteArray out(static_cast<int>(SerializeChangesSize()), '\0');
    unsigned int pos = WriteHead(out);
    pos = out.SetData(pos, static_cast<unsigned short>(0));
    if (m_flagsChanged) {
        pos = out.SetData(pos, static_cast<unsigned short>(m_flags.size()));
        for (unsigned long long word : m_flags)
            pos = out.SetData(pos, word);
    } else {
        pos = out.SetData(pos, static_cast<unsigned short>(0));
    }
    pos = out.SetData(pos, GetZone());
    pos = out.SetData(pos, GetParentID());
    pos = out.SetData(pos, static_cast<unsigned short>(m_changedProperties.size()));
    while (!m_changedProperties.isEmpty()) {
        const unsigned short id = m_changedProperties.takeLast();
        pos = out.SetData(pos, id);
        pos = out.SetData(pos, GetProperty(id));
    }
    std::vector<I_TSynchItem*> included;
    for (auto& entry : m_members) {
        if (m_membersChanged || entry.second->ItemChanged())
            included.push_back(entry.second.get());
    }
    pos = out.SetData(pos, static_cast<unsigned short>(included.size()));
    for (auto& entry : m_members) {
        I_TSynchItem* member = entry.second.get();
        if (std::find(included.begin(), included.end(), member) != included.end())
            pos = out.SetData(pos, member->SerializeChanges());
        member->SetItemChanged(false);
    }
    return out;
}

bool C_TItem::AcceptsHeader(const S_TItemRecord& record, bool log) const
{
    if (m_id == 0)
        return true;
    if (record.id != m_id)
        return false;
    if (!record.hasHeader)
        return true;
    if (m_type != 0 && m_type != record.type) {
        if (log)
            LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(record.type));
        return false;
    }
    const QString className = FitUtf8(record.className);
    if (!className.isEmpty() && !m_class.isEmpty() && m_class != className) {
        if (log)
            LOG_ERROR(LogItem() + " class already set - cannot set it to " + record.className);
        return false;
    }
    const QString name = FitUtf8(record.name);
    if (!name.isEmpty() && !m_name.isEmpty() && m_name != name) {
        if (log)
            LOG_ERROR(LogItem() + " name already set - cannot set it to " + record.name);
        return false;
    }
    return true;
}

// Whether the record, members included, can be applied in full.
bool C_TItem::AcceptsRecord(const S_TItemRecord& record, int depth) const
{
    if (!AcceptsHeader(record, depth == 0))
        return false;
    std::vector<unsigned int> containers;
    return AcceptsMembers(m_itemManager, record, this, containers);
}

// The members of record, applied to owner (null: to a new member, which has no
// members yet). containers holds the ids of the records they are nested in.
bool C_TItem::AcceptsMembers(I_TItemManager* table, const S_TItemRecord& record, const C_TItem* owner,
                             std::vector<unsigned int>& containers)
{
    containers.push_back(record.id);
    std::set<unsigned int> seen;
    for (const auto& member : record.members) {
        const unsigned int memberId = member.record->id;
        if (!seen.insert(memberId).second)
            return false;
        // An item cannot contain itself or one of its containers.
        if (std::find(containers.begin(), containers.end(), memberId) != containers.end())
            return false;
        const I_TSynchItem* target = nullptr;
        if (owner) {
            const auto found = owner->m_members.find(memberId);
            if (found != owner->m_members.end())
                target = found->second.get();
        }
        if (!target && table && table->ItemExists(memberId))
            target = table->GetItem(memberId);
        if (!target) {
            // A new member: what it will contain must be acceptable too.
            if (!AcceptsMembers(table, *member.record, nullptr, containers))
                return false;
            continue;
        }
        if (const auto* item = dynamic_cast<const C_TItem*>(target)) {
            if (!item->AcceptsHeader(*member.record, false)
                || !AcceptsMembers(item->m_itemManager, *member.record, item, containers))
                return false;
        } else if (const auto* plain = dynamic_cast<const C_TSynchItem*>(target)) {
            if (!plain->CanTake(member.bytes))
                return false;
        }
    }
    containers.pop_back();
    return true;
}

bool C_TItem::ApplyRecord(const S_TItemRecord& record)
{
    if (m_id == 0) {
        m_id = record.id;
        m_type = record.type;
        m_class = FitUtf8(record.className);
        m_name = FitUtf8(record.name);
        QueueForUpdate();
    } else if (!SetType(record.type) || !SetClass(record.className) || !SetName(record.name)) {
        return false;
    }
    m_owner = record.owner;
    if (record.replaceLockers)
        m_lockers = record.lockers;
    if (record.replaceFlags)
        m_flags = record.flags;
    const unsigned int previousParent = m_parentId;
    m_zone = record.zone;
    m_parentId = record.parentId;
    for (const auto& property : record.properties)
        SetProperty(property.first, property.second);
    // Member bytes are views into the bytes being read: the member gets its own copy.
    for (const auto& member : record.members) {
        if (!DeserializeMember(C_TByteArray(member.bytes.constData(), member.bytes.size())))
            return false;
    }
    if (m_parentId != previousParent)
        OnParentChanged(previousParent, true);
    if (record.replaceFlags)
        OnFlagChanged();
    SetItemChanged(false);
    return true;
}

bool C_TItem::Deserialize(const C_TByteArray& bytes)
{
    if (bytes.size() < S_TItemRecord::kMinSize)
        return false;
    const unsigned char version = static_cast<unsigned char>(bytes.at(0));
    if (version <= 1)
        return DesirializeMigrateBeforeV2(bytes);
    S_TItemRecord record;
    if (!S_TItemRecord::Parse(bytes, record, kReadRules) || !AcceptsRecord(record, 0))
        return false;
    return ApplyRecord(record);
}

bool C_TItem::DesirializeMigrateBeforeV2(const C_TByteArray& bytes)
{
    S_TItemRecord record;
    if (!S_TItemRecord::Parse(bytes, record, kReadRules) || record.version > 1)
        return false;
    if (m_id == 0) {
        m_id = record.id;
        m_owner = record.owner;
    } else if (record.id != m_id) {
        return false;
    }
    if (record.replaceLockers)
        m_lockers = record.lockers;
    const unsigned int previousParent = m_parentId;
    m_parentId = record.parentId;
    for (const auto& property : record.properties)
        SetProperty(property.first, property.second);
    if (!record.oldFlags.empty()) {
        for (const auto& word : record.oldFlags) {
            if (word.first < 0)
                continue;
            while (m_flags.size() <= word.first)
                m_flags.append(0);
            m_flags[word.first] = word.second;
        }
        OnFlagChanged();
    }
    if (m_parentId != previousParent)
        OnParentChanged(previousParent, true);
    return true;
}

bool C_TItem::DeserializeMember(const C_TByteArray& bytes)
{
    if (bytes.size() < 5)
        return false;
    const unsigned int id = qFromLittleEndian<quint32>(bytes.constData() + 1);
    if (id == 0 || id == m_id)
        return false;
    const auto found = m_members.find(id);
    if (found != m_members.end())
        return found->second->Deserialize(bytes);
    if (!m_itemManager)
        return false;
    // An item the table holds already takes the bytes where it is. A parsed
    // copy must not be offered for it: the table would destroy the item it
    // holds, and destroying a refused copy deletes the resource and documents
    // of the item's id.
    if (m_itemManager->ItemExists(id)) {
        I_TSynchItem* existing = m_itemManager->GetItem(id);
        return existing ? existing->Deserialize(bytes) : false;
    }
    std::unique_ptr<I_TSynchItem> fresh(m_itemManager->FactoryItemNew());
    if (!fresh || !fresh->Deserialize(bytes) || fresh->GetID() != id)
        return false;
    if (!m_itemManager->AddRefItem(fresh.get())) {
        fresh.reset();
        I_TItem* existing = m_itemManager->GetClientItem(id);
        return existing ? existing->Deserialize(bytes) : false;
    }
    if (auto* item = dynamic_cast<C_TItem*>(fresh.get()))
        item->m_memberOf = this;
    m_itemManager->RemoveItemOwnership(id);
    const QString name = fresh->GetName();
    m_members[id] = std::move(fresh);
    if (!name.isEmpty())
        m_memberNames.insert(name, id);
    return true;
}

// ---------------------------------------------------------------------------
// Property values

#define CORVALE_ITEM_SET(line)                                                                                    \
    I_TProperty* property = GetIProperty(id);                                                                     \
    if (!property) {                                                                                              \
        LOG_ERROR("C_TItem::SetPropertyValue() property " + QString::number(id) + " does not exist on item "     \
                  + QString::number(m_id));                                                                       \
        return false;                                                                                             \
    }                                                                                                             \
    return property->SetPropertyValue(index, value, quiet);

#define CORVALE_ITEM_GET                                                                                          \
    I_TProperty* property = GetIProperty(id);                                                                     \
    if (!property) {                                                                                              \
        LOG_ERROR("C_TItem::GetPropertyValue() property " + QString::number(id) + " does not exist on item "     \
                  + QString::number(m_id));                                                                       \
        return false;                                                                                             \
    }                                                                                                             \
    return property->GetPropertyValue(index, out);

bool C_TItem::SetPropertyValue(unsigned short id, int index, int value, bool quiet) { CORVALE_ITEM_SET() }
bool C_TItem::SetPropertyValue(unsigned short id, int index, bool value, bool quiet) { CORVALE_ITEM_SET() }
bool C_TItem::SetPropertyValue(unsigned short id, int index, float value, bool quiet) { CORVALE_ITEM_SET() }
bool C_TItem::SetPropertyValue(unsigned short id, int index, const QString& value, bool quiet) { CORVALE_ITEM_SET() }
bool C_TItem::GetPropertyValue(unsigned short id, int index, int* out) const { CORVALE_ITEM_GET }
bool C_TItem::GetPropertyValue(unsigned short id, int index, bool* out) const { CORVALE_ITEM_GET }
bool C_TItem::GetPropertyValue(unsigned short id, int index, float* out) const { CORVALE_ITEM_GET }
bool C_TItem::GetPropertyValue(unsigned short id, int index, QString* out) const { CORVALE_ITEM_GET }

#undef CORVALE_ITEM_SET
#undef CORVALE_ITEM_GET

namespace {

// Reads one value of a property that may be absent, without a log line for
// the absence (the property logs a wrong type or index itself).
template <typename T>
bool ReadValue(const I_TItem& item, unsigned short id, int index, T& out)
{
    I_TProperty* property = item.GetIProperty(id);
    return property && property->GetPropertyValue(index, &out);
}

} // namespace

bool C_TItem::ReadBoolish(unsigned short id, bool& value) const
{
    I_TProperty* property = GetIProperty(id);
    if (!property)
        return false;
    if (property->GetType() == I_TProperty::TLong) {
        int number = 0;
        if (!property->GetPropertyValue(0, &number))
            return false;
        value = number != 0;
        return true;
    }
    return property->GetPropertyValue(0, &value);
}

bool C_TItem::ReadColor(unsigned short id, int& r, int& g, int& b, int& a) const
{
    a = 255;
    I_TProperty* property = GetIProperty(id);
    if (!property)
        return false;
    bool ok = property->GetPropertyValue(0, &r);
    ok = property->GetPropertyValue(1, &g) && ok;
    ok = property->GetPropertyValue(2, &b) && ok;
    if (property->GetSize() >= 4)
        ok = property->GetPropertyValue(3, &a) && ok;
    return ok;
}

void C_TItem::ApplyTextStyle(unsigned short id)
{
    auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
    bool value = false;
    if (!text || !ReadBoolish(id, value))
        return;
    switch (id) {
    case PROPERTY_TEXT_ITALIC: text->setItalic(value); break;
    case PROPERTY_TEXT_UNDERLINE: text->setUnderline(value); break;
    case PROPERTY_TEXT_WORDWRAP: text->setWordWrap(value); break;
    case PROPERTY_TEXT_BOLD: text->setBold(value); break;
    default: break;
    }
}

void C_TItem::ApplyAlign()
{
    auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
    if (!text)
        return;
    int horizontal = 1;
    int vertical = 1;
    if (!ReadValue(*this, PROPERTY_TEXT_ALIGN, 0, horizontal))
        horizontal = 1;
    if (!ReadValue(*this, PROPERTY_TEXT_ALIGN, 1, vertical))
        vertical = 1;
    static const int kHorizontal[] = {0x1, 0x4, 0x2, 0x8};
    static const int kVertical[] = {0x20, 0x80, 0x40};
    int align = 0;
    if (horizontal >= 0 && horizontal < 4)
        align += kHorizontal[horizontal];
    if (vertical >= 0 && vertical < 3)
        align += kVertical[vertical];
    text->setAlign(align);
}

void C_TItem::ApplyMargins()
{
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!m_sceneObject || !GetMargin(left, right, top, bottom))
        return;
    m_sceneObject->setMargin(left, right, top, bottom);
    m_sceneObject->setDocking(m_sceneObject->getDocking());
}

void C_TItem::ApplyAnchor(bool create)
{
    auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject);
    int anchorId = 0;
    if (!line || !ReadValue(*this, PROPERTY_LINK_ANCHOR, 0, anchorId))
        return;
    I_TItem* anchor = nullptr;
    if (m_itemManager && anchorId != 0 && m_itemManager->ItemExists(static_cast<unsigned int>(anchorId)))
        anchor = m_itemManager->GetClientItem(static_cast<unsigned int>(anchorId));
    if (anchor && create && anchor != this)
        anchor->CreateSceneObject(true, true);
    line->setAnchor(anchor && anchor != this ? anchor->GetSceneObject() : nullptr);
}

void C_TItem::ApplyLinePoints()
{
    auto* line = dynamic_cast<C_TSceneObjectStabiline*>(m_sceneObject);
    float points[4] = {0, 0, 0, 0};
    if (!line)
        return;
    for (int i = 0; i < 4; ++i) {
        if (!ReadValue(*this, PROPERTY_LINE_POINTS, i, points[i]))
            return;
    }
    line->setStartXY(points[0], points[1]);
    line->setEndXY(points[2], points[3]);
}

void C_TItem::ImageRefresh(C_TResourceImage* image)
{
    auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
    if (!object)
        return;
    SetSceneNeedsUpdate(image->NeedUpdate());
    object->SetImage(image->GetImage(), image->GetAlpha(), image->width(), image->height());
    if (image->isPortion())
        object->SetSrcRect(image->x(), image->y(), image->width(), image->height());
    const QColor colour = image->GetColor();
    C_TColor tint = colour.isValid() ? C_TColor(colour) : C_TColor();
    tint.setAlpha(static_cast<unsigned char>(GetAlpha()));
    object->setColour(tint);
}

I_TResource* C_TItem::ResourceOrIdle()
{
    I_TResource* resource = GetResource();
    if (!resource) {
        m_sceneNeedsUpdate = false;
        m_resNeedUpload = false;
    }
    return resource;
}

bool C_TItem::StreamRefresh(const QString& warning, bool setMarker)
{
    auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
    I_TResource* resource = ResourceOrIdle();
    if (!resource)
        return false;
    auto* stream = dynamic_cast<C_TResourceStream*>(resource);
    if ((resource->GetType() != I_TResource::TImageStream && resource->GetType() != I_TResource::TVideoStream)
        || !stream) {
        LOG_WARNING(warning + QString::number(m_id));
        return false;
    }
    stream->CheckUpdate();
    if (setMarker)
        SetSceneNeedsUpdate(stream->NeedUpdate());
    if (!object)
        return true;
    object->SetImage(stream->GetImage(), nullptr, stream->width(), stream->height());
    auto* streamObject = dynamic_cast<C_TSceneObjectStreamImage*>(object);
    if (auto* images = dynamic_cast<C_TResourceImageStream*>(stream)) {
        if (streamObject)
            streamObject->SetUpdatedRects(images->GetUpdatedRects());
    } else {
        object->ForceRedraw();
    }
    return true;
}

bool C_TItem::RefreshResource(const QString& bitmapWarning, const QString& streamWarning, bool setMarker)
{
    if (auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject)) {
        if (m_sceneObject->getType() == 9) {
            text->setText(GetText());
            return true;
        }
    }
    if (m_sceneObject->getType() == 1) {
        I_TResource* resource = GetResource();
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        if (!resource || resource->GetType() != I_TResource::TBitmap || !image) {
            LOG_WARNING(bitmapWarning + QString::number(m_id));
            return false;
        }
        ImageRefresh(image);
        return true;
    }
    if (m_type == ITEM_TYPE_VIDEO_STREAM || m_type == ITEM_TYPE_IMAGE_STREAM)
        return StreamRefresh(streamWarning, setMarker);
    return true;
}

bool C_TItem::HighlightRefresh(const QString& zeroWarning, const QString& typeWarning)
{
    auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
    int id = 0;
    ReadValue(*this, PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, id);
    if (id == 0) {
        LOG_WARNING(zeroWarning + QString::number(m_id));
        return false;
    }
    I_TResourceManager* resources = ResourceManager();
    I_TResource* resource = resources ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
    auto* image = dynamic_cast<C_TResourceImage*>(resource);
    if (!resource || resource->GetType() != I_TResource::TBitmap || !image) {
        LOG_WARNING(typeWarning + QString::number(m_id));
        return false;
    }
    if (!object)
        return true;
    object->SetHighLightImage(image->GetImage(), image->GetAlpha());
    if (image->isPortion())
        object->SetHighLightSrcRect(image->x(), image->y(), image->width(), image->height());
    if (image->GetColor().isValid())
        object->setHighLightColor(image->GetColor());
    return true;
}

bool C_TItem::ShowSceneValue(unsigned short id)
{
    int r = 0, g = 0, b = 0, a = 255;
    switch (id) {
    case PROPERTY_COLOR:
        if (ReadColor(id, r, g, b, a))
            m_sceneObject->setColour(r, g, b, a);
        return true;
    case PROPERTY_TEXT_HIGHLIGHT_COLOR:
        if (ReadColor(id, r, g, b, a))
            m_sceneObject->setHighLightColor(QColor::fromRgba(static_cast<QRgb>(
                (a & 0xff) << 24 | (r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff))));
        return true;
    case PROPERTY_TEXT_RANGE:
        if (auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject)) {
            int first = 0, second = 0;
            if (ReadValue(*this, id, 0, first) && ReadValue(*this, id, 1, second))
                text->setRange(first, second);
        }
        return true;
    default: return false;
    }
}

bool C_TItem::ChangeProperty(unsigned short id, int index, int value, bool local)
{
    if (!local)
        SetItemChange(id);
    if (IsUserItem(m_id)) {
        if (I_TServersManager* servers = I_TServersManager::getInstance()) {
            if (id == PROPERTY_USER_LISTEN_ZONE)
                servers->SetListenZone(index, static_cast<unsigned char>(value));
            else if (id == PROPERTY_USER_TALK_ZONE)
                servers->SetTalkZone(index, static_cast<unsigned char>(value));
            else if (id == PROPERTY_USER_WEBCAMID)
                servers->SetWebcamID(static_cast<unsigned int>(value));
        }
    }
    if (!m_sceneObject)
        return true;
    switch (id) {
    case PROPERTY_POSITION_DOCK: m_sceneObject->setDocking(static_cast<e_TSceneDocking>(value)); break;
    case PROPERTY_POSITION_MARGIN: ApplyMargins(); break;
    case PROPERTY_RESSOURCE_VALUE:
    case PROPERTY_RESSOURCE_INDEX:
        return RefreshResource(QStringLiteral("C_TItem::ChangeProperty()  > invalid resource type (!bitmap) for item ID = "),
                               QStringLiteral("C_TItem::OnPropertyChanged()  > invalid resource type (!stream) for item ID = "),
                               false);
    case PROPERTY_RESSOURCE_HIGHLIGHT_VALUE:
        if (m_sceneObject->getType() == 1)
            return HighlightRefresh(
                QStringLiteral("C_TItem::ChangeProperty() > invalid highlight resource ID = 0 for item ID = "),
                QStringLiteral("C_TItem::ChangeProperty() > invalid highlight resource type (!bitmap) for item ID = "));
        break;
    case PROPERTY_TEXT_ITALIC:
    case PROPERTY_TEXT_UNDERLINE:
    case PROPERTY_TEXT_WORDWRAP:
    case PROPERTY_TEXT_BOLD: ApplyTextStyle(id); break;
    case PROPERTY_TEXT_ALIGN: ApplyAlign(); break;
    case PROPERTY_COLOR:
    case PROPERTY_TEXT_HIGHLIGHT_COLOR:
    case PROPERTY_TEXT_RANGE: ShowSceneValue(id); break;
    case PROPERTY_MAGNET_STEP: {
        int x = 0, y = 0;
        if (ReadValue(*this, id, 0, x) && ReadValue(*this, id, 1, y))
            m_sceneObject->setMagnetStep(x, y);
        break;
    }
    case PROPERTY_LINK_ANCHOR: ApplyAnchor(false); break;
    case PROPERTY_LINK_ARROW_LENGTH:
        if (auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject))
            line->SetArrowLength(value);
        break;
    default: break;
    }
    return true;
}

bool C_TItem::ChangeProperty(unsigned short id, int /*index*/, bool value, bool local)
{
    if (!local)
        SetItemChange(id);
    if (IsSceneItem(m_id)) {
        if (C_TScene* scene = SceneAt(static_cast<int>(m_id) - 50)) {
            if (id == PROPERTY_SCENE_VISIBLE) {
                scene->setVisible(value);
                scene->setInteractive(value);
            } else if (id == PROPERTY_SCENE_INTERACTIVE) {
                scene->setInteractive(value);
            } else if (id == PROPERTY_SCENE_FIXE) {
                if (C_TCamera* camera = scene->getCamera()) {
                    camera->setAllowScrollX(!value);
                    camera->setAllowScrollY(!value);
                    camera->setAllowZoom(!value);
                    camera->setAllowRotate(!value);
                }
            }
        }
    }
    if (IsUserItem(m_id) && id == PROPERTY_USER_HANDUP) {
        if (I_TServersManager* servers = I_TServersManager::getInstance())
            servers->SetHandUp(value ? 1 : 0);
    }
    if (m_sceneObject) {
        auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject);
        if (id == PROPERTY_LINK_START_ARROW && line)
            line->SetStartArrow(value);
        else if (id == PROPERTY_LINK_END_ARROW && line)
            line->SetEndArrow(value);
        else if (id == PROPERTY_TEXT_ITALIC || id == PROPERTY_TEXT_UNDERLINE || id == PROPERTY_TEXT_WORDWRAP
                 || id == PROPERTY_TEXT_BOLD)
            ApplyTextStyle(id);
    }
    return true;
}

bool C_TItem::ChangeProperty(unsigned short id, int index, float value, bool local)
{
    if (!local)
        SetItemChange(id);
    if (IsSceneItem(m_id) && (id == PROPERTY_SIZE_VALUE || id == PROPERTY_POSITION_VALUE)) {
        C_TScene* scene = SceneAt(static_cast<int>(m_id) - 50);
        if (id == PROPERTY_SIZE_VALUE) {
            float width = 0, height = 0;
            if (scene && GetSize(width, height))
                scene->setSize(static_cast<int>(width), static_cast<int>(height));
            return true;
        }
        C_TCamera* camera = scene ? scene->getCamera() : nullptr;
        if (!camera)
            return true;
        switch (index) {
        case 0:
        case 1: {
            float x = 0, y = 0, layer = 0, angle = 0;
            if (!GetPosAngle(x, y, layer, angle))
                return true;
            return camera->setPosition(x, y);
        }
        case 2: return camera->setScale(value);
        case 3: return camera->setAngle(value);
        case 4: return camera->SetFollowScale(value);
        default: return true;
        }
    }
    if (!m_sceneObject)
        return true;
    switch (id) {
    case PROPERTY_POSITION_VALUE: {
        float x = 0, y = 0, layer = 0, angle = 0;
        if (GetPosAngle(x, y, layer, angle)) {
            m_sceneObject->setPosition(x, y);
            m_sceneObject->setLayer(static_cast<int>(layer));
            m_sceneObject->setAngle(angle);
        }
        break;
    }
    case PROPERTY_PEN_WIDTH:
        if (auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject))
            line->SetWeight(value);
        break;
    case PROPERTY_SIZE_VALUE: {
        float width = 0, height = 0;
        if (GetSize(width, height))
            m_sceneObject->SetSize(width, height);
        break;
    }
    case PROPERTY_LINE_POINTS:
        if (m_sceneObject->getType() == 12)
            ApplyLinePoints();
        break;
    default: break;
    }
    return true;
}

bool C_TItem::ChangeProperty(unsigned short id, int /*index*/, const QString& /*value*/, bool local)
{
    if (!local)
        SetItemChange(id);
    auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
    if (!text)
        return true;
    if (id == PROPERTY_TEXT_FONT_NAME) {
        QString fontName;
        if (!ReadValue(*this, id, 0, fontName))
            return true;
        I_TResourceManager* resources = ResourceManager();
        I_TResource* resource = resources ? resources->GetResourceByName(fontName) : nullptr;
        auto* font = dynamic_cast<C_TResourceFont*>(resource);
        if (!resource || resource->GetType() != I_TResource::TText || !font) {
            LOG_WARNING("C_TItem::ResSceneObject() > invalid resource type (!font) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        text->setFont(font->GetFont());
    } else if (id == PROPERTY_RESSOURCE_VALUE) {
        text->setText(GetText());
    }
    return true;
}

void C_TItem::OnPropertyChanged(unsigned short id)
{
    if (id == PROPERTY_RESSOURCE_TYPE) {
        int kind = 0;
        if (!ReadValue(*this, id, 0, kind))
            return;
        switch (kind) {
        case 1: m_type = ITEM_TYPE_SPRITE; break;
        case 2: m_type = ITEM_TYPE_TEXT; break;
        case 3: m_type = ITEM_TYPE_IMAGE_STREAM; break;
        case 6: m_type = ITEM_TYPE_VIDEO_STREAM; break;
        case 8: m_type = ITEM_TYPE_LAYER; break;
        case 9: m_type = ITEM_TYPE_SPLINE; break;
        case 10: m_type = ITEM_TYPE_STABILINE; break;
        case 11: m_type = ITEM_TYPE_LINK_LINE; break;
        default: break;
        }
        QueueForUpdate();
    }
    if (!m_sceneObject)
        return;
    switch (id) {
    case PROPERTY_POSITION_VALUE: {
        float x = 0, y = 0, layer = 0, angle = 0;
        if (GetPosAngle(x, y, layer, angle)) {
            m_sceneObject->setPosition(x, y, kRemoteMoveDuration);
            m_sceneObject->setForceLayer(static_cast<int>(layer));
            m_sceneObject->setAngle(angle, kRemoteMoveDuration);
        }
        return;
    }
    case PROPERTY_POSITION_DOCK: {
        LOG3("OnPropertyChanged PROPERTY_POSITION_DOCK on item " + QString::number(m_id));
        int docking = 0;
        if (ReadValue(*this, id, 0, docking))
            m_sceneObject->setDocking(static_cast<e_TSceneDocking>(docking));
        return;
    }
    case PROPERTY_POSITION_MARGIN: ApplyMargins(); return;
    case PROPERTY_RESSOURCE_VALUE:
    case PROPERTY_RESSOURCE_INDEX:
        RefreshResource(QStringLiteral("C_TItem::OnPropertyChanged()  > invalid resource type (!bitmap) for item ID = "),
                        QStringLiteral("C_TItem::OnPropertyChanged()  > invalid resource type (!stream) for item ID = "),
                        true);
        return;
    case PROPERTY_SIZE_VALUE: {
        float width = 0, height = 0;
        if (GetSize(width, height))
            m_sceneObject->SetSize(width, height);
        return;
    }
    case PROPERTY_RESSOURCE_HIGHLIGHT_VALUE:
        if (m_sceneObject->getType() == 1)
            HighlightRefresh(
                QStringLiteral("C_TItem::OnPropertyChanged() > invalid highlight resource ID = 0 for item ID = "),
                QStringLiteral("C_TItem::OnPropertyChanged() > invalid highlight resource type (!bitmap) for item ID = "));
        return;
    case PROPERTY_TEXT_FONT_NAME: {
        QString fontName;
        ChangeProperty(id, 0, fontName, true);
        return;
    }
    case PROPERTY_COLOR:
    case PROPERTY_TEXT_HIGHLIGHT_COLOR:
    case PROPERTY_TEXT_RANGE: ShowSceneValue(id); return;
    case PROPERTY_LINK_ANCHOR: ApplyAnchor(false); return;
    case PROPERTY_LINE_POINTS: ApplyLinePoints(); return;
    default: break;
    }
    if (id >= 101 && id <= 298) {
        if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(m_sceneObject))
            annotation->UpdateSpline(id - 100);
    }
}

// ---------------------------------------------------------------------------
// Scene-object bridge

int C_TItem::SceneOf(unsigned int id)
{
    if (IsSceneItem(id))
        return static_cast<int>(id) - 50;
    if (id == kTrash)
        return 2;
    return -1;
}

C_TSceneObject* C_TItem::MakeSceneObject(C_TScene* scene)
{
    switch (m_type) {
    case ITEM_TYPE_SPRITE: return new C_TSceneObjectImage(scene, this);
    case ITEM_TYPE_VIDEO_STREAM:
    case ITEM_TYPE_IMAGE_STREAM: return new C_TSceneObjectStreamImage(scene, this);
    case ITEM_TYPE_TEXT: return new C_TSceneObjectText(scene, this);
    case ITEM_TYPE_LAYER: return new C_TSceneObject(scene, this);
    case ITEM_TYPE_SPLINE: return new C_TSceneObjectAnnotation(scene, this);
    case ITEM_TYPE_STABILINE: return new C_TSceneObjectStabiline(scene, this);
    case ITEM_TYPE_LINK_LINE: return new C_TSceneObjectLinkLine(scene, this);
    default: return nullptr;
    }
}

bool C_TItem::CreateSceneObject(bool createParents, bool force)
{
    if (GetFlag(FLAG_HIDE) && !force)
        return true;
    if (m_type == 0)
        return false;
    if (m_sceneObject)
        return true;
    // A parent or anchor chain that loops back here must not recurse forever.
    if (m_buildingScene)
        return false;
    m_buildingScene = true;
    const bool built = NewSceneObject(createParents, force);
    m_buildingScene = false;
    if (!built)
        return false;
    if (!m_sceneObject)
        return true; // under a hidden ancestor
    if (!PosSceneObject()) {
        LOG_ERROR("C_TItem::CreateSceneObject() > no position for item ID=" + QString::number(m_id));
        RemoveSceneObject();
        return false;
    }
    if (!ResSceneObject()) {
        LOG_ERROR("C_TItem::CreateSceneObject() > no ressource for item ID=" + QString::number(m_id));
        RemoveSceneObject();
        return false;
    }
    if (!PropSceneObject())
        return false;
    for (auto& entry : m_members) {
        auto* member = dynamic_cast<I_TItem*>(entry.second.get());
        if (member && !member->CreateSceneObject(false, false))
            return false;
    }
    if (m_parentId == kTrash)
        OnParentChanged(52, false);
    return true;
}

bool C_TItem::NewSceneObject(bool createParents, bool force)
{
    I_TItem* parent = m_itemManager && m_itemManager->ItemExists(m_parentId) ? m_itemManager->GetClientItem(m_parentId)
                                                                             : nullptr;
    if (!parent) {
        LOG_WARNING("C_TItem::NewSceneObject()  >  item " + m_class + " ID = " + QString::number(m_id)
                    + " has no parent");
        return false;
    }
    C_TScene* scene = nullptr;
    const int parentScene = SceneOf(m_parentId);
    if (parentScene >= 0) {
        scene = SceneAt(parentScene);
    } else {
        const RecursionLevel level;
        if (!parent->GetSceneObject() && createParents && parent != this && level.Allowed())
            parent->CreateSceneObject(createParents, force);
        if (parent->GetSceneObject())
            scene = parent->GetSceneObject()->getScene();
    }
    if (!scene) {
        std::set<unsigned int> visited;
        I_TItem* current = parent;
        while (current && visited.insert(current->GetID()).second) {
            const int index = SceneOf(current->GetID());
            if (index >= 0) {
                scene = SceneAt(index);
                break;
            }
            if (current->GetFlag(FLAG_HIDE) && !force)
                return true;
            const unsigned int up = current->GetParentID();
            current = m_itemManager->ItemExists(up) ? m_itemManager->GetClientItem(up) : nullptr;
        }
    }
    if (!scene) {
        LOG_WARNING("C_TItem::NewSceneObject()  >  item " + m_class + " ID = " + QString::number(m_id)
                    + " has no scene");
        return false;
    }
    C_TSceneObject* object = MakeSceneObject(scene);
    if (!object)
        return false;
    m_sceneObject = object;
    float width = 0, height = 0;
    switch (m_type) {
    case ITEM_TYPE_LAYER: object->CreateDummySprite(0, 0); break;
    case ITEM_TYPE_SPLINE:
    case ITEM_TYPE_STABILINE:
        if (!ReadValue(*this, PROPERTY_ORIGIN_SIZE, 0, width) || !ReadValue(*this, PROPERTY_ORIGIN_SIZE, 1, height)) {
            width = 0;
            height = 0;
        }
        if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(object))
            annotation->Init(width, height, false, false);
        else if (auto* line = dynamic_cast<C_TSceneObjectStabiline*>(object))
            line->Init(width, height, false, false);
        break;
    case ITEM_TYPE_LINK_LINE:
        if (auto* link = dynamic_cast<C_TSceneObjectLinkLine*>(object))
            link->Init(false, false);
        break;
    default: break;
    }
    object->setType(m_type);
    object->setForceLinkedTo(parent->GetSceneObject(), true);
    return true;
}

bool C_TItem::PosSceneObject()
{
    if (!m_sceneObject)
        return true;
    float x = 0, y = 0, layer = 0, angle = 0;
    if (!GetPosAngle(x, y, layer, angle))
        return false;
    int stepX = 0, stepY = 0;
    if (GetIProperty(PROPERTY_MAGNET_STEP)) {
        ReadValue(*this, PROPERTY_MAGNET_STEP, 0, stepX);
        ReadValue(*this, PROPERTY_MAGNET_STEP, 1, stepY);
        m_sceneObject->setMagnetStep(stepX, stepY);
    }
    m_sceneObject->setForcePosition(x, y);
    m_sceneObject->setForceLayer(static_cast<int>(layer));
    m_sceneObject->setForceAngle(angle);
    ApplyMargins();
    int docking = 0;
    if (ReadValue(*this, PROPERTY_POSITION_DOCK, 0, docking))
        m_sceneObject->setDocking(static_cast<e_TSceneDocking>(docking));
    return true;
}

bool C_TItem::ResSceneObject()
{
    if (!m_sceneObject)
        return true;
    float width = 0, height = 0;
    const bool sized = GetSize(width, height);
    switch (m_type) {
    case ITEM_TYPE_SPRITE: {
        auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
        bool adjust = false;
        if (object && ReadValue(*this, PROPERTY_SPRITE_ADJUST_TO_BITMAP, 0, adjust))
            object->setAdjustToBitmap(adjust);
        I_TResource* resource = GetResource();
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        if (!resource || resource->GetType() != I_TResource::TBitmap || !image || !object) {
            LOG_WARNING("C_TItem::ResSceneObject()  > invalid resource type (!bitmap) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        SetSceneNeedsUpdate(image->NeedUpdate());
        SetResNeedUpload(image->NeedUpload());
        int originWidth = 0, originHeight = 0;
        if (!ReadValue(*this, PROPERTY_ORIGIN_SIZE, 0, originWidth)
            || !ReadValue(*this, PROPERTY_ORIGIN_SIZE, 1, originHeight)) {
            originWidth = image->width();
            originHeight = image->height();
        }
        if (!sized) {
            width = image->width();
            height = image->height();
        }
        bool initialised = false;
        if (image->isPortion() && image->is9Patch())
            initialised = object->Init9Patch(image->GetImage(), image->GetAlpha(), image->x(), image->y(),
                                             image->width(), image->height(), image->x9(), image->y9(),
                                             image->width9(), image->height9());
        else if (image->isPortion())
            initialised = object->InitPortion(image->GetImage(), image->GetAlpha(), image->x(), image->y(),
                                              image->width(), image->height());
        else
            initialised = object->Init(image->GetImage(), image->GetAlpha(), originWidth, originHeight);
        if (!initialised)
            return false;
        const QColor colour = image->GetColor();
        C_TColor tint = colour.isValid() ? C_TColor(colour) : C_TColor();
        tint.setAlpha(static_cast<unsigned char>(GetAlpha()));
        object->setColour(tint);
        if (!GetFlag(FLAG_HIDE))
            image->See();
        object->SetTiling(image->isTiling());
        object->SetSize(width, height);
        if (GetIProperty(PROPERTY_RESSOURCE_PRIVATE_VALUE)) {
            int privateId = 0;
            ReadValue(*this, PROPERTY_RESSOURCE_PRIVATE_VALUE, 0, privateId);
            if (privateId == 0) {
                LOG_WARNING("C_TItem::ResSceneObject() > invalid private resource ID = 0 for item ID = "
                            + QString::number(m_id));
                return false;
            }
            I_TResourceManager* resources = ResourceManager();
            I_TResource* privateResource = resources ? resources->GetResource(static_cast<unsigned int>(privateId))
                                                     : nullptr;
            auto* privateImage = dynamic_cast<C_TResourceImage*>(privateResource);
            if (!privateResource || privateResource->GetType() != I_TResource::TBitmap || !privateImage) {
                LOG_WARNING("C_TItem::ResSceneObject() > invalid private resource type (!bitmap) for item ID = "
                            + QString::number(m_id));
                return false;
            }
            object->SetPrivateImage(privateImage->GetImage(), privateImage->GetAlpha());
            if (privateImage->isPortion())
                object->SetPrivateSrcRect(privateImage->x(), privateImage->y(), privateImage->width(),
                                          privateImage->height());
        }
        if (GetIProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE)
            && !HighlightRefresh(
                QStringLiteral("C_TItem::ResSceneObject() > invalid highlight resource ID = 0 for item ID = "),
                QStringLiteral("C_TItem::ResSceneObject() > invalid highlight resource type (!bitmap) for item ID = ")))
            return false;
        return true;
    }
    case ITEM_TYPE_VIDEO_STREAM:
    case ITEM_TYPE_IMAGE_STREAM: {
        I_TResource* resource = GetResource();
        if (!resource)
            return true;
        SetSceneNeedsUpdate(resource->NeedUpdate());
        SetResNeedUpload(resource->NeedUpload());
        if (sized)
            m_sceneObject->SetSize(width, height);
        return true;
    }
    case ITEM_TYPE_LAYER:
        if (sized)
            m_sceneObject->SetSize(width, height);
        return true;
    case ITEM_TYPE_TEXT: {
        auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
        const QString content = GetText();
        QFont* font = nullptr;
        if (GetIProperty(PROPERTY_TEXT_FONT_NAME)) {
            QString fontName;
            ReadValue(*this, PROPERTY_TEXT_FONT_NAME, 0, fontName);
            I_TResourceManager* resources = ResourceManager();
            I_TResource* resource = resources ? resources->GetResourceByName(fontName) : nullptr;
            auto* fontResource = dynamic_cast<C_TResourceFont*>(resource);
            if (!resource || resource->GetType() != I_TResource::TText || !fontResource) {
                LOG_WARNING("C_TItem::ResSceneObject() > invalid resource type (!font) for item ID = "
                            + QString::number(m_id));
                return false;
            }
            font = fontResource->GetFont();
        }
        if (!font) {
            LOG_WARNING("C_TItem::ResSceneObject() > invalid resource font for item ID = " + QString::number(m_id));
            return false;
        }
        if (!text)
            return false;
        text->Init(font, QSizeF(static_cast<int>(width), static_cast<int>(height)), content);
        if (GetIProperty(PROPERTY_TEXT_ALIGN))
            ApplyAlign();
        int first = 0, second = 0;
        if (ReadValue(*this, PROPERTY_TEXT_RANGE, 0, first) && ReadValue(*this, PROPERTY_TEXT_RANGE, 1, second))
            text->setRange(first, second);
        for (unsigned short id : {PROPERTY_TEXT_WORDWRAP, PROPERTY_TEXT_UNDERLINE, PROPERTY_TEXT_ITALIC, PROPERTY_TEXT_BOLD})
            ApplyTextStyle(id);
        return true;
    }
    default: return true;
    }
}

bool C_TItem::PropSceneObject()
{
    if (!m_sceneObject)
        return true;
    OnFlagChanged();
    QString callback;
    if (ReadValue(*this, PROPERTY_CLIC_CALLBACK, 0, callback))
        SetClickCallback(callback);
    if (!m_sceneObject)
        return false;
    int r = 0, g = 0, b = 0, a = 255;
    if (ReadColor(PROPERTY_COLOR, r, g, b, a))
        m_sceneObject->setColour(r, g, b, a);
    if (ReadColor(PROPERTY_TEXT_HIGHLIGHT_COLOR, r, g, b, a))
        m_sceneObject->setHighLightColor(QColor::fromRgba(static_cast<QRgb>(
            (a & 0xff) << 24 | (r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff))));
    if (m_type == ITEM_TYPE_SPRITE || m_type == ITEM_TYPE_VIDEO_STREAM || m_type == ITEM_TYPE_IMAGE_STREAM) {
        auto* image = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
        int x = 0, y = 0;
        if (image && ReadValue(*this, PROPERTY_ORIGIN_POSITION, 0, x) && ReadValue(*this, PROPERTY_ORIGIN_POSITION, 1, y))
            image->SetOrigin(x, y);
        auto* sprite = dynamic_cast<C_TItemBitmapSprite*>(m_sceneObject->getSprite());
        I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
        if (GetFlag(FLAG_3D_ISO) && sprite && values) {
            I_TResourceManager* resources = ResourceManager();
            for (int i = 0; i < values->GetSize(); ++i) {
                int id = 0;
                values->GetPropertyValue(i, &id);
                if (id == 0) {
                    LOG_WARNING("C_TItem::GetResource()  > invalid resource (ID = 0) at index " + QString::number(i)
                                + " for item ID = " + QString::number(m_id));
                    return false;
                }
                auto* resource = dynamic_cast<C_TResourceImage*>(
                    resources ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr);
                if (!resource) {
                    LOG_WARNING("C_TItem::GetResource()  > resource NULL at index " + QString::number(i)
                                + " for item ID = " + QString::number(m_id));
                    return false;
                }
                sprite->add3DIsoImage(resource->GetImage(), resource->GetAlpha(), resource->x(), resource->y(),
                                      resource->width(), resource->height(), i);
            }
        }
    }
    m_sceneObject->SetSortX(GetFlag(FLAG_SORT_X));
    m_sceneObject->Set3DIso(GetFlag(FLAG_3D_ISO));
    float weight = 0;
    if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(m_sceneObject)) {
        if (ReadValue(*this, PROPERTY_PEN_WIDTH, 0, weight))
            annotation->SetWeight(weight);
        if (GetIProperty(PROPERTY_SPLINE))
            annotation->SplinesAdded();
    } else if (auto* stabiline = dynamic_cast<C_TSceneObjectStabiline*>(m_sceneObject)) {
        if (ReadValue(*this, PROPERTY_PEN_WIDTH, 0, weight)) {
            stabiline->SetWeight(weight);
            if (GetIProperty(PROPERTY_LINE_POINTS))
                ApplyLinePoints();
        }
    } else if (auto* link = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject)) {
        bool on = false;
        int length = 0;
        if (ReadValue(*this, PROPERTY_PEN_WIDTH, 0, weight))
            link->SetWeight(weight);
        if (ReadValue(*this, PROPERTY_LINK_START_ARROW, 0, on))
            link->SetStartArrow(on);
        if (ReadValue(*this, PROPERTY_LINK_END_ARROW, 0, on))
            link->SetEndArrow(on);
        if (ReadValue(*this, PROPERTY_LINK_ARROW_LENGTH, 0, length))
            link->SetArrowLength(length);
        if (GetIProperty(PROPERTY_LINK_ANCHOR))
            ApplyAnchor(true);
    }
    if (!m_sceneObject)
        return false;
    m_sceneObject->UpdateVisual();
    if (C_TItemSprite* sprite = m_sceneObject->getSprite())
        sprite->Update();
    return true;
}

void C_TItem::RemoveSceneObject()
{
    C_TSceneObject* object = m_sceneObject;
    m_sceneObject = nullptr;
    QueueForUpdate();
    if (object) {
        object->setItem(nullptr);
        object->RemoveFromScene();
    }
}

void C_TItem::SceneObjectDeleted()
{
    m_sceneObject = nullptr;
    QueueForUpdate();
}

bool C_TItem::SceneObjectNeedUpdate() const
{
    return m_sceneObject && m_sceneObject->isVisible() && m_sceneNeedsUpdate;
}

bool C_TItem::UpdateSceneObject()
{
    if (!m_sceneObject)
        return false;
    if (m_type == ITEM_TYPE_SPRITE) {
        I_TResource* resource = ResourceOrIdle();
        if (!resource)
            return false;
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        if (resource->GetType() != I_TResource::TBitmap || !image) {
            LOG_WARNING("C_TItem::UpdateSceneObject()  > invalid resource type (!bitmap) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        image->CheckUpdate();
        SetSceneNeedsUpdate(image->NeedUpdate());
        if (!image->IsUpdated())
            return false;
        ImageRefresh(image);
        float width = 0, height = 0;
        if (!GetSize(width, height))
            m_sceneObject->SetSize(image->width(), image->height());
        return true;
    }
    if (m_type == ITEM_TYPE_VIDEO_STREAM || m_type == ITEM_TYPE_IMAGE_STREAM) {
        I_TResource* resource = ResourceOrIdle();
        if (!resource)
            return false;
        if (resource->GetType() != I_TResource::TImageStream && resource->GetType() != I_TResource::TVideoStream) {
            LOG_WARNING("C_TItem::UpdateSceneObject()  > invalid resource type (!stream) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        resource->CheckUpdate();
        SetSceneNeedsUpdate(resource->NeedUpdate());
        if (!resource->IsUpdated())
            return false;
        return StreamRefresh(QStringLiteral("C_TItem::UpdateSceneObject()  > invalid resource type (!stream) for item ID = "),
                             true);
    }
    return false;
}

void C_TItem::UpdateResUploading()
{
    if (m_type != ITEM_TYPE_SPRITE)
        return;
    I_TResource* resource = ResourceOrIdle();
    if (!resource)
        return;
    resource->IsUploaded();
    SetResNeedUpload(resource->NeedUpload());
}

// ---------------------------------------------------------------------------
// Property reads

bool C_TItem::GetSize(float& width, float& height) const
{
    width = 0;
    height = 0;
    const bool w = ReadValue(*this, PROPERTY_SIZE_VALUE, 0, width);
    const bool h = ReadValue(*this, PROPERTY_SIZE_VALUE, 1, height);
    return w && h;
}

bool C_TItem::GetOriginSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    const bool w = ReadValue(*this, PROPERTY_ORIGIN_SIZE, 0, width);
    const bool h = ReadValue(*this, PROPERTY_ORIGIN_SIZE, 1, height);
    return w && h;
}

int C_TItem::GetAlpha() const
{
    I_TProperty* colour = GetIProperty(PROPERTY_COLOR);
    int alpha = 255;
    if (colour && colour->GetSize() >= 4 && colour->GetPropertyValue(3, &alpha))
        return alpha;
    return 255;
}

QString C_TItem::GetText() const
{
    int index = 0;
    ReadValue(*this, PROPERTY_RESSOURCE_INDEX, 0, index);
    I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
    if (!values) {
        LOG_WARNING("C_TItem::GetText() > property " + QStringLiteral("PROPERTY_RESSOURCE_VALUE")
                    + " missing for itemID=" + QString::number(m_id));
        return QString();
    }
    QString text(QLatin1String(""));
    values->GetPropertyValue(index, &text);
    return text;
}

bool C_TItem::GetPosAngle(float& x, float& y, float& layer, float& angle) const
{
    I_TProperty* position = GetIProperty(PROPERTY_POSITION_VALUE);
    if (!position) {
        LOG_ERROR("C_TItem::GetPosAngle() > property PROPERTY_POSITION_VALUE missing for itemID=" + QString::number(m_id));
        return false;
    }
    float values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (i >= position->GetSize() || !position->GetPropertyValue(i, &values[i])) {
            LOG_ERROR("C_TItem::PosSceneObject() > property PROPERTY_POSITION_VALUE missing a value for itemID="
                      + QString::number(m_id));
            return false;
        }
    }
    x = values[0];
    y = values[1];
    layer = values[2];
    angle = values[3];
    return true;
}

bool C_TItem::GetMargin(int& left, int& right, int& top, int& bottom) const
{
    I_TProperty* margin = GetIProperty(PROPERTY_POSITION_MARGIN);
    if (!margin || margin->GetSize() < 4)
        return false;
    bool ok = margin->GetPropertyValue(0, &left);
    ok = margin->GetPropertyValue(1, &right) && ok;
    ok = margin->GetPropertyValue(2, &top) && ok;
    ok = margin->GetPropertyValue(3, &bottom) && ok;
    return ok;
}

bool C_TItem::GetColor(int& r, int& g, int& b, int& a) const
{
    return ReadColor(PROPERTY_COLOR, r, g, b, a);
}

bool C_TItem::GetHLColor(int& r, int& g, int& b, int& a) const
{
    return ReadColor(PROPERTY_TEXT_HIGHLIGHT_COLOR, r, g, b, a);
}

QList<I_TResource*> C_TItem::GetAllUsedResources()
{
    QList<I_TResource*> used;
    I_TResourceManager* resources = ResourceManager();
    auto addId = [&](int id) {
        I_TResource* resource = resources && id != 0 ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
        if (resource && !used.contains(resource))
            used.append(resource);
    };
    I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
    if (values && values->GetType() == I_TProperty::TLong) {
        for (int i = 0; i < values->GetSize(); ++i) {
            int id = 0;
            if (values->GetPropertyValue(i, &id))
                addId(id);
        }
    }
    I_TProperty* highlight = GetIProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE);
    int highlightId = 0;
    if (highlight && highlight->GetType() == I_TProperty::TLong && highlight->GetPropertyValue(0, &highlightId))
        addId(highlightId);
    for (I_TSynchItem* member : GetAllSubMembers()) {
        auto* item = dynamic_cast<C_TItem*>(member);
        if (!item)
            continue;
        for (I_TResource* resource : item->GetAllUsedResources()) {
            if (!used.contains(resource))
                used.append(resource);
        }
    }
    return used;
}
