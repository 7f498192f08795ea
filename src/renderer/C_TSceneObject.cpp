/*
 * Keeps one object of a scene in step with three partners: its item, which may hold place, layer
 * and angle in a property; its sprite, which is drawn; and the parent object it hangs from.
 * Setters store a value, mark the visual dirty and, for the non-forced ones, write the value
 * through to the item if that item may change. On a tick, Update runs docking, fades and timed
 * moves, then PushState copies the result to the sprite when something changed. Positions and
 * angles are relative to the parent, so linking and unlinking convert them, and layers add up
 * along the parent chain. A drag enters through OnBeginTouch and ends in OnEndTouch, which settles
 * parent, zone, layer and ownership in that order.
 */
#include "renderer/C_TSceneObject.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

#include "global/ScriptEventTypes.h"
#include "items/I_TItem.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TSynchCommonManager.h"
#include "utils/I_TLog.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// The item's position property: x, y, layer, angle.
constexpr unsigned short kPositionProperty = 1;
// UpdateFollow sets this flag on a follower's item when the followed object is off screen.
constexpr unsigned short kFlagHide = 4;
// SetPrivate does not go down into a child whose item carries this flag.
constexpr unsigned short kFlagPrivateZone = 16;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// A function-local static is built on first use, so hooks can be set during static initialisation
// in another file without depending on the order.
C_TSceneObject::S_THooks& SceneObjectHooks()
{
    static C_TSceneObject::S_THooks hooks;
    return hooks;
}

// The default for b lets a single value, such as an angle, use the same test as a pair.
bool Finite(double a, double b = 0)
{
    return std::isfinite(a) && std::isfinite(b);
}

// With y pointing down, positive degrees turn clockwise on the board: (1, 0) turned by 90 gives
// (0, 1), which lies below.
QPointF Rotated(const QPointF& point, double degrees)
{
    const double a = degrees * kRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    return {point.x() * c - point.y() * s, point.x() * s + point.y() * c};
}

// An unset hook counts as magnet off, so Snap then leaves positions alone.
bool MagnetOn()
{
    return SceneObjectHooks().magnetOn && SceneObjectHooks().magnetOn();
}

// The local user as the servers manager reports it; 0 without one.
unsigned long long LocalUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetUserID() : 0;
}

unsigned long long OwnerOf(const I_TItem* item)
{
    return item != nullptr ? item->GetOwner() : 0;
}

// An empty list or a missing synch client makes this a no-op, so callers need not test for either.
void Acquire(const QList<unsigned int>& ids)
{
    if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance(); client != nullptr && !ids.isEmpty())
        client->Acquire(ids);
}

} // namespace

// The whole set is replaced: a hook left empty in the new set is empty from then on.
void C_TSceneObject::SetHooks(const S_THooks& hooks)
{
    SceneObjectHooks() = hooks;
}

const C_TSceneObject::S_THooks& C_TSceneObject::GetHooks()
{
    return SceneObjectHooks();
}

C_TSceneObject::C_TSceneObject(C_TScene* scene, I_TItem* item)
    : m_item(item)
{
    CountNew(QStringLiteral("C_TSceneObject"));
    // Runs before addObject, so the scene receives an object whose fields already hold their
    // defaults.
    Reset();
    if (scene)
        scene->addObject(this);
}

C_TSceneObject::~C_TSceneObject()
{
    CountDelete(QStringLiteral("C_TSceneObject"));
    // The scene's wake list holds plain pointers, so the object must leave it before its memory
    // goes.
    if (m_scene)
        m_scene->forgetAwake(this);
    m_dying = true;
    // No follower or target keeps a reference to a dead object.
    if (m_followed)
        m_followed->RemoveFollower(this);
    // Followers are not deleted with their target. Each loses its back pointer and is marked
    // dirty, so its next push places it by its own m_position and no longer by the target.
    for (C_TSceneObject* follower : m_followers) {
        follower->m_followed = nullptr;
        follower->MarkVisualDirty();
    }
    m_followers.clear();
    if (m_scene && m_scene->getDisplay())
        m_scene->getDisplay()->ObjectRemoved(this);
    // Deleted without OnDestroy (the scene's own end): the item must not keep it.
    if (m_item)
        m_item->SceneObjectDeleted();
    removeVisual();
}

// Restores place, look, flags and animations to their defaults. Scene, item, parent and follow
// links are not touched, so calling it on a linked object leaves it linked.
void C_TSceneObject::Reset()
{
    MarkVisualDirty();
    m_type = 0;
    m_width = m_height = 0;
    m_sizeChanged = false;
    m_docking = DK_None;
    m_margins = QRectF(0, 0, 0, 0);
    m_position = QPointF(0, 0);
    m_angle = 0;
    m_fade = 1.0;
    m_fadeSpeed = 0;
    m_fadeBounce = false;
    m_fadeRemoves = false;
    // Goes through StoreColour so that m_alpha and m_transparent agree with the colour.
    StoreColour(QColor(255, 255, 255, 255));
    m_secondColour = QColor();
    m_baseAlpha = 255;
    // Makes the next Update of a visible, active object compute the alpha from m_baseAlpha and
    // m_fade even when no fade is running.
    m_alphaStale = true;
    m_layer = 0;
    m_active = true;
    m_visible = true;
    m_focusable = m_container = m_linkable = m_movable = false;
    m_touched = false;
    m_removed = false;
    m_releaseOnTop = m_noScaleRender = m_noRotationRender = m_keepOwnership = false;
    m_privateZone = m_hidingZone = m_private = false;
    m_touchId = -1;
    m_magnetX = m_magnetY = 0;
    m_sortX = m_3dIso = false;
    m_resizeChildren = true;
    m_moveStart = m_moveTarget = QPointF(0, 0);
    m_rotationStart = m_rotationTarget = 0;
    m_moveElapsed = m_moveDuration = 0;
    m_rotationElapsed = m_rotationDuration = 0;
    m_privateOwner = 0;
}

// --- Scene and item ----------------------------------------------------------

void C_TSceneObject::setScene(C_TScene* scene)
{
    // The old scene has to drop the object while m_scene still points to it; afterwards nothing
    // here would know which wake list to clean.
    if (m_scene && m_scene != scene)
        m_scene->forgetAwake(this);
    m_scene = scene;
    // A size mark raised while the object had no scene was reported to nobody. Passing it on now
    // lets the new scene clear it at the end of its tick.
    if (m_sizeChanged && scene != nullptr)
        scene->noteSizeChanged();
    // A scene that found no focusable object stops looking until told otherwise, so an object that
    // was already focusable must announce itself on arrival.
    if (m_focusable && scene != nullptr)
        scene->noteFocusable();
    MarkVisualDirty();
    SpriteAttach();
}

// The object borrows the item and does not delete it. The previous item is not told about the
// change, and the sprite gets id 0 when there is no item.
void C_TSceneObject::setItem(I_TItem* item)
{
    m_item = item;
    SpriteSetItem(item != nullptr ? item->GetID() : 0);
}

unsigned int C_TSceneObject::GetItemID() const
{
    return m_item != nullptr ? m_item->GetID() : 0;
}

unsigned long long C_TSceneObject::GetOwner() const
{
    return OwnerOf(m_item);
}

unsigned char C_TSceneObject::GetItemZone() const
{
    return m_item != nullptr ? m_item->GetZone() : 0;
}

bool C_TSceneObject::ItemMustBeSaved() const
{
    return m_item != nullptr && m_item->MustBeSaved();
}

bool C_TSceneObject::ItemHasFlag(unsigned short flag) const
{
    return m_item != nullptr && m_item->GetFlag(flag);
}

bool C_TSceneObject::HasLocalItem() const
{
    return m_item != nullptr && C_TSynchCommonManager::IsLocal(m_item->GetID());
}

QString C_TSceneObject::GetItemClass() const
{
    return m_item != nullptr ? m_item->GetClass() : QString();
}

// Goes through the item's child ids, one level deep, and keeps their order. Ids that resolve to no
// item, and items without a scene object, are left out, so the result can be shorter than the
// item's list.
std::vector<C_TSceneObject*> C_TSceneObject::ChildObjects() const
{
    std::vector<C_TSceneObject*> objects;
    if (!m_item || !SceneObjectHooks().findItem)
        return objects;
    for (unsigned int id : m_item->GetChildren()) {
        I_TItem* child = SceneObjectHooks().findItem(id);
        if (C_TSceneObject* object = child != nullptr ? child->GetSceneObject() : nullptr)
            objects.push_back(object);
    }
    return objects;
}

I_TProperty* C_TSceneObject::ItemProperty(unsigned short id) const
{
    return m_item != nullptr ? m_item->GetIProperty(id) : nullptr;
}

I_TProperty* C_TSceneObject::ItemCreateProperty(unsigned short id, int type, unsigned int count) const
{
    if (m_item == nullptr)
        return nullptr;
    return m_item->CreateProperty(id, static_cast<I_TProperty::ePropertyType>(type), count, false);
}

void C_TSceneObject::ReleaseItem()
{
    if (m_item != nullptr)
        m_item->Release();
}

unsigned int C_TSceneObject::ItemIdOf(const I_TItem* item)
{
    return item != nullptr ? item->GetID() : 0;
}

unsigned long long C_TSceneObject::LocalUserId()
{
    return LocalUser();
}

// --- Place -----------------------------------------------------------------------

double C_TSceneObject::Magnetize(double value, int step)
{
    // Beyond 2^53 every double is an integer already: nothing to snap.
    if (step == 0 || !std::isfinite(value) || std::abs(value) > 9.0e15)
        return value;
    // Division truncates toward zero, so q is the multiple of step on the zero side, and the
    // result lies half a step away from it. With step 10, 23 gives q = 20 and 25, -23 gives q =
    // -20 and -25, while exactly 20 has no remainder and gives 15. A snapped value such as 15
    // stays at 15 when snapped again.
    const long long t = static_cast<long long>(value);
    const long long q = t - t % step;
    const long long h = step / 2;
    return static_cast<double>(value - static_cast<double>(q) > 0 ? q + h : q - h);
}

// Changes only the stored position, in the parent's coordinates. Nothing is written to the item
// here, so a caller that wants the item to hold the snapped value must write after this call, as
// LinkChanged does.
void C_TSceneObject::Snap()
{
    if (!MagnetOn())
        return;
    m_position.setX(Magnetize(m_position.x(), m_magnetX));
    m_position.setY(Magnetize(m_position.y(), m_magnetY));
    MarkVisualDirty();
}

// The bare store: no finiteness test, no permission test, no snapping and no write to the item.
// Callers do what they need of these themselves.
void C_TSceneObject::StorePosition(double x, double y)
{
    m_position = QPointF(x, y);
    MarkVisualDirty();
}

// Copies the chosen fields into the item's property. Values go through float, so a large layer is
// rounded: 16777217 is stored as 16777216. The result is true on each path, even when there was no
// item or no property to write to.
bool C_TSceneObject::WriteThroughItem(bool position, bool layer, bool angle)
{
    if (m_item == nullptr)
        return true;
    I_TProperty* property = m_item->GetIProperty(kPositionProperty);
    if (property == nullptr)
        return true;
    // Without a sprite the position is not written, while layer and angle are written in any case.
    if (position && m_sprite) {
        property->SetPropertyValue(0, static_cast<float>(m_position.x()), true);
        property->SetPropertyValue(1, static_cast<float>(m_position.y()), true);
    }
    if (layer)
        property->SetPropertyValue(2, static_cast<float>(m_layer), true);
    if (angle)
        property->SetPropertyValue(3, static_cast<float>(m_angle), true);
    return true;
}

// A user-level move: the item is asked for permission first, and on refusal the object stays where
// it was without a log line. The position is taken as given, without snapping.
void C_TSceneObject::setPosition(double x, double y)
{
    if (!Finite(x, y)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite position"));
        return;
    }
    if (m_item && !m_item->CanChangeItem())
        return;
    StorePosition(x, y);
    WriteThroughItem(true, false, false);
}

// Bypasses the item altogether, neither asking permission nor writing back, and then snaps to the
// magnet grid, which the plain setter does not do.
void C_TSceneObject::setForcePosition(double x, double y)
{
    if (!Finite(x, y)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite position"));
        return;
    }
    StorePosition(x, y);
    Snap();
}

// Only records start, target and duration; Interpolate does the moving on later updates. A docked
// object refuses, since its docking decides its place.
void C_TSceneObject::setPosition(double x, double y, int ms)
{
    if (!Finite(x, y)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite target"));
        return;
    }
    if (m_docking != DK_None || QPointF(x, y) == m_position)
        return;
    m_moveStart = m_position;
    m_moveTarget = QPointF(x, y);
    m_moveElapsed = 0;
    m_moveDuration = std::max(ms, 0);
    NoteStateChange();
}

void C_TSceneObject::setAngle(double angle)
{
    if (!Finite(angle)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite angle"));
        return;
    }
    if (m_item && !m_item->CanChangeItem())
        return;
    m_angle = angle;
    MarkVisualDirty();
    WriteThroughItem(false, false, true);
}

void C_TSceneObject::setForceAngle(double angle)
{
    if (!Finite(angle)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite angle"));
        return;
    }
    m_angle = angle;
    MarkVisualDirty();
}

// The turn runs straight from one number to the other without wrapping: from 350 to 10 it goes
// back through 180 and does not take the short way over 360.
void C_TSceneObject::setAngle(double angle, int ms)
{
    if (!Finite(angle)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite target"));
        return;
    }
    if (angle == m_angle)
        return;
    m_rotationStart = m_angle;
    m_rotationTarget = angle;
    m_rotationElapsed = 0;
    m_rotationDuration = std::max(ms, 0);
    NoteStateChange();
}

void C_TSceneObject::setLayer(int layer)
{
    MarkVisualDirty();
    // The layer is pinned first, so PRIVATE_ZONE_Z is what remains if the item then refuses the
    // change.
    if (m_privateZone) {
        m_layer = PRIVATE_ZONE_Z;
        if (layer == PRIVATE_ZONE_Z)
            return;
    } else if (layer == m_layer) {
        return;
    }
    if (m_item && !m_item->CanChangeItem())
        return;
    m_layer = layer;
    WriteThroughItem(false, true, false);
}

void C_TSceneObject::setForceLayer(int layer)
{
    m_layer = layer;
    MarkVisualDirty();
}

int C_TSceneObject::getLayer() const
{
    // Own layers are relative to the parent, so the effective layer is their sum up the chain: 32
    // inside a parent at 100 gives 132. The sum is 64 bits wide and clamped at the end, because
    // several large int layers could overflow an int.
    long long layer = 0;
    int depth = 0;
    for (const C_TSceneObject* object = this; object != nullptr && depth < kMaxParentDepth;
         object = object->m_parent, ++depth)
        layer += object->m_layer;
    return static_cast<int>(std::clamp<long long>(layer, INT_MIN, INT_MAX));
}

// Jumps to the end of a running move and turn at once. LinkChanged uses it when coordinates are to
// be kept, so that an old target is not pursued in a new parent's coordinates.
void C_TSceneObject::EndInterpolation()
{
    if (m_moveDuration > 0 || m_rotationDuration > 0)
        MarkVisualDirty();
    if (m_moveDuration > 0) {
        m_position = m_moveTarget;
        m_moveDuration = 0;
    }
    if (m_rotationDuration > 0) {
        m_angle = m_rotationTarget;
        m_rotationDuration = 0;
    }
}

void C_TSceneObject::Interpolate(int ms)
{
    if (m_moveDuration > 0 || m_rotationDuration > 0)
        MarkVisualDirty();
    if (m_moveDuration > 0) {
        // The unclamped time decides whether the move is over, the clamped one where the object
        // stands. With a duration of 200, 150 elapsed and a tick of 100, reached is 250, the
        // elapsed time stops at 200, t is 1, and the duration becomes 0, which means no move is
        // running.
        const long long reached = m_moveElapsed + ms;
        m_moveElapsed = std::min(m_moveDuration, reached);
        const double t = static_cast<double>(m_moveElapsed) / static_cast<double>(m_moveDuration);
        m_position = m_moveStart + (m_moveTarget - m_moveStart) * t;
        if (reached >= m_moveDuration)
            m_moveDuration = 0;
    }
    if (m_rotationDuration > 0) {
        const long long reached = m_rotationElapsed + ms;
        m_rotationElapsed = std::min(m_rotationDuration, reached);
        const double t = static_cast<double>(m_rotationElapsed) / static_cast<double>(m_rotationDuration);
        m_angle = m_rotationStart + (m_rotationTarget - m_rotationStart) * t;
        if (reached >= m_rotationDuration)
            m_rotationDuration = 0;
    }
}

// --- Size and docking ------------------------------------------------------------

void C_TSceneObject::SetSize(double width, double height)
{
    if (!Finite(width, height)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite size"));
        return;
    }
    // Pictures, texts and layers are drawn and hit at the object's size;
    // strokes and lines keep the size their own points give them.
    if (m_sprite && m_sprite->getKind() < C_TItemSprite::KIND_ANNOTATION)
        m_sprite->setSize(width, height);
    // The sprite was already sized above this test, so a sprite attached later still gets the size
    // even when the object's own size does not change.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // The mark comes before the docking so that docked children, which read the parent's
    // m_sizeChanged in their Update, dock again too. The object itself docks again because half
    // its size enters its docked place.
    markSizeChanged();
    ReDock();
}

// Applies the current docking again after a change of size, scale or parent. Without a docking, a
// sprite or a scene it leaves the position alone.
void C_TSceneObject::ReDock()
{
    if (m_docking == DK_None || !m_sprite || !m_scene)
        return;
    setDocking(m_docking);
}

void C_TSceneObject::setDocking(e_TSceneDocking docking)
{
    // Without a sprite there is no size to dock with, so only the choice is remembered; Update can
    // act on it once a sprite exists and the parent's size or the layout changes.
    if (!m_sprite) {
        m_docking = docking;
        NoteStateChange();
        return;
    }
    if (!m_scene)
        return;
    const QSizeF size = SpriteSize();
    setDocking(docking, static_cast<int>(size.width()), static_cast<int>(size.height()));
}

void C_TSceneObject::setDocking(e_TSceneDocking docking, int width, int height)
{
    if (!m_scene)
        return;
    // With a parent the docking is against the parent's box, otherwise against the visible screen.
    // DK_None passes through either method without moving the object, and storing it afterwards
    // ends the docking in place.
    if (m_parent)
        setDockingParent(docking, width, height);
    else
        setDockingScreen(docking, width, height);
    m_docking = docking;
    NoteStateChange();
    UpdateVisual();
}

void C_TSceneObject::setDockingScreen(e_TSceneDocking docking, double width, double height)
{
    if (!m_scene || docking < DK_Top || docking > DK_Center)
        return;
    const int W = m_scene->getScreenWidth();
    const int H = m_scene->getScreenHeight();
    // An edge docking puts the centre half a size, counted with one extra unit, inside the edge.
    // With the left edge at -500 and a width of 99, hw is 50 and x becomes -450 plus the left
    // margin.
    const double hw = (width + 1) / 2;
    const double hh = (height + 1) / 2;
    const double L = m_margins.left(), T = m_margins.top(), MW = m_margins.width(), MH = m_margins.height();
    // The corners are mapped through the camera at this moment, so the result holds only for the
    // current pan and zoom; a relayout has to dock again.
    const QPointF topLeft = m_scene->ScreenToScene(0, 0);
    const QPointF topRight = m_scene->ScreenToScene(W, 0);
    const QPointF bottomLeft = m_scene->ScreenToScene(0, H);
    const QPointF bottomRight = m_scene->ScreenToScene(W, H);
    double x = m_position.x();
    double y = m_position.y();
    switch (docking) {
    case DK_Top: y = topLeft.y() + hh + T; break;
    case DK_Bottom: y = bottomLeft.y() - hh + T + MH; break;
    case DK_Left: x = topLeft.x() + hw + L; break;
    case DK_Right: x = topRight.x() - hw + L + MW; break;
    case DK_TopLeft:
        x = topLeft.x() + hw + L;
        y = topLeft.y() + hh + T;
        break;
    case DK_TopRight:
        x = topRight.x() - hw + L + MW;
        y = topRight.y() + hh + T;
        break;
    case DK_BottomLeft:
        x = bottomLeft.x() + hw + L;
        y = bottomLeft.y() - hh + T + MH;
        break;
    case DK_BottomRight:
        x = bottomRight.x() - hw + L + MW;
        y = bottomRight.y() - hh + T + MH;
        break;
    default: {
        const QPointF centre = m_scene->ScreenToScene(W / 2, H / 2);
        x = centre.x() - hw;
        y = centre.y() - hh;
        break;
    }
    }
    StorePosition(x, y);
    // The object moves even when its item may not be changed; in that case only the item keeps its
    // old values.
    if (m_item && m_item->CanChangeItem())
        WriteThroughItem(true, false, false);
    Snap();
    SpriteDirty();
}

void C_TSceneObject::setDockingParent(e_TSceneDocking docking, double width, double height)
{
    if (!m_scene)
        return;
    double s = 1;
    C_TCamera* camera = m_scene->getCamera();
    // An object drawn without scaling covers less of its parent as the camera zooms in: at scale 2
    // a width of 99 counts as 49.5 parent units. When the parent is drawn without scaling too,
    // both share one measure and s stays 1.
    if (m_noScaleRender && camera && !(m_parent && m_parent->m_noScaleRender) && camera->getScale() != 0)
        s = 1 / camera->getScale();
    if (docking < DK_Top || docking > DK_Center)
        return;
    const double PW = m_parent ? m_parent->m_width : 0;
    const double PH = m_parent ? m_parent->m_height : 0;
    const double hw = (width * s + 1) / 2;
    const double hh = (height * s + 1) / 2;
    const double L = m_margins.left(), T = m_margins.top(), MW = m_margins.width(), MH = m_margins.height();
    // Scaled here and divided by s when stored, so an axis the docking does not set comes out
    // unchanged.
    double x = m_position.x() * s;
    double y = m_position.y() * s;
    // The origin is the parent's centre, so its left edge is at -PW / 2. With PW 400, s 0.5, width
    // 99 and no margin, hw is 25.25 and left is -174.75, which is stored as -349.5.
    const double left = hw - PW / 2 + L * s;
    const double right = PW / 2 - hw + (L + MW) * s;
    const double top = hh - PH / 2 + T * s;
    const double bottom = PH / 2 - hh + (T + MH) * s;
    switch (docking) {
    case DK_Top: y = top; break;
    case DK_Bottom: y = bottom; break;
    case DK_Left: x = left; break;
    case DK_Right: x = right; break;
    case DK_TopLeft:
        x = left;
        y = top;
        break;
    case DK_TopRight:
        x = right;
        y = top;
        break;
    case DK_BottomLeft:
        x = left;
        y = bottom;
        break;
    case DK_BottomRight:
        x = right;
        y = bottom;
        break;
    default:
        x = 0;
        y = 0;
        break;
    }
    StorePosition(x / s, y / s);
    if (m_item && m_item->CanChangeItem())
        WriteThroughItem(true, false, false);
    Snap();
}

void C_TSceneObject::setMargin(double left, double right, double top, double bottom)
{
    // The right and bottom values are offsets added to the position, so a gap inside the right
    // edge is negative. Left 10 and right -20 are kept as x 10 and width -30, and the right
    // docking adds 10 - 30 = -20.
    if (!Finite(left, right) || !Finite(top, bottom))
        return;
    // Right adds left + width and bottom adds top + height.
    m_margins = QRectF(left, top, right - left, bottom - top);
}

// A step of 0 turns snapping off for that axis. The current position is not snapped here, only at
// the next Snap.
void C_TSceneObject::setMagnetStep(int x, int y)
{
    m_magnetX = x;
    m_magnetY = y;
}

// --- Links ---------------------------------------------------------------------------

bool C_TSceneObject::isSelfOrAncestor(const C_TSceneObject* object) const
{
    // The depth limit keeps the walk finite. setForceLinkedTo relies on this test to refuse a
    // parent that already hangs below the object.
    int depth = 0;
    for (const C_TSceneObject* walk = this; walk != nullptr && depth < kMaxParentDepth;
         walk = walk->m_parent, ++depth) {
        if (walk == object)
            return true;
    }
    return false;
}

void C_TSceneObject::GetGlobalCoord(QPointF& position, double& angle) const
{
    // Walk up once, then compose from the top down.
    const C_TSceneObject* chain[kMaxParentDepth];
    int count = 0;
    for (const C_TSceneObject* walk = this; walk != nullptr && count < kMaxParentDepth; walk = walk->m_parent)
        chain[count++] = walk;
    // count is at least 1 because the walk starts at this object, so the topmost entry exists; its
    // values are already in scene coordinates.
    position = chain[count - 1]->m_position;
    angle = chain[count - 1]->m_angle;
    for (int i = count - 2; i >= 0; --i) {
        // Each position is turned by the summed angle of those above it before that angle grows. A
        // child at (10, 0) in a parent at (100, 0) turned by 90 lands at (100, 10).
        position += Rotated(chain[i]->m_position, angle);
        angle += chain[i]->m_angle;
    }
}

void C_TSceneObject::setLinkedTo(C_TSceneObject* parent)
{
    if (!m_item) {
        setForceLinkedTo(parent, false);
        return;
    }
    // An object with an item is linked by changing the item's parent id; m_parent is not set in
    // this method.
    if (!m_item->CanChangeItem())
        return;
    // When there is no parent item, the scene's layer number serves as the parent id, as it does
    // in LeaveParent and OnEndTouch.
    const unsigned int parentId = parent != nullptr && parent->m_item != nullptr ? parent->m_item->GetID()
                                  : m_scene != nullptr ? static_cast<unsigned int>(m_scene->getLayer())
                                                       : 0;
    m_item->SetParentID(parentId);
}

// Changes the object link itself: leave the old parent in its coordinates, switch m_parent, enter
// the new parent's coordinates, dock, then settle privacy. A null parent stops after the switch,
// with the object in scene coordinates unless keep is set.
void C_TSceneObject::setForceLinkedTo(C_TSceneObject* parent, bool keep)
{
    if (parent != nullptr && parent->isSelfOrAncestor(this)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a link that loops"));
        return;
    }
    // Whether the object was hidden has to be noted before the link changes, because the old
    // parent's zone can no longer be asked afterwards. It decides below whether privacy survives
    // the move.
    bool wasHidden = m_hidingZone;
    if (m_parent) {
        SpriteLink(nullptr);
        C_TSceneObject* old = m_parent;
        // Must run while m_parent still points to the old parent: the conversion reads the global
        // place through that chain. The position is then global, which is what the new parent's
        // conversion starts from.
        old->LinkChanged(this, true, keep);
        if (old->m_hidingZone || old->m_privateZone || (old->m_parent && old->m_parent->IsInPrivateZone()))
            wasHidden = true;
    }
    m_parent = parent;
    MarkVisualDirty();
    if (parent)
        parent->markLinkTarget();
    if (!parent) {
        if (!m_privateZone && !m_hidingZone) {
            SetPrivateOwner(0);
            SetPrivate(false);
        }
        return;
    }
    parent->LinkChanged(this, false, keep);
    ReDock();
    if (!m_privateZone) {
        const unsigned long long parentOwner = OwnerOf(parent->m_item);
        const unsigned long long me = LocalUser();
        // The first matching case wins. A hiding zone makes the object private with no owner. A
        // private zone gives it the zone item's owner and hides it from other users. A parent with
        // a private owner of its own passes privacy on. Under an ordinary parent, an object that
        // came from a hidden place keeps its private state.
        if (parent->m_hidingZone) {
            SetPrivateOwner(0);
            SetPrivate(true);
        } else if (parent->IsInPrivateZone()) {
            SetPrivateOwner(parentOwner);
            SetPrivate(parentOwner != me);
            if (parentOwner == me)
                AcquireWithChildren();
        } else if (parent->m_privateOwner != 0) {
            SetPrivateOwner(parentOwner);
            SetPrivate(parent->m_privateOwner != me);
            if (parent->m_privateOwner == me)
                AcquireWithChildren();
        } else if (m_privateOwner != 0) {
            if (!wasHidden && parentOwner != m_privateOwner) {
                SetPrivateOwner(0);
                SetPrivate(false);
            }
        } else if (!wasHidden) {
            SetPrivateOwner(0);
            SetPrivate(false);
        }
    }
    if (parent->m_sprite)
        SpriteLink(parent);
}

void C_TSceneObject::AcquireWithChildren()
{
    if (!m_item)
        return;
    const unsigned int id = m_item->GetID();
    // Only ids that IsUserGlobal accepts are acquired, and an item of class Layer is passed over
    // together with its children.
    if (!C_TSynchCommonManager::IsUserGlobal(id) || m_item->GetCppClass() == QStringLiteral("Layer"))
        return;
    Acquire({id});
    Acquire(m_item->GetChildren());
}

void C_TSceneObject::LinkChanged(C_TSceneObject* child, bool unlinking, bool keep)
{
    if (child == nullptr)
        return;
    // With keep, the stored numbers are taken as right for the new link, so there is no conversion
    // and no write to the item; only a running move is finished.
    if (keep) {
        child->EndInterpolation();
        return;
    }
    const QPointF before = child->m_position;
    QPointF position;
    double angle = 0;
    if (unlinking) {
        child->GetGlobalCoord(position, angle);
        child->m_position = position;
        child->Snap();
        // Angles close to a right angle are straightened. Adding 5 turns the window around each
        // multiple of 90 into remainders 0 to 10: 93 becomes 98, remainder 8, so 90; 87 becomes
        // 92, remainder 2, so also 90. 84 becomes 89 and stays 84. 357 becomes 362 and is stored
        // as 360.
        const long long a = static_cast<long long>(std::trunc(angle + 360)) % 360 + 5;
        child->m_angle = a % 90 <= 10 ? static_cast<double>(a - a % 90) : angle;
    } else {
        QPointF parentPosition;
        double parentAngle = 0;
        GetGlobalCoord(parentPosition, parentAngle);
        // The inverse of GetGlobalCoord. With the parent at (100, 0) turned by 90, a child at
        // global (100, 10) has the difference (0, 10), which turned by -90 gives (10, 0).
        child->m_position = Rotated(child->m_position - parentPosition, -parentAngle);
        child->m_angle -= parentAngle;
        child->Snap();
    }
    child->MarkVisualDirty();
    // Written after snapping, so the item holds the coordinates for the new link. There is no
    // permission test at this point.
    child->WriteThroughItem(true, false, true);
    LOG3(QStringLiteral("LinkChanged old pos =(") + QString::number(before.x(), 'g', 6) + QStringLiteral(",")
         + QString::number(before.y(), 'g', 6) + QStringLiteral(") - new pos = (")
         + QString::number(child->m_position.x(), 'g', 6) + QStringLiteral(",")
         + QString::number(child->m_position.y(), 'g', 6) + QStringLiteral(")"));
}

// --- Zones and privacy ------------------------------------------------------------

template <typename F>
void C_TSceneObject::ForEachChildObject(F&& f)
{
    // Item children may loop where object links do not: the descent is bounded.
    static int depth = 0;
    if (!m_item || !SceneObjectHooks().findItem || depth >= kMaxParentDepth)
        return;
    // Lowers the counter again on leaving, even by an exception. As a static in a template, the
    // counter is separate for each lambda type, so SetPrivate and SetPrivateOwner do not use up
    // each other's depth.
    struct Guard
    {
        Guard() { ++depth; }
        ~Guard() { --depth; }
    } guard;
    const QList<unsigned int> children = m_item->GetChildren();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        I_TItem* child = SceneObjectHooks().findItem(*it);
        C_TSceneObject* object = child != nullptr ? child->GetSceneObject() : nullptr;
        // A child that is this object or one of its ancestors would loop.
        if (object != nullptr && !isSelfOrAncestor(object))
            f(child, object);
    }
}

// The object itself counts, so a private zone is inside a private zone.
bool C_TSceneObject::IsInPrivateZone() const
{
    int depth = 0;
    for (const C_TSceneObject* walk = this; walk != nullptr && depth < kMaxParentDepth;
         walk = walk->m_parent, ++depth) {
        if (walk->m_privateZone)
            return true;
    }
    return false;
}

void C_TSceneObject::SetPrivateZone(bool on)
{
    m_privateZone = on;
    // Switching off only lowers the flag; the layer keeps the value it was given when the zone was
    // switched on.
    if (!on || !m_item)
        return;
    m_layer = PRIVATE_ZONE_Z;
    MarkVisualDirty();
    if (GetOwner() != LocalUser() || !SceneObjectHooks().findItem)
        return;
    QList<unsigned int> toAcquire;
    for (unsigned int id : m_item->GetChildren()) {
        I_TItem* child = SceneObjectHooks().findItem(id);
        // Only children without an owner are asked for, so cards another user holds are left to
        // that user.
        if (child && C_TSynchCommonManager::IsUserGlobal(id) && OwnerOf(child) == 0)
            toAcquire.append(id);
    }
    Acquire(toAcquire);
}

void C_TSceneObject::SetPrivate(bool on)
{
    m_private = on;
    MarkVisualDirty();
    ForEachChildObject([on](I_TItem* child, C_TSceneObject* object) {
        // Stopping at such a child also spares everything below it, since the descent goes through
        // the child's own SetPrivate.
        if (!child->GetFlag(kFlagPrivateZone))
            object->SetPrivate(on);
    });
}

void C_TSceneObject::SetPrivateOwner(unsigned long long user)
{
    m_privateOwner = user;
    // Sorting by x applies only while there is a private owner; m_sortX remembers the wish for
    // when the object gets one.
    SpriteSortX(user != 0 && m_sortX);
    ForEachChildObject([user](I_TItem*, C_TSceneObject* object) { object->SetPrivateOwner(user); });
}

void C_TSceneObject::SetSortX(bool on)
{
    m_sortX = on;
    if (m_privateOwner != 0)
        SpriteSortX(on);
}

void C_TSceneObject::Set3DIso(bool on)
{
    m_3dIso = on;
    MarkVisualDirty();
    SpriteIso(on);
}

void C_TSceneObject::SetShadow(bool on)
{
    if (!m_privateZone)
        SpriteShadow(on);
}

void C_TSceneObject::setNoScaleRender(bool on)
{
    if (on == m_noScaleRender)
        return;
    m_noScaleRender = on;
    MarkVisualDirty();
    // The docked place depends on whether the camera scale counts, so switching this moves a
    // docked object.
    ReDock();
}

// --- Following -----------------------------------------------------------------------

void C_TSceneObject::FollowObject(C_TSceneObject* target, double dx, double dy, e_TSceneDocking docking,
                                  bool followAngle, bool keepOnScreen)
{
    if (target == this) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused to follow itself"));
        return;
    }
    // A follower leaves its old target's list, whatever comes next.
    if (m_followed && m_followed != target)
        m_followed->RemoveFollower(this);
    m_followed = target;
    MarkVisualDirty();
    // A non-finite offset becomes (0, 0) and the follow still takes place. These fields are set
    // before UpdateFollow below, which reads them.
    m_followOffset = Finite(dx, dy) ? QPointF(dx, dy) : QPointF(0, 0);
    m_followAngle = followAngle;
    m_followDocking = docking;
    m_keepOnScreen = keepOnScreen;
    if (target) {
        target->AddFollower(this);
        UpdateFollow();
    }
}

void C_TSceneObject::AddFollower(C_TSceneObject* follower)
{
    // An object is listed once even when it follows the same target again with other settings.
    if (follower && std::find(m_followers.begin(), m_followers.end(), follower) == m_followers.end())
        m_followers.push_back(follower);
}

// Cleans only this side's list. The follower's m_followed is left as it is, so the caller has to
// change it.
void C_TSceneObject::RemoveFollower(C_TSceneObject* follower)
{
    m_followers.erase(std::remove(m_followers.begin(), m_followers.end(), follower), m_followers.end());
}

// Places the sprite next to the followed object. The anchor is found in the target's scene, taken
// to board pixels and brought back into this object's scene, so the two may have different
// cameras. The result goes only to the sprite: m_position stays an offset from the anchor.
void C_TSceneObject::UpdateFollow()
{
    C_TSceneObject* target = m_followed;
    if (!target || !m_scene || !m_sprite)
        return;
    C_TScene* targetScene = target->m_scene;
    if (!targetScene)
        return;
    // There is no visible place to attach to, so the sprite keeps its last one and the item, if
    // there is one, is flagged.
    if (target->IsOutSideScreen()) {
        if (m_item)
            m_item->SetFlag(kFlagHide, true);
        return;
    }
    QPointF tp;
    double ta = 0;
    target->GetGlobalCoord(tp, ta);
    const double tw = target->m_width;
    const double th = target->m_height;
    double shift = 0;
    const int W = m_scene->getScreenWidth();
    if (m_keepOnScreen) {
        const float l = static_cast<float>(tp.x() - tw / 2);
        const float r = static_cast<float>(tp.x() + tw / 2);
        const int screenLeft = targetScene->SceneToScreen(l, static_cast<float>(tp.y())).x();
        const int screenRight = targetScene->SceneToScreen(r, static_cast<float>(tp.y())).x();
        // Moves the anchor to the middle of the target's visible part. With the screen's left edge
        // at scene x -500 and a target of width 200 centred on -480, the right edge is -380, the
        // visible middle is (-500 - 380) / 2 = -440, and shift is 40. A target that sticks out on
        // both sides uses the middle of the screen.
        if (screenLeft < 0 && screenRight > W)
            shift = targetScene->ScreenToScene(W / 2, 0).x() - tp.x();
        else if (screenLeft < 0)
            shift = (targetScene->ScreenToScene(0, 0).x() + static_cast<double>(r)) / 2 - tp.x();
        else if (screenRight > W)
            shift = (targetScene->ScreenToScene(W, 0).x() + static_cast<double>(l)) / 2 - tp.x();
    }
    QPointF offset;
    // The docking picks a point on the target's edge, corner or centre; y grows downward, so minus
    // th / 2 is the top. Only top, bottom and centre use the horizontal shift.
    switch (m_followDocking) {
    case DK_Top: offset = {shift, -th / 2}; break;
    case DK_Bottom: offset = {shift, th / 2}; break;
    case DK_Left: offset = {-tw / 2, 0}; break;
    case DK_Right: offset = {tw / 2, 0}; break;
    case DK_TopLeft: offset = {-tw / 2, -th / 2}; break;
    case DK_TopRight: offset = {tw / 2, -th / 2}; break;
    case DK_BottomLeft: offset = {-tw / 2, th / 2}; break;
    case DK_BottomRight: offset = {tw / 2, th / 2}; break;
    case DK_Center: offset = {shift, 0}; break;
    default: break;
    }
    const QPointF anchor = tp + (m_followAngle ? Rotated(offset, ta) : offset);
    // Board points are whole pixels, so the anchor is rounded to a pixel on its way from one scene
    // to the other.
    const QPoint screen = targetScene->SceneToScreen(static_cast<float>(anchor.x()), static_cast<float>(anchor.y()));
    const QPointF p = m_scene->ScreenToScene(screen.x(), screen.y()) + m_followOffset;
    QPointF q = p + Rotated(m_position, ta);
    const double angle = m_followAngle ? m_angle + ta : m_angle;

    QRectF margin;
    if (C_TCamera* camera = targetScene->getCamera())
        margin = camera->getMargin();
    const double cl = margin.x(), ct = margin.y(), cr = margin.x() + margin.width(), cb = margin.y() + margin.height();
    const double halfW = m_scene->getScreenWidth() / 2;
    const double halfH = m_scene->getScreenHeight() / 2;
    const double w = m_width, h = m_height;
    // The right limit is applied before the left one, so the left edge wins for an object wider
    // than the screen. With halfW 500, width 1200 and no margins, x = 0 is first moved to -100 and
    // then to 100, which puts the left edge at -500.
    if (q.x() + w / 2 > halfW - cr)
        q.setX(halfW - w / 2 - cr);
    if (q.x() - w / 2 < cl - halfW)
        q.setX(cl - halfW + w / 2);
    if (q.y() + h / 2 > halfH - cb)
        q.setY(halfH - h / 2 - cb);
    // The upper limit leaves one more object height free: with halfH 300, height 40 and no margin
    // the smallest y is -240, so the object's top edge stays at or below -260.
    if (q.y() - h / 2 - h < ct - halfH)
        q.setY(ct - halfH + h / 2 + h);
    SpritePlace(q.x(), q.y(), angle);
}

// --- Update and visual -----------------------------------------------------------

bool C_TSceneObject::ProcessFade(int ms)
{
    if (ms > 0 && m_fadeSpeed != 0) {
        // The speed is per second: a speed of -0.5 over 200 ms takes the fade from 1 to 0.9.
        m_fade += ms * m_fadeSpeed / 1000.0;
        if (m_fade <= 0) {
            m_fade = 0;
            // A bounce reverses the fade once. The flag is cleared, so the way back ends at the
            // other limit; if removal was asked for as well, it waits until the fade reaches 0
            // without a bounce left.
            if (m_fadeBounce) {
                m_fadeSpeed = -m_fadeSpeed;
                m_fadeBounce = false;
            } else if (m_fadeRemoves) {
                // False tells Update's caller that the object wants to go. The alpha is not
                // applied on this path.
                return false;
            } else {
                m_fadeSpeed = 0;
            }
        } else if (m_fade > 1) {
            m_fade = 1;
            if (m_fadeBounce) {
                m_fadeSpeed = -m_fadeSpeed;
                m_fadeBounce = false;
            } else {
                m_fadeSpeed = 0;
            }
        }
    }
    // Also reached with ms 0 or no speed, so a stale alpha is brought up to date without a running
    // fade.
    ApplyAlpha();
    return true;
}

void C_TSceneObject::ApplyAlpha()
{
    m_alphaStale = false;
    // The base alpha is kept apart because the colour's own alpha is overwritten with the product:
    // base 200 at fade 0.5 shows 100, and the next step starts from 200 again.
    const int alpha = static_cast<int>(m_baseAlpha * m_fade) & 0xFF;
    // An unchanged alpha leaves the visual clean, so slow fades cause a push only when the rounded
    // value moves.
    if (alpha == m_alpha)
        return;
    m_colour.setAlpha(alpha);
    m_alpha = alpha;
    m_transparent = alpha == 0;
    MarkVisualDirty();
}

void C_TSceneObject::StoreColour(const QColor& colour)
{
    m_colour = colour;
    m_alpha = m_colour.alpha();
    m_transparent = m_alpha == 0;
    MarkVisualDirty();
}

void C_TSceneObject::setFading(double fade, double speed, bool bounce, bool remove)
{
    if (!Finite(fade, speed))
        return;
    m_fade = fade;
    // Makes the starting fade visible at the next Update even with speed 0, when no step would be
    // computed.
    m_alphaStale = true;
    m_fadeSpeed = speed;
    NoteStateChange();
    m_fadeBounce = bounce;
    m_fadeRemoves = remove;
}

bool C_TSceneObject::Update(int ms)
{
    // A docked place depends on the parent's size or the screen, so a change of either calls for
    // docking again, even while the object is hidden.
    if (m_docking != DK_None && m_sprite && m_scene && ((m_parent && m_parent->m_sizeChanged) || m_scene->isRelayout()))
        ReDock();
    // The visible flag, not isVisible: a fade at 0 makes the alpha 0, and a
    // bounce must still be able to bring it back.
    // A still object (no fade running, nothing animated) has nothing to do.
    if (m_visible && m_active) {
        if ((m_fadeSpeed != 0 || m_alphaStale) && !ProcessFade(ms))
            return false;
        // While the fade is exactly 0, moves and turns are held; they go on from where they
        // stopped once the fade rises.
        if (m_fade != 0 && (m_moveDuration > 0 || m_rotationDuration > 0))
            Interpolate(ms);
    }
    return true;
}

// Looks at the parents only, not at the object itself. A chain longer than kMaxParentDepth counts
// as hidden, which also ends the walk if links ever looped.
bool C_TSceneObject::AncestorsShown() const
{
    int depth = 0;
    for (const C_TSceneObject* walk = m_parent; walk != nullptr; walk = walk->m_parent) {
        if (++depth > kMaxParentDepth || !walk->isVisible() || !walk->m_active)
            return false;
    }
    return true;
}

bool C_TSceneObject::UpdateVisual()
{
    return PushState(true);
}

bool C_TSceneObject::PushState(bool showUpFront)
{
    if (!m_sprite)
        return false;
    // Nothing changed since the last push, so its result is given back without touching the
    // sprite.
    if (VisualUpToDate())
        return m_pushedShown;
    const bool shown = PushAll(showUpFront);
    // A push seen with the scene hidden is redone once the scene shows. A
    // parent's layer and visibility, a followed object's place and the
    // camera's angle (for objects that keep upright or face the viewer) are
    // read anew each tick.
    m_visualDirty = !m_scene || !m_scene->isVisible() || m_parent || m_followed || m_noRotationRender || m_3dIso;
    m_pushedShown = shown;
    // Read after the push so that the changes the push itself made to the sprite are already
    // contained in the stamp.
    m_pushedStamp = m_sprite->getStateStamp();
    return shown;
}

bool C_TSceneObject::PushAll(bool showUpFront)
{
    if (!isVisible() || !m_active || !AncestorsShown() || !m_scene || !m_scene->isVisible()) {
        SpriteShow(false);
        return false;
    }
    if (showUpFront)
        SpriteShow(true);
    if (m_followed) {
        // A follower is placed again only when its target's sprite has moved; otherwise its sprite
        // keeps the last place.
        if (m_followed->SpriteTransformDirty())
            UpdateFollow();
    } else {
        double angle = m_angle;
        // The opposite of the camera's angle cancels its rotation, so the object stays upright on
        // the board.
        if (m_noRotationRender && m_scene->getCamera())
            angle = -m_scene->getCamera()->getAngle();
        SpritePlace(m_position.x(), m_position.y(), angle);
    }
    SpriteColour(m_colour);
    if (m_secondColour.isValid())
        SpriteSecondColour(m_secondColour);
    SpriteNoScale(m_noScaleRender);
    SpriteLayer(DrawLayer());
    return true;
}

void C_TSceneObject::ForceRedraw()
{
    SpriteDirty();
}

void C_TSceneObject::setVisible(bool on)
{
    // Hiding reaches the sprite at once. Showing waits for the next push, because that also
    // depends on the parents, the active flag and the scene.
    if (m_sprite && on != isVisible() && !on) {
        SpriteShow(false);
        SpriteDirty();
    }
    m_visible = on;
    MarkVisualDirty();
}

bool C_TSceneObject::FitInsideScreen(int margin)
{
    if (!m_scene)
        return false;
    // The size is compared in pixels, with the margin on both sides: width 100 at scale 2 with
    // margin 10 needs a screen wider than 220. An exact fit is refused.
    const double scale = m_scene->getCamera() ? m_scene->getCamera()->getScale() : 1.0;
    return m_scene->getScreenWidth() > m_width * scale + 2 * margin
           && m_scene->getScreenHeight() > m_height * scale + 2 * margin;
}

void C_TSceneObject::setColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    StoreColour(QColor(r, g, b, a));
    // Remembers the unfaded alpha. The sprite gets the full colour now, and a later Update
    // multiplies in the fade.
    m_baseAlpha = a;
    m_alphaStale = true;
    NoteStateChange();
    SpriteColour(m_colour);
}

void C_TSceneObject::setColour(const QColor& colour)
{
    // An invalid colour stands for opaque white, the same as after Reset.
    StoreColour(colour.isValid() ? colour : QColor(255, 255, 255, 255));
    m_baseAlpha = m_colour.alpha();
    m_alphaStale = true;
    NoteStateChange();
    SpriteColour(m_colour);
}

// --- Removal ---------------------------------------------------------------------

void C_TSceneObject::OnDestroy()
{
    // Each FollowObject(nullptr) call removes an entry from m_followers, so the loop takes the
    // front anew each time; iterators into the vector would become invalid.
    while (!m_followers.empty()) {
        C_TSceneObject* follower = m_followers.front();
        follower->FollowObject(nullptr, 0, 0, DK_Center, false, false);
        // FollowObject(null) takes it out; make sure a stray entry goes too.
        RemoveFollower(follower);
    }
    if (m_item) {
        I_TItem* item = m_item;
        // Cleared before the item is told, so anything the item calls back finds the object
        // already without it. It also keeps the unlinking below from writing the converted place
        // into the item or spreading privacy changes to its children.
        m_item = nullptr;
        item->SceneObjectDeleted();
    }
    setForceLinkedTo(nullptr, false);
    removeVisual();
}

// In a scene the deletion waits for the end of an update, so the pointer stays valid for a while.
// Without a scene the object is deleted at once, and the caller must not use it afterwards.
void C_TSceneObject::RemoveFromScene()
{
    if (m_scene)
        m_scene->removeObject(this);
    else
        delete this;
}

// --- Touch handling --------------------------------------------------------------

namespace {

// Touch handling: what a drag means for the board. At the start the object
// leaves its parent, comes on top and remembers where it was grabbed; at the
// release it comes back inside the board, finds what it was dropped on, tells
// the scripts, links into a container, takes a layer, joins a hand and gives
// its ownership back.

constexpr int kHeldLayer = 0xFFF0;
// The step by which a dropped object is placed above what it lies on, and its layer when it lies
// on nothing.
constexpr int kReleasedLayer = 32;
constexpr int kReleased3DIsoLayer = 1024;
constexpr int kHandLayer = 1;
constexpr int kLayerType = 10;
constexpr unsigned short kOriginProperty = 9;
// The least distance between the centres of neighbouring cards in a hand, in position units.
constexpr double kHandSpacing = 160;

QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// With an item the wish goes through the item's parent id and is dropped without permission;
// without an item the object link is cut directly.
void C_TSceneObject::LeaveParent()
{
    if (m_item) {
        if (m_item->CanChangeItem() && m_scene)
            m_item->SetParentID(static_cast<unsigned int>(m_scene->getLayer()));
    } else {
        setForceLinkedTo(nullptr, false);
    }
}

bool C_TSceneObject::OnBeginTouch(int touchId, int x, int y)
{
    // One touch at a time: a second finger is refused while m_touchId is set, as is a drag while
    // the scene itself is being scrolled.
    if (!m_scene || m_scene->isScrollingByDrag() || m_touchId >= 0 || !m_movable)
        return false;
    m_touchId = touchId;
    m_touched = true;
    LeaveParent();
    m_scene->PutOnTop(this);

    I_TProperty* origin = m_item ? m_item->GetIProperty(kOriginProperty) : nullptr;
    int ox = 0, oy = 0;
    if (origin && origin->GetPropertyValue(0, &ox) && origin->GetPropertyValue(1, &oy)) {
        // Subtracting the mapped point (0, 0) removes the camera's shift and leaves a pure offset
        // in scene units: at zoom 2 without rotation, 20 pixels become 10.
        m_dragAnchor = m_scene->ScreenToScene(ox, oy) - m_scene->ScreenToScene(0, 0);
    } else {
        QPointF position;
        double angle = 0;
        GetGlobalCoord(position, angle);
        // The distance from the grab point to the object's place, so that adding it to the
        // pointer's scene point keeps the object from jumping. It is read after LeaveParent.
        m_dragAnchor = position - m_scene->ScreenToScene(x, y);
    }
    LOG3(QStringLiteral("Draging Anchor (") + Number(m_dragAnchor.x()) + QStringLiteral(", ") + Number(m_dragAnchor.y())
         + QStringLiteral(")"));
    m_scene->setDraggingObject(true);

    if (m_privateZone)
        m_layer = PRIVATE_ZONE_Z;
    MarkVisualDirty();
    if (m_privateZone || m_layer != kHeldLayer) {
        if (!m_item) {
            m_layer = kHeldLayer;
            return false;
        }
        if (m_item->CanChangeItem()) {
            m_layer = kHeldLayer;
            WriteThroughItem(false, true, false);
        }
    }
    // A true result means the item cannot be changed yet and its ownership had to be asked for;
    // false covers both a refused touch and a drag that needs no request.
    if (m_item && C_TSynchCommonManager::IsUserGlobal(m_item->GetID()) && !m_item->CanChangeItem()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->Acquire(m_item->GetID());
        return true;
    }
    return false;
}

bool C_TSceneObject::OnEndTouch(bool release)
{
    m_touched = false;
    if (m_scene)
        m_scene->setDraggingObject(false);
    m_touchId = -1;
    // The sprite has to stand at the final place and size before the searches below, which compare
    // sprites. With 0 ms no animation moves on.
    Update(0);
    UpdateVisual();
    if (m_sprite)
        m_sprite->Update();
    if (!m_scene)
        return UpdateVisual();

    // Back inside the board (or its constraint area).
    QPointF global;
    double angle = 0;
    GetGlobalCoord(global, angle);
    if (GetHooks().magnetOn && GetHooks().magnetOn())
        global = QPointF(Magnetize(global.x(), m_magnetX), Magnetize(global.y(), m_magnetY));
    QRectF bounds;
    if (m_scene->getContraintAreaActivatedFlag()) {
        const QRect rect = m_scene->getContraintAreaRect();
        bounds.setCoords(rect.left(), rect.top(), rect.right(), rect.bottom());
    } else {
        const int w = m_scene->getCanvasWidth();
        const int h = m_scene->getCanvasHeight();
        // The bounds include both ends: a canvas of 1000 runs from -500 to 499, one of 65535 from
        // -32767 to 32767.
        bounds.setCoords(-(w / 2), -(h / 2), w - w / 2 - 1, h - h / 2 - 1);
    }
    const QPointF inside(qBound(bounds.left(), global.x(), bounds.right()),
                         qBound(bounds.top(), global.y(), bounds.bottom()));
    if (inside != global) {
        // The clamped point is global while setPosition takes coordinates relative to the parent,
        // so the object leaves its parent first.
        LeaveParent();
        setPosition(inside.x(), inside.y());
        global = inside;
    }
    const QPoint screen = m_scene->SceneToScreen(static_cast<float>(global.x()), static_cast<float>(global.y()));
    setVisible(true);
    if (m_sprite)
        m_sprite->setVisible(true);

    unsigned char zone = GetHooks().actionZone ? GetHooks().actionZone() : 1;
    // Zone 1 is refined by the layer object under the drop: its item's zone is used if there is
    // one, otherwise 1 stays.
    if (zone == 1) {
        const C_TSceneObject* layer =
            m_scene->FindObjectOverlapChildren(this, kLayerType, false, false, this, this, -1);
        zone = layer && layer->getItem() ? layer->GetItemZone() : 1;
    }
    C_TSceneObject* container =
        m_linkable ? m_scene->FindObjectBigger(screen.x(), screen.y(), m_width, m_height, false, true, this, -1)
                   : nullptr;
    C_TSceneObject* overlapped =
        m_releaseOnTop ? m_scene->FindObjectOverlapChildren(this, 0, false, false, this, container, -1) : nullptr;
    // The drop event goes to the container first, then to the object it was laid on, and only then
    // to the topmost focusable object at that point.
    C_TSceneObject* target = container    ? container
                             : overlapped ? overlapped
                                          : m_scene->FindObject(screen.x(), screen.y(), true, false, this, -1);

    const auto& post = GetHooks().postEvent;
    if (target && target->m_item && m_item && post)
        post(S_TEventTypes::OnDrop, target->m_item->GetID(), m_item->GetID(), 0, 0, true);
    if (m_item) {
        const unsigned int id = m_item->GetID();
        if (post)
            post(S_TEventTypes::OnAttach, id, container && container->m_item ? container->m_item->GetID() : 0,
                 screen.x(), screen.y(), false);
        // The handlers ran at once and may have deleted items: look them up again.
        if (m_item == nullptr || m_removed || (GetHooks().findItem && GetHooks().findItem(id) != m_item))
            return false;
        if (container && (container->m_removed || !m_scene->isObject(container)))
            container = nullptr;
        if (overlapped && (overlapped->m_removed || !m_scene->isObject(overlapped)))
            overlapped = nullptr;
    }

    // The zone is set even when the item may not change its parent.
    if (m_item) {
        if (m_item->CanChangeItem())
            m_item->SetParentID(container && container->m_item ? container->m_item->GetID()
                                                               : static_cast<unsigned int>(m_scene->getLayer()));
        m_item->SetZone(zone);
    } else {
        setForceLinkedTo(container, false);
    }

    int containerLayer = 0;
    int overlappedLayer = 0;
    if (overlapped && overlapped != container) {
        // Layers are relative to the parent, so the container's share is taken out. On an object
        // at 132 in a container at 100 the own layer is 132 - 100 + 32 = 64, which makes 164 in
        // all, 32 above the object underneath.
        containerLayer = container ? container->getLayer() : 0;
        overlappedLayer = overlapped->getLayer();
        setLayer(overlappedLayer - containerLayer + kReleasedLayer);
    } else {
        setLayer(m_3dIso ? kReleased3DIsoLayer : kReleasedLayer);
    }
    // Cards in a hand share one layer and are ordered by x, so they are spread out next to each
    // other.
    if (container && container->m_privateZone && m_sortX) {
        setLayer(kHandLayer);
        ShiftItems();
    }

    // Ownership goes back at the drop unless the object landed in a private zone whose item
    // belongs to the local user. This comes after the linking because it reads the new m_parent.
    if (release && !m_keepOwnership && m_item) {
        const bool ownHand =
            IsInPrivateZone() && m_parent && m_parent->m_item && m_parent->m_item->GetOwner() == LocalUserId();
        if (!ownHand) {
            if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
                client->Release(m_item);
        }
    }

    if (I_TLog* log = GetLogInterface()) {
        const QString parent =
            m_parent && m_parent->m_item
                ? QString::number(m_parent->m_item->GetID()) + QStringLiteral(" z=") + QString::number(containerLayer)
                : QStringLiteral("null");
        const QString top = overlapped && overlapped->m_item
                                ? QString::number(overlapped->m_item->GetID()) + QStringLiteral(" z=")
                                      + QString::number(overlappedLayer)
                                : QStringLiteral("null");
        log->LogScript(QStringLiteral("Object ID : ") + QString::number(GetItemID()) + QStringLiteral(" release on ")
                       + Number(global.x()) + QStringLiteral(", ") + Number(global.y()) + QStringLiteral(" z : ")
                       + QString::number(getLayer()) + QStringLiteral(" r : ") + Number(m_angle)
                       + QStringLiteral(" parent ") + parent + QStringLiteral(" on top of ") + top);
    }
    return UpdateVisual();
}

void C_TSceneObject::ShiftItems()
{
    // Each call moves one card right of its left neighbour: the recursion is
    // as deep as the hand is long, bounded against a hand that loops.
    static int depth = 0;
    if (!m_scene || depth >= kMaxParentDepth)
        return;
    struct Guard
    {
        Guard() { ++depth; }
        ~Guard() { --depth; }
    } guard;
    // The neighbour searches order objects by their sprites, so this card's sprite must show its
    // current place and layer first.
    UpdateVisual();
    if (m_sprite)
        m_sprite->Update();
    const QPoint screen =
        m_scene->SceneToScreen(static_cast<float>(m_position.x()), static_cast<float>(m_position.y()));
    const C_TSceneObject* left = m_scene->FindObjectSmaller(screen.x(), screen.y(), false, false, this, m_parent);
    // With the left card at 100 and this one at 180, the gap of 80 is too small and this card
    // moves to 260. A gap of 160 or more is kept.
    if (left && left->m_sortX && left->m_position.x() + kHandSpacing > m_position.x()) {
        setPosition(left->m_position.x() + kHandSpacing, m_position.y());
        UpdateVisual();
    }
    C_TSceneObject* previous = nullptr;
    while (true) {
        // Continuing the example, a right neighbour at 300 is closer than 420, so its own
        // ShiftItems moves it to 420 and pushes the cards beyond it. The next search ends the loop
        // when the gap is wide enough or the same neighbour comes back, for instance because it
        // could not be moved.
        C_TSceneObject* right = m_scene->FindObjectGreater(screen.x(), screen.y(), false, false, this, m_parent);
        if (!right || !right->m_sortX || m_position.x() + kHandSpacing <= right->m_position.x() || right == previous)
            break;
        right->ShiftItems();
        previous = right;
    }
}
