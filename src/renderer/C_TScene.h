#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "renderer/C_TCamera.h"

class C_TRendererDisplay;
class C_TItemSpriteManager;
class C_TSceneObject;
class I_TItem;

// Side of the screen (or of a parent) something is docked to.
enum e_TSceneDocking : unsigned int
{
    DK_None = 0,
    DK_Top = 1,
    DK_Bottom = 2,
    DK_Left = 3,
    DK_Right = 4,
    DK_TopLeft = 5,
    DK_TopRight = 6,
    DK_BottomLeft = 7,
    DK_BottomRight = 8,
    DK_Center = 9
};

// One layer of the board: its scene objects in the order they were added, its
// camera, and the chain of transforms from scene coordinates (doubles, y down)
// to board pixels and back. Once per tick it follows size changes, moves its
// camera (drag scrolling and fling included), updates its objects and deletes
// those that asked to go, in one pass at the end, never while the list is
// walked. GUI thread only.
class C_TScene
{
public:
    enum e_TScene_CanvasFit : int
    {
        FIT_WIDTH = 1,
        FIT_HEIGHT = 2,
        FIT_STRETCH = 3,
        FIT_INSIDE = 4
    };
    enum e_TScene_CanvasOrigin : int
    {
        ORIGIN_CENTER = 0,
        ORIGIN_TOP = 1,
        ORIGIN_LEFT = 2,
        ORIGIN_TOP_LEFT = 3
    };
    static constexpr int kDefaultCanvasBounds = 65535;
    static constexpr int kMaxLayer = 0x0FFFEFF0;
    static constexpr int kFirstTopLayer = 0xFFF;

    // What scenes reach above the renderer. Empty hooks: no board (0 × 0), no
    // renderer, nothing to redraw.
    struct S_THooks
    {
        // The board's size: the board widget's while it is visible, else the
        // main window's (the one rule for the transform and the tick).
        std::function<QSize()> boardSize;
        // The geometry of the renderer widget in use.
        std::function<QRect()> rendererGeometry;
        // A full redraw of the board.
        std::function<void()> forceNewRender;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();
    static QSize BoardSize();

    explicit C_TScene(C_TRendererDisplay* display = nullptr);
    C_TScene(const C_TScene&) = delete;
    C_TScene& operator=(const C_TScene&) = delete;
    virtual ~C_TScene();

    virtual bool Init();
    virtual void Update(int ms);
    virtual void Render();
    virtual void OnRemove() {}
    virtual void UpdateTransform();
    virtual void NotifyOrientationChanged();

    C_TRendererDisplay* getDisplay() const { return m_display; }
    // Null before Init.
    C_TItemSpriteManager* getSpriteManager() const { return m_spriteManager.get(); }
    void setDisplay(C_TRendererDisplay* display) { m_display = display; }
    int getLayer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }
    void setActive(bool on) { m_active = on; }
    bool isActive() const { return m_active; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    bool isRemoved() const { return m_removed; }
    void setRemoved(bool on) { m_removed = on; }
    bool isPortrait() const { return m_portrait; }
    int getFrameCounter() const { return m_frameCounter; }
    void setBackgroundColour(const QColor& colour) { m_background = colour; }
    QColor getBackgroundColour() const { return m_background; }
    int getTopLayer();
    int getMaxLayer() const { return m_maxLayer; }
    bool isDraggingObject() const;
    void setDraggingObject(bool on);
    bool isScrollingByDrag() const { return m_scrollingByDrag; }
    bool ScrollInProgress() const;
    void PutOnTop(C_TSceneObject*) {}
    void RestoreClipping() {}

    // --- Canvas and camera ---------------------------------------------------
    void setVirtualTransform(int virtualWidth, int virtualHeight, float angle, e_TScene_CanvasFit fit,
                             e_TScene_CanvasOrigin origin);
    int getVirtualWidth() const { return m_virtualWidth; }
    int getVirtualHeight() const { return m_virtualHeight; }
    int getScreenWidth() const { return m_screenWidth; }
    int getScreenHeight() const { return m_screenHeight; }
    // The extent of the scene's world, centred on the origin. Refused (false)
    // when not positive.
    bool setCanvasBounds(int width, int height);
    int getCanvasWidth() const { return m_canvasWidth; }
    int getCanvasHeight() const { return m_canvasHeight; }
    // The scene owns its camera; a replaced one is deleted. Null, or a camera
    // made for another scene, is refused with a log line.
    bool setCamera(C_TCamera* camera);
    C_TCamera* getCamera() const { return m_camera.get(); }
    // Raised by the camera when it moved or zoomed, read by the objects' update.
    void setCameraChanged(bool on) { m_cameraChanged = on; }
    bool isCameraChanged() const { return m_cameraChanged; }
    bool isRelayout() const { return m_relayout; }
    // An object of the scene marked its size changed: the end of the tick's
    // update clears the marks.
    void noteSizeChanged() { m_objectSizeChanged = true; }
    // An object of the scene became focusable: searches for focusable objects
    // look again (a search that finds none at all stops them until then).
    void noteFocusable() { m_mayHoldFocusable = true; }
    // An object of the scene changed in a way that can end its rest (or its
    // sprite did): the next walk visits it, or this walk when it lies ahead.
    void wakeObject(C_TSceneObject* object);
    // The object leaves the scene's wake list (it is destroyed or changes
    // scene).
    void forgetAwake(C_TSceneObject* object);
    void setRelayout(bool on) { m_relayout = on; }
    const QTransform& getTransform() const { return m_sceneTransform; }
    const QTransform& getInverseTransform() const { return m_inverseTransform; }
    const QTransform& getCanvasTransform() const { return m_canvasTransform; }

    // --- Mapping ---------------------------------------------------------------
    QPointF ScreenToScene(int x, int y) const;
    QPoint SceneToScreen(float x, float y) const;
    bool IsScenePointInScreen(const QPointF& point, int margin) const;
    bool IsScreenPointInScene(int x, int y) const;
    // The bounds test of a scene point.
    bool IsScenePointInScene(const QPointF& point) const;
    // Whether a corner of the camera's usable screen shows space outside the scene.
    bool IsScreenOutsideScene() const;

    // --- Clip, scrolling and constraint areas --------------------------------
    void setClippingArea(const QRect& area) { m_clip = area; }
    QRect getClippingArea() const { return m_clip; }
    void setScrollingArea(const QRect& area) { m_scrollingArea = area; }
    QRect getScrollingArea() const { return m_scrollingArea; }
    void setClippingDocking(e_TSceneDocking docking, int width, int height);
    e_TSceneDocking getClippingDocking() const { return m_clipDocking; }
    void setClippingMargins(int left, int top, int right, int bottom);
    void UpdateClipDocking();
    void setContraintAreaRect(int x, int y, int width, int height);
    QRect getContraintAreaRect() const { return m_constraint; }
    void setContraintAreaActivatedFlag(bool on);
    bool getContraintAreaActivatedFlag() const { return m_constraintActive; }
    void FitContraintAreaActivatedFlag(bool animate);

    // --- Content ---------------------------------------------------------------
    // The scene object's constructor adds it; the scene owns it from then on.
    void addObject(C_TSceneObject* object);
    // Removes the object and those linked to it; they are deleted at the end
    // of the next update.
    void removeObject(C_TSceneObject* object);
    void removeLinkedObjects(C_TSceneObject* object);
    void CleanupRemovedObjects();
    void UpdateObjectResizing();
    void clearObjects();
    const std::vector<C_TSceneObject*>& getObjects() const { return m_objects; }
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }
    bool isPendingRemoval(const C_TSceneObject* object) const;
    // The box around the content (outputs keep their values until the first
    // object that counts); false when no object counts.
    bool ComputeRenderBox(int* left, int* right, int* top, int* bottom, unsigned char zone, int margin);
    void AutoZoomAllObjects();
    bool isObject(const C_TSceneObject* object) const;

    // --- Searches ----------------------------------------------------------------
    // Points are board pixels; topmost is decided by compareSprite on the
    // objects' sprites. A negative maxLayer stands for the scene's maximum.
    // An excluded object excludes every hit linked to it.
    static bool areLinked(const C_TSceneObject* a, const C_TSceneObject* b);
    C_TSceneObject* findObject(int type) const;
    C_TSceneObject* findClosestObject(int x, int y, int type) const;
    C_TSceneObject* findFurthestObject(int x, int y, int type) const;
    C_TSceneObject* FindObject(int x, int y, bool focusable, bool container, C_TSceneObject* exclude,
                               int maxLayer) const;
    C_TSceneObject* FindObjectBigger(int x, int y, double width, double height, bool focusable, bool container,
                                     C_TSceneObject* exclude, int maxLayer) const;
    I_TItem* FindItem(int x, int y, short flag, C_TSceneObject* exclude, int maxLayer, int z, bool spriteVisible) const;
    // The items of the count topmost hits, topmost first.
    QList<I_TItem*> FindNItem(unsigned int count, int x, int y, short flag, C_TSceneObject* exclude, int maxLayer,
                              int z, bool spriteVisible) const;
    // The next object above (Greater) or below (Smaller) reference at a point,
    // among the children of parent.
    C_TSceneObject* FindObjectGreater(int x, int y, bool focusable, bool container, C_TSceneObject* reference,
                                      C_TSceneObject* parent) const;
    C_TSceneObject* FindObjectSmaller(int x, int y, bool focusable, bool container, C_TSceneObject* reference,
                                      C_TSceneObject* parent) const;
    C_TSceneObject* FindObjectOverlap(C_TSceneObject* object, int type, bool focusable, bool container,
                                      C_TSceneObject* exclude, C_TSceneObject* second, int maxLayer) const;
    C_TSceneObject* FindObjectOverlapChildren(C_TSceneObject* object, int type, bool focusable, bool container,
                                              C_TSceneObject* exclude, C_TSceneObject* second, int maxLayer) const;
    // The first overlapping object in list order (not the topmost).
    C_TSceneObject* FindFirstObjectOverlap(C_TSceneObject* object, bool focusable, bool container,
                                           C_TSceneObject* exclude, int maxLayer) const;
    static void Magnetize(QPointF& point, int stepX, int stepY);
    // The centre of a free rectangle near (x, y), by two spirals; the start
    // point when none is free.
    QPointF FindNotOverlappingArea(float x, float y, double width, double height);
    // Moves the object on its magnet grid until it overlaps nothing.
    void FindNotOverlappingAreaMagnetize(C_TSceneObject* object);

private:
    C_TSceneObject* FindObjectBeside(int x, int y, bool focusable, bool container, C_TSceneObject* reference,
                                     C_TSceneObject* parent, bool upward) const;
    int LayerLimit(int maxLayer) const;
    bool BoxOutside(double x, double y, double hw, double hh) const;
    // An object with an item that may be under a point; whether that item
    // answers the search's flag and visibility is asked after the hit test.
    bool ItemCandidate(const C_TSceneObject* object) const;
    bool ItemQualifies(const C_TSceneObject* object, short flag, bool spriteVisible) const;
    bool OverlapCandidate(const C_TSceneObject* candidate, const C_TSceneObject* object, int type, bool focusable,
                          bool container, const C_TSceneObject* exclude, int limit) const;
    void RemoveOne(C_TSceneObject* object);
    void ScrollByDrag(int ms);
    void RebuildSceneTransform();

    std::unique_ptr<C_TItemSpriteManager> m_spriteManager;
    C_TRendererDisplay* m_display;
    bool m_portrait = false;
    int m_screenWidth = -1;
    int m_screenHeight = -1;
    int m_virtualWidth = -1;
    int m_virtualHeight = -1;
    int m_canvasWidth = kDefaultCanvasBounds;
    int m_canvasHeight = kDefaultCanvasBounds;
    QRect m_rendererGeometry{0, 0, 0, 0};
    QTransform m_canvasTransform;
    QTransform m_sceneTransform;
    QTransform m_inverseTransform;
    std::vector<C_TSceneObject*> m_objects;
    // The same objects, and those of m_removedObjects, for membership: a
    // board adds and drops thousands at once.
    std::unordered_set<const C_TSceneObject*> m_objectSet;
    std::unordered_set<const C_TSceneObject*> m_pendingSet;
    std::unique_ptr<C_TCamera> m_camera;
    QRect m_clip;
    QRect m_scrollingArea;
    e_TSceneDocking m_clipDocking = DK_None;
    int m_clipMarginLeft = 0;
    int m_clipMarginTop = 0;
    int m_clipMarginRight = -1;
    int m_clipMarginBottom = -1;
    bool m_active = false;
    bool m_visible = false;
    QColor m_background;
    int m_frameCounter = 0;
    bool m_removed = false;
    int m_layer = 0;
    bool m_scrollingByDrag = false;
    bool m_relayout = false;
    bool m_objectSizeChanged = false;
    // The objects a tick visits: those woken since their last visit and those
    // that last visit found busy. Any other object is at rest as its last
    // visit found it, so a board with a few moving objects walks only those,
    // in the scene's order (their sequence numbers). A change the objects do
    // not report one by one (the scene shown again, objects removed) walks
    // them all once.
    std::vector<C_TSceneObject*> m_awake;
    // Objects woken during a walk ahead of its current place: visited in the
    // same walk, as a walk of the whole list would (a min-heap on sequence).
    std::vector<C_TSceneObject*> m_awakeAhead;
    // The list the running walk took (null where an object was forgotten).
    std::vector<C_TSceneObject*> m_walkList;
    bool m_walking = false;
    unsigned long long m_walkSequence = 0;
    unsigned long long m_nextSequence = 0;
    bool m_walkAll = true;
    // One visit of the walk; false when the object was at rest.
    bool VisitObject(C_TSceneObject* object, int ms);
    mutable bool m_mayHoldFocusable = false;
    bool m_cameraChanged = false;
    e_TScene_CanvasFit m_fit = FIT_INSIDE;
    e_TScene_CanvasOrigin m_origin = ORIGIN_CENTER;
    std::vector<C_TSceneObject*> m_removedObjects;
    int m_maxLayer = 0;
    int m_topLayer = 0;
    QRect m_constraint;
    bool m_constraintActive = false;
    bool m_refreshAfterHide = false;
};
