#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class C_TScene;
class C_TSceneObject;
class I_TItem;

// The scene container behind the render view: the scenes in drawing order
// (first drawn first), their per-tick update and frame, the searches over the
// active scenes from the top scene down, the highlight of the object under the
// pointer and the board's three pointer modes (unlock, kill, delete-link). It
// also paints the board, a zone or one object into images. It owns the scenes
// it lists (deleted by Release or once removed) but no scene object; an object
// clears the display's references to it as it dies. GUI thread only.
class C_TRendererDisplay
{
public:
    // Scene indexes of the render view; scene 2 holds the table.
    static constexpr int kTableScene = 2;
    // Item 10 mirrors the board widget; property 20 carries its size.
    static constexpr unsigned int kRendererViewItem = 10;
    static constexpr unsigned short kViewportSizeProperty = 20;
    // Items up to this id are the system's own (root, managers, scenes...):
    // the pointer modes never delete or seize them.
    static constexpr unsigned int kLastSystemItem = 1024;
    // The script constant for the top of a hand: the modes search below it.
    static constexpr int kTopLayerForHand = 0xFFFFFF0;
    static constexpr int kLinkLineType = 13;
    static const QColor kDeleteLinkColour;
    static const QColor kMarkColour;

    // What the display reaches above the renderer. Empty hooks: the board
    // size is the scene's, nothing is written or deleted, no object is found
    // for an item, and the object modes act for nobody.
    struct S_THooks
    {
        // The board widget's size while it is shown, else the main window's.
        std::function<QSize()> boardSize;
        // Item id, property, value index, value (synchronised).
        std::function<void(unsigned int, unsigned short, int, int)> setItemIntValue;
        // The scene object of a board item, or null.
        std::function<C_TSceneObject*(I_TItem*)> sceneObjectOf;
        // The id of the item's parent, 0 when it has none.
        std::function<unsigned int(unsigned int)> parentOf;
        std::function<void(unsigned int)> deleteItem;
        std::function<void(unsigned int)> forceAcquire;
        // True for the room's owner or a master: the kill and unlock modes
        // take items from other participants.
        std::function<bool()> mayForceItems;
        // The table package's background tile (empty or missing: none), and
        // the path of a customised resource ("tile.jpg", "hometile.jpg").
        std::function<QString()> backgroundTile;
        std::function<QString(const QString&)> customResource;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TRendererDisplay() = default;
    C_TRendererDisplay(const C_TRendererDisplay&) = delete;
    C_TRendererDisplay& operator=(const C_TRendererDisplay&) = delete;
    // Frees the lists only: the scenes go with Release.
    virtual ~C_TRendererDisplay() = default;

    // --- Life ------------------------------------------------------------
    virtual void Init();
    virtual void Start() { RefreshSize(); }
    virtual void CreateSystemsObjects() {}
    // Docked objects recompute their places in the next update.
    virtual void RefreshSize();
    // Deletes every listed scene and empties both scene lists.
    virtual void Release();
    // One core tick: board size, focus and modes, the renderer's dirty
    // region, every scene, then the scenes removed meanwhile are deleted.
    virtual bool Update(unsigned int ms);
    // One frame between the renderer's Begin and End, scene 0 at the bottom.
    virtual void Render();
    virtual void RefreshAll();

    // --- Scenes ----------------------------------------------------------
    // Appends the scene and makes this display its display.
    void addScene(C_TScene* scene, bool unused = false);
    // Queues the scene for deletion at the end of the next update (once).
    void removeScene(C_TScene* scene);
    void removeAllScenes(C_TScene* keep);
    // The scene at that list position, or null.
    C_TScene* getScene(int index) const;
    int getSceneCount() const { return static_cast<int>(m_scenes.size()); }
    const std::vector<C_TScene*>& getScenes() const { return m_scenes; }

    // --- Searches over the active scenes, top scene first -----------------
    I_TItem* FindItem(int x, int y, short flag, C_TSceneObject* exclude, int maxLayer, int z) const;
    QList<I_TItem*> FindNItem(unsigned int count, int x, int y, short flag, C_TSceneObject* exclude, int maxLayer,
                              int z) const;
    // The topmost focusable object under the screen point, skipping scenes
    // that scroll by drag.
    C_TSceneObject* FindSelectedObject(int x, int y) const;

    // --- Board flags the scenes read ---------------------------------------
    bool isScrollByDrag() const { return m_scrollByDrag; }
    void setScrollByDrag(bool on) { m_scrollByDrag = on; }
    bool isDraggingObject() const { return m_draggingObject; }
    void setDraggingObject(bool on) { m_draggingObject = on; }
    bool isSceneDragging() const;
    // True only for the update that saw a new board size.
    bool isSizeChanged() const { return m_sizeChanged; }
    QSize getScreenSize() const { return QSize(m_screenWidth, m_screenHeight); }

    // --- Focus and pointer modes -------------------------------------------
    C_TSceneObject* getHighlightedObject() const { return m_highlighted; }
    void setHighlightedObject(C_TSceneObject* object) { m_highlighted = object; }
    C_TSceneObject* getMarkedObject() const { return m_marked; }
    void setMarkedObject(C_TSceneObject* object) { m_marked = object; }
    // Called by every scene object's destructor: no reference outlives it.
    void ObjectRemoved(C_TSceneObject* object);
    void SetUnlockMode(bool on);
    void SetKillMode(bool on);
    void SetDeleteLink(bool on);
    bool isUnlockMode() const { return m_unlockMode; }
    bool isKillMode() const { return m_killMode; }
    bool isDeleteLink() const { return m_deleteLink; }
    bool isObjectMode() const { return m_objectMode; }
    const std::vector<C_TSceneObject*>& getColouredLinks() const { return m_colouredLinks; }
    void ProcessFocus();

    // --- Images (C_TRendererDisplayPaint.cpp) ------------------------------
    // One object with its children, upright, then turned as it lies; 0 × 0
    // when it has no sprite. Upright it is imageSize large (a page drawn at
    // its own picture's resolution), or, with an empty size, at its size on
    // the board.
    QPixmap PaintObjectToPixmap(C_TSceneObject* object, const QSize& imageSize = QSize());
    // The table scene's rectangle centred on (x, y), in scene units, on the
    // background tile; a size of 0 takes the zone's. Null when not positive.
    QPixmap PaintZoneToPixmap(float x, float y, float width, float height, int imageWidth, int imageHeight);
    // What the table scene shows of one zone (255: all), framed with a margin.
    QPixmap PaintTableToPixmap(int imageWidth, int imageHeight, unsigned char zone, bool severalZones);
    // Reduces a requested image size so both sides stay within 16384 pixels,
    // keeping the proportions.
    static QSize LimitImageSize(int width, int height);

    // Kept for the scripts and the core; they do nothing on this board.
    void SetBackgroundColour(unsigned char, unsigned char, unsigned char, unsigned char) {}
    void ProcessTouch(int) {}
    void releaseTouchFocus(int, int, int) {}
    void UpdateHandEvent() {}
    void ProcessEvents() {}

private:
    // The table scene, or null while the list is too short to hold one.
    C_TScene* TableScene() const;
    void CheckBoardSize();
    void ProcessDeleteLinks(int x, int y);
    void ProcessObjectModes(int x, int y);
    void Unmark();
    void RestoreLinkColours();
    void ApplyObjectMode(C_TSceneObject* object);
    QPixmap PaintSceneBox(C_TScene* scene, const QTransform& pixelTransform, const QSize& size, bool homeTile);

    int m_screenWidth = -1;
    int m_screenHeight = -1;
    std::vector<C_TScene*> m_scenes;
    std::vector<C_TScene*> m_removedScenes;
    C_TSceneObject* m_highlighted = nullptr;
    C_TSceneObject* m_marked = nullptr;
    QColor m_savedColour{255, 255, 255, 255};
    bool m_scrollByDrag = true;
    bool m_draggingObject = false;
    bool m_objectMode = false;
    bool m_killMode = false;
    bool m_unlockMode = false;
    bool m_deleteLink = false;
    bool m_sizeChanged = true;
    std::vector<C_TSceneObject*> m_colouredLinks;
    std::vector<QColor> m_savedLinkColours;
};
