/*
 * Turns raw Qt input and queued events into calls on script handlers. SystemEvent and AddEvent
 * only queue, each under its mutex; Update empties both queues and SendEvent routes each event to
 * an item, a shared file or the receivers. Input is hit-tested and turned into an S_TEvent in the
 * item's own coordinates. Each pointer has a slot, 0 for the mouse and 1 upwards for touch points,
 * whose pressed, hovered, awaited and dragged ids decide about clicks and drags. Items are kept as
 * ids and looked up again before use, since a handler may delete them.
 */
#include "zek/C_TEventManager.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QStyleHints>
#include <QTouchEvent>
#include <QtMath>

#include <cmath>

#include "renderer/C_TInput.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/I_TSynchItem.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventStages.h"
#include "zek/C_ZEKEventReceiver.h"
#include "zek/C_ZEKResource.h"
#include "zek/C_ZEKSharedFile.h"
#include "zek/C_ZEKShortcut.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"

namespace {

// Shared by every instance. A hook may be left empty, so each use tests it first.
C_TEventManager::S_THooks _eventHooks;

// Read by Movable: without this flag an item is offered neither a drag nor a long touch.
constexpr unsigned short kFlagMove = 1;
// Cleared on the drag container and its parent when BeginDrag shows them.
constexpr unsigned short kFlagHide = 4;
constexpr unsigned long long kLongTouchMs = 500;
// Compared with Distance, so 5 pixels across plus 3 down are enough, while 7 along one axis are
// not.
constexpr int kDragDistance = 8;
constexpr int kTouchLayerLimit = 268435440;

// The scene object the display hit-tests for the item.
C_TSceneObject* SceneObjectOf(I_TItem* item)
{
    // A null item and a missing hook both give null, so callers test only the result.
    const auto& sceneObjectOf = C_TRendererDisplay::GetHooks().sceneObjectOf;
    return item != nullptr && sceneObjectOf ? sceneObjectOf(item) : nullptr;
}

// Slots index the per-pointer arrays, so a number handed in by a caller passes here first; -1 and
// kSlotCount are both refused.
bool IsSlot(int slot)
{
    return slot >= 0 && slot < C_TEventManager::kSlotCount;
}

// Press and double-click times are taken from here. A stored 0 stands for no press or click, not
// for a moment.
unsigned long long Now()
{
    return C_TDatetime::currentTimestamp();
}

// The sum of the horizontal and vertical offsets, not the straight line: from (0, 0) to (3, 4)
// gives 7, not 5.
int Distance(const QPoint& a, const QPoint& b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

// Halves away from zero, as the board's pixels are counted.
QPoint Rounded(const QPointF& point)
{
    // 2.5 becomes 3 and -2.5 becomes -3.
    return QPoint(static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
}

// The button number scripts get in m_ID32. A mouse move has no button of its own and gives 0, as
// do the side buttons.
unsigned int Button(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

// A value of 0 or below becomes 0, which keeps the unsigned comparisons from wrapping. With 0 no
// release counts as a double click, since no elapsed time is below 0.
unsigned int DoubleClickInterval()
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return interval > 0 ? static_cast<unsigned int>(interval) : 0U;
}

QString Hex(unsigned long long id)
{
    return EventStages::Hex(id);
}

} // namespace

// Replaces the whole set: a hook that is empty in the new set is off from then on.
void C_TEventManager::SetHooks(const S_THooks& hooks)
{
    _eventHooks = hooks;
}

const C_TEventManager::S_THooks& C_TEventManager::GetHooks()
{
    return _eventHooks;
}

C_TEventManager::C_TEventManager() = default;

// Raw events still waiting belong to this object and are deleted here. Queued S_TEvent records are
// held by value and go with their list.
C_TEventManager::~C_TEventManager()
{
    m_registrations.clear();
    {
        QMutexLocker lock(&m_eventsMutex);
        m_events.clear();
    }
    QMutexLocker lock(&m_systemEventsMutex);
    qDeleteAll(m_systemEvents);
    m_systemEvents.clear();
}

// --- Queue --------------------------------------------------------------------

void C_TEventManager::AddEvent(const S_TEvent& event)
{
    // Without a loaded package the event is dropped for good; it is not kept until one loads.
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    if (packages == nullptr || !packages->IsPackageLoaded())
        return;
    QMutexLocker lock(&m_eventsMutex);
    m_events.append(event);
}

// Held pointers are looked at first, so the OnDrag and MouseLongTouch events they queue go out in
// this same call. Raw input comes last, after the queued events have been sent.
void C_TEventManager::Update()
{
    ManageStartDrag();
    ManageLongTouch();
    QList<S_TEvent> events;
    {
        // The list is taken in one swap and the lock let go before dispatch, so a handler may call
        // AddEvent; what it adds waits for the next Update.
        QMutexLocker lock(&m_eventsMutex);
        events.swap(m_events);
    }
    for (const S_TEvent& event : qAsConst(events)) {
        // The granted ownership that a drag waits for starts the drag before
        // the script hears of it.
        if (event.m_type == S_TEvent::OnAcquire && event.m_itemID != 0)
            AcquireGranted(event);
        SendEvent(event);
    }
    ManageSystemEvents();
}

// Takes ownership of event, which must come from new and be deleted by nobody else.
// ManageSystemEvents deletes it after translation; Reset and the destructor delete it if it is
// still waiting.
void C_TEventManager::SystemEvent(QEvent* event)
{
    QMutexLocker lock(&m_systemEventsMutex);
    m_systemEvents.append(event);
}

// --- Dispatch -------------------------------------------------------------------

bool C_TEventManager::SendEvent(const S_TEvent& event)
{
    // The order of the tests decides: an event with both an item id and a resource id goes to the
    // item alone. Types that come before UserEnter in the enum never reach the receivers, so
    // without an id they end here with false.
    if (event.m_itemID != 0)
        return SendItemEvent(event);
    if (event.m_resourceID != 0)
        return SendSharedFileEvent(event);
    if (event.m_type >= S_TEvent::UserEnter)
        return SendReceiverEvents(event);
    return false;
}

// Runs the two stages found for the script object's class: first pointer, then object, the second
// only if the first answered true. The result is false when the item, its script object or a pair
// is missing.
bool C_TEventManager::SendItemEvent(const S_TEvent& event)
{
    I_TPackageHost* host = I_TPackageHost::Get();
    I_TItem* item = host->FindBoardItem(event.m_itemID);
    if (item == nullptr)
        return false;
    C_ZEKSynchObject* object = host->ItemScriptObject(item, true);
    bool answer = false;
    C_TEventStages::S_TPair pair;
    if (object != nullptr && C_TEventStages::Find(object->GetCppClass(), object, pair)) {
        answer = pair.pointer(event, object);
        // A handler may have deleted its own item and with it the object.
        item = host->FindBoardItem(event.m_itemID);
        // The old pointer is only compared here, not followed: if the item is gone or has another
        // script object by now, object may be dangling, so the second stage is skipped and the
        // answer is false.
        if (answer && (item == nullptr || host->ItemScriptObject(item, false) != object))
            answer = false;
        else if (answer)
            answer = pair.object(event, object);
    }
    // Runs after the script's own OnCreate, and also when no handler was found. The item is looked
    // up once more because the handler may have removed it.
    if (event.m_type == S_TEvent::OnCreate && _eventHooks.createSceneObject) {
        if (I_TItem* created = host->FindBoardItem(event.m_itemID))
            _eventHooks.createSceneObject(created);
    }
    return answer;
}

// A resource that is gone or is not a file answers false, and so does a file for which Defines
// says no.
bool C_TEventManager::SendSharedFileEvent(const S_TEvent& event)
{
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    I_TResource* resource = resources != nullptr ? resources->GetResource(event.m_resourceID) : nullptr;
    if (resource == nullptr || resource->GetType() != I_TResource::TFile)
        return false;
    C_ZEKSharedFile* file = C_ZEKSharedFile::FromResource(resource);
    if (file == nullptr || !EventStages::Defines(file, event))
        return false;
    // The unsigned id reaches the script as a signed int, so values from 2147483648 upwards arrive
    // negative.
    const int id32 = static_cast<int>(event.m_ID32);
    switch (event.m_type) {
    case S_TEvent::OnDownload: return file->callMethod("OnDownload", id32, event.m_iValue);
    case S_TEvent::OnUpload: return file->callMethod("OnUpload", id32, event.m_iValue);
    case S_TEvent::DownloadComplete: return file->DownloadComplete();
    case S_TEvent::OnRemoved: return file->OnRemoved();
    case S_TEvent::OnReset: return file->callMethod("OnReset", id32);
    default: return false;
    }
}

// Walks the receivers in the order they were added. Only the wheel is exclusive: the first
// receiver that defines it takes it and its answer is returned. Other types go to every receiver
// that defines them, and the result is false.
bool C_TEventManager::SendReceiverEvents(const S_TEvent& event)
{
    if (event.m_type == S_TEvent::OnCreateAccount)
        return false;
    // By position, the length read again at each step: a receiver made by a
    // handler is reached in this walk, a removed one shifts the rest down.
    for (int i = 0; i < m_receivers.size(); ++i) {
        C_ZEKEventReceiver* receiver = m_receivers.at(i);
        if (receiver == nullptr || !EventStages::Defines(receiver, event))
            continue;
        if (event.m_type == S_TEvent::MouseWheel) {
            // The wheel step travels as the single entry of m_floats. With any other count no
            // handler is called, yet the event counts as taken.
            if (event.m_floats.size() != 1)
                return true;
            return receiver->callMethod("MouseWheel", event.m_floats.at(0), static_cast<float>(event.m_x),
                                        static_cast<float>(event.m_y));
        }
        // The answer is dropped, so one receiver cannot keep the event from the next.
        SendToReceiver(event, receiver);
    }
    return false;
}

// Maps each type to a handler and picks the fields it takes, with 64-bit ids passed as Hex text.
// Fields a case does not name are lost on the way, so whoever queues an event must fill exactly
// those its case reads. A type without a case answers false.
bool C_TEventManager::SendToReceiver(const S_TEvent& e, C_ZEKEventReceiver* r)
{
    const int id32 = static_cast<int>(e.m_ID32);
    const float x = static_cast<float>(e.m_x);
    const float y = static_cast<float>(e.m_y);
    switch (e.m_type) {
    case S_TEvent::UserEnter: return r->callMethod("UserEnter", Hex(e.m_ID64), id32);
    case S_TEvent::UserDisconnect: return r->callMethod("UserDisconnect", Hex(e.m_ID64));
    case S_TEvent::UserLeave: return r->callMethod("UserLeave", Hex(e.m_ID64));
    case S_TEvent::UserChanged: return r->callMethod("UserChanged", Hex(e.m_ID64));
    case S_TEvent::AckZoneChanged: return r->AckZoneChanged();
    case S_TEvent::KickUser: return r->callMethod("KickUser", Hex(e.m_ID64));
    case S_TEvent::SessionDisconnect: return r->SessionDisconnect();
    case S_TEvent::SessionLeave: return r->SessionLeave();
    case S_TEvent::SessionEndByOwner: return r->SessionEndByOwner();
    case S_TEvent::SessionForceFollow: return r->callMethod("SessionForceFollow", Hex(e.m_ID64), Hex(e.m_ID64Second));
    case S_TEvent::SessionMediaGiven: return r->callMethod("SessionMediaGiven", Hex(e.m_ID64));
    case S_TEvent::RoomOpened: return r->callMethod("RoomOpened", e.m_bValue);
    case S_TEvent::RoomSecrecy: return r->callMethod("RoomSecrecy", id32);
    case S_TEvent::SourceConfigured: return r->callMethod("SourceConfigured", id32);
    case S_TEvent::SourceDisabled: return r->callMethod("SourceDisabled", id32);
    case S_TEvent::NotRecording: return r->callMethod("NotRecording", e.m_bValue);
    case S_TEvent::MediaConfChanged: return r->MediaConfChanged();
    case S_TEvent::AppShareStatus: return r->callMethod("AppShareStatus", id32);
    case S_TEvent::AppMouseOver: return r->callMethod("AppMouseOver", e.m_bValue, x, y);
    case S_TEvent::SetNetworkPbMessage: return r->callMethod("SetNetworkPbMessage", id32, e.m_iValue);
    case S_TEvent::SetUnsufficientBandwidth:
        return r->callMethod("SetUnsufficientBandwidth", e.m_bValue, id32, e.m_iValue, e.m_iValue2);
    case S_TEvent::OnOnlineStatusChanged: return r->callMethod("OnOnlineStatusChanged", id32);
    case S_TEvent::OnLoginStatusChanged: return r->callMethod("OnLoginStatusChanged", id32);
    case S_TEvent::OnBOPluggedStatusChanged: return r->callMethod("OnBOPluggedStatusChanged", id32);
    case S_TEvent::RequestResult: return r->callMethod("RequestResult", id32, e.m_iValue, e.m_text);
    case S_TEvent::ShowRightPanel: return r->ShowRightPanel();
    case S_TEvent::ShowLeftPanel: return r->callMethod("ShowLeftPanel", e.m_bValue);
    case S_TEvent::SettingsChanged: return r->callMethod("SettingsChanged", e.m_bValue);
    case S_TEvent::ShowCreateAccount: return r->callMethod("ShowCreateAccount", e.m_bValue);
    case S_TEvent::ContactClicked: return r->callMethod("ContactClicked", Hex(e.m_ID64));
    case S_TEvent::SaveMeetingClicked: return r->callMethod("SaveMeetingClicked", id32);
    case S_TEvent::WebcamClicked: return r->callMethod("WebcamClicked", Hex(e.m_ID64));
    case S_TEvent::LeaveTableClicked: return r->LeaveTableClicked();
    case S_TEvent::SitTableClicked: return r->callMethod("SitTableClicked", id32, Hex(e.m_ID64));
    case S_TEvent::HideAll: return r->HideAll();
    case S_TEvent::LanguageChanged: return r->LanguageChanged();
    case S_TEvent::TableClicked: return r->callMethod("TableClicked", id32);
    case S_TEvent::RoomClicked: return r->RoomClicked();
    case S_TEvent::HelpClicked: return r->HelpClicked();
    case S_TEvent::SetZoneOpen: return r->callMethod("SetZoneOpen", id32, e.m_bValue);
    case S_TEvent::UserMenuEnded: return r->UserMenuEnded();
    case S_TEvent::SetTableMagnetize: return r->callMethod("SetTableMagnetize", e.m_bValue);
    case S_TEvent::CreateLinkRoom: return r->CreateLinkRoom();
    case S_TEvent::AppActivated: return r->AppActivated();
    case S_TEvent::KeyPress: return r->callMethod("KeyPress", id32, e.m_text, e.m_bValue);
    case S_TEvent::KeyUp: return r->callMethod("KeyUp", id32, e.m_text, e.m_bValue);
    // Two types end in one handler, so the script cannot tell them apart by the call itself.
    case S_TEvent::StylusDetect:
    case S_TEvent::StylusDetectAgain: return r->callMethod("StylusDetect", e.m_text, e.m_bValue);
    case S_TEvent::ChatPrivateReceive: return r->ChatPrivateReceive();
    case S_TEvent::ChatRoomReceive: return r->ChatRoomReceive();
    case S_TEvent::ChatClicked: return r->callMethod("ChatClicked", e.m_bValue, Hex(e.m_ID64));
    case S_TEvent::SystemMessage: return r->callMethod("SystemMessage", e.m_text);
    case S_TEvent::ModeChanged: return r->callMethod("ModeChanged", id32);
    case S_TEvent::MuteAll: return r->callMethod("MuteAll", e.m_bValue);
    case S_TEvent::RatingCloseClicked: return r->RatingCloseClicked();
    case S_TEvent::RatingSendClicked: return r->RatingSendClicked();
    case S_TEvent::OnHistoryChanged: return r->callMethod("OnHistoryChanged", e.m_bValue, e.m_bValue2);
    case S_TEvent::OnUndo: return r->callMethod("OnUndo", id32);
    case S_TEvent::OnRedo: return r->callMethod("OnRedo", id32);
    case S_TEvent::DialogBoxEvent: return r->callMethod("DialogBoxEvent", id32, e.m_iValue);
    case S_TEvent::RoomCodeDialogBoxEvent: return r->RoomCodeDialogBoxEvent();
    case S_TEvent::FinishSaveMeeting: return r->callMethod("FinishSaveMeeting", e.m_bValue);
    case S_TEvent::ExcelChooseFileDialogBoxEvent: return r->callMethod("ExcelChooseFileDialogBoxEvent", e.m_text);
    case S_TEvent::LuaErrorEvent: return r->callMethod("LuaErrorEvent", e.m_text);
    case S_TEvent::DllMessage: return r->callMethod("DllMessage", e.m_text, id32, e.m_text2);
    default: return false;
    }
}

// --- Registries -------------------------------------------------------------------

void C_TEventManager::RegisterItemToEvent(I_TItem* item, S_TEvent::eventsType type)
{
    // IdOf gives 0 for an item without a synch item, and such an item cannot be registered. A pair
    // is stored once, so an item that registers again still gets one copy per event.
    const unsigned int id = IdOf(item);
    if (id == 0 || m_registrations.contains(type, id))
        return;
    m_registrations.insert(type, id);
}

// Works only while the item's id can still be read. The id of an item deleted without this call
// stays in the table, and SendToRegistered passes over it when the lookup fails.
void C_TEventManager::UnregisterItemToEvent(I_TItem* item, S_TEvent::eventsType type)
{
    const unsigned int id = IdOf(item);
    if (id != 0)
        m_registrations.remove(type, id);
}

// Repeats are not refused: a receiver added twice is reached twice in the walk of
// SendReceiverEvents, and RemoveReceiver takes out both entries. Reset deletes whatever is listed
// at that time.
void C_TEventManager::AddReceiver(C_ZEKEventReceiver* receiver)
{
    m_receivers.append(receiver);
}

// Must be called before a listed receiver is destroyed elsewhere, since the list holds raw
// pointers that SendReceiverEvents and Reset follow.
void C_TEventManager::RemoveReceiver(C_ZEKEventReceiver* receiver)
{
    m_receivers.removeAll(receiver);
}

// Repeats are refused because Reset deletes the entries one by one and would delete a repeated one
// twice.
void C_TEventManager::AddShortcut(C_ZEKShortcut* shortcut)
{
    if (shortcut != nullptr && !m_shortcuts.contains(shortcut))
        m_shortcuts.append(shortcut);
}

void C_TEventManager::RemoveShortcut(C_ZEKShortcut* shortcut)
{
    m_shortcuts.removeAll(shortcut);
}

// --- Drags ---------------------------------------------------------------------------

I_TItem* C_TEventManager::Item(unsigned int id) const
{
    // Turns a stored id back into an item, where 0 means none. Callers test for null, as the item
    // may have gone since its id was stored.
    return id != 0 ? I_TPackageHost::Get()->FindBoardItem(id) : nullptr;
}

I_TSynchItem* C_TEventManager::Synch(I_TItem* item) const
{
    return item != nullptr ? I_TPackageHost::Get()->SynchItem(item) : nullptr;
}

// Gives 0 for a null item and for one without a synch item, which the slots and the registry read
// as no item.
unsigned int C_TEventManager::IdOf(I_TItem* item) const
{
    const I_TSynchItem* synch = Synch(item);
    return synch != nullptr ? synch->GetID() : 0;
}

bool C_TEventManager::Movable(I_TItem* item) const
{
    const I_TSynchItem* synch = Synch(item);
    return synch != nullptr && synch->GetFlag(kFlagMove);
}

// Decides in StartDrag between dragging at once and asking for ownership, and is asked again in
// AcquireGranted when the answer arrives.
bool C_TEventManager::CanChange(I_TItem* item) const
{
    const I_TSynchItem* synch = Synch(item);
    return synch != nullptr && synch->CanChangeItem();
}

// The display's hit test: items that take the focus (flag 0).
I_TItem* C_TEventManager::ItemAt(const QPoint& point, int layerLimit) const
{
    const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    const C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    // Mouse and gestures pass a layerLimit of -1, touch passes kTouchLayerLimit. No view or no
    // display gives null, the same as hitting nothing.
    return display != nullptr ? display->FindItem(point.x(), point.y(), 0, nullptr, layerLimit, 0) : nullptr;
}

// A slot out of range reads as 0, the same as an empty one.
unsigned int C_TEventManager::DragContainer(int slot) const
{
    return IsSlot(slot) ? m_dragContainer[slot] : 0;
}

unsigned int C_TEventManager::DraggedItem(int slot) const
{
    return IsSlot(slot) ? m_draggedItem[slot] : 0;
}

unsigned int C_TEventManager::AwaitedItem(int slot) const
{
    return IsSlot(slot) ? m_awaitedItem[slot] : 0;
}

// Gives up the ownership that StartDrag asked for. The slot is emptied first, and also when the
// item or the client is gone, so it cannot stay blocked. The slot number is not checked here;
// callers must pass a valid one.
void C_TEventManager::ReleaseAwaited(int slot)
{
    if (m_awaitedItem[slot] == 0)
        return;
    const unsigned int id = m_awaitedItem[slot];
    m_awaitedItem[slot] = 0;
    C_TClientSynchItem* client = C_TClientSynchItem::getInstance();
    I_TSynchItem* synch = Synch(Item(id));
    if (client != nullptr && synch != nullptr)
        client->Release(synch);
}

// Drags at once if the item may already be changed. Otherwise it asks for ownership and returns,
// and AcquireGranted finishes the start when the OnAcquire event passes through Update.
void C_TEventManager::StartDrag(I_TItem* item, const QPointF& point, int slot)
{
    if (item == nullptr || !IsSlot(slot))
        return;
    const unsigned int id = IdOf(item);
    // A slot waits for one item at a time: a wait for a different item is given back, a repeated
    // call for the same item keeps its wait.
    if (m_awaitedItem[slot] != 0 && m_awaitedItem[slot] != id)
        ReleaseAwaited(slot);
    if (CanChange(item)) {
        BeginDrag(item, point, slot);
        return;
    }
    I_TPackageHost* host = I_TPackageHost::Get();
    C_ZEKSynchObject* object = host->ItemScriptObject(item, true);
    C_TSceneObject* scene = SceneObjectOf(item);
    if (object == nullptr || scene == nullptr) {
        ReleaseAwaited(slot);
        return;
    }
    // Stored before Acquire is called, so that a grant finds the slot already waiting.
    m_awaitedItem[slot] = id;
    // The offset is kept for the time of the grant. After a wait, a 3D iso object is placed with a
    // zero offset, others with the point given here.
    m_dragStartPos[slot] = scene->is3DIso() ? QPointF() : point;
    object->Acquire(101);
}

// Shows the drag container, links the item's scene object to it and places the object.
// SetDragContainer must have been called for slot 0 before; without a container no drag starts and
// an awaited ownership is given back.
void C_TEventManager::BeginDrag(I_TItem* item, const QPointF& point, int slot)
{
    if (!IsSlot(slot) || item == nullptr)
        return;
    if (_eventHooks.clearDepth)
        _eventHooks.clearDepth(item);
    C_TSceneObject* scene = SceneObjectOf(item);
    // Drags attach to slot 0's container, whatever their own slot.
    I_TItem* container = Item(m_dragContainer[0]);
    C_TSceneObject* containerScene = SceneObjectOf(container);
    if (scene == nullptr || container == nullptr || containerScene == nullptr) {
        ReleaseAwaited(slot);
        return;
    }
    I_TSynchItem* containerSynch = Synch(container);
    // The container can sit inside a hidden parent, so the flag is cleared on both. A parent id of
    // 0 finds nothing and is skipped.
    if (I_TSynchItem* parent = Synch(Item(containerSynch != nullptr ? containerSynch->GetParentID() : 0)))
        parent->SetFlag(kFlagHide, false);
    if (containerSynch != nullptr)
        containerSynch->SetFlag(kFlagHide, false);
    containerScene->setVisible(true);
    scene->setLinkedTo(containerScene);
    // Turns point by the item's angle: at 90 degrees the cosine is 0 and the sine 1, so (10, 0)
    // becomes (0, 10).
    const double angle = qDegreesToRadians(scene->getAngle());
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    scene->setPosition(point.x() * c - point.y() * s, point.x() * s + point.y() * c);
    m_draggedItem[slot] = IdOf(item);
    // Cleared directly and not through ReleaseAwaited, which would give back the ownership the
    // running drag relies on.
    m_awaitedItem[slot] = 0;
}

// A null item stores 0 and so removes the container.
void C_TEventManager::SetDragContainer(I_TItem* item, int slot)
{
    if (IsSlot(slot))
        m_dragContainer[slot] = IdOf(item);
}

// Ends only the wait for ownership. A drag already under way goes on, since m_draggedItem is left
// alone; EndDrag finishes that one at the release.
void C_TEventManager::CancelCurrentDrag(int slot)
{
    if (IsSlot(slot))
        ReleaseAwaited(slot);
}

// Called from Update before the script hears of the grant. Whether the item may be changed is
// asked again, because that may have altered while the event was queued; if it may not, the wait
// is given up.
void C_TEventManager::AcquireGranted(const S_TEvent& event)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_awaitedItem[slot] != event.m_itemID)
            continue;
        I_TItem* item = Item(event.m_itemID);
        if (item == nullptr)
            return;
        if (CanChange(item))
            BeginDrag(item, m_dragStartPos[slot], slot);
        else
            ReleaseAwaited(slot);
    }
}

// Holding the pointer on the pressed item offers a drag without any movement, once the
// double-click interval has passed.
void C_TEventManager::ManageStartDrag()
{
    ManageHeldPointers(S_TEvent::OnDrag, DoubleClickInterval());
}

void C_TEventManager::ManageLongTouch()
{
    ManageHeldPointers(S_TEvent::MouseLongTouch, kLongTouchMs);
}

// Queues the event for each slot whose press is older than delayMs, with the pointer still over
// the pressed, movable item and no drag running or awaited. For a press at 1000 and a delay of 500
// the first moment that qualifies is 1501. The press is not used up, so the event is queued again
// on later ticks while all this holds.
void C_TEventManager::ManageHeldPointers(S_TEvent::eventsType type, unsigned long long delayMs)
{
    const unsigned long long now = Now();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_pressTime[slot] == 0 || m_draggedItem[slot] != 0 || m_awaitedItem[slot] != 0
            || m_pressedItem[slot] != m_hoveredItem[slot] || m_hoveredItem[slot] == 0
            || now <= m_pressTime[slot] + delayMs)
            continue;
        I_TItem* item = Item(m_hoveredItem[slot]);
        if (item == nullptr || !Movable(item))
            continue;
        S_TEvent event = CreateEventAt(m_pressScreenPos[slot], item);
        event.m_type = type;
        // The handler gets the place inside the item where the press began, not the one
        // CreateEventAt worked out.
        event.m_x = m_pressItemPos[slot].x();
        event.m_y = m_pressItemPos[slot].y();
        // Scripts count slots from 1, so the mouse's slot 0 arrives as 1. A long touch carries 0
        // and does not tell its slot.
        event.m_ID32 = type == S_TEvent::OnDrag ? static_cast<unsigned int>(slot + 1) : 0;
        AddEvent(event);
    }
}

// Forgets ids, positions and times silently: no leave event and no drop goes out for an item that
// was hovered or dragged.
void C_TEventManager::ResetSlots()
{
    m_hoveredItem.fill(0);
    m_pressedItem.fill(0);
    m_pressItemPos.fill(QPointF());
    m_pressScreenPos.fill(QPoint());
    m_pressTime.fill(0);
    m_doubleClickTime.fill(0);
    m_awaitedItem.fill(0);
    m_draggedItem.fill(0);
    m_dragStartPos.fill(QPointF());
    m_dragContainer.fill(0);
}

// Drops everything tied to the current items and scripts. Both queues are emptied as well, so
// nothing queued earlier can reach receivers or items that are registered later.
void C_TEventManager::Reset()
{
    m_registrations.clear();
    {
        QMutexLocker lock(&m_eventsMutex);
        m_events.clear();
    }
    {
        QMutexLocker lock(&m_systemEventsMutex);
        qDeleteAll(m_systemEvents);
        m_systemEvents.clear();
    }
    // A receiver listed twice is destroyed once.
    while (!m_receivers.isEmpty()) {
        C_ZEKEventReceiver* receiver = m_receivers.first();
        // Taken out of the list before the delete, so the list holds no dangling entry while the
        // destructor runs, even if that calls RemoveReceiver.
        m_receivers.removeAll(receiver);
        delete receiver;
    }
    while (!m_shortcuts.isEmpty())
        delete m_shortcuts.takeFirst();
    // Widens the click tolerance once touch input has been seen: with 24, a release 20 pixels away
    // from the press still clicks. Reset does not narrow it again.
    if (I_TPackageHost::Get()->InputTouchSeen())
        m_clickRadius = 24;
    ResetSlots();
}

// --- Raw input -------------------------------------------------------------------------

S_TEvent C_TEventManager::CreateEventAt(const QPoint& point, I_TItem* item) const
{
    S_TEvent event;
    event.m_x = point.x();
    event.m_y = point.y();
    C_TSceneObject* object = SceneObjectOf(item);
    // Without a scene object placed in a scene, the event keeps the raw point and is given no item
    // id, so it looks like a miss to the callers.
    if (object == nullptr || object->getScene() == nullptr)
        return event;
    const QPointF scenePoint = object->getScene()->ScreenToScene(point.x(), point.y());
    QPointF position;
    double angle = 0;
    object->GetGlobalCoord(position, angle);
    const QPointF local = scenePoint - position;
    // Undoes the item's rotation to get the point in its own axes. For an item at (100, 50) turned
    // by 90 degrees, the scene point (100, 60) has the offset (0, 10) and becomes (10, 0).
    const double radians = qDegreesToRadians(-angle);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    event.m_x = local.x() * c - local.y() * s;
    event.m_y = local.x() * s + local.y() * c;
    event.m_itemID = IdOf(item);
    return event;
}

void C_TEventManager::ManageSystemEvents()
{
    // The lock covers only the swap, so SystemEvent can go on queueing while handlers run. New
    // arrivals wait for the next call.
    QList<QEvent*> taken;
    {
        QMutexLocker lock(&m_systemEventsMutex);
        taken.swap(m_systemEvents);
    }
    // Only the newest mouse move of the batch is translated.
    QList<QEvent*> events;
    bool moveKept = false;
    // Walking backwards meets the newest move first, and prepend restores the order. Move A,
    // press, move B, release becomes press, move B, release. Touch updates are not thinned out.
    for (auto it = taken.crbegin(); it != taken.crend(); ++it) {
        QEvent* event = *it;
        if (event != nullptr && event->type() == QEvent::MouseMove) {
            if (moveKept) {
                delete event;
                continue;
            }
            moveKept = true;
        }
        events.prepend(event);
    }
    for (QEvent* event : qAsConst(events)) {
        if (event == nullptr) {
            LOG_ERROR(QStringLiteral("ManageSystemEvents() Event is NULL"));
            continue;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: MouseEvent(static_cast<QMouseEvent*>(event)); break;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: TouchEvent(static_cast<QTouchEvent*>(event)); break;
        case QEvent::Gesture: GesturesEvent(static_cast<QGestureEvent*>(event)); break;
        default: break;
        }
        // Ends the ownership taken over in SystemEvent, so the functions called above must not
        // keep the pointer.
        delete event;
    }
}

// Sends the record to the item under the pointer first and then to the items registered for its
// type, because their click copies carry the first answer.
void C_TEventManager::MouseEvent(QMouseEvent* event)
{
    const QPoint point = Rounded(event->localPos());
    I_TItem* hit = ItemAt(point, -1);
    S_TEvent record = CreateEventAt(point, hit);
    MouseEventToTEvent(event, point, record);
    // The double-click event only sets a time in MouseEventToTEvent. Scripts hear of it at the
    // release that follows, as MouseDblClick.
    if (event->type() == QEvent::MouseButtonDblClick)
        return;
    const bool answer = SendEvent(record);
    SendToRegistered(record, point, false, 0, answer);
}

// Gives each registered item a copy in its own coordinates, wherever the pointer is. A mouse event
// has already gone to the item it hit, so that one is skipped. A touch record has not been sent
// before, so even the touched item gets it only if registered.
void C_TEventManager::SendToRegistered(const S_TEvent& record, const QPoint& point, bool touch, int slot, bool answer)
{
    // Ids copied out first: a handler may register or unregister.
    const QList<unsigned int> ids = m_registrations.values(record.m_type);
    for (const unsigned int id : ids) {
        if (!touch && id == record.m_itemID)
            continue;
        // Looked up at its turn, since the handler of an earlier item may have deleted this one.
        I_TItem* item = Item(id);
        if (item == nullptr)
            continue;
        S_TEvent copy = CreateEventAt(point, item);
        copy.m_type = record.m_type;
        copy.m_ID32 = touch ? static_cast<unsigned int>(slot + 1) : record.m_ID32;
        if (record.m_type == S_TEvent::OnClick) {
            // A first touch point's click is the mouse's already.
            if (touch && slot == 1)
                continue;
            // The changed type lets an item tell a click elsewhere from one on itself. m_bValue
            // says whether the hit item's handler answered true; for touch it is false, as
            // TouchEvent passes no answer.
            copy.m_type = S_TEvent::ClickSomewhere;
            copy.m_bValue = answer;
        } else if (record.m_type == S_TEvent::MouseDblClick && !touch) {
            copy.m_type = S_TEvent::MouseDblClickSomewhere;
            copy.m_bValue = answer;
        }
        SendEvent(copy);
    }
}

// Closes the slot's drag and points the record at the dragged item, so that a mouse release
// reaches it even if another item lies under the pointer. If the item is gone, the record stays
// with the item that was hit.
void C_TEventManager::EndDrag(int slot, S_TEvent& record)
{
    const unsigned int dragged = m_draggedItem[slot];
    // Cleared before OnEndTouch, so code run by the drop already finds the slot free.
    m_draggedItem[slot] = 0;
    I_TItem* item = Item(dragged);
    C_TSceneObject* object = SceneObjectOf(item);
    if (object == nullptr)
        return;
    object->OnEndTouch(true);
    // The drop may have deleted the item.
    item = Item(dragged);
    if (item != nullptr && _eventHooks.endChange)
        _eventHooks.endChange(item);
    record.m_itemID = dragged;
}

// Turns a move into OnDrag once the pointer is kDragDistance or more from the press. This is only
// an offer: the item is not linked to the container until BeginDrag runs.
void C_TEventManager::OfferDrag(const QPoint& point, int slot, S_TEvent& record)
{
    if (m_draggedItem[slot] != 0 || m_awaitedItem[slot] != 0)
        return;
    if (m_pressedItem[slot] == 0 || Distance(m_pressScreenPos[slot], point) < kDragDistance)
        return;
    I_TItem* pressed = Item(m_pressedItem[slot]);
    if (pressed == nullptr || !Movable(pressed))
        return;
    // Overwrites the caller's move record: the event is meant for the pressed item, even if the
    // pointer has already left it.
    record = CreateEventAt(point, pressed);
    record.m_type = S_TEvent::OnDrag;
    record.m_x = m_pressItemPos[slot].x();
    record.m_y = m_pressItemPos[slot].y();
    record.m_ID32 = static_cast<unsigned int>(slot + 1);
    // Uses up the press, so there is no second offer, no event from ManageHeldPointers, and the
    // later release is not taken for a click on that item.
    m_pressTime[slot] = 0;
    m_pressedItem[slot] = 0;
}

// Sets the record's type and keeps slot 0 up to date. Only the left button sets the pressed item,
// ends a drag or makes a click.
void C_TEventManager::MouseEventToTEvent(QMouseEvent* event, const QPoint& point, S_TEvent& record)
{
    const unsigned int hit = record.m_itemID;
    const bool left = event->button() == Qt::LeftButton;
    record.m_ID32 = Button(event->button());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        record.m_type = S_TEvent::MousePress;
        if (left) {
            m_pressedItem[0] = hit;
            m_pressItemPos[0] = QPointF(record.m_x, record.m_y);
            m_pressScreenPos[0] = point;
            m_pressTime[0] = Now();
            LOG1(QStringLiteral("C_TEventManager::MouseEventToTEvent() pressed on %1 at %2, %3")
                     .arg(hit)
                     .arg(record.m_x)
                     .arg(record.m_y));
        }
        // Hover is brought up to date on a press too, since the item under the pointer can change
        // without a move.
        ManageEnterOrLeave(point, hit, 0);
        break;
    case QEvent::MouseButtonRelease: {
        record.m_type = S_TEvent::MouseUp;
        // Letting go before the ownership has arrived gives up the drag that was waiting for it.
        if (left)
            ReleaseAwaited(0);
        m_pressTime[0] = 0;
        const unsigned long long now = Now();
        // The stored time comes from the double-click event, so this release ends the second
        // click. With an interval of 400 ms, a release 199 ms later counts and one 200 ms later
        // does not.
        if (m_doubleClickTime[0] != 0 && now - m_doubleClickTime[0] < DoubleClickInterval() / 2) {
            record.m_type = S_TEvent::MouseDblClick;
            break;
        }
        m_doubleClickTime[0] = 0;
        if (!left)
            break;
        // The release of a drag stays a MouseUp and is never a click. Otherwise a click needs the
        // release on the pressed item and within m_clickRadius of the press.
        if (m_draggedItem[0] != 0)
            EndDrag(0, record);
        else if (hit == m_pressedItem[0] && Distance(m_pressScreenPos[0], point) <= m_clickRadius)
            record.m_type = S_TEvent::OnClick;
        m_pressedItem[0] = 0;
        break;
    }
    case QEvent::MouseButtonDblClick: m_doubleClickTime[0] = Now(); break;
    case QEvent::MouseMove:
        record.m_type = S_TEvent::MouseMove;
        ManageEnterOrLeave(point, hit, 0);
        // button() is empty during a move, so the held buttons are asked instead. Hover is handled
        // before this, because OfferDrag may hand the record over to the pressed item.
        if (event->buttons().testFlag(Qt::LeftButton))
            OfferDrag(point, 0, record);
        break;
    default: break;
    }
}

// Translates each touch point by itself. Unlike MouseEvent it does not send the record straight to
// the item that was hit; apart from enter and leave, only registered items hear of touches.
void C_TEventManager::TouchEvent(QTouchEvent* event)
{
    for (const QTouchEvent::TouchPoint& point : event->touchPoints()) {
        const C_TInput* input = C_TInput::getInstance();
        // Slot 0 is the mouse's. A point is skipped if its index is below 1 or past the table, or
        // if there is no C_TInput to number it.
        const int slot = input != nullptr ? input->getTouchIndex(point.id()) : -1;
        if (slot < 1 || slot >= kSlotCount)
            continue;
        const QPointF position = point.pos();
        // The hit test uses the truncated point and the coordinates the rounded one: 10.7 is
        // tested at 10 and reported as 11.
        const QPoint truncated(static_cast<int>(position.x()), static_cast<int>(position.y()));
        const QPoint rounded = Rounded(position);
        I_TItem* hit = ItemAt(truncated, kTouchLayerLimit);
        S_TEvent record = CreateEventAt(rounded, hit);
        TouchPointToTEvent(static_cast<int>(point.state()), rounded, slot, record);
        // A stationary point has no case in TouchPointToTEvent and so gives nothing to send.
        if (record.m_type != S_TEvent::None)
            SendToRegistered(record, rounded, true, slot, false);
    }
}

// Does for a touch slot what MouseEventToTEvent does for slot 0, but m_ID32 carries the slot plus
// 1 instead of a button, so slot 1 arrives as 2.
void C_TEventManager::TouchPointToTEvent(int state, const QPoint& point, int slot, S_TEvent& record)
{
    const unsigned int hit = record.m_itemID;
    record.m_ID32 = static_cast<unsigned int>(slot + 1);
    switch (state) {
    case Qt::TouchPointReleased: {
        record.m_type = S_TEvent::TouchUp;
        ReleaseAwaited(slot);
        m_pressTime[slot] = 0;
        const unsigned long long now = Now();
        // Two releases are compared here, as touch has no double-click event of its own. With an
        // interval of 400 ms, releases at 1000 and 1150 make a TouchDblTap, while 1000 and 1200 do
        // not.
        if (m_doubleClickTime[slot] != 0 && now - m_doubleClickTime[slot] < DoubleClickInterval() / 2) {
            record.m_type = S_TEvent::TouchDblTap;
            break;
        }
        // A release that was no double tap becomes the start for judging the next one.
        m_doubleClickTime[slot] = now;
        LOG1(QStringLiteral("C_TEventManager::TouchPointToTEvent() released on %1 at %2, %3")
                 .arg(hit)
                 .arg(m_pressItemPos[slot].x())
                 .arg(m_pressItemPos[slot].y()));
        if (m_draggedItem[slot] != 0)
            EndDrag(slot, record);
        else if (hit == m_pressedItem[slot] && Distance(m_pressScreenPos[slot], point) <= m_clickRadius)
            record.m_type = S_TEvent::OnClick;
        m_pressedItem[slot] = 0;
        break;
    }
    case Qt::TouchPointMoved:
        record.m_type = S_TEvent::TouchMove;
        // Handled before OfferDrag, so an item the finger has just left hears of that before any
        // drag is offered.
        ManageEnterOrLeave(point, hit, slot);
        OfferDrag(point, slot, record);
        break;
    case Qt::TouchPointPressed:
        record.m_type = S_TEvent::TouchPress;
        LOG1(QStringLiteral("TouchPress on %1").arg(hit));
        m_pressedItem[slot] = hit;
        m_pressItemPos[slot] = QPointF(record.m_x, record.m_y);
        m_pressScreenPos[slot] = point;
        m_pressTime[slot] = Now();
        LOG1(QStringLiteral("C_TEventManager::TouchPointToTEvent() pressed on %1 at %2, %3")
                 .arg(hit)
                 .arg(point.x())
                 .arg(point.y()));
        ManageEnterOrLeave(point, hit, slot);
        break;
    default: break;
    }
}

// Sends a leave to the item the slot was over and an enter to the new one, and nothing while the
// item stays the same. An id of 0 means no item: going from 5 to 0 sends only the leave.
void C_TEventManager::ManageEnterOrLeave(const QPoint& point, unsigned int itemId, int slot)
{
    if (itemId == m_hoveredItem[slot])
        return;
    const unsigned int old = m_hoveredItem[slot];
    // Updated before anything is sent, so a handler that leads back here sees the new state and
    // the same change is not reported twice.
    m_hoveredItem[slot] = itemId;
    if (I_TItem* left = Item(old)) {
        S_TEvent leave = CreateEventAt(point, left);
        leave.m_type = S_TEvent::MouseLeave;
        SendEvent(leave);
    }
    // Looked up only after the leave handler has run, since that may have deleted the item being
    // entered.
    if (I_TItem* entered = Item(itemId)) {
        S_TEvent enter = CreateEventAt(point, entered);
        enter.m_type = S_TEvent::MouseEnter;
        SendEvent(enter);
    }
}

void C_TEventManager::GesturesEvent(QGestureEvent* event)
{
    event->accept();
    // One event can carry several gestures, each with its own hot spot and therefore its own hit
    // item.
    for (QGesture* gesture : event->gestures())
        ManageGesture(gesture);
}

void C_TEventManager::ManageGesture(QGesture* gesture)
{
    // Without a hot spot there is no point to hit-test, so the gesture is dropped.
    if (gesture == nullptr || !gesture->hasHotSpot())
        return;
    QPoint point = Rounded(gesture->hotSpot());
    // Qt gives the hot spot in screen coordinates, while the hit test works in those of the view.
    // Without the hook the point is used as it is.
    if (_eventHooks.mapFromGlobal)
        point = _eventHooks.mapFromGlobal(point);
    I_TItem* hit = ItemAt(point, -1);
    S_TEvent record = CreateEventAt(point, hit);
    switch (gesture->gestureType()) {
    case Qt::TapGesture: record.m_type = S_TEvent::GestureTap; break;
    case Qt::TapAndHoldGesture: record.m_type = S_TEvent::GestureTapAndHold; break;
    case Qt::PanGesture: {
        const auto* pan = static_cast<QPanGesture*>(gesture);
        record.m_type = S_TEvent::GesturePan;
        // The entries have no names, so readers depend on this order: horizontal delta, vertical
        // delta, acceleration.
        record.m_floats = {static_cast<float>(pan->delta().x()), static_cast<float>(pan->delta().y()),
                           static_cast<float>(pan->acceleration())};
        break;
    }
    case Qt::PinchGesture: {
        const auto* pinch = static_cast<QPinchGesture*>(gesture);
        record.m_type = S_TEvent::GesturePinch;
        record.m_floats = {static_cast<float>(pinch->scaleFactor()), static_cast<float>(pinch->rotationAngle())};
        break;
    }
    case Qt::SwipeGesture: {
        const auto* swipe = static_cast<QSwipeGesture*>(gesture);
        record.m_type = S_TEvent::GestureSwipe;
        record.m_floats = {static_cast<float>(swipe->swipeAngle())};
        // The directions go out as the numbers of Qt's enum, the horizontal one in m_ID32 and the
        // vertical one in m_iValue.
        record.m_ID32 = static_cast<unsigned int>(swipe->horizontalDirection());
        record.m_iValue = static_cast<int>(swipe->verticalDirection());
        break;
    }
    default: break;
    }
    // A gesture goes only to the item under its hot spot; items registered for the type get no
    // copy.
    SendEvent(record);
}
