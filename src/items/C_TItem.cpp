// C_TItem: construction, identity, rights, properties container, script object,
// ownership, members, parent and zone, flags.
#include "items/C_TItem.h"

#include <new>
#include <set>
#include <utility>

#include <QSet>

#include "file/C_TDropfile.h"
#include "global/I_TCore.h"
#include "items/C_TItemDetail.h"
#include "items/C_TItemManager.h"
#include "items/I_TItemManager.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TProperty.h"
#include "synch/C_TSynchItem.h"
#include "synch/S_TLockRules.h"
#include "synch/SynchText.h"
#include "utils/C_TInstanceCounter.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

namespace {

// Looked up once: a table read makes thousands of items.
C_TInstanceCounter& ItemCounter()
{
    static C_TInstanceCounter& counter = C_TInstanceCounter::For(QStringLiteral("C_TItem"));
    return counter;
}

C_TEventManager* EventManager()
{
    // Without a core there is no event manager either, and PostEvent then drops the event
    // silently: an item can be built, changed and destroyed outside a running client.
    I_TCore* core = I_TCore::getInstance();
    return core ? core->EventManager() : nullptr;
}

void PostEvent(const S_TEvent& event)
{
    if (C_TEventManager* events = EventManager())
        events->AddEvent(event);
}

} // namespace

C_TScene* ItemDetail::SceneAt(int index)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    return view ? view->GetScene(index) : nullptr;
}

using ItemDetail::kTrash;
using ItemDetail::RecursionLevel;

// ---------------------------------------------------------------------------
// Construction, identity

C_TItem::C_TItem(I_TItemManager* table, unsigned int id)
    : C_TItem(table, id, 0, QString(), QString())
{
}

// Empty texts skip FitUtf8 and are stored as they came; the shorter constructor passes type 0 and
// two empty texts, which SetType, SetClass and SetName can fill in later.
C_TItem::C_TItem(I_TItemManager* table, unsigned int id, unsigned char type, const QString& className,
                 const QString& name)
    : m_itemManager(table)
    , m_id(id)
    , m_type(type)
    , m_class(className.isEmpty() ? className : FitUtf8(className))
    , m_name(name.isEmpty() ? name : FitUtf8(name))
{
    // Paired with ItemCounter().Delete() in the destructor. Clone(table) counts too, since it goes
    // through this constructor.
    ItemCounter().New();
}

// The order matters. The script object goes first, while the item is still whole, then the view
// and the scene object let go of it. The resource is looked up through the properties, so that
// step comes before they are cleared. Members go last, one at a time.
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
    const bool holdsId = m_itemManager && !m_itemManager->IsCopy()
                         && !(m_itemManager->ItemExists(m_id) && m_itemManager->GetItem(m_id) != this);
    // A migrated item leaves its resource alone. Of the others, only sprites and image streams get
    // here, and the resource is deleted only if it is a global local image or an image stream; any
    // other resource stays with the manager.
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
    ItemCounter().Delete();
    // Some properties may have been constructed inside m_propertyBlock. Clearing both maps here
    // destroys them while that memory is still allocated, whatever order the fields are released
    // in afterwards.
    m_properties.clear();
    m_localProperties.clear();
    // Each member leaves the map before it is destroyed, so nothing that runs during its
    // destruction can find it under its id. The table drops its reference by id while the member
    // still exists.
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
    // TypeFits decides whether the new type may replace the stored one. Setting the same type
    // again is no touch, but it still queues the item.
    if (TypeFits(m_type, type)) {
        if (m_type != type)
            Touched();
        m_type = type;
        QueueForUpdate();
        return true;
    }
    LOG_ERROR(LogItem() + " type already set - cannot set it to " + QString::number(type));
    return false;
}

bool C_TItem::SetID(unsigned int id)
{
    // Only the field changes; no table or container is told. A container files a member under the
    // id it had in AddMember, and RemoveMember searches by the current id, so an id has to be
    // settled before the item becomes a member.
    Touched();
    m_id = id;
    return true;
}

namespace {

// Class and name are set once (SetTextOnce); a refusal is an Error line.
bool SetOnce(const C_TItem& item, QString& field, const QString& text, const QString& what)
{
    // SetTextOnce both decides and writes: on true the field is settled, on false it is reported
    // and the caller gets false.
    if (SetTextOnce(field, text))
        return true;
    LOG_ERROR(item.LogItem() + " " + what + " already set - cannot set it to " + text);
    return false;
}

} // namespace

bool C_TItem::SetClass(const QString& className)
{
    Touched();
    return SetOnce(*this, m_class, className, QStringLiteral("class"));
}

bool C_TItem::SetName(const QString& name)
{
    Touched();
    return SetOnce(*this, m_name, name, QStringLiteral("name"));
}

// Both stream types share one name, and a type without a case, 0 included, becomes SynchObject.
// The way back through CppClasstoType is therefore not complete.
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

// Knows only six of the names TypeToCppClass gives. ITEM_TYPE_VIDEO becomes "Video", which comes
// back as 0, and so do Audio, SpriteStream, File and SynchObject. The comparison is case
// sensitive.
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
    // Only user global ids are subject to ownership; with any other id the item may be changed at
    // once.
    if (!C_TSynchCommonManager::IsUserGlobal(m_id))
        return true;
    // With a servers manager the owner must be this client's user. Without one there is no user to
    // compare with, so an item nobody owns counts as one's own.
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
    // Reached when the item is not this user's. Example: the user is 7 and the owner is 0. Before
    // the package has started the change is allowed; once it has started, or if the owner is 9,
    // only a system id passes.
    if (started || m_owner != 0)
        return C_TSynchCommonManager::IsSystem(m_id);
    return true;
}

void C_TItem::SetItemChange(unsigned short id)
{
    // The item is marked and queued on every call, but the property id is listed once, at the
    // place of its first change.
    MarkChanged();
    if (!m_changedProperties.contains(id))
        m_changedProperties.append(id);
}

void C_TItem::SetItemChanged(bool changed)
{
    // Unlike MarkChanged this does not call Touched(). Clearing also resets the member and flag
    // marks, while the list of changed property ids is left as it stands.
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
    // A local item may carry m_changed, as the setters do not look at the kind of id, but it never
    // reports a change from here.
    return m_changed && !C_TSynchCommonManager::IsLocal(m_id);
}

void C_TItem::MarkChanged()
{
    Touched();
    m_changed = true;
    QueueForUpdate();
}

void C_TItem::QueueForUpdate()
{
    // An item is queued at most once at a time, and one without a table never is. The destructor
    // relies on the same mark to know whether the table's lists must forget the item.
    if (!m_queuedForUpdate && m_itemManager)
        m_itemManager->QueueBoardItem(this, this);
}

bool C_TItem::NeedsUpdatePass() const
{
    const bool local = C_TSynchCommonManager::IsLocal(m_id);
    // Four reasons for a pass: a typed item still has no scene object, its scene object asked for
    // an update, or, for items that are not local, a change or a resource upload is waiting. A
    // local item of type 0 without a scene object never needs one, even with m_changed set.
    return (m_type != 0 && !m_sceneObject) || (m_sceneObject && m_sceneNeedsUpdate) || (!local && m_changed)
           || (!local && m_resNeedUpload);
}

void C_TItem::SetSceneNeedsUpdate(bool needed)
{
    // Lowering the flag does not take the item out of the queue; NeedsUpdatePass is what tells
    // that nothing is left to do. SetResNeedUpload works the same way.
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
    // Local properties need no right to change the item, and creating one records no change below.
    if (!local && !CanChangeItem())
        return nullptr;
    auto& map = local ? m_localProperties : m_properties;
    // Only the map being written is checked for a duplicate. The same id may exist once as global
    // and once as local, and GetIProperty then answers with the global one.
    if (map.count(id) != 0)
        return nullptr;
    const unsigned short size = static_cast<unsigned short>(count);
    // Room for the entries of a few more, as the map would grow to.
    void* place = MakePropertyBlock(map, 4, 1);
    // With a place from the block the property is constructed there; otherwise it gets its own
    // allocation. The deleter has to be told which, because memory inside the block must not be
    // freed on its own.
    auto* property =
        place ? new (place) C_TProperty(id, this, type, size, local) : new C_TProperty(id, this, type, size, local);
    map[id] = T_PropertyPtr(property, S_TPropertyDelete(place != nullptr));
    if (!local)
        SetItemChange(id);
    // The map keeps ownership: the pointer is good until the property is deleted or replaced, for
    // instance by ReadProperty with the same id.
    return property;
}

bool C_TItem::DeleteProperty(unsigned short id)
{
    if (!CanChangeItem())
        return false;
    // Recorded before the search, so the id enters the change list whichever map holds the
    // property, and also when neither does.
    SetItemChange(id);
    if (m_properties.erase(id) != 0) {
        Touched();
        return true;
    }
    if (m_localProperties.erase(id) != 0)
        return true;
    LOG_ERROR("C_TItem::DeleteProperty() > property name=ID#" + QString::number(id)
              + " cannot be delete for item id=" + QString::number(m_id));
    return false;
}

bool C_TItem::SetProperty(unsigned short id, const C_TByteArray& bytes)
{
    // ReadProperty itself neither asks CanChangeItem nor calls SetItemChange, so a caller that
    // needs the right checked or the change recorded does that around this call.
    return ReadProperty(id, bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

// Makes one allocation serve both the map's entries and the first properties: the entry array
// comes first, then room for count properties. Returns where the first property goes, or null when
// the caller has to allocate each property separately.
char* C_TItem::MakePropertyBlock(C_TPropertyMap& map, std::size_t entries, std::size_t count)
{
    // The block starts at the alignment of any new'd block; the properties
    // follow the entries at theirs.
    static_assert(alignof(C_TPropertyMap::T_Entry) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__
                      && alignof(C_TProperty) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "the property block holds entries and properties at their alignment");
    // An item has a single block for its two maps, so whichever map asks first gets it. A map that
    // already has storage is refused, since UseRoom is meant for one that holds nothing yet.
    if (count == 0 || map.capacity() != 0 || m_propertyBlock)
        return nullptr;
    // Rounds the entry array up to the next multiple of the property alignment. With an alignment
    // of 8, 60 bytes of entries give (60 + 7) / 8 * 8 = 64, and 64 bytes stay 64.
    const std::size_t room = (entries * sizeof(C_TPropertyMap::T_Entry) + alignof(C_TProperty) - 1)
                             / alignof(C_TProperty) * alignof(C_TProperty);
    // Raw memory: nothing is constructed in it here. Callers build each property with placement
    // new and give it a deleter that knows it was placed.
    m_propertyBlock.reset(::operator new(room + count * sizeof(C_TProperty)));
    map.UseRoom(m_propertyBlock.get(), entries);
    return static_cast<char*>(m_propertyBlock.get()) + room;
}

bool C_TItem::ReadProperty(unsigned short id, const char* data, unsigned int size, void* place)
{
    // The place, when given, must be unused memory large and aligned enough for a C_TProperty,
    // such as MakePropertyBlock returns.
    auto* made = place ? new (place) C_TProperty(id, this, false) : new C_TProperty(id, this, false);
    T_PropertyPtr property(made, S_TPropertyDelete(place != nullptr));
    // The new property is read completely before the map is touched. On bytes that do not read,
    // its owner destroys it and the former value stays in force.
    if (!made->Read(data, size))
        return false;
    // Set again after reading, so that the property's own id agrees with the key it is filed under
    // whatever Read left there.
    made->SetID(id);
    Touched();
    // One search serves both cases: a hit is the entry to replace, a miss is the position where
    // the new entry is inserted.
    const auto found = m_properties.lower_bound(id);
    if (found != m_properties.end() && found->first == id) {
        // Compared before the assignment, which destroys the old property. When both are the same
        // the new object still takes the place, so earlier pointers to the old one are dead, but
        // OnPropertyChanged is not called.
        const bool same = found->second && property->Same(found->second.get());
        found->second = std::move(property);
        if (same)
            return true;
    } else {
        m_properties.emplace_hint(found, id, std::move(property));
    }
    OnPropertyChanged(id);
    return true;
}

C_TByteArray C_TItem::GetProperty(unsigned short id) const
{
    // Only global properties are searched: a local one gives an empty array here and size 0 from
    // GetPropertySize, though GetIProperty finds it.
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
    // Counts the global properties only; GetNbProperty counts both maps.
    return static_cast<unsigned short>(m_properties.size());
}

int C_TItem::GetNbProperty()
{
    return static_cast<int>(m_properties.size() + m_localProperties.size());
}

QList<unsigned short> C_TItem::GetPropertyIDList() const
{
    // Global ids come first, then local ones. An id present in both maps appears twice, which
    // agrees with GetNbProperty.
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
    // A property argument of 0 prints them all, any other value only that id, from either map.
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
    // The item owns its script object: one that a second object replaces
    // would have no owner left, so it goes (its script handles turn invalid).
    if (object == m_zekObject)
        return;
    // The field already holds the new object while the old one is being destroyed, so code run by
    // that destructor never finds the dying object through this item.
    delete std::exchange(m_zekObject, object);
}

C_ZEKSynchObject* C_TItem::GetZEKObject(bool create)
{
    if (m_zekObject || !create)
        return m_zekObject;
    // The statement's constructor binds its object to this item: when a later
    // line of the statement fails, that object stays the item's own instead
    // of being dropped without an owner.
    if (C_ZEKSynchObject* made = C_ZEKSynchObject::CreateSynchObject(this))
        m_zekObject = made;
    // The field is returned rather than the result of the creation: if that failed half way, the
    // object its constructor had bound is still found here.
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

// The resource id is one element of a list: the index property chooses the position, and a missing
// index means position 0. With index 2 and values 10, 11, 12 the manager is asked for resource 12.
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
    // Starts at 0 so that an index for which no value is written ends in the invalid resource
    // branch instead of using a stray number.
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
        // The mark doubles as the visited test, which is what ends a loop. It also means that a
        // second call on a migrated item does not go down again to children added since.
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
    // The result is a plain synchronised item, filled from this item's serialised bytes and owned
    // by the caller. The scene object and the script object are not handed over.
    auto* copy = new C_TSynchItem(0, 0, QString());
    copy->Acquire(GetOwner());
    copy->Deserialize(Serialize());
    return copy;
}

I_TItem* C_TItem::Clone(I_TItemManager* table)
{
    // The copy keeps the same id and is filled field by field, not through the setters, so no
    // right is checked, no event is posted and nothing is queued. Scene object, script object,
    // click callback and migration mark are not copied. The caller owns the result.
    auto* copy = new C_TItem(table, m_id);
    copy->m_zone = m_zone;
    copy->m_parentId = m_parentId;
    copy->m_type = m_type;
    copy->m_class = m_class;
    copy->m_name = m_name;
    copy->m_owner = m_owner;
    copy->m_flags = m_flags;
    copy->m_children = m_children;
    copy->m_childSet = m_childSet;
    copy->m_lockers = m_lockers;
    for (const auto& entry : m_localProperties)
        copy->m_localProperties[entry.first].reset(entry.second->Clone(copy));
    for (const auto& entry : m_properties)
        copy->m_properties[entry.first].reset(entry.second->Clone(copy));
    for (const auto& entry : m_members) {
        // Board members are cloned into the same target table, others through their plain Clone.
        // The back pointer is set directly, because SetMemberOf would check rights and could
        // change the zone.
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
// checks the rules itself (S_TLockRules). Both keep their lockers alike.

bool C_TItem::CanAcquire(unsigned long long /*user*/, unsigned char /*zone*/)
{
    return true;
}

bool C_TItem::CanLock(unsigned long long /*user*/)
{
    return true;
}

void C_TItem::ForceAcquire(unsigned long long /*user*/)
{
}

void C_TItem::ForceLinkChildren()
{
    // Without a scene object of its own the item has nothing to link its children to. Below,
    // children without one are skipped, and so is an item listed as its own child, which would
    // otherwise be linked to itself.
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
    // The forced acquire applies once: the flag is lowered as the owner is set. Members follow
    // without events, no OnAcquire is posted for the item, and the touch in progress is ended. The
    // result is false although the owner did change.
    if (m_forceAcquirePending) {
        Touched();
        m_owner = user;
        m_forceAcquirePending = false;
        for (auto& member : m_members)
            member.second->AcquireNoCallBack(user);
        if (m_sceneObject)
            m_sceneObject->OnEndTouch(true);
        return false;
    }
    if (CanAcquire(user, C_TRoom::MyActionZone)) {
        Touched();
        m_owner = user;
        for (auto& member : m_members)
            member.second->Acquire(user);
        // The script object is created on demand, as the event is meant for it. If none can be
        // made there is no event and no relinking of the children, but the owner is already set.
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
    // Sets the owner on the item and, through the same method, on its members, without creating a
    // script object or posting an event. Acquire uses it for members when the acquire was forced.
    Touched();
    m_owner = user;
    for (auto& member : m_members)
        member.second->AcquireNoCallBack(user);
    return true;
}

void C_TItem::AcquireRefuse()
{
    // Nothing in the item's ownership changes on a refusal; the script is only told which item it
    // was, not for which user.
    if (!GetZEKObject(true))
        return;
    S_TEvent event(S_TEvent::OnAcquireRefused);
    event.m_itemID = m_id;
    PostEvent(event);
}

void C_TItem::Release()
{
    Touched();
    m_owner = 0;
    m_releasePending = false;
    for (auto& member : m_members)
        member.second->Release();
    if (!m_sceneObject)
        return;
    // A spline may still be in the middle of being drawn by the owner who now lets go, so the
    // drawing is ended with the ownership.
    if (m_type == ITEM_TYPE_SPLINE) {
        if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(m_sceneObject))
            annotation->EndDraw();
    }
    // An object linked to another one, or acting as a hiding zone, keeps its private state through
    // the release; only a free one becomes public again.
    if (!m_sceneObject->getLinkedTo() && !m_sceneObject->isHidingZone()) {
        m_sceneObject->SetPrivateOwner(0);
        m_sceneObject->SetPrivate(false);
    }
    if (GetFlag(FLAG_PRIVATE_ZONE))
        ForceLinkChildren();
}

bool C_TItem::Lock(unsigned long long user)
{
    Touched();
    // The event below is posted whatever AddLocker found, so a script may hear OnLock again for a
    // user who already holds the lock. Unlock and UnlockAll post nothing.
    S_TLockRules::AddLocker(m_lockers, user);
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
    Touched();
    return S_TLockRules::RemoveLocker(m_lockers, user);
}

void C_TItem::UnlockAll()
{
    Touched();
    m_lockers.clear();
}

// ---------------------------------------------------------------------------
// Members and children

bool C_TItem::SetMemberOf(I_TSynchItem* container)
{
    // Sets only the item's side of the link; AddMember is the one that stores the item in the
    // container and calls this on the way. A null container detaches the item and leaves its zone
    // as it is.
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
    // An item that may not be changed can still take a member whose id is not user global.
    if (!CanChangeItem() && C_TSynchCommonManager::IsUserGlobal(memberId))
        return false;
    if (m_members.count(memberId) != 0)
        return false;
    // An item cannot contain itself or one of its containers.
    int steps = 0;
    // Walks from this item up through its containers. If A holds B and B is asked to take A, the
    // walk goes B, A, meets the member and refuses. kMaxChain bounds the walk should the
    // containers already form a loop.
    for (const I_TSynchItem* up = this; up && steps < kMaxChain; up = up->GetMemberOf(), ++steps) {
        if (up == member)
            return false;
    }
    // Asked before any ownership moves: when the member refuses, it stays with whoever owned it
    // and this container is unchanged.
    if (!member->SetMemberOf(this))
        return false;
    // The table must give up ownership before the map takes the pointer, otherwise two owners
    // would each destroy the member.
    if (m_itemManager)
        m_itemManager->RemoveItemOwnership(memberId);
    m_members[memberId].reset(member);
    Touched();
    const QString name = member->GetName();
    if (!name.isEmpty()) {
        // The newest member takes a name used twice; the older one stays a member but is found by
        // its id only.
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
    // Marked before the search, so the item counts as changed even for a null pointer or for
    // something that is not a member.
    MarkChanged();
    m_membersChanged = true;
    if (!member)
        return false;
    auto found = m_members.find(member->GetID());
    if (found == m_members.end())
        return false;
    // The caller takes the member back: it is not destroyed here.
    found->second.release();
    // The member's own back pointer is not reset here. SetMemberOf does that, calling this on the
    // former container before it stores the new one.
    m_members.erase(found);
    Touched();
    return true;
}

I_TSynchItem* C_TItem::GetMember(unsigned int id)
{
    const auto found = m_members.find(id);
    return found == m_members.end() ? nullptr : found->second.get();
}

I_TSynchItem* C_TItem::GetMember(const QString& name)
{
    // The name leads to an id and the id to the member. RemoveMember leaves the name table alone,
    // so the second step is what turns the name of a removed member into null.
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
    // Each member is followed directly by everything inside it: with members A and C, where A
    // holds B, the list reads A, B, C.
    for (const auto& entry : m_members) {
        all.append(entry.second.get());
        all += entry.second->GetAllSubMembers();
    }
    return all;
}

void C_TItem::AddChild(unsigned int id)
{
    // One probe: the set answers whether the id was new as it takes it.
    if (m_childSet.insert(id))
        m_children.append(id);
}

void C_TItem::RemoveChild(unsigned int id)
{
    // The set and the list hold the same ids. An id found in the set is therefore in the list,
    // which is why last() and first() can be read below without an emptiness test. Change both
    // together or neither.
    if (!m_childSet.remove(id))
        return;
    // Children mostly leave from either end (deleted last first, or in the
    // order they came): no search then.
    if (m_children.last() == id)
        m_children.removeLast();
    else if (m_children.first() == id)
        m_children.removeFirst();
    else
        m_children.removeOne(id);
}

bool C_TItem::RemoveFromParent(unsigned int parent)
{
    if (!m_itemManager)
        return true;
    // A parent that is gone needs no cleaning up, and the result is true all the same. Only the
    // parent's list is changed: m_parentId is the caller's business.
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
    // Without a table there are no further links to follow, so only the given parent itself can be
    // compared.
    if (!m_itemManager)
        return parent == target;
    // A received table may hold a loop. The walk marks an id at every power
    // of two of steps and stops when it comes back to the mark (Brent): every
    // id of a loop is seen before that, with no allocation on a path that
    // every new item takes.
    unsigned int current = parent;
    // 0 also stands for the end of a chain, so a chain that ends before the first mark leaves
    // through the mark test with the same answer.
    unsigned int mark = 0;
    std::size_t walked = 0;
    std::size_t lap = 1;
    while (current != 0) {
        if (current == target)
            return true;
        // Example: 5, 6, 7 in a loop, looking for 9. The mark is set at 6 after one step, then at
        // 5 after two more; the next lap may take four steps, and after three the walk is back at
        // 5 and returns false.
        if (walked == lap) {
            mark = current;
            lap *= 2;
            walked = 0;
        }
        // A link to an item that is not in the table ends the walk: what cannot be followed does
        // not count as leading back.
        I_TSynchItem* item = m_itemManager->ItemExists(current) ? m_itemManager->GetItem(current) : nullptr;
        if (!item)
            return false;
        current = item->GetParentID();
        ++walked;
        if (current == mark)
            return false;
    }
    return false;
}

bool C_TItem::SetParentID(unsigned int id)
{
    if (id == m_id)
        return false;
    if (!CanChangeItem())
        return false;
    // Walked only for a real change. Item 5 with child 6 may not take 6 as parent: the chain from
    // 6 reaches 5 and the former parent stays.
    if (id != m_parentId && ParentChainReaches(id, m_id)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + LogItem() + " cannot take parent " + QString::number(id)
                    + ": its parent chain leads back to the item");
        return false;
    }
    // Kept because OnParentChanged runs after the new id is stored and needs the old one to leave
    // that parent's list and to see a return from the trash.
    const unsigned int previous = m_parentId;
    Touched();
    m_parentId = id;
    if (previous != id) {
        MarkChanged();
        OnParentChanged(previous, false);
    } else if (m_sceneObject && !m_sceneObject->getLinkedTo()) {
        // Same parent, but the scene object has no link yet, for example because it was made after
        // the parent was set. Passing the current id as the previous one skips the removal and
        // only renews the link; AddChild ignores the repeated id, though OnChildAdd is posted
        // again.
        MarkChanged();
        OnParentChanged(id, false);
    }
    return true;
}

bool C_TItem::SetZone(unsigned char zone)
{
    // A local item keeps its zone and answers true, so neither its members nor its children are
    // visited.
    if (C_TSynchCommonManager::IsLocal(m_id))
        return true;
    if (!CanChangeItem())
        return false;
    // This test also ends a child chain that loops: the zone is stored before the children are
    // visited, so an item reached a second time already has it and goes no further.
    if (m_zone == zone)
        return true;
    MarkChanged();
    Touched();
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
        // System items are never trashed, and reaching one on the way up means the item is still
        // on the table.
        if (C_TSynchCommonManager::IsSystem(current->m_id))
            return false;
        const unsigned int parent = current->m_parentId;
        if (parent == kTrash)
            return true;
        // With a table, a missing parent means the item hangs from nothing and counts as trashed.
        // Without a table nothing can be looked up, and the answer is false.
        if (!m_itemManager || !m_itemManager->ItemExists(parent))
            return m_itemManager != nullptr;
        I_TItem* parentItem = m_itemManager->GetClientItem(parent);
        if (!parentItem)
            return false;
        if (!visited.insert(parent).second)
            return true;
        // A parent that is not a C_TItem gives its own answer, since its m_parentId cannot be read
        // from here.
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
    // Flags are bits in 64-bit words: flag 70 is bit 6 of word 1. A word the list does not have
    // yet reads as off, so the list need only be as long as the highest flag ever set.
    const int word = flag / 64;
    if (word >= m_flags.size())
        return false;
    return (m_flags.at(word) >> (flag % 64)) & 1ULL;
}

bool C_TItem::SetFlag(unsigned short flag, bool on)
{
    if (!CanChangeItem())
        return false;
    // Asking for the present state succeeds without marking a change, but only after the right was
    // checked.
    if (GetFlag(flag) == on)
        return true;
    m_flagsChanged = true;
    MarkChanged();
    const int word = flag / 64;
    Touched();
    // The list grows with empty words up to the one needed. Only switching a flag on can get here
    // with a list too short, as a flag beyond its end already reads as off.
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
    // Every flag is passed on, not just the one that changed, so a single call brings a scene
    // object fully in line with the item.
    m_sceneObject->setFocusable(GetFlag(FLAG_FOCUS));
    m_sceneObject->setMovable(GetFlag(FLAG_MOVE));
    m_sceneObject->setContainer(GetFlag(FLAG_CONTAINER));
    m_sceneObject->setLinkable(GetFlag(FLAG_LINKABLE));
    m_sceneObject->setReleaseOnTop(GetFlag(FLAG_RELEASE_ON_TOP));
    m_sceneObject->setKeepOwnership(GetFlag(FLAG_KEEP_OWNERSHIP));
    m_sceneObject->setNoScaleRender(GetFlag(FLAG_NO_SCALE_RENDER));
    m_sceneObject->setNoRotationRender(GetFlag(FLAG_NO_ROTATE_RENDER));
    // Two things can hide the object, the flag and lying in the trash: clearing FLAG_HIDE on a
    // trashed item must not bring it back into view.
    m_sceneObject->setVisible(!GetFlag(FLAG_HIDE) && m_parentId != kTrash);
    m_sceneObject->SetPrivateZone(GetFlag(FLAG_PRIVATE_ZONE));
    m_sceneObject->SetHidingZone(GetFlag(FLAG_HIDING_ZONE));
    m_sceneObject->SetShadow(GetFlag(FLAG_SHADOW));
    m_sceneObject->setResizeChildren(!GetFlag(FLAG_NO_SCALE_ANNOTATION));
}

void C_TItem::OnParentChanged(unsigned int previousParent, bool linkFlag)
{
    // m_parentId already holds the new parent here. The old one is left only when it really
    // differs, so a call that just renews the link does not post OnChildRemove.
    if (previousParent != 0 && previousParent != m_parentId)
        RemoveFromParent(previousParent);
    if (!m_itemManager)
        return;
    // An unknown parent ends the matter: the link and visibility stay as they are. A parent that
    // exists but is no client item goes on with a null parent object, and the scene object is then
    // linked to nothing.
    I_TItem* parent = m_itemManager->HeldClientItem(m_parentId);
    if (!parent && !m_itemManager->ItemExists(m_parentId))
        return;
    C_TSceneObject* parentObject = nullptr;
    if (parent) {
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
    // Entering the trash hides the object and leaving it shows it again unless FLAG_HIDE is set. A
    // move between two other parents does not touch visibility.
    if (m_parentId == kTrash)
        m_sceneObject->setVisible(false);
    else if (previousParent == kTrash)
        m_sceneObject->setVisible(!GetFlag(FLAG_HIDE));
}

void C_TItem::OnZoneChanged(unsigned char zone)
{
    if (!m_itemManager)
        return;
    // SetZone on a child comes back into this method for the child's own children, so every
    // generation adds a level. When the limit is hit the item itself already has the new zone, and
    // its children keep theirs.
    const RecursionLevel level;
    if (!level.Allowed()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > children of item ID=") + QString::number(m_id)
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
        "loadfile", "loadstring", "module", "next", "pairs", "pcall", "print", "rawequal", "rawget", "rawlen", "rawset",
        "require", "select", "setmetatable", "tonumber", "tostring", "type", "unpack", "xpcall", "bit32", "coroutine",
        "debug", "io", "math", "os", "package", "string", "table", "utf8"};
    // Accepts one bare identifier of at most 128 characters: "onClick2" passes, while "2nd",
    // "my.func" and "end" do not.
    if (name.isEmpty() || name.size() > 128)
        return false;
    // The ranges are spelled out because QChar's own letter test would also accept accented and
    // other non-ASCII letters, which a script identifier may not contain.
    const QChar first = name.at(0);
    if (!(first == QLatin1Char('_') || (first >= QLatin1Char('a') && first <= QLatin1Char('z'))
          || (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))))
        return false;
    for (const QChar c : name) {
        if (!(c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    // The comparison is case sensitive, as the script language is: "print" is refused, "Print" is
    // an ordinary name.
    return !reserved.contains(name);
}

bool C_TItem::OnClick()
{
    // An item without a callback has nothing to do and reports success; false means that a
    // callback was set but no package or bridge was there to run it, or that the bridge said so.
    if (m_clickCallback.isEmpty())
        return true;
    // The text names "module.function(arguments)"; the bridge checks it (a
    // package function only, never a library or base function) before calling.
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package ? package->GetScriptBridge() : nullptr;
    if (!bridge)
        return false;
    return bridge->ClicCallBack(m_clickCallback, m_id);
}

bool C_TItem::MustBeSaved()
{
    // A member is not saved as an item of its own, and an item anywhere below the trash is left
    // out along with it.
    if (GetFlag(FLAG_NOT_SAVEABLE) || IsTrashed() || m_memberOf)
        return false;
    // An item without a class must at least carry PROPERTY_TYPE to be saved. Splines and
    // stabilines are the exception and are saved with neither.
    if (m_class.isEmpty() && !GetIProperty(PROPERTY_TYPE) && m_type != ITEM_TYPE_SPLINE
        && m_type != ITEM_TYPE_STABILINE)
        return false;
    if (m_migrated)
        return false;
    return !C_TSynchCommonManager::IsLocal(m_id);
}
