/*
 * Connects a script object to a board item and its synchronised part, and passes script calls on
 * to the host, the synch client and the event manager. The constructors use Bind to set both
 * pointers and to register the object with the host. Binding can fail, so methods test the
 * pointers before use. For an item without a script object, ObjectOf has CreateSynchObject run a
 * Lua statement, whose constructor call does the binding, and then fetches the object from the
 * host. Further values live in item properties, reached through Property and GetOrCreateProperty.
 */
#include "zek/C_ZEKSynchObject.h"

#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <lua.hpp>

#include <algorithm>

#include "renderer/C_TSceneObject.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TProperty.h"
#include "synch/C_TSynchCommonManager.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"
#include "zek/ScriptHelpers.h"
#include "zek/ZEKHybridBase.h"
#include "zek/ZEKShapeMethods.h"
#include "zek/ZEKSynchObjectBinding.h"

namespace {

// Shared by the constructors and the destructor, so that the count of live objects balances.
const QString kCounterName = QStringLiteral("C_ZEKSynchObject");
// An item that cannot be made at once is asked for again this many times.
constexpr int kCreationAttempts = 1000;
// SetULong32List and GetULong32List must agree on this number, or a stored list would not be found
// again.
constexpr unsigned short kULong32ListProperty = 400;

I_TPackageHost* Host()
{
    // Used below without a null test: the host must exist before the first object is made.
    return I_TPackageHost::Get();
}

lua_State* CurrentLuaState()
{
    // Each link of the chain may be missing. Null means that no package with a Lua state is
    // running, and callers then leave the scripts alone.
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    return bridge != nullptr ? bridge->GetLuaState() : nullptr;
}

void PostEvent(S_TEvent::eventsType type, unsigned int itemId, unsigned long long id64 = 0)
{
    C_TEventManager* events = Host()->EventManager();
    if (events == nullptr)
        return;
    // The event is queued with ids, not with pointers. The 64-bit id is filled only for OnAcquire,
    // with the new owner.
    S_TEvent event(type);
    event.m_itemID = itemId;
    event.m_ID64 = id64;
    events->AddEvent(event);
}

// Class names arrive from peers and saves: only an identifier is pasted
// into the statement that the scripts run.
bool IsIdentifier(const QString& name)
{
    // Accepts "Door_2" and refuses "2Door", "a.b" or "x()". The expression is static and so is
    // built once.
    static const QRegularExpression kIdentifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return kIdentifier.match(name).hasMatch();
}

void ErrorScript(const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(text);
}

} // namespace

C_ZEKSynchObject::C_ZEKSynchObject(int itemId, bool global)
{
    CountNew(kCounterName);
    I_TPackageHost* host = Host();
    if (itemId != 0) {
        // An id that the board does not know leaves the object unbound; no new item is made in its
        // place.
        if (I_TItem* item = host->FindBoardItem(static_cast<unsigned int>(itemId)))
            Bind(item);
        return;
    }
    I_TItem* item = nullptr;
    for (int attempt = 0; attempt < kCreationAttempts && item == nullptr; ++attempt)
        item = host->NewBoardItem(1, !global, 0);
    if (item == nullptr) {
        LOG_ERROR(QStringLiteral("C_ZEKSynchObject::C_ZEKSynchObject() FATAL ERROR, item is NULL"));
        return;
    }
    Bind(item);
    // Without a synchronised part there is no id to announce.
    if (m_synch == nullptr)
        return;
    // Posted only for a new item. For an existing one CreateSynchObject posts it, once the script
    // object is there.
    PostEvent(S_TEvent::OnCreate, m_synch->GetID());
    host->CreateItemProperty(item, PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
}

C_ZEKSynchObject::C_ZEKSynchObject(I_TItem* item)
{
    CountNew(kCounterName);
    // A null item is allowed and gives an unbound object, whose methods fall back on their empty
    // answers.
    if (item != nullptr)
        Bind(item);
}

C_ZEKSynchObject::~C_ZEKSynchObject()
{
    CountDelete(kCounterName);
}

void C_ZEKSynchObject::Bind(I_TItem* item)
{
    m_item = item;
    m_synch = Host()->SynchItem(item);
    // CreateSynchObject relies on this registration: it is how the object made inside Lua gets
    // back to C++.
    Host()->SetItemScriptObject(item, this);
}

void C_ZEKSynchObject::ClearScriptGlobals(const ZEK::HybridBase* self)
{
    // A null self must not reach the comparison below, where it could equal the result for a
    // global that holds no object.
    if (m_synch == nullptr || self == nullptr)
        return;
    lua_State* L = CurrentLuaState();
    if (L == nullptr)
        return;
    // Must match the names that CreationStatement writes: item 42 uses T_Item_42 and T_Item_42Res.
    const QByteArray name = "T_Item_" + QByteArray::number(m_synch->GetID());
    lua_getglobal(L, name.constData());
    // Only the name that holds this very object is cleared.
    const bool ours = ZEK::HybridBase::hybridAt(L, -1) == self;
    // Popped only after the comparison, which reads the top of the stack, and before the return,
    // so that both paths leave the stack as it was.
    lua_pop(L, 1);
    if (!ours)
        return;
    lua_pushnil(L);
    lua_setglobal(L, name.constData());
    // The resource handle goes together with the item's global; if that name now holds a newer
    // object, both stay.
    lua_pushnil(L);
    lua_setglobal(L, (name + "Res").constData());
}

QString C_ZEKSynchObject::CreationStatement(I_TItem* item)
{
    I_TPackageHost* host = Host();
    const I_TSynchItem* synch = host->SynchItem(item);
    if (synch == nullptr)
        return QString();
    const QString script = host->ItemCppClass(item);
    // The item's own class is a script subclass of the C++ one. Item 42 of C++ class Sprite with
    // class Door gives "T_Item_42 = ZEK.Sprite.Door(42,true)"; without a class name it gives
    // "T_Item_42 = ZEK.Sprite(42,true)".
    QString name = synch->GetClass();
    if (name.isEmpty())
        name = script;
    const QString id = QString::number(synch->GetID());
    QString text = QStringLiteral("T_Item_") + id + QStringLiteral(" = ZEK.") + script;
    if (name != script) {
        // A refused name is logged and left out, so the item still gets an object of its plain C++
        // class.
        if (IsIdentifier(name)) {
            text += QLatin1Char('.') + name;
        } else {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" class name refused for item ") + id);
        }
    }
    // The constructor looks at the second argument only for id 0, so true has no effect on an
    // existing item. The line break separates this statement from the next one.
    text += QLatin1Char('(') + id + QStringLiteral(",true)\n");
    if (script == QLatin1String("Sprite")) {
        // A resource has one live script handle: a second one made for it
        // would end the first, which the package may still hold (a picture
        // it made at start and puts on every new item of its own). The
        // item's handle is that one while it lives, a new one only for a
        // resource no script holds.
        int resource = 0;
        // With resource 7 this adds "T_Item_42Res = T_Item_42:GetBitmap() or Bitmap(7)". It has to
        // come second, as it calls a method on the global that the first statement sets.
        const I_TProperty* property = host->ItemProperty(item, PROPERTY_RESSOURCE_VALUE);
        if (property != nullptr && property->GetPropertyValue(0, &resource) && resource != 0)
            text += QStringLiteral("T_Item_") + id + QStringLiteral("Res = T_Item_") + id
                    + QStringLiteral(":GetBitmap() or Bitmap(") + QString::number(resource) + QStringLiteral(")\n");
    }
    return text;
}

C_ZEKSynchObject* C_ZEKSynchObject::CreateSynchObject(I_TItem* item)
{
    if (item == nullptr) {
        LOG_ERROR(QStringLiteral("C_ZEKSynchObject::CreateSynchObject(I_TItem*) Item is NULL"));
        return nullptr;
    }
    lua_State* L = CurrentLuaState();
    if (L == nullptr)
        return nullptr;
    const QString statement = CreationStatement(item);
    if (statement.isEmpty())
        return nullptr;
    const QByteArray chunk = statement.toLocal8Bit();
    // The call may leave any number of results, and a failure leaves its message, so both paths
    // cut the stack back to this height.
    const int top = lua_gettop(L);
    // The statement also serves as the chunk name, so that Lua's messages quote it.
    if (luaL_loadbuffer(L, chunk.constData(), static_cast<size_t>(chunk.size()), chunk.constData()) != LUA_OK
        || C_TScriptLimits::ProtectedCall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        ErrorScript(QStringLiteral("SYSTEM > ZEKSys.New > ") + statement + QStringLiteral(" > ") + GetDebugInfo(L));
        lua_settop(L, top);
        return nullptr;
    }
    lua_settop(L, top);
    const I_TSynchItem* synch = Host()->SynchItem(item);
    // The constructor run by the statement has registered its object by now. If it bound nothing,
    // the result is null and no event is posted.
    C_ZEKSynchObject* object = Host()->ItemScriptObject(item, false);
    if (object != nullptr && synch != nullptr)
        PostEvent(S_TEvent::OnCreate, synch->GetID());
    return object;
}

void C_ZEKSynchObject::SetClass(const QString& name) const
{
    if (m_synch != nullptr)
        m_synch->SetClass(name);
}

QString C_ZEKSynchObject::GetClass() const
{
    return m_synch != nullptr ? m_synch->GetClass() : QString();
}

QString C_ZEKSynchObject::GetCppClass() const
{
    return m_item != nullptr ? Host()->ItemCppClass(m_item) : QString();
}

// Takes the name and ignores it: GetCppClass goes on reporting what the host says about the item.
void C_ZEKSynchObject::SetCppClass(const QString& /*name*/)
{
}

// Ignored as well, since the id belongs to the synchronised item.
void C_ZEKSynchObject::SetID(unsigned int /*id*/)
{
}

unsigned int C_ZEKSynchObject::GetID()
{
    return m_synch != nullptr ? m_synch->GetID() : 0U;
}

bool C_ZEKSynchObject::IsGlobal()
{
    // Worked out from the item's id on each call; no flag is kept from construction.
    return m_synch != nullptr && C_TSynchCommonManager::IsUserGlobal(m_synch->GetID());
}

QString C_ZEKSynchObject::GetOwner() const
{
    if (m_synch == nullptr)
        return QString();
    // Written in base 16 without a prefix: owner 255 reads as "ff". An unbound object gives the
    // empty text.
    return QString::number(m_synch->GetOwner(), 16);
}

bool C_ZEKSynchObject::IsCurrentUserOwner()
{
    if (m_synch == nullptr)
        return false;
    const unsigned long long me = Host()->LocalUserId();
    if (m_synch->GetOwner() != me)
        return false;
    // An item whose release is pending counts as no longer owned. This query therefore has an
    // effect: it asks for the release again through Release.
    if (Host()->ItemReleasePending(m_item)) {
        LOG_WARNING(QStringLiteral("IsCurrentUserOwner() - owned but object releasing !"));
        Release();
        return false;
    }
    return true;
}

bool C_ZEKSynchObject::SetMemberOf(C_ZEKSynchObject* container)
{
    if (m_synch == nullptr)
        return false;
    // A null container and an unbound one both pass null on.
    return m_synch->SetMemberOf(container != nullptr ? container->m_synch : nullptr);
}

C_ZEKSynchObject* C_ZEKSynchObject::GetMemberOf()
{
    if (m_synch == nullptr)
        return nullptr;
    I_TSynchItem* container = m_synch->GetMemberOf();
    // May run Lua: a container that has no script object yet gets one here.
    return container != nullptr ? ObjectOf(Host()->BoardItem(container)) : nullptr;
}

C_ZEKSynchObject* C_ZEKSynchObject::ObjectOf(I_TItem* item)
{
    if (item == nullptr)
        return nullptr;
    // The registered object is looked up first, so that a second handle is not made for an item
    // that has one.
    C_ZEKSynchObject* object = Host()->ItemScriptObject(item, true);
    if (object == nullptr)
        object = CreateSynchObject(item);
    return object;
}

C_ZEKSynchObjectHybrid* C_ZEKSynchObject::ScriptObjectOf(I_TItem* item)
{
    // Null both when there is no object and when the object is not a hybrid.
    return dynamic_cast<C_ZEKSynchObjectHybrid*>(ObjectOf(item));
}

unsigned char C_ZEKSynchObject::GetZone() const
{
    return m_synch != nullptr ? m_synch->GetZone() : 0;
}

void C_ZEKSynchObject::SetZone(unsigned char zone)
{
    if (m_synch != nullptr)
        m_synch->SetZone(zone);
}

void C_ZEKSynchObject::SetFlag(int number, bool value)
{
    if (m_synch != nullptr)
        m_synch->SetFlag(static_cast<unsigned short>(number), value);
}

bool C_ZEKSynchObject::GetFlag(int number)
{
    return m_synch != nullptr && m_synch->GetFlag(static_cast<unsigned short>(number));
}

void C_ZEKSynchObject::RegisterEvent(int type)
{
    // An unbound object or a missing event manager makes the call do nothing.
    if (C_TEventManager* events = Host()->EventManager(); events != nullptr && m_item != nullptr)
        events->RegisterItemToEvent(m_item, static_cast<S_TEvent::eventsType>(type));
}

void C_ZEKSynchObject::UnregisterEvent(int type)
{
    if (C_TEventManager* events = Host()->EventManager(); events != nullptr && m_item != nullptr)
        events->UnregisterItemToEvent(m_item, static_cast<S_TEvent::eventsType>(type));
}

void C_ZEKSynchObject::SetULong32List(C_ZEKULong32List list)
{
    if (m_item == nullptr || m_synch == nullptr)
        return;
    // A property holds a bounded number of cells, each counted against the
    // package's bound: a longer list keeps its first cells, a growth past
    // the bound changes nothing.
    if (static_cast<unsigned int>(list.size()) > C_TProperty::kMaxSize)
        LOG_ERROR(
            CORVALE_FUNC
            + QStringLiteral(" a list of %1 numbers keeps its first %2").arg(list.size()).arg(C_TProperty::kMaxSize));
    const unsigned int count = std::min(static_cast<unsigned int>(list.size()), C_TProperty::kMaxSize);
    I_TProperty* property = Property(kULong32ListProperty);
    const long long cells = property != nullptr ? static_cast<long long>(property->GetSize()) : 0;
    // Only the change is counted: going from 10 cells to 25 asks for 15 times the cell size, and
    // going from 25 to 10 gives a negative growth that is booked as a return.
    const long long growth = (static_cast<long long>(count) - cells) * C_TPackageMade::kCellBytes;
    // Without a running script there are no limits, and the list is then stored uncounted.
    lua_State* L = CurrentLuaState();
    C_TScriptLimits* limits = L != nullptr ? C_TScriptLimits::Of(L) : nullptr;
    if (limits != nullptr && !limits->FitsMade(growth)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" refused: the package would hold more than its bound"));
        return;
    }
    // The cells are resized in place when the property exists, so the bookkeeping under its number
    // goes on.
    if (property != nullptr)
        property->ResizeProperty(count);
    else
        property = Host()->CreateItemProperty(m_item, kULong32ListProperty, I_TProperty::TLong, count, false);
    if (property == nullptr)
        return;
    // Booked after the property is known to exist, under the same item and property numbers each
    // time.
    if (limits != nullptr)
        limits->Made().Add(m_synch->GetID(), kULong32ListProperty, growth);
    // The second test stops at the cells really there, should the property hold fewer than asked
    // for. Values are stored signed: 4294967295 goes in as -1, and GetULong32List casts it back.
    for (unsigned int i = 0; i < count && i < property->GetSize(); ++i)
        property->SetPropertyValue(static_cast<int>(i), static_cast<int>(list.at(static_cast<int>(i))), false);
}

C_ZEKULong32List C_ZEKSynchObject::GetULong32List()
{
    C_ZEKULong32List list;
    const I_TProperty* property = Property(kULong32ListProperty);
    if (property == nullptr)
        return list;
    for (int i = 0; i < property->GetSize(); ++i) {
        // Starts at 0, so a cell that cannot be read still takes its place and later numbers keep
        // their positions.
        int value = 0;
        property->GetPropertyValue(i, &value);
        list.append(static_cast<unsigned int>(value));
    }
    return list;
}

void C_ZEKSynchObject::Acquire(int action)
{
    // Kept before anything is asked, so that AcqAct can tell the action when the item is acquired
    // later.
    m_acquireAction = action;
    if (m_synch == nullptr)
        return;
    const unsigned int id = m_synch->GetID();
    // A global item is only asked for through the client, and no OnAcquire is posted here.
    if (IsGlobal()) {
        LOG1(QStringLiteral("Ask Acquire ") + QString::number(action) + QStringLiteral(" on item ")
             + QString::number(id));
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->Acquire(id);
        return;
    }
    // A local item is taken at once for the room's user, and the event is posted here with the
    // resulting owner.
    m_synch->Acquire(Host()->RoomUserId());
    PostEvent(S_TEvent::OnAcquire, id, m_synch->GetOwner());
}

int C_ZEKSynchObject::AcqAct()
{
    // The item's own action comes first, then that of the nearest container with one: an item at 0
    // inside a container with action 3 gives 3.
    if (m_acquireAction != 0)
        return m_acquireAction;
    // Containers are few; a cycle sent by a peer must not hold the walk.
    C_ZEKSynchObject* container = GetMemberOf();
    // Stops at the outermost container, on coming back to this object, or after 64 levels, and
    // then gives 0. A cycle that does not include this object ends only by the depth limit.
    for (int depth = 0; container != nullptr && container != this && depth < 64; ++depth) {
        if (container->m_acquireAction != 0)
            return container->m_acquireAction;
        container = container->GetMemberOf();
    }
    return 0;
}

bool C_ZEKSynchObject::InPrivateZone() const
{
    const C_TSceneObject* scene = m_item != nullptr ? Host()->ItemSceneObject(m_item, false) : nullptr;
    // An item without a scene object counts as outside every private zone.
    return scene != nullptr && scene->IsInPrivateZone();
}

void C_ZEKSynchObject::Release()
{
    // An item in a private zone is kept, whoever asks for the release. Local and global items both
    // go through the client, unlike in Acquire.
    if (m_synch == nullptr || InPrivateZone())
        return;
    if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
        client->Release(m_synch);
}

void C_ZEKSynchObject::ReleaseAll()
{
    // Same private zone rule as Release, but the board item itself is passed on instead of its
    // synchronised part.
    if (m_item == nullptr || InPrivateZone())
        return;
    if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
        client->ReleaseAll(m_item);
}

void C_ZEKSynchObject::Lock()
{
    C_TClientSynchItem* client = C_TClientSynchItem::getInstance();
    // Without a client or a bound item the request is dropped without a log line. The private zone
    // is not looked at here, nor in Unlock.
    if (m_synch != nullptr && client != nullptr)
        client->Lock(m_synch->GetID());
}

void C_ZEKSynchObject::Unlock()
{
    C_TClientSynchItem* client = C_TClientSynchItem::getInstance();
    if (m_synch != nullptr && client != nullptr)
        client->Unlock(m_synch->GetID());
}

I_TProperty* C_ZEKSynchObject::Property(unsigned short id) const
{
    // Null for an unbound object as for a property the item does not have, so callers need only
    // one test.
    return m_item != nullptr ? Host()->ItemProperty(m_item, id) : nullptr;
}

I_TProperty* C_ZEKSynchObject::GetOrCreateProperty(unsigned short id, int type, unsigned int count)
{
    if (m_item == nullptr)
        return nullptr;
    // An existing property comes back as it is: type and count matter only at creation, and a
    // property made with fewer cells is not enlarged.
    if (I_TProperty* property = Property(id))
        return property;
    return Host()->CreateItemProperty(m_item, id, static_cast<I_TProperty::ePropertyType>(type), count, false);
}

bool MethodExists(ZEK::HybridBase* object, const QString& name)
{
    if (object == nullptr)
        return false;
    lua_State* L = object->attachedState();
    // A method that is found is left on the Lua stack and popped below; on failure nothing is
    // popped. An object without a Lua state has no script methods to find.
    if (L == nullptr || !object->getMethod(name.toLocal8Bit().constData()))
        return false;
    lua_pop(L, 1);
    return true;
}

void C_ZEKSynchObject::RegisterZEKClass()
{
    // The map classes of the binding are registered before SynchObject itself.
    C_ZEKSynchObjectMapObject::RegisterZEKClass();
    C_ZEKSynchObjectMapSprite::RegisterZEKClass();
    C_ZEKSynchObjectMapSpriteStream::RegisterZEKClass();
    C_ZEKSynchObjectMapSpline::RegisterZEKClass();
    C_ZEKSynchObjectMapText::RegisterZEKClass();
    C_ZEKSynchObjectMapLong::RegisterZEKClass();
    C_ZEKSynchObjectMapBool::RegisterZEKClass();
    C_ZEKSynchObjectMapFloat::RegisterZEKClass();
    C_ZEKSynchObjectMapString::RegisterZEKClass();
    using H = C_ZEKSynchObjectHybrid;
    using namespace ZEKShapeMethods;
    ZEK::Class<H, ZEK::Instance::NoCopyNoDestroy> c("SynchObject");
    c.constructor<H(int, bool)>();
    AddInherited(c, kCppClass | kSpriteStreamMaps | kULongList | kMargins | kNoRotation | kLinkTargetPinned | kOrigin
                        | kCameraDrop | kNoScaleRender);
    // The To... methods let a script turn a general handle into its real class: each calls the
    // virtual method of that name, which the matching hybrid overrides to return itself, as
    // C_ZEKSpriteHybrid does for ToSprite.
    c.set("GetWidth", &C_ZEKSynchObject::GetWidth)
        .set("GetHeight", &C_ZEKSynchObject::GetHeight)
        .set("OnCreate", H::OfSelf(&H::OnCreate))
        .set("ToLayer", &ZEKSynchObjectBinding::Cast<C_ZEKLayerHybrid, &C_ZEKSynchObject::ToLayer>)
        .set("ToSprite", &ZEKSynchObjectBinding::Cast<C_ZEKSpriteHybrid, &C_ZEKSynchObject::ToSprite>)
        .set("ToSpline", &ZEKSynchObjectBinding::Cast<C_ZEKSplineHybrid, &C_ZEKSynchObject::ToSpline>)
        .set("ToLinkLine", &ZEKSynchObjectBinding::Cast<C_ZEKLinkLineHybrid, &C_ZEKSynchObject::ToLinkLine>)
        .set("ToText", &ZEKSynchObjectBinding::Cast<C_ZEKTextHybrid, &C_ZEKSynchObject::ToText>)
        .hybrid();
}
