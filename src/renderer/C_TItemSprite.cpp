/*
 * Keeps a sprite's geometry, colour and links, and turns them into screen corners and repaint
 * rectangles. Setters store a value, raise dirty flags and put the sprite on its manager's change
 * list; Update then goes from local transform to final transform, vertices and screen rectangle,
 * and carries on into the children. A linked sprite multiplies its transform by that of its link,
 * so the link has to be rebuilt first. UpdateClipping passes the old and new rectangles to the
 * renderer in use, and the hit and overlap tests read the vertices left by the last update.
 * Process-wide hooks select the renderer, the resource table and the export mode.
 */
#include "renderer/C_TItemSprite.h"

#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TSceneObject.h"
#include "resources/I_TResourceManager.h"
#include "utils/InstanceCounters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The hooks live in a function-local static, so they exist from the first call on, whatever the
// order in which other globals are initialised. Each hook starts empty, which is why the readers
// test it before calling it.
C_TItemSprite::S_TSpriteHooks& ItemSpriteHooks()
{
    static C_TItemSprite::S_TSpriteHooks hooks;
    return hooks;
}

// Screen coordinates stay within this bound so that widths and heights of
// rectangles (x2 - x1 + 1) never overflow an int.
constexpr double kMaxScreenCoordinate = 1.0e9;
} // namespace

unsigned long long C_TItemSprite::s_stateChanges = 0;

void C_TItemSprite::SetHooks(const S_TSpriteHooks& hooks)
{
    // The whole set is replaced: a hook left empty in the argument goes back to its fallback, even
    // if an earlier call had filled it.
    ItemSpriteHooks() = hooks;
}

const C_TItemSprite::S_TSpriteHooks& C_TItemSprite::GetHooks()
{
    return ItemSpriteHooks();
}

bool C_TItemSprite::OpenGLInUse()
{
    return ItemSpriteHooks().openGL && ItemSpriteHooks().openGL();
}

// The result is never null: a missing hook and a hook that returns null both end at the shared
// neutral table, which stays owned by this function.
I_TResourceManager* C_TItemSprite::ResourceTable()
{
    if (ItemSpriteHooks().resourceTable)
        if (I_TResourceManager* table = ItemSpriteHooks().resourceTable())
            return table;
    static I_TResourceManager neutral;
    return &neutral;
}

bool C_TItemSprite::Exporting()
{
    return ItemSpriteHooks().exporting && ItemSpriteHooks().exporting();
}

int C_TItemSprite::Trunc(double value)
{
    // NaN has to be caught first, since it would pass through the clamp and its conversion to int
    // is undefined.
    if (std::isnan(value))
        return 0;
    // With both ends held to 1e9, the widest rectangle measures 2,000,000,001, still below the int
    // limit of 2,147,483,647.
    return static_cast<int>(std::clamp(value, -kMaxScreenCoordinate, kMaxScreenCoordinate));
}

bool C_TItemSprite::IntersectLineCircle(float x1, float y1, float x2, float y2, float px, float py, float r)
{
    const float ex = x2 - x1;
    const float ey = y2 - y1;
    const float dx = px - x1;
    const float dy = py - y1;
    const float length2 = ex * ex + ey * ey;
    const float r2 = r * r;
    // Also catches the zero-length segment, which would otherwise divide by zero below.
    if (length2 < r2 || length2 <= 0)
        return std::fabs(dx) <= std::fabs(r) && std::fabs(dy) <= std::fabs(r);
    // cross squared over length2 is the squared distance to the infinite line, which saves a
    // square root. For the segment (0,0)-(10,0), the point (4,3) and r 5, cross is 30 and 900 /
    // 100 = 9 is below 25.
    const float cross = dy * ex - dx * ey;
    if (cross * cross / length2 >= r2)
        return false;
    // u is the place of the point's projection along the segment, 0 at the start and 1 at the end.
    // The point (4,3) above gives 40 / 100 = 0.4, a hit; a point whose projection falls past
    // either end misses.
    const float u = (dx * ex + dy * ey) / length2;
    return u >= 0 && u <= 1;
}

// Without a renderer instance the answer is false, so a caller treats the rectangle as not being
// repainted.
bool C_TItemSprite::RendererWillBeDraw(const QRect& rect)
{
    if (OpenGLInUse()) {
        C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance();
        return renderer && renderer->WillBeDraw(rect);
    }
    C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance();
    return renderer && renderer->WillBeDraw(rect);
}

QRect C_TItemSprite::RendererRepaintBounds()
{
    if (OpenGLInUse()) {
        const C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance();
        return renderer ? renderer->RepaintBounds() : QRect();
    }
    const C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance();
    return renderer ? renderer->RepaintBounds() : QRect();
}

void C_TItemSprite::RendererAddItemClipping(const QRect& rect)
{
    if (OpenGLInUse()) {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
            renderer->AddItemClipping(rect);
        return;
    }
    if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance())
        renderer->AddItemClipping(rect);
}

// Several setters call this before they store the new value, so the owner may still read the old
// one during the notification. It should take the call as a mark, not as the moment to fetch
// state.
void C_TItemSprite::StampChanged()
{
    ++m_stateStamp;
    ++s_stateChanges;
    if (m_ownerObject != nullptr)
        m_ownerObject->SpriteStateChanged();
}

C_TItemSprite::C_TItemSprite()
{
    CountNew(QStringLiteral("C_TItemSprite"));
}

C_TItemSprite::~C_TItemSprite()
{
    CountDelete(QStringLiteral("C_TItemSprite"));
    if (m_manager)
        m_manager->removeSprite(this, false);
    // The destroy flag must be false here, because this object is already being destroyed.
    if (m_parent)
        m_parent->removeChild(this, false);
    // Children survive their parent, so both pointers to it are cleared; otherwise their next
    // RebuildTransform would read a dead link. Marking the transform dirty makes them recompute
    // their place without it.
    for (C_TItemSprite* child : m_children) {
        child->m_parent = nullptr;
        if (child->m_linkedTo == this)
            child->m_linkedTo = nullptr;
        child->setTransformDirty();
    }
    m_children.clear();
}

// Resets the sprite's state but keeps its children, manager, kind, item id and owner object. A
// negative vertex count is taken as 0.
void C_TItemSprite::Init(int vertexCount)
{
    if (m_parent)
        m_parent->removeChild(this, false);
    m_parent = nullptr;
    m_linkedTo = nullptr;
    m_compare = compareSprite;
    m_width = m_height = 0;
    m_posX = m_posY = 0;
    m_pivotX = m_pivotY = 0;
    m_angle = 0;
    m_localTransform.reset();
    m_color = QColor(255, 255, 255);
    m_transparent = false;
    m_highlightColor = QColor();
    m_visible = true;
    m_layer = 0;
    StampChanged();
    m_vertices.resize(std::max(0, vertexCount));
    std::fill(m_vertices.begin(), m_vertices.end(), QPointF());
    m_clipRect = QRect();
    m_sortX = m_3DIso = m_shadow = false;
    m_boundingRect = QRectF();
    m_polygon.clear();
    m_clipChanged = false;
    m_finalTransform.reset();
    m_inverseTransform.reset();
    m_transformDirty = m_appearanceDirty = m_clipPending = true;
    m_screenRect = m_prevScreenRect = QRect();
    m_tiling = m_moving = m_settled = m_noScale = m_geometryDirty = false;
    // The flags above were set directly rather than through the setters, so the sprite must be
    // listed here to be visited by the manager.
    MarkChanged();
}

// Dereferences the manager unchecked: MarkChanged, the caller, has already tested it.
void C_TItemSprite::ListInManager()
{
    m_manager->ListChanged(this);
}

double C_TItemSprite::ViewScale() const
{
    return m_manager ? m_manager->getScale() : 1.0;
}

void C_TItemSprite::ClearToManager(QRect& rect)
{
    // A null rectangle has width 0, and the rectangle is nulled once handed over, so a sprite that
    // stays hidden reports its old area a single time.
    if (rect.width() <= 0)
        return;
    if (m_manager)
        m_manager->addClippingToClearRect(rect);
    rect = QRect();
}

// This only ever hides. A sprite hidden because of its link stays hidden when the link reappears,
// until something calls setVisible(true).
void C_TItemSprite::UpdateVisibilityFromLink(bool propagateTransform)
{
    if (m_transparent)
        setVisible(false);
    if (!m_linkedTo)
        return;
    if (!m_linkedTo->isVisible())
        setVisible(false);
    // Update leaves m_transformDirty set after rebuilding, so a child updated after its link in
    // the same pass still sees the mark and follows the move.
    if (propagateTransform && m_linkedTo->isTransformDirty())
        forceTransformDirty();
}

bool C_TItemSprite::Update()
{
    UpdateVisibilityFromLink(true);
    if (NeedRender()) {
        if (m_transformDirty) {
            // The order matters: TransformVertices builds on the local transform made here, and
            // RebuildClipRect below reads the vertices.
            RebuildTransform();
            TransformVertices();
        }
        if (m_transformDirty) {
            RebuildClipRect();
            m_clipPending = true;
            MarkChanged();
        } else if (m_appearanceDirty || m_moving) {
            // Reached only with a clean transform. After forceTransformDirty, which sets both
            // marks, the first pass takes the branch above and leaves the sprite moving; a later
            // pass, once the transform mark is cleared, settles it.
            if (m_moving) {
                m_moving = false;
                m_settled = true;
            }
            RebuildClipRect();
            m_clipPending = true;
            MarkChanged();
        }
    } else {
        ClearToManager(m_screenRect);
        ClearToManager(m_prevScreenRect);
    }
    // Children are visited even when this sprite is hidden, since that is how linked ones learn
    // that they must hide too.
    for (C_TItemSprite* child : m_children)
        child->Update();
    return true;
}

bool C_TItemSprite::UpdateForPixmap()
{
    // No-scale is switched off for the whole rebuild and put back on both ways out, so the pixmap
    // gets plain board geometry while the setting survives.
    const bool noScale = m_noScale;
    m_noScale = false;
    UpdateVisibilityFromLink(false);
    if (!NeedRender()) {
        ClearToManager(m_screenRect);
        ClearToManager(m_prevScreenRect);
        m_noScale = noScale;
        return false;
    }
    RebuildTransform();
    TransformVertices();
    RebuildClipRect();
    m_clipPending = true;
    MarkChanged();
    for (C_TItemSprite* child : m_children)
        child->UpdateForPixmap();
    m_noScale = noScale;
    return true;
}

void C_TItemSprite::UpdateClipping()
{
    if (!m_clipPending || m_screenRect.width() <= 0)
        return;
    // Both rectangles are needed: the previous one to repaint what the sprite uncovers, the
    // current one to paint it in its new place.
    RendererAddItemClipping(m_prevScreenRect);
    RendererAddItemClipping(m_screenRect);
}

void C_TItemSprite::DrawChildrenInPixap(C_TRendererPixmap* pixmap)
{
    ResortChildren();
    // A child's drawing never changes this list; a copy keeps the walk safe
    // should it re-sort its own parent.
    const std::vector<C_TItemSprite*> children = m_children;
    for (C_TItemSprite* child : children)
        child->RenderinPixmapWithChildren(pixmap);
}

void C_TItemSprite::setVisible(bool visible)
{
    // A transparent sprite cannot be shown: a request to show it is turned into hidden before the
    // comparison, so repeating it changes nothing.
    const bool value = visible && !m_transparent;
    if (value == m_visible)
        return;
    setTransformDirty();
    setAppearanceDirty();
    m_visible = value;
    StampChanged();
    if (value)
        setMoving();
}

void C_TItemSprite::setColor(const QColor& color, bool relativeAlpha)
{
    if (color == m_color)
        return;
    StampChanged();
    m_color = color;
    // The alpha is scaled once, at this call; a later change of the link's colour does not reach
    // it. For example, 128 over a link at 128 gives 128 * 128 / 255 = 64.
    if (relativeAlpha && m_linkedTo)
        m_color.setAlpha(color.alpha() * m_linkedTo->getColor().alpha() / 255);
    // The cached flag does not hide the sprite at once; UpdateVisibilityFromLink does so at the
    // next update.
    m_transparent = m_color.alpha() == 0;
    // The requested colour was visible but the link's alpha brought it to 0, as in 100 * 2 / 255 =
    // 0 in integer division.
    if (m_color.alpha() == 0 && color.alpha() != 0)
        setTransformDirty();
    setAppearanceDirty();
}

void C_TItemSprite::setHighLightColor(const QColor& color)
{
    if (color == m_highlightColor)
        return;
    StampChanged();
    m_highlightColor = color;
    setAppearanceDirty();
}

namespace {
// Board coordinates a sprite accepts: finite, and far enough from the limits
// of a double that transforms stay finite.
constexpr double kMaxBoardCoordinate = 1.0e12;

bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

double Saturate(double value)
{
    return std::clamp(value, -kMaxBoardCoordinate, kMaxBoardCoordinate);
}
} // namespace

void C_TItemSprite::setPosition(double x, double y)
{
    // A NaN differs even from itself, so it would pass the unchanged test below on each call and
    // then spoil every transform built from it.
    if (!Finite(x, y))
        return;
    // Saturating before the comparison keeps repeated calls quiet: 5e12 is stored as 1e12, and the
    // same request again compares equal and returns.
    x = Saturate(x);
    y = Saturate(y);
    if (x == m_posX && y == m_posY)
        return;
    StampChanged();
    m_posX = x;
    m_posY = y;
    setTransformDirty();
}

// Moves and turns as one change with one stamp. The angle must be finite but, unlike the position,
// is not limited in range.
void C_TItemSprite::setPosAngle(double x, double y, double angle)
{
    if (!Finite(x, y) || !std::isfinite(angle))
        return;
    x = Saturate(x);
    y = Saturate(y);
    if (x == m_posX && y == m_posY && angle == m_angle)
        return;
    StampChanged();
    m_posX = x;
    m_posY = y;
    m_angle = angle;
    setTransformDirty();
}

void C_TItemSprite::setSize(double width, double height)
{
    if (!Finite(width, height))
        return;
    width = Saturate(width);
    height = Saturate(height);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // The polygon and the vertices are both derived from the size, so the transform step must run
    // again although the position is unchanged.
    setTransformDirty();
    setAppearanceDirty();
    setGeometryDirty();
}

void C_TItemSprite::setPivot(double x, double y)
{
    if (!Finite(x, y))
        return;
    x = Saturate(x);
    y = Saturate(y);
    if (x == m_pivotX && y == m_pivotY)
        return;
    m_pivotX = x;
    m_pivotY = y;
    setTransformDirty();
}

void C_TItemSprite::setNoscaleRender(bool on)
{
    if (on == m_noScale)
        return;
    StampChanged();
    m_noScale = on;
    setTransformDirty();
}

void C_TItemSprite::setLayer(int layer)
{
    if (layer == m_layer)
        return;
    StampChanged();
    m_layer = layer;
    setAppearanceDirty();
    // The layer takes part in the drawing order, so repainting alone is not enough and the manager
    // is asked to sort again.
    if (m_manager)
        m_manager->RequestReSort();
}

void C_TItemSprite::SetSortX(bool on)
{
    if (on == m_sortX)
        return;
    // No dirty mark is raised: geometry and looks stay the same and only the order is asked for
    // again.
    m_sortX = on;
    if (m_manager)
        m_manager->RequestReSort();
}

void C_TItemSprite::Set3DIso(bool on)
{
    if (on == m_3DIso)
        return;
    m_3DIso = on;
    if (m_manager)
        m_manager->RequestReSort();
}

void C_TItemSprite::setTiling(bool on)
{
    if (on == m_tiling)
        return;
    m_tiling = on;
    setAppearanceDirty();
    setGeometryDirty();
}

void C_TItemSprite::forceTransformDirty()
{
    setTransformDirty();
    setMoving();
}

void C_TItemSprite::setLinkedTo(C_TItemSprite* target)
{
    if (target == m_linkedTo)
        return;
    setTransformDirty();
    setAppearanceDirty();
    setMoving();
    // The parent can differ from the link, because addChild sets a parent without a link. Both are
    // left, so the sprite never stays in two children lists.
    if (m_linkedTo)
        m_linkedTo->removeChild(this, false);
    if (m_parent && m_parent != m_linkedTo)
        m_parent->removeChild(this, false);
    m_linkedTo = target;
    // Cleared so that addChild takes its plain path: it inserts the sprite, sets the new parent
    // and marks the transform dirty.
    m_parent = nullptr;
    if (target)
        target->addChild(this);
}

void C_TItemSprite::addChild(C_TItemSprite* child)
{
    if (!child || child == this)
        return;
    // Leaving the old list first prevents duplicates. Adding a present child again moves it to its
    // sorted place, and as removeChild has cleared its parent, it is marked dirty as well.
    if (child->m_parent && child->m_parent != this)
        child->m_parent->removeChild(child, false);
    else if (child->m_parent == this)
        removeChild(child, false);
    SortedInsertSprite(m_children, child, m_compare);
    if (child->m_parent != this) {
        child->m_parent = this;
        child->setTransformDirty();
    }
}

void C_TItemSprite::removeChild(C_TItemSprite* child, bool destroy)
{
    // A sprite that is not in the list is left alone, even when destroy is set.
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    if (child->m_parent == this)
        child->m_parent = nullptr;
    // The child's parent pointer is already null here, so its destructor does not come back to
    // this list.
    if (destroy)
        delete child;
}

// Rebuilds the list by inserting each child again, because setters such as setLayer change a
// child's ordering keys without touching its parent's list.
void C_TItemSprite::ResortChildren()
{
    std::vector<C_TItemSprite*> old;
    old.swap(m_children);
    for (C_TItemSprite* child : old)
        SortedInsertSprite(m_children, child, m_compare);
}

bool C_TItemSprite::isClippedByManager(int n) const
{
    if (!m_manager)
        return false;
    if (n <= 0)
        return n == 0;
    n = std::min(n, getVertexCount());
    // Zero here means that the sprite has no vertices at all, so it counts as clipped.
    if (n == 0)
        return true;
    const QRect& clip = m_manager->getClipRect();
    // A manager without a clip rectangle (the null one) clips nothing.
    if (clip.width() <= 0)
        return false;
    const double left = clip.left();
    const double top = clip.top();
    // QRect's right and bottom are the last pixels inside, hence the 1: a clip from 0 with width
    // 100 has right() 99 and its edge at 100.0. A vertex exactly on the edge is not beyond it.
    const double right = clip.right() + 1.0;
    const double bottom = clip.bottom() + 1.0;
    int beyondLeft = 0;
    int beyondRight = 0;
    int beyondTop = 0;
    int beyondBottom = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF& v = m_vertices[i];
        if (v.x() < left)
            ++beyondLeft;
        else if (v.x() > right)
            ++beyondRight;
        if (v.y() < top)
            ++beyondTop;
        else if (v.y() > bottom)
            ++beyondBottom;
    }
    // All the vertices must lie beyond the same side. A quadrilateral outside a corner, with some
    // vertices past the left and the others only past the top, counts as not clipped, so the test
    // errs towards drawing.
    return beyondLeft == n || beyondRight == n || beyondTop == n || beyondBottom == n;
}

// Searches upwards from the parent; the sprite's own clip rectangle is not considered. An
// ancestor's m_clipRect serves only as a switch, and the area returned is that ancestor's screen
// rectangle.
QRectF C_TItemSprite::FindFirstScreenClipRect() const
{
    auto inclusive = [](const QRect& r) {
        return QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
    };
    // Parent chains are built by this class and never cycle; the bound only
    // guards against a corrupted one.
    int depth = 0;
    for (const C_TItemSprite* s = m_parent; s && depth < 4096; s = s->m_parent, ++depth)
        if (s->m_clipRect.width() > 0)
            return inclusive(s->m_screenRect);
    if (m_manager)
        return inclusive(m_manager->getClipRect());
    return QRectF(0, 0, 0, 0);
}

void C_TItemSprite::setClipChanged()
{
    int depth = 0;
    // Marks the ancestors only, not the sprite itself.
    for (C_TItemSprite* s = m_parent; s && depth < 4096; s = s->m_parent, ++depth)
        s->m_clipChanged = true;
}

void C_TItemSprite::RebuildTransform()
{
    double x = m_posX;
    double y = m_posY;
    if (m_noScale) {
        // A no-scale sprite has its offset divided by the view scale: at scale 2, a position of
        // 100 becomes 50 board units. BuildFinalTransform makes the matching correction to its
        // size.
        const float scale = static_cast<float>(ViewScale());
        x /= scale;
        y /= scale;
    }
    QTransform local;
    // Qt applies the last call to a point first: shift by the pivot, rotate, then move, so the
    // pivot lands on (x, y). With position (100,50), pivot (10,0) and angle 90, the sprite's
    // centre goes to (-10,0), then (0,-10), then (100,40).
    local.translate(x, y);
    local.rotate(m_angle);
    local.translate(-m_pivotX, -m_pivotY);
    // The link's transform is applied after the sprite's own, so position and angle are relative
    // to the link and turn with it.
    if (m_linkedTo)
        local *= m_linkedTo->getLocalTransform();
    m_localTransform = local;
    m_polygon = m_localTransform.map(QPolygonF(QRectF(-m_width / 2, -m_height / 2, m_width, m_height)));
    m_boundingRect = m_polygon.boundingRect();
}

void C_TItemSprite::BuildFinalTransform()
{
    if (!m_manager) {
        m_finalTransform = m_localTransform;
        return;
    }
    m_finalTransform = m_localTransform * m_manager->getTransform();
    if (m_noScale) {
        const double inverse = static_cast<float>(1.0 / ViewScale());
        // Multiplying from the left scales sprite space before the other steps: at view scale 2
        // the factor is 0.5, which offsets the view's enlargement.
        m_finalTransform = QTransform::fromScale(inverse, inverse) * m_finalTransform;
    }
    m_inverseTransform = m_finalTransform.inverted();
}

void C_TItemSprite::TransformVertices()
{
    BuildFinalTransform();
    const double w = m_width / 2;
    const double h = m_height / 2;
    // The corners run top left, top right, bottom right, bottom left. EdgeTest's sign and the
    // index triples of TestOverlap depend on this order.
    const QPointF corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    const int count = std::min(4, m_vertices.size());
    const QTransform& f = m_finalTransform;
    for (int i = 0; i < count; ++i) {
        const QPointF& p = corners[i];
        m_vertices[i] = QPointF(f.m11() * p.x() + f.m21() * p.y() + f.dx(), f.m12() * p.x() + f.m22() * p.y() + f.dy());
    }
}

void C_TItemSprite::RebuildClipRect()
{
    const int count = std::min(4, m_vertices.size());
    if (count == 0) {
        // A null rectangle makes UpdateClipping and ClearToManager skip the sprite.
        m_screenRect = QRect();
        return;
    }
    double minX = m_vertices[0].x();
    double maxX = minX;
    double minY = m_vertices[0].y();
    double maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, m_vertices[i].x());
        maxX = std::max(maxX, m_vertices[i].x());
        minY = std::min(minY, m_vertices[i].y());
        maxY = std::max(maxY, m_vertices[i].y());
    }
    // The extra pixel on each side keeps truncation from cutting into the outline: x from 10.4 to
    // 20.6 gives 9 to 21. On the negative side, where truncation moves inwards, -0.5 becomes -1.5
    // and then -1, still outside.
    m_screenRect = QRect(QPoint(Trunc(minX - 1), Trunc(minY - 1)), QPoint(Trunc(maxX + 1), Trunc(maxY + 1)));
}

bool C_TItemSprite::EdgeTest(int x, int y, int tolerance, bool inside) const
{
    const int count = getVertexCount();
    const double t2 = static_cast<double>(tolerance) * tolerance;
    for (int i = 0; i < count; ++i) {
        // Pairing the first vertex with the last closes the outline.
        const int j = i == 0 ? count - 1 : i - 1;
        const QPointF& a = m_vertices[j];
        const QPointF& b = m_vertices[i];
        const double ex = b.x() - a.x();
        const double ey = b.y() - a.y();
        const double dx = x - a.x();
        const double dy = y - a.y();
        // With y pointing down and the corner order of TransformVertices, cross is negative inside
        // an edge, zero on its line and positive outside.
        const double cross = ey * dx - ex * dy;
        const double length2 = ex * ex + ey * ey;
        if (inside) {
            // Here the tolerance shrinks the outline: the point must be inside each edge and more
            // than the tolerance away from its line. A collapsed edge fails the test.
            if (cross >= 0 || length2 <= 0 || cross * cross / length2 <= t2)
                return false;
        } else if (cross >= 0) {
            if (tolerance == 0)
                return false;
            // Outside this edge: still a hit while closer than the tolerance
            // to its line (the outline grown by the tolerance). A collapsed
            // edge has no line: its distance is the distance to its point.
            const double distance2 = length2 > 0 ? cross * cross / length2 : dx * dx + dy * dy;
            // For the edge (0,0)-(10,0) and the point (5,-3), cross is 30 and the squared distance
            // 900 / 100 = 9: a hit with tolerance 4 (16), a miss with tolerance 3 (9).
            if (distance2 >= t2)
                return false;
        }
    }
    return true;
}

bool C_TItemSprite::HitTestNoClip(int x, int y, int tolerance)
{
    return EdgeTest(x, y, tolerance, false);
}

bool C_TItemSprite::HitInsideTest(int x, int y, int tolerance)
{
    return EdgeTest(x, y, tolerance, true);
}

bool C_TItemSprite::TestOverlap(C_TItemSprite* other, int a, int b, int reference) const
{
    if (!other || getVertexCount() < 4 || other->getVertexCount() < 4)
        return false;
    auto side = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        return (r.y() - p.y()) * (q.x() - p.x()) - (r.x() - p.x()) * (q.y() - p.y()) >= 0;
    };
    const QPointF& pa = m_vertices[a];
    const QPointF& pb = m_vertices[b];
    // The reference corner tells which side of the edge this sprite lies on. A single vertex of
    // the other sprite on that side is enough to show that the edge does not separate them.
    const bool referenceSide = side(pa, pb, m_vertices[reference]);
    for (const QPointF& q : other->m_vertices)
        if (side(pa, pb, q) == referenceSide)
            return false;
    return true;
}

bool C_TItemSprite::TestOverlap(C_TItemSprite* other)
{
    if (!other || !m_visible || !other->isVisible() || getVertexCount() < 4 || other->getVertexCount() < 4)
        return false;
    // Each triple names an edge's two corners and a corner off that edge as the reference.
    static constexpr int kEdges[4][3] = {{0, 1, 2}, {0, 3, 2}, {3, 2, 0}, {2, 1, 0}};
    for (const auto& e : kEdges)
        if (TestOverlap(other, e[0], e[1], e[2]))
            return false;
    // The other sprite's edges need their own pass, since two rotated rectangles can be apart with
    // only one of them having an edge that separates them.
    for (const auto& e : kEdges)
        if (other->TestOverlap(this, e[0], e[1], e[2]))
            return false;
    return true;
}

bool C_TItemSprite::isOutsideFocusRange(int x, int y, double factor)
{
    int minX = 999999;
    int maxX = -999999;
    int minY = 999999;
    int maxY = -999999;
    int sumX = 0;
    int sumY = 0;
    for (const QPointF& v : m_vertices) {
        minX = std::min(minX, Trunc(v.x()));
        maxX = std::max(maxX, Trunc(v.x()));
        minY = std::min(minY, Trunc(v.y()));
        maxY = std::max(maxY, Trunc(v.y()));
        sumX = Trunc(sumX + v.x());
        sumY = Trunc(sumY + v.y());
    }
    // The shift divides by four, so the centre is the mean of the corners only for a sprite with
    // four vertices.
    const int centreX = sumX >> 2;
    const int centreY = sumY >> 2;
    const long long w = static_cast<long long>(maxX) - minX;
    const long long h = static_cast<long long>(maxY) - minY;
    // A box of 30 by 40 with factor 0.25 gives 2500 * 0.25 = 625, a radius of 25. The squares are
    // taken in 64 bits because large extents would overflow an int.
    const double r = std::trunc(static_cast<double>(w * w + h * h) * factor);
    const double dx = static_cast<double>(x) - centreX;
    const double dy = static_cast<double>(y) - centreY;
    return dx * dx + dy * dy > r;
}
