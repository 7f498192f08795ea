/*
 * Owns one scene's objects, camera and sprite manager, and advances them tick by tick through
 * Update. A tick refreshes the board size, clip rectangle and camera, walks the awake objects in
 * the order they were added, updates the sprites, and deletes removed objects last. An object at
 * rest is not visited again until wakeObject lists it or m_walkAll requests a full walk. Removal
 * has two stages: the object is queued and flagged at once, but stays in the object list until
 * CleanupRemovedObjects. Board size, renderer geometry and redraw requests go through hooks shared
 * by all scenes.
 */
#include "renderer/C_TScene.h"

#include <algorithm>
#include <cmath>

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TSceneObject.h"
#include "utils/LogMacros.h"

namespace {

constexpr int kLinkLineType = 13;
constexpr int kSceneImageType = 1;
constexpr int kImageStreamType = 7;
// The search loop in AutoZoomAllObjects counts from 0 up to and including this value, so it makes
// at most 16 attempts.
constexpr int kAutoZoomSteps = 15;
// Multiplies an angle in degrees to give radians: 90 * kDegrees is about 1.5708.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The function-local static is built on the first call, so the hooks can be set before a scene
// exists. Every scene shares this one set.
C_TScene::S_THooks& SceneHooks()
{
    static C_TScene::S_THooks hooks;
    return hooks;
}

// Picks the divisor that pulls the auto zoom target towards the origin. The closer the scale is to
// 1, the finer the step: 0.995 gives 1.01 and 0.9 gives 1.02, while 0.5 keeps the factor already
// in use.
double StepFactor(double scale, double current)
{
    if (scale > 0.99)
        return 1.01;
    if (scale > 0.85)
        return 1.02;
    return current;
}

} // namespace

// Replaces the whole set for all scenes at once. A hook may be left empty, since each one is
// tested before it is called.
void C_TScene::SetHooks(const S_THooks& hooks)
{
    SceneHooks() = hooks;
}

const C_TScene::S_THooks& C_TScene::GetHooks()
{
    return SceneHooks();
}

// Without a hook the board is 0 x 0. Update compares this result with the stored screen size on
// each tick it runs, which is how a resize is noticed.
QSize C_TScene::BoardSize()
{
    return SceneHooks().boardSize ? SceneHooks().boardSize() : QSize(0, 0);
}

C_TScene::C_TScene(C_TRendererDisplay* display)
    : m_display(display)
{
}

C_TScene::~C_TScene()
{
    // From here on m_camera is null, so scene methods reached from an object's destructor take
    // their branch without a camera.
    m_camera.reset();
    // Objects hand their sprites back to the manager: it goes last.
    clearObjects();
    m_spriteManager.reset();
}

// Can be called again: the layers and background return to their defaults, but an existing sprite
// manager is kept, and with it the sprites that objects may still hold.
bool C_TScene::Init()
{
    m_maxLayer = kMaxLayer;
    m_topLayer = kFirstTopLayer;
    m_background = QColor(255, 255, 255, 255);
    if (!m_spriteManager) {
        m_spriteManager = std::make_unique<C_TItemSpriteManager>();
        m_spriteManager->Init();
    }
    return true;
}

void C_TScene::clearObjects()
{
    // An object's destructor may reach back into the scene: it finds lists
    // that no longer hold it.
    std::vector<C_TSceneObject*> objects;
    objects.swap(m_objects);
    m_objectSet.clear();
    m_removedObjects.clear();
    m_pendingSet.clear();
    // The marks are dropped before the deletions, so a forgetAwake call made from a destructor
    // returns at once instead of searching the lists.
    for (C_TSceneObject* object : m_awake)
        object->m_awakeListed = false;
    for (C_TSceneObject* object : m_awakeAhead)
        object->m_awakeListed = false;
    for (C_TSceneObject*& object : m_walkList) {
        if (object != nullptr)
            object->m_awakeListed = false;
        // Nulled in place, as forgetAwake does, because the walk in Update addresses this list by
        // index and skips null entries.
        object = nullptr;
    }
    m_awake.clear();
    m_awakeAhead.clear();
    m_walkAll = true;
    for (C_TSceneObject* object : objects)
        delete object;
}

// Hiding leaves one refresh owed: the next Update still runs a full tick although the scene is
// hidden, and the ones after it return early.
void C_TScene::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_walkAll = true;
    if (SceneHooks().forceNewRender)
        SceneHooks().forceNewRender();
    if (!visible)
        m_refreshAfterHide = true;
}

// Hands out layers in a ring that excludes m_maxLayer. If the first top layer were 10 and the
// maximum 13, successive calls after Init would return 11, 12, 10, 11. Layers are therefore
// reused, and a later call can return a lower layer than an earlier one.
int C_TScene::getTopLayer()
{
    const int next = m_topLayer + 1;
    m_topLayer = next == m_maxLayer ? kFirstTopLayer : next;
    return m_topLayer;
}

bool C_TScene::isDraggingObject() const
{
    return m_display != nullptr && m_display->isDraggingObject();
}

void C_TScene::setDraggingObject(bool on)
{
    if (m_display)
        m_display->setDraggingObject(on);
}

// True for a drag handled by ScrollByDrag as well as for movement the camera reports itself, such
// as what follows once the pointer is up.
bool C_TScene::ScrollInProgress() const
{
    if (m_scrollingByDrag)
        return true;
    return m_camera != nullptr && m_camera->ScrollInProgress();
}

void C_TScene::Render()
{
    if (m_visible && m_spriteManager)
        m_spriteManager->Render();
}

// A refused size leaves the previous bounds in force. The canvas is centred on the scene origin,
// so its users work with half of each value.
bool C_TScene::setCanvasBounds(int width, int height)
{
    if (width <= 0 || height <= 0) {
        LOG_WARNING(QStringLiteral("C_TScene::setCanvasBounds() refused ") + QString::number(width)
                    + QStringLiteral(" x ") + QString::number(height));
        return false;
    }
    m_canvasWidth = width;
    m_canvasHeight = height;
    return true;
}

// Ownership passes to the scene only when this returns true for a new camera; after a refusal the
// caller still holds it. The camera must already have been created for this scene.
bool C_TScene::setCamera(C_TCamera* camera)
{
    if (camera == nullptr) {
        LOG_WARNING(QStringLiteral("C_TScene::setCamera() refused a null camera"));
        return false;
    }
    if (camera->getScene() != this) {
        LOG_WARNING(QStringLiteral("C_TScene::setCamera() refused the camera of another scene"));
        return false;
    }
    // Resetting the owner to the pointer it already holds would delete the camera and keep a
    // dangling pointer, so setting the same camera again does nothing.
    if (camera != m_camera.get()) {
        m_camera.reset(camera);
        m_camera->markTransformChanged();
    }
    return true;
}

// Builds the canvas transform from the current board size, then the scene transform and its
// inverse. For a board of 1920 x 1080 and a virtual size of 1000 x 1000, fw is 1.92 and fh is
// 1.08: FIT_INSIDE scales both axes by 1.08, while FIT_STRETCH uses each factor on its own axis.
void C_TScene::setVirtualTransform(int virtualWidth, int virtualHeight, float angle, e_TScene_CanvasFit fit,
                                   e_TScene_CanvasOrigin origin)
{
    const QSize board = BoardSize();
    const int sw = board.width();
    const int sh = board.height();
    // A square board counts as portrait.
    m_portrait = sw <= sh;
    m_virtualWidth = virtualWidth;
    m_virtualHeight = virtualHeight;
    m_fit = fit;
    m_origin = origin;
    m_screenWidth = sw;
    m_screenHeight = sh;

    // A zero virtual size would divide by zero: such a canvas keeps scale 1.
    const float fw = virtualWidth != 0 ? static_cast<float>(sw) / static_cast<float>(virtualWidth) : 1.0f;
    const float fh = virtualHeight != 0 ? static_cast<float>(sh) / static_cast<float>(virtualHeight) : 1.0f;
    float sx = 1.0f, sy = 1.0f;
    switch (fit) {
    case FIT_WIDTH: sx = sy = fw; break;
    case FIT_HEIGHT: sx = sy = fh; break;
    case FIT_STRETCH:
        sx = fw;
        sy = fh;
        break;
    case FIT_INSIDE: sx = sy = std::min(fw, fh); break;
    default: break;
    }
    m_canvasTransform.reset();
    // Each QTransform call acts on a point before the calls made earlier, so a point is translated
    // first, then scaled, then rotated. Reordering these calls changes the result whenever the
    // scale is not 1 or the angle is not 0.
    m_canvasTransform.rotate(static_cast<double>(angle));
    m_canvasTransform.scale(static_cast<double>(sx), static_cast<double>(sy));
    switch (origin) {
    case ORIGIN_CENTER: m_canvasTransform.translate(sw / 2, sh / 2); break;
    case ORIGIN_TOP: m_canvasTransform.translate(sw / 2, 0); break;
    case ORIGIN_LEFT: m_canvasTransform.translate(0, sh / 2); break;
    default: break;
    }

    if (m_camera) {
        m_camera->markTransformChanged();
        // A step of 0 ms lets the camera take in the change without any time passing. The rebuild
        // that follows is unconditional and clears the changed flag.
        m_camera->Update(0);
        RebuildSceneTransform();
    } else {
        m_sceneTransform = m_canvasTransform;
        m_inverseTransform = m_sceneTransform.inverted();
        if (m_spriteManager)
            m_spriteManager->setTransform(m_sceneTransform, 1.0);
    }
}

// Needs a camera; both callers test for one. The inverse must be renewed together with the
// transform, because ScreenToScene relies on it while SceneToScreen uses the forward one.
void C_TScene::RebuildSceneTransform()
{
    m_sceneTransform = m_camera->getTransform();
    // Multiplied in this order, a point goes through the camera first and the canvas second.
    m_sceneTransform *= m_canvasTransform;
    m_inverseTransform = m_sceneTransform.inverted();
    m_camera->clearTransformChanged();
    if (m_spriteManager)
        m_spriteManager->setTransform(m_sceneTransform, m_camera->getScale());
}

// Rebuilds only when the camera has marked its transform as changed, so a tick with a still camera
// costs one test.
void C_TScene::UpdateTransform()
{
    if (m_camera && m_camera->isTransformChanged())
        RebuildSceneTransform();
}

// Passes the screen size as the virtual size, so every fit comes out at scale 1. That holds only
// if m_screenWidth and m_screenHeight already match the board, which is why Update stores them
// before calling. The relayout flag then stays up for the object walk of that tick.
void C_TScene::NotifyOrientationChanged()
{
    setVirtualTransform(m_screenWidth, m_screenHeight, 0, m_fit, m_origin);
    m_relayout = true;
}

QPointF C_TScene::ScreenToScene(int x, int y) const
{
    return m_inverseTransform.map(QPointF(x, y));
}

// Rounds to the nearest pixel rather than truncating: 10.6 becomes 11.
QPoint C_TScene::SceneToScreen(float x, float y) const
{
    const QPointF mapped = m_sceneTransform.map(QPointF(static_cast<double>(x), static_cast<double>(y)));
    return {qRound(mapped.x()), qRound(mapped.y())};
}

// Both ends are included: with a margin of 10 and a screen width of 800, x passes from 10 to 790.
// A negative margin accepts points beyond the screen edge.
bool C_TScene::IsScenePointInScreen(const QPointF& point, int margin) const
{
    const QPoint screen = SceneToScreen(static_cast<float>(point.x()), static_cast<float>(point.y()));
    return margin <= screen.x() && screen.x() <= m_screenWidth - margin && margin <= screen.y()
           && screen.y() <= m_screenHeight - margin;
}

bool C_TScene::IsScenePointInScene(const QPointF& point) const
{
    const double x = point.x();
    const double y = point.y();
    if (m_constraintActive) {
        // QRect::right() is left + width - 1, so the 1 is added back to reach the far edge. An
        // area at x = 0 with width 100 has right() = 99 and accepts 0 to 100, both included.
        return !(x < m_constraint.left() || y < m_constraint.top() || x > m_constraint.right() + 1
                 || y > m_constraint.bottom() + 1);
    }
    const int halfWidth = m_canvasWidth / 2;
    const int halfHeight = m_canvasHeight / 2;
    // Unlike the constraint area, the canvas excludes its edges: a width of 1000 accepts x
    // strictly between -500 and 500.
    return -halfWidth < x && x < halfWidth && -halfHeight < y && y < halfHeight;
}

bool C_TScene::IsScreenPointInScene(int x, int y) const
{
    return IsScenePointInScene(ScreenToScene(x, y));
}

bool C_TScene::IsScreenOutsideScene() const
{
    if (!m_camera)
        return false;
    // The rectangle carries four insets, not coordinates: right() is the space taken at the right
    // edge. On a screen 800 wide, a right inset of 20 puts the tested corners at x = 780.
    const QRectF margin = m_camera->getMargin();
    const int left = static_cast<int>(margin.left());
    const int top = static_cast<int>(margin.top());
    const int right = static_cast<int>(m_screenWidth - margin.right());
    const int bottom = static_cast<int>(m_screenHeight - margin.bottom());
    // One corner outside is enough. All four are tested because a rotated camera can push out any
    // of them alone.
    for (const QPoint& corner : {QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom)}) {
        if (!IsScreenPointInScene(corner.x(), corner.y()))
            return true;
    }
    return false;
}

// Only the size matters here, since UpdateClipDocking computes the position. A width of 0 turns
// the custom clip off and falls back to the renderer geometry.
void C_TScene::setClippingDocking(e_TSceneDocking docking, int width, int height)
{
    m_clipDocking = docking;
    m_clip.setRight(m_clip.left() + width - 1);
    m_clip.setBottom(m_clip.top() + height - 1);
    UpdateClipDocking();
}

// Only stores the values: they take effect the next time UpdateClipDocking runs, so set the
// margins before the docking.
void C_TScene::setClippingMargins(int left, int top, int right, int bottom)
{
    m_clipMarginLeft = left;
    m_clipMarginTop = top;
    m_clipMarginRight = right;
    m_clipMarginBottom = bottom;
}

// Starts from a centred rectangle and lets the docking override one or both axes; margins do not
// count on an axis that stays centred. With a screen width of 800, a clip width of 200 and a right
// margin of 10, DK_Right gives left = 590 and right = 789, while a centred clip starts at 300.
void C_TScene::UpdateClipDocking()
{
    const int w = m_clip.right() - m_clip.left() + 1;
    const int h = m_clip.bottom() - m_clip.top() + 1;
    const int sw = m_screenWidth;
    const int sh = m_screenHeight;
    int left = sw / 2 - w / 2;
    int top = sh / 2 - h / 2;
    const int leftEdge = m_clipMarginLeft;
    const int rightEdge = sw - w - m_clipMarginRight;
    const int topEdge = m_clipMarginTop;
    const int bottomEdge = sh - h - m_clipMarginBottom;
    switch (m_clipDocking) {
    case DK_Top: top = topEdge; break;
    case DK_Bottom: top = bottomEdge; break;
    case DK_Left: left = leftEdge; break;
    case DK_Right: left = rightEdge; break;
    case DK_TopLeft:
        left = leftEdge;
        top = topEdge;
        break;
    case DK_TopRight:
        left = rightEdge;
        top = topEdge;
        break;
    case DK_BottomLeft:
        left = leftEdge;
        top = bottomEdge;
        break;
    case DK_BottomRight:
        left = rightEdge;
        top = bottomEdge;
        break;
    default: break;
    }
    m_clip = QRect(QPoint(left, top), QPoint(left + w - 1, top + h - 1));
    if (w != 0) {
        if (m_spriteManager)
            m_spriteManager->setClipRect(m_clip);
        // Each recomputation with a clip in use sends the camera back to the origin, so a scrolled
        // position does not survive a resize or a geometry change.
        if (m_camera)
            m_camera->setPosition(0, 0);
        if (SceneHooks().forceNewRender)
            SceneHooks().forceNewRender();
    } else if (m_spriteManager) {
        m_spriteManager->setClipRect(m_rendererGeometry);
    }
}

void C_TScene::setContraintAreaRect(int x, int y, int width, int height)
{
    m_constraint = QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));
}

// The camera jumps only when the area is switched on while part of the screen lies outside it. Set
// the rectangle first, because the test and the fit both read it.
void C_TScene::setContraintAreaActivatedFlag(bool on)
{
    m_constraintActive = on;
    if (on && IsScreenOutsideScene())
        FitContraintAreaActivatedFlag(false);
}

// Fits the camera so that the area covers the whole usable part of the board, which is the board
// less the camera's insets. A camera that is following is left alone.
void C_TScene::FitContraintAreaActivatedFlag(bool animate)
{
    if (!m_camera || m_camera->isFollowing())
        return;
    const QRectF margin = m_camera->getMargin();
    const double L = margin.left(), T = margin.top(), R = margin.right(), B = margin.bottom();
    const QSize board = BoardSize();
    const int usableWidth = static_cast<int>(board.width() - L - R);
    const int usableHeight = static_cast<int>(board.height() - T - B);
    const int rw = m_constraint.right() - m_constraint.left() + 1;
    const int rh = m_constraint.bottom() - m_constraint.top() + 1;
    // An empty area would divide by zero below.
    if (rw <= 0 || rh <= 0)
        return;
    const int cx = m_constraint.left() + rw / 2;
    const int cy = m_constraint.top() + rh / 2;
    // The larger ratio makes the area fill both axes and overflow one. For 800 x 600 usable and an
    // area of 1000 x 1000 the ratios are 0.8 and 0.6, giving 0.801. The extra 0.001 makes the area
    // 801 wide on screen, slightly more than the space it has to cover.
    const float scale = std::max(static_cast<float>(usableWidth) / static_cast<float>(rw),
                                 static_cast<float>(usableHeight) / static_cast<float>(rh))
                        + 0.001f;
    const double a = m_camera->getAngle() * static_cast<double>(3.1415927f) / 180.0;
    const double sn = std::sin(a), cs = std::cos(a);
    // Unequal insets move the middle of the usable part away from the middle of the board. Half
    // the difference, turned by the camera angle and divided by the scale, gives the shift in
    // scene units: L = 100, R = 0, angle 0 and scale 0.5 give dx = -100.
    const double dx = ((R - L) * cs + (B - T) * sn) * 0.5 / static_cast<double>(scale);
    const double dy = ((B - T) * cs + (L - R) * sn) * 0.5 / static_cast<double>(scale);
    const double x = static_cast<double>(static_cast<float>(cx + dx));
    const double y = static_cast<double>(static_cast<float>(cy + dy));
    if (animate) {
        m_camera->setDestScale(static_cast<double>(scale));
        m_camera->setDestPosition(x, y, L, R, T, B);
    } else {
        m_camera->setPositionAndScale(x, y, static_cast<double>(scale));
    }
}

// The scene owns the object from here on and deletes it. Null or an object already present is
// ignored. The sequence is assigned before wakeObject, which compares it: an object added during a
// walk has the highest number so far, and is thus queued for a visit in the same tick.
void C_TScene::addObject(C_TSceneObject* object)
{
    if (object == nullptr || !m_objectSet.insert(object).second)
        return;
    m_objects.push_back(object);
    object->m_sceneSequence = ++m_nextSequence;
    object->setScene(this);
    wakeObject(object);
}

namespace {
// The heap of objects woken ahead of the walk: the lowest sequence on top.
bool LaterInScene(const C_TSceneObject* a, const C_TSceneObject* b)
{
    return a->sceneSequence() > b->sceneSequence();
}
} // namespace

// Lists an object for exactly one visit; the mark prevents a second entry. During a walk that has
// reached sequence 5, waking object 8 puts it on the heap, still ahead of the walk, while waking 3
// or 5 leaves it for the next tick.
void C_TScene::wakeObject(C_TSceneObject* object)
{
    if (object == nullptr || object->m_awakeListed)
        return;
    object->m_awakeListed = true;
    if (m_walking && object->sceneSequence() > m_walkSequence) {
        m_awakeAhead.push_back(object);
        std::push_heap(m_awakeAhead.begin(), m_awakeAhead.end(), LaterInScene);
        return;
    }
    m_awake.push_back(object);
}

// Takes an object out of whichever list holds it: m_awake, the heap or the current walk list. Its
// mark is what tells that a search is needed.
void C_TScene::forgetAwake(C_TSceneObject* object)
{
    if (object == nullptr || !object->m_awakeListed)
        return;
    object->m_awakeListed = false;
    // Mostly the last one woken: searched from the end.
    const auto listed = std::find(m_awake.rbegin(), m_awake.rend(), object);
    if (listed != m_awake.rend()) {
        // base() of a reverse iterator points one element further on, so the iterator is advanced
        // first to erase the element that was found.
        m_awake.erase(std::next(listed).base());
        return;
    }
    const auto ahead = std::find(m_awakeAhead.begin(), m_awakeAhead.end(), object);
    if (ahead != m_awakeAhead.end()) {
        m_awakeAhead.erase(ahead);
        // Erasing from the middle breaks the heap order, and the walk relies on the front being
        // the lowest sequence.
        std::make_heap(m_awakeAhead.begin(), m_awakeAhead.end(), LaterInScene);
        return;
    }
    // The walk may be under way, so the entry is nulled: erasing it would shift the later entries
    // and make the index skip one.
    std::replace(m_walkList.begin(), m_walkList.end(), object, static_cast<C_TSceneObject*>(nullptr));
}

bool C_TScene::isObject(const C_TSceneObject* object) const
{
    return m_objectSet.count(object) != 0;
}

// True from the removal until CleanupRemovedObjects. During that time isObject is true for the
// object as well, so being in the scene does not mean it will stay.
bool C_TScene::isPendingRemoval(const C_TSceneObject* object) const
{
    return m_pendingSet.count(object) != 0;
}

// Queues the object before OnDestroy runs, so a removeObject call made from inside OnDestroy finds
// it pending and returns.
void C_TScene::RemoveOne(C_TSceneObject* object)
{
    m_removedObjects.push_back(object);
    m_pendingSet.insert(object);
    m_walkAll = true;
    object->setRemoved(true);
    object->OnDestroy();
}

void C_TScene::removeObject(C_TSceneObject* object)
{
    if (object == nullptr || isPendingRemoval(object))
        return;
    removeLinkedObjects(object);
    RemoveOne(object);
}

// Removes what depends on an object, following the links depth first. If B is linked to A and C to
// B, removing A queues B, C, A, while OnDestroy runs for C, then B, then A. Nothing is deleted
// here, so the pointers remain valid during the recursion.
void C_TScene::removeLinkedObjects(C_TSceneObject* object)
{
    // Only an object something was ever linked or anchored to has a search
    // to make: leaving a board does not search it once per object.
    if (object == nullptr || !object->isLinkTarget())
        return;
    // Indexes, not iterators: OnDestroy may add objects (a fade-out copy).
    for (size_t i = 0; i < m_objects.size(); ++i) {
        C_TSceneObject* candidate = m_objects[i];
        if (candidate == object || isPendingRemoval(candidate))
            continue;
        const bool linked = candidate->getLinkedTo() == object
                            || (candidate->getType() == kLinkLineType && candidate->getAnchor() == object);
        if (!linked)
            continue;
        // Marked first, so a loop of links ends here instead of recursing forever.
        m_removedObjects.push_back(candidate);
        m_pendingSet.insert(candidate);
        m_walkAll = true;
        removeLinkedObjects(candidate);
        candidate->setRemoved(true);
        candidate->OnDestroy();
    }
}

// Has to run outside the walk, which holds plain pointers to these objects; Update calls it as its
// last step but the frame count.
void C_TScene::CleanupRemovedObjects()
{
    if (m_removedObjects.empty())
        return;
    std::vector<C_TSceneObject*> removed;
    // Swapped out first, so an object removed by a destructor below lands in a fresh queue and
    // waits for the next cleanup.
    removed.swap(m_removedObjects);
    m_pendingSet.clear();
    // Each object of this scene once, in one sweep of the list that keeps
    // the others' order; then deleted in the order they were removed. An
    // object's destructor may reach back into the scene: it finds lists that
    // no longer hold it. Leaving the set marks an object once, on the object
    // itself: a board of 100k objects left at once builds no second set.
    std::vector<C_TSceneObject*> doomed;
    doomed.reserve(removed.size());
    for (C_TSceneObject* object : removed) {
        // Leaving the set succeeds once per object, so one queued twice is still deleted once, and
        // a pointer no longer in the scene is dropped without being read.
        if (m_objectSet.erase(object) != 0) {
            object->m_doomed = true;
            doomed.push_back(object);
        }
    }
    if (doomed.empty())
        return;
    const auto isDoomed = [](const C_TSceneObject* object) { return object->m_doomed; };
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), isDoomed), m_objects.end());
    for (std::vector<C_TSceneObject*>* list : {&m_awake, &m_awakeAhead}) {
        const auto gone = std::remove_if(list->begin(), list->end(), [&isDoomed](C_TSceneObject* object) {
            if (!isDoomed(object))
                return false;
            object->m_awakeListed = false;
            return true;
        });
        list->erase(gone, list->end());
    }
    // Not walking here: the walk list is empty.
    std::make_heap(m_awakeAhead.begin(), m_awakeAhead.end(), LaterInScene);
    m_walkAll = true;
    for (C_TSceneObject* object : doomed)
        delete object;
}

// Runs after the walk, so size marks and the relayout flag can be read by every object visited in
// the tick before they are cleared.
void C_TScene::UpdateObjectResizing()
{
    // Only a tick after some object's size changed has marks to clear.
    if (m_objectSizeChanged) {
        m_objectSizeChanged = false;
        for (C_TSceneObject* object : m_objects)
            object->clearSizeChanged();
    }
    m_relayout = false;
}

// Needs a camera, which Update guarantees. While the pointer is down the camera follows it; the
// tick of the release turns the last movement into a velocity.
void C_TScene::ScrollByDrag(int ms)
{
    const bool allowed = m_display == nullptr || m_display->isScrollByDrag();
    if (!allowed || m_clip.width() <= 0 || !(m_camera->isScrollXAllowed() || m_camera->isScrollYAllowed()))
        return;
    C_TInput* input = C_TInput::getInstance();
    const s_TTouch* pointer = input ? input->getTouch(0) : nullptr;
    if (pointer == nullptr)
        return;
    const int px = pointer->m_x;
    const int py = pointer->m_y;
    // A drag has to begin inside the clip rectangle, but once begun it goes on wherever the
    // pointer moves.
    if (!m_scrollingByDrag && input->getMainPointerMoves() > 0 && pointer->m_down && m_clip.left() < px
        && px < m_clip.right() + 1 && m_clip.top() < py && py < m_clip.bottom() + 1)
        m_scrollingByDrag = true;

    if (m_scrollingByDrag) {
        QPointF position = m_camera->getPosition();
        QPointF velocity = m_camera->getVelocity();
        bool changed = false;
        // The movement of the last completed tick, still there in the tick of
        // the release: it becomes the fling.
        const int dx = pointer->m_deltaX;
        const int dy = pointer->m_deltaY;
        // A release in a 0 ms tick has no speed to hand over.
        const bool timed = ms > 0;
        // The camera moves against the pointer so that the content follows it: a dx of 12 lowers x
        // by 12. If that movement arrives with the release in a 16 ms tick, the velocity becomes
        // -12 / 16 = -0.75 per ms.
        if (m_camera->isScrollXAllowed() && dx != 0) {
            if (pointer->m_down)
                position.rx() -= dx;
            else if (timed)
                velocity.setX(static_cast<double>(-static_cast<float>(dx) / static_cast<float>(ms)));
            changed = true;
        }
        if (m_camera->isScrollYAllowed() && dy != 0) {
            if (pointer->m_down)
                position.ry() -= dy;
            else if (timed)
                velocity.setY(static_cast<double>(-static_cast<float>(dy) / static_cast<float>(ms)));
            changed = true;
        }
        if (changed) {
            m_camera->setPosition(position.x(), position.y());
            m_camera->setVelocity(velocity);
            m_camera->setSceneScrolling(true);
        }
    }
    // Tested after the movement is handled. Ending the drag earlier would skip the block above in
    // the tick of the release and lose the fling.
    if (!pointer->m_down)
        m_scrollingByDrag = false;
}

// Returns false for an object that was skipped and true for one that was updated, even if the
// update ended it. An object at rest is not listed again, so something must wake it before a
// partial walk visits it.
bool C_TScene::VisitObject(C_TSceneObject* object, int ms)
{
    // Every object waiting for its deletion is flagged removed: the set is
    // asked for those only.
    if (object->isRemoved() && isPendingRemoval(object))
        return false;
    if (object->AtRest(false))
        return false;
    // A false result from the object's Update means it has finished: it is removed together with
    // whatever is linked to it.
    if (object->Update(ms)) {
        object->UpdateVisual();
    } else {
        removeLinkedObjects(object);
        RemoveOne(object);
        return true;
    }
    // Busy this tick: looked at again the next one.
    wakeObject(object);
    return true;
}

void C_TScene::Update(int ms)
{
    // An inactive or hidden scene stops here, apart from the single tick owed after hiding.
    if (!(m_active && m_visible)) {
        m_scrollingByDrag = false;
        if (m_camera)
            m_camera->setSceneScrolling(false);
        if (!m_refreshAfterHide)
            return;
        m_refreshAfterHide = false;
    }

    const QSize board = BoardSize();
    if (board.width() != m_screenWidth || board.height() != m_screenHeight) {
        // Stored before the call below, which takes its virtual size from these fields.
        m_screenWidth = board.width();
        m_screenHeight = board.height();
        NotifyOrientationChanged();
        UpdateClipDocking();
    }
    if (SceneHooks().rendererGeometry) {
        const QRect geometry = SceneHooks().rendererGeometry();
        if (geometry != m_rendererGeometry) {
            m_rendererGeometry = geometry;
            UpdateClipDocking();
        }
    }

    if (m_camera) {
        m_camera->Update(ms);
        UpdateTransform();
        // Cleared before ScrollByDrag, which raises it again only in a tick where the drag moved
        // something.
        m_camera->setSceneScrolling(false);
        ScrollByDrag(ms);
    }

    // Only the objects woken since their last visit, or found busy by it, can
    // be other than at rest: the walk visits those in the scene's order, and
    // those woken ahead of it on the way (objects added meanwhile included).
    // A change not reported object by object walks every object once.
    // The listed objects keep their mark until visited: one woken again
    // before its visit is not listed twice.
    m_walkList.clear();
    // The swap leaves m_awake empty to collect the objects for the next tick while this tick's
    // list is being walked.
    m_walkList.swap(m_awake);
    m_walking = true;
    if (m_walkAll) {
        // Reset before the walk, so a removal or another request raised during it brings a full
        // walk in the next tick.
        m_walkAll = false;
        for (C_TSceneObject* object : m_walkList)
            object->m_awakeListed = false;
        m_walkList.clear();
        // Indexes: an object's update may add objects to the scene.
        for (size_t i = 0; i < m_objects.size(); ++i) {
            m_walkSequence = m_objects[i]->sceneSequence();
            VisitObject(m_objects[i], ms);
        }
    } else {
        std::sort(m_walkList.begin(), m_walkList.end(),
                  [](const C_TSceneObject* a, const C_TSceneObject* b) { return LaterInScene(b, a); });
        std::size_t next = 0;
        for (;;) {
            // An entry forgotten meanwhile is null.
            while (next < m_walkList.size() && m_walkList[next] == nullptr)
                ++next;
            C_TSceneObject* object = nullptr;
            // Merges the sorted list with the heap by taking the lower sequence. If the list holds
            // 4 and 9 and visiting 4 wakes 6, the order is 4, 6, 9.
            if (!m_awakeAhead.empty()
                && (next == m_walkList.size() || LaterInScene(m_walkList[next], m_awakeAhead.front()))) {
                std::pop_heap(m_awakeAhead.begin(), m_awakeAhead.end(), LaterInScene);
                object = m_awakeAhead.back();
                m_awakeAhead.pop_back();
            } else if (next < m_walkList.size()) {
                object = m_walkList[next++];
            } else {
                break;
            }
            // Unmarked before the visit; otherwise the wakeObject call in VisitObject would return
            // early and a busy object would miss the next tick.
            object->m_awakeListed = false;
            // A listed object that has left the scene is not visited here.
            if (object->getScene() != this || !isObject(object))
                continue;
            // wakeObject compares against this to decide between this tick and the next, so it
            // must be set before the visit.
            m_walkSequence = object->sceneSequence();
            VisitObject(object, ms);
        }
        m_walkList.clear();
    }
    m_walking = false;
    // A full walk does not take from the heap, so its entries move to the next tick's list. They
    // keep their marks, because they are still listed.
    for (C_TSceneObject* object : m_awakeAhead)
        m_awake.push_back(object);
    m_awakeAhead.clear();
    UpdateObjectResizing();
    m_cameraChanged = false;
    if (m_spriteManager)
        m_spriteManager->Update();
    // Comes after the sprite update and the walk, so both still find the removed objects alive.
    CleanupRemovedObjects();
    ++m_frameCounter;
}

// Computes the box around the qualifying objects and returns whether there were any. Zone 255
// accepts every zone. If nothing qualifies, the incoming values are still adjusted below, so the
// caller must initialise them.
bool C_TScene::ComputeRenderBox(int* left, int* right, int* top, int* bottom, unsigned char zone, int margin)
{
    bool first = true;
    for (C_TSceneObject* object : m_objects) {
        if (!object->getItem())
            continue;
        if (zone != 255 && object->GetItemZone() != zone)
            continue;
        const bool qualifies = (object->getType() == kSceneImageType && object->ItemMustBeSaved()
                                && object->isOwnVisible() && object->isSpriteVisible())
                               || object->getType() == kImageStreamType;
        if (!qualifies)
            continue;
        QPointF position;
        double angle = 0;
        object->GetGlobalCoord(position, angle);
        const double radians = angle * kDegrees;
        const double hw = object->getWidth() * 0.5;
        const double hh = object->getHeight() * 0.5;
        const double ac = std::abs(std::cos(radians));
        const double as = std::abs(std::sin(radians));
        // Half extents of the rotated rectangle: an object 100 x 40 at 90 degrees reaches 20 to
        // each side and 50 up and down.
        const int l = static_cast<int>(position.x() - hw * ac - hh * as);
        const int r = static_cast<int>(position.x() + hw * ac + hh * as);
        const int t = static_cast<int>(position.y() - hw * as - hh * ac);
        const int b = static_cast<int>(position.y() + hw * as + hh * ac);
        // The first object seeds the box, so starting values such as 0 do not stretch it.
        if (first) {
            *left = l;
            *right = r;
            *top = t;
            *bottom = b;
            first = false;
        } else {
            *left = std::min(*left, l);
            *right = std::max(*right, r);
            *top = std::min(*top, t);
            *bottom = std::max(*bottom, b);
        }
    }
    *left -= margin;
    *right += margin;
    *top -= margin;
    *bottom += margin;
    // Two limits follow. With a canvas width of 2000, a screen width of 800 and a margin of 10,
    // the box is first held within -990 to 990, then left is lowered to at most 190 and right
    // raised to at least -190. Content near the right edge thus gets a box from 190 to 990, a full
    // screen width.
    const int halfWidth = m_canvasWidth / 2;
    const int halfHeight = m_canvasHeight / 2;
    *left = std::max(*left, margin - halfWidth);
    *right = std::min(*right, halfWidth - margin);
    *top = std::max(*top, margin - halfHeight);
    *bottom = std::min(*bottom, halfHeight - margin);
    *left = std::min(*left, halfWidth - m_screenWidth - margin);
    *right = std::max(*right, m_screenWidth + margin - halfWidth);
    *top = std::min(*top, halfHeight - m_screenHeight - margin);
    *bottom = std::max(*bottom, m_screenHeight + margin - halfHeight);
    return !first;
}

// Animates the camera to show all content. The target is found by trying positions on the real
// camera, whose setPositionAndScale reports whether it accepts them; the starting view is then
// restored, so that the movement begins there.
void C_TScene::AutoZoomAllObjects()
{
    if (!m_camera)
        return;
    if (m_constraintActive) {
        FitContraintAreaActivatedFlag(true);
        return;
    }
    int left = 0, right = 0, top = 0, bottom = 0;
    // Without content there is nothing to show: the camera stays.
    if (!ComputeRenderBox(&left, &right, &top, &bottom, 255, 10) || right - left <= 0 || bottom - top <= 0)
        return;
    const QPointF rememberedPosition = m_camera->getPosition();
    const double rememberedScale = m_camera->getRawScale();
    const QRectF margin = m_camera->getMargin();
    // The smaller ratio shows the whole box: 1000 x 600 usable and a box of 500 x 400 give 2 and
    // 1.5, so 1.5, limited by the camera's maximum zoom.
    double scale = std::min((m_screenWidth - margin.left() - margin.right()) / (right - left),
                            (m_screenHeight - margin.top() - margin.bottom()) / (bottom - top));
    scale = std::min(m_camera->getMaxZoom(), scale);
    double factor = StepFactor(scale, 1.03);
    double x = (left + right) / 2;
    double y = (top + bottom) / 2;
    if (!m_camera->setPositionAndScale(x, y, scale)) {
        bool found = false;
        for (int step = 0; step <= kAutoZoomSteps && !found; ++step) {
            // Trying the origin separates the two causes of a refusal. If the scale is accepted
            // there, only the position was at fault and it slides inwards; otherwise the scale
            // grows by 0.002 before the next attempt.
            if (m_camera->setPositionAndScale(-0.0, -0.0, scale)) {
                // The target slides towards the origin until the view fits.
                for (int slide = 0; slide < 1000 && !m_camera->setPositionAndScale(x, y, scale); ++slide) {
                    x /= factor;
                    y /= factor;
                }
            } else {
                scale = std::min(m_camera->getMaxZoom(), scale + 0.002);
                factor = StepFactor(scale, factor);
                x /= factor;
                y /= factor;
            }
            found = m_camera->setPositionAndScale(x, y, scale);
        }
        if (!found) {
            // Fallback when no attempt was accepted: the origin, just above the minimum zoom.
            x = 0;
            y = 0;
            scale = m_camera->getMinZoom() + 0.001;
        }
    }
    m_camera->setPositionAndScale(rememberedPosition.x(), rememberedPosition.y(), rememberedScale);
    m_camera->setDestScale(scale);
    m_camera->setDestPosition(x, y, 0, 0, 0, 0);
    // Scene 0 of the display gets the same destination, so the two cameras head for one view. The
    // test against this avoids setting it twice.
    C_TScene* table = m_display ? m_display->getScene(0) : nullptr;
    if (table && table != this && table->getCamera()) {
        table->getCamera()->setDestScale(scale);
        table->getCamera()->setDestPosition(x, y, 0, 0, 0, 0);
    }
    // Runs a whole tick, which can delete objects waiting for removal. Do not call this method
    // from an object's update: the inner tick would clear the walk list of the outer one.
    Update(1);
}
