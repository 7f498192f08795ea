#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QVarLengthArray>

#include "renderer/C_TItemSpriteOrder.h"

class C_TItemSpriteManager;
class C_TSceneObject;
class C_TRendererPixmap;
class I_TResourceManager;

// The drawable of a board item: geometry (position, angle, pivot, size),
// colour and visibility, ordering keys, the sprite it follows and those that
// follow it, the chain of transforms from sprite space to the screen, the
// screen rectangles of partial repaints and the hit tests. One scene object
// owns each sprite; the scene's C_TItemSpriteManager orders, updates and
// draws it. GUI thread only.
//
// Sprite space has its origin at the centre of the sprite's rectangle; board
// units are doubles, vertices are screen pixels, angles degrees clockwise on
// screen. Setters raise dirty flags; Update rebuilds only what is marked and
// each kind's Render clears the marks.
class C_TItemSprite
{
public:
    // Kinds other code tests (getKind).
    enum e_TKind : unsigned int
    {
        KIND_BASE = 0,
        KIND_BITMAP = 1, // also the nine-patch sprite
        KIND_STREAM = 2,
        KIND_TEXT = 3,
        KIND_DUMMY = 4,
        KIND_ANNOTATION = 5,
        KIND_STABILINE = 6,
        KIND_LINK_LINE = 7
    };

    // What the sprites need of the core above them, installed by the start-up
    // unit: whether the OpenGL renderer is in use (else the software one),
    // the resource table whose deferred deletion takes textures back, and
    // whether the item table is exporting (annotations then sample finely).
    struct S_TSpriteHooks
    {
        std::function<bool()> openGL;
        std::function<I_TResourceManager*()> resourceTable;
        std::function<bool()> exporting;
    };
    static void SetHooks(const S_TSpriteHooks& hooks);
    static const S_TSpriteHooks& GetHooks();
    static bool OpenGLInUse();
    // The core's resource table, or a neutral one that deletes at the last use.
    static I_TResourceManager* ResourceTable();
    static bool Exporting();

    C_TItemSprite();
    C_TItemSprite(const C_TItemSprite&) = delete;
    C_TItemSprite& operator=(const C_TItemSprite&) = delete;
    // Leaves its parent's children list and unlinks its children (they are
    // not deleted); a sprite still in a manager leaves it.
    virtual ~C_TItemSprite();

    // Back to the defaults, with that many vertices (every sprite uses 4).
    virtual void Init(int vertexCount);
    // Per tick: visibility, transforms, screen rectangles, then the children.
    virtual bool Update();
    // The same before painting into a pixmap (no-scale off, all rebuilt).
    virtual bool UpdateForPixmap();
    // Reports the previous and the current screen rectangle for repainting.
    virtual void UpdateClipping();
    virtual bool NeedRender() { return m_visible; }
    virtual void Render() = 0;
    virtual void RenderinPixmap(C_TRendererPixmap* pixmap) = 0;
    virtual void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) = 0;
    // Re-sorts the children, then paints each with its own children.
    virtual void DrawChildrenInPixap(C_TRendererPixmap* pixmap);
    virtual bool HitTest(int x, int y, int tolerance) { return HitTestNoClip(x, y, tolerance); }
    // Inside the outline and farther than the tolerance from every edge.
    virtual bool HitInsideTest(int x, int y, int tolerance);
    // Separating-edge test of the two quadrilaterals; false when one is hidden.
    virtual bool TestOverlap(C_TItemSprite* other);
    // Outside a circle round the vertex box whose squared radius is factor
    // times the box's squared diagonal.
    virtual bool isOutsideFocusRange(int x, int y, double factor);
    virtual QPointF TransformPoint(double x, double y) { return m_localTransform.map(QPointF(x, y)); }
    virtual QPointF TransformPointToScreen(double x, double y) { return m_finalTransform.map(QPointF(x, y)); }
    virtual void RebuildClipRect();
    // Screen point against the closed vertex outline: with tolerance 0
    // strictly inside (a point on an edge misses), otherwise inside the
    // outline grown by the tolerance. No vertices: always hit.
    virtual bool HitTestNoClip(int x, int y, int tolerance);
    virtual QRectF getBoundingRect() { return m_boundingRect; }
    virtual QPolygonF getPolygon() { return m_polygon; }
    // relativeAlpha: the alpha is taken relative to the linked-to sprite's.
    virtual void setColor(const QColor& color, bool relativeAlpha);
    // A sprite whose colour alpha is 0 stays hidden.
    virtual void setVisible(bool visible);
    virtual void RebuildTransform();
    virtual void BuildFinalTransform();
    virtual void TransformVertices();
    // OpenGL buffers of the kinds that draw through them.
    virtual void InitOpenGLBuffers() {}
    virtual void UpdateOpenGLBuffers() {}

    // One edge of the overlap test: whether the edge (a, b) of this sprite,
    // with the reference corner r, separates the other sprite's vertices.
    bool TestOverlap(C_TItemSprite* other, int a, int b, int reference) const;

    void setPosition(double x, double y);
    void setPosAngle(double x, double y, double angle);
    // Marks the transform and the geometry dirty on a change.
    void setSize(double width, double height);
    void setPivot(double x, double y);
    void setNoscaleRender(bool on);
    void setLayer(int layer);
    void SetSortX(bool on);
    void Set3DIso(bool on);
    void SetShadow(bool on) { m_shadow = on; }
    void setTiling(bool on);
    void setHighLightColor(const QColor& color);
    void setItemId(unsigned int id) { m_itemId = id; }
    void setKind(unsigned int kind) { m_kind = kind; }
    // Marks the transform dirty and the sprite moving (view changes).
    void forceTransformDirty();
    void setLinkedTo(C_TItemSprite* target);
    void addChild(C_TItemSprite* child);
    void removeChild(C_TItemSprite* child, bool destroy);
    void ResortChildren();
    // True when the first n vertices all lie beyond one side of the
    // manager's clip rectangle; n at most 0 answers n == 0. Without a manager,
    // or with a manager that has no clip rectangle, nothing is clipped.
    bool isClippedByManager(int n) const;
    void setClipRect(const QRect& rect) { m_clipRect = rect; }
    QRectF FindFirstScreenClipRect() const;
    void setClipChanged();
    void setManager(C_TItemSpriteManager* manager) { m_manager = manager; }
    // Every mark also puts the sprite on its manager's change list.
    void setGeometryDirty()
    {
        m_geometryDirty = true;
        MarkChanged();
    }
    void setTransformDirty()
    {
        m_transformDirty = true;
        MarkChanged();
    }
    void setAppearanceDirty()
    {
        m_appearanceDirty = true;
        MarkChanged();
    }
    void setMoving()
    {
        m_moving = true;
        MarkChanged();
    }

    // The manager's change list: a sprite is listed from its first mark until
    // a Render leaves it with nothing to rebuild or report. Kinds that change
    // without a mark (a stream's new frame, a line following its anchor)
    // answer true to TicksAlways and stay listed.
    void MarkChanged()
    {
        if (!m_listed && m_manager)
            ListInManager();
    }
    virtual bool TicksAlways() const { return false; }
    // A hidden sprite settles at once: it has nothing to report until shown.
    bool NeedsTick() const
    {
        return m_transformDirty || m_appearanceDirty || (m_visible && (m_moving || m_clipPending)) || TicksAlways();
    }
    bool isListed() const { return m_listed; }
    // Where the fields a frame's walk reads of every sprite lie (the screen
    // rectangles and the listed mark), for a walk that fetches ahead.
    const void* DrawCheckAddress() const { return &m_screenRect; }
    void setListed(bool listed) { m_listed = listed; }
    // The tick of the manager pass that last updated this sprite's tree.
    unsigned int getUpdateStamp() const { return m_updateStamp; }
    void setUpdateStamp(unsigned int stamp) { m_updateStamp = stamp; }
    // The sprite's place in its manager's drawing list when the manager last
    // numbered it.
    std::size_t getDrawIndex() const { return m_drawIndex; }
    void setDrawIndex(std::size_t index) { m_drawIndex = index; }

    unsigned int getKind() const { return m_kind; }
    unsigned int getItemId() const { return m_itemId; }
    int getLayer() const { return m_layer; }
    C_TItemSprite* getParent() const { return m_parent; }
    C_TItemSprite* getLinkedTo() const { return m_linkedTo; }
    const std::vector<C_TItemSprite*>& getChildren() const { return m_children; }
    C_TItemSpriteManager* getManager() const { return m_manager; }
    bool is3DIso() const { return m_3DIso; }
    bool isSortX() const { return m_sortX; }
    bool isShadow() const { return m_shadow; }
    bool isTiling() const { return m_tiling; }
    bool isNoscaleRender() const { return m_noScale; }
    bool isVisible() const { return m_visible; }
    bool isMoving() const { return m_moving; }
    bool isSettled() const { return m_settled; }
    bool isTransformDirty() const { return m_transformDirty; }
    // Counts the changes of what a scene object pushes each tick (place,
    // colour, highlight, visibility, scale mode, layer): while it stands
    // still the object has nothing to push.
    unsigned int getStateStamp() const { return m_stateStamp; }
    // The changes of every sprite's state stamp together: while the count
    // stays, no sprite's stamp moved (GUI thread only).
    static unsigned long long StateChanges() { return s_stateChanges; }
    // The scene object whose sprite this is: told of every change of the
    // stamp, so its scene looks at it at the next tick. Null: none.
    void setOwnerObject(C_TSceneObject* owner) { m_ownerObject = owner; }
    bool isAppearanceDirty() const { return m_appearanceDirty; }
    bool isGeometryDirty() const { return m_geometryDirty; }
    bool isClipPending() const { return m_clipPending; }
    bool isClipChanged() const { return m_clipChanged; }
    double getPosX() const { return m_posX; }
    double getPosY() const { return m_posY; }
    double getAngle() const { return m_angle; }
    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }
    QPointF getPivot() const { return QPointF(m_pivotX, m_pivotY); }
    const QColor& getColor() const { return m_color; }
    const QColor& getHighLightColor() const { return m_highlightColor; }
    const QTransform& getLocalTransform() const { return m_localTransform; }
    const QTransform& getFinalTransform() const { return m_finalTransform; }
    const QTransform& getInverseTransform() const { return m_inverseTransform; }
    const QRect& getScreenRect() const { return m_screenRect; }
    const QRect& getPrevScreenRect() const { return m_prevScreenRect; }
    const QRect& getClipRect() const { return m_clipRect; }
    int getVertexCount() const { return static_cast<int>(m_vertices.size()); }
    QPointF getVertex(int index) const { return m_vertices[index]; }

    // Whether (px, py) lies within r of the segment (x1, y1)-(x2, y2), in
    // single precision; a segment shorter than r tests a square of half-side
    // r round its start. The segment hit test of the line-drawing sprites.
    static bool IntersectLineCircle(float x1, float y1, float x2, float y2, float px, float py, float r);

    // Float-to-int conversion towards zero that saturates (non-finite is 0),
    // keeping screen rectangles far from int overflow.
    static int Trunc(double value);

    // The renderer in use: whether the rectangle is repainted this frame,
    // and a rectangle to repaint.
    static bool RendererWillBeDraw(const QRect& rect);
    // The renderer in use's box around all it repaints this frame (empty
    // without a renderer).
    static QRect RendererRepaintBounds();
    static void RendererAddItemClipping(const QRect& rect);

protected:
    // One more change of what a scene object pushes (the state stamp).
    void StampChanged();
    // The manager's view scale (1 without a manager).
    double ViewScale() const;
    // Hands a non-empty rectangle to the manager's clear list and nulls it.
    void ClearToManager(QRect& rect);
    // Steps 1 and 2 of the update: colour alpha and the linked-to sprite.
    void UpdateVisibilityFromLink(bool propagateTransform);
    // The edge test of the hit tests over the closed vertex outline.
    bool EdgeTest(int x, int y, int tolerance, bool inside) const;

    std::vector<C_TItemSprite*> m_children;
    C_TItemSprite* m_parent = nullptr;
    C_TItemSprite* m_linkedTo = nullptr;
    SpriteCompareFunction m_compare = compareSprite;
    C_TItemSpriteManager* m_manager = nullptr;
    unsigned int m_kind = KIND_BASE;
    unsigned int m_itemId = 0;
    double m_width = 0;
    double m_height = 0;
    double m_posX = 0;
    double m_posY = 0;
    double m_pivotX = 0;
    double m_pivotY = 0;
    double m_angle = 0;
    QTransform m_localTransform;
    QColor m_color = QColor(255, 255, 255);
    // The colour's alpha is 0 (read every tick).
    bool m_transparent = false;
    QColor m_highlightColor;
    bool m_visible = true;
    int m_layer = 0;
    // Inline for the four corners every sprite has: the per-tick clip test
    // reads them without a trip to the heap.
    QVarLengthArray<QPointF, 4> m_vertices;
    QRect m_clipRect;
    bool m_sortX = false;
    bool m_3DIso = false;
    bool m_shadow = false;
    QRectF m_boundingRect;
    QPolygonF m_polygon;
    bool m_clipChanged = false;
    QTransform m_finalTransform;
    QTransform m_inverseTransform;
    bool m_transformDirty = true;
    bool m_appearanceDirty = true;
    bool m_clipPending = true;
    // Next to the flags the manager's update reads: the objects' per-tick
    // check costs no further cache line.
    unsigned int m_stateStamp = 0;
    static unsigned long long s_stateChanges;
    // With the listed mark, what a frame's walk reads of every sprite (see
    // DrawCheckAddress): one cache line.
    QRect m_screenRect;
    QRect m_prevScreenRect;
    bool m_listed = false;
    bool m_tiling = false;
    bool m_moving = false;
    bool m_settled = false;
    bool m_noScale = false;
    bool m_geometryDirty = false;

private:
    void ListInManager();

    C_TSceneObject* m_ownerObject = nullptr;
    std::size_t m_drawIndex = 0;
    unsigned int m_updateStamp = 0;
};
