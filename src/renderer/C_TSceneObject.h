#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

#include "renderer/C_TItemSprite.h"
#include "renderer/C_TScene.h"

class I_TItem;
class I_TProperty;

// The presence of one board item in one scene: position (its centre, in the
// parent's frame when linked), angle, layer, size, colour and fade, docking,
// link to a parent, following, private and hiding zones, animated moves. It
// owns at most one sprite, which the scene's sprite manager sorts and draws,
// and pushes its state to it in UpdateVisual: every tick while it reads its
// parents, a followed object or the camera, otherwise only after a change of
// its own state or of the sprite's. Changes from users and scripts
// go through the item, which may refuse them; the force setters place the
// object from the item's own properties. The scene owns the object; the
// object never owns its item, parent, followed object or followers. Every
// walk up the parent chain is bounded, so a loop that received bytes build
// cannot hang the tick. GUI thread only.
class C_TSceneObject
{
public:
    // Layer of a private zone.
    static constexpr int PRIVATE_ZONE_Z = 0x0FFF0000;
    // Parent chains longer than this are treated as loops.
    static constexpr int kMaxParentDepth = 256;

    // What objects reach above the renderer. Empty hooks: magnet off, no item
    // found by id, no event posted, action zone 1.
    struct S_THooks
    {
        std::function<bool()> magnetOn;
        // The board item of an id, or null.
        std::function<I_TItem*(unsigned int)> findItem;
        // A script event for an item: type, receiving item id, ID32, x, y;
        // queued, or dispatched at once (its handlers may delete items).
        std::function<void(int, unsigned int, unsigned int, double, double, bool)> postEvent;
        // The local user's action zone.
        std::function<unsigned char()> actionZone;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TSceneObject(C_TScene* scene, I_TItem* item);
    C_TSceneObject(const C_TSceneObject&) = delete;
    C_TSceneObject& operator=(const C_TSceneObject&) = delete;
    virtual ~C_TSceneObject();

    virtual void Init() { OnCreate(); }
    virtual void Reset();
    // Per-tick update; false when the object asks to be removed.
    virtual bool Update(int ms);
    // Whether this tick's Update and UpdateVisual would change nothing and
    // answer that the object stays: a class that rests quietly, not docked,
    // no fade or animation running, the sprite as the last push left it. The
    // scene then skips both calls, so a still board costs a few reads per
    // object. spritesStill: no sprite changed since the scene's previous
    // tick began, when this object's sprite was as its last push left it (or
    // was pushed, which counts as a change), so the sprite need not be read.
    bool AtRest(bool spritesStill) const
    {
        if (!m_restsQuietly || m_docking != DK_None || m_visualDirty || !m_sprite || !m_scene || !m_scene->isVisible())
            return false;
        if (!spritesStill && m_pushedStamp != m_sprite->getStateStamp())
            return false;
        return !(
            m_visible && m_active
            && (m_fadeSpeed != 0 || m_alphaStale || (m_fade != 0 && (m_moveDuration > 0 || m_rotationDuration > 0))));
    }
    virtual void ForceRedraw();
    // Pushes the state to the sprite; true when the sprite is shown.
    virtual bool UpdateVisual();
    virtual C_TSceneObject* HitTest(int x, int y, int z);
    virtual bool isOutsideFocusRange(int x, int y, double distance);
    virtual void OnSelected(int, int, int) {}
    // Starts holding the object with a touch at a board pixel; true when it
    // asked the room for the item's ownership.
    virtual bool OnBeginTouch(int touchId, int x, int y);
    // Ends the hold; release lets the object give its ownership back.
    virtual bool OnEndTouch(bool release);
    // Keeps the cards of a hand at least 160 apart.
    void ShiftItems();
    virtual void OnCreate() {}
    virtual void OnDestroy();
    virtual void LinkChanged(C_TSceneObject* child, bool unlinking, bool keep);
    virtual void GetGlobalCoord(QPointF& position, double& angle) const;
    virtual void FollowObject(C_TSceneObject* target, double dx, double dy, e_TSceneDocking docking, bool followAngle,
                              bool keepOnScreen);
    virtual void AddFollower(C_TSceneObject* follower);
    virtual void RemoveFollower(C_TSceneObject* follower);
    virtual bool FitInsideScreen(int margin);
    virtual void setVisible(bool on);
    // Read by every search for every object: inline.
    bool isVisible() const { return m_visible && !m_transparent; }
    virtual void setForceLinkedTo(C_TSceneObject* parent, bool keep);
    virtual void SetPrivateOwner(unsigned long long user);
    unsigned long long GetPrivateOwner() const { return m_privateOwner; }
    virtual void SetPrivate(bool on);
    bool IsPrivate() const { return m_private; }
    // The anchor of a link line; other objects have none.
    virtual C_TSceneObject* getAnchor() const { return nullptr; }

    // --- Scene and item --------------------------------------------------------
    C_TScene* getScene() const { return m_scene; }
    // The object's place in its scene's order: later objects have larger ones.
    unsigned long long sceneSequence() const { return m_sceneSequence; }
    // The sprite's state changed: the scene visits the object at its next walk.
    void SpriteStateChanged() { NoteStateChange(); }
    void setScene(C_TScene* scene);
    I_TItem* getItem() const { return m_item; }
    // A null item detaches the object (it fades out on its own).
    void setItem(I_TItem* item);
    unsigned int GetItemID() const;
    unsigned long long GetOwner() const;
    unsigned char GetItemZone() const;
    bool ItemMustBeSaved() const;
    bool ItemHasFlag(unsigned short flag) const;
    bool HasLocalItem() const;
    QString GetItemClass() const;
    // The scene objects of the item's children, in the children's order.
    std::vector<C_TSceneObject*> ChildObjects() const;
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isRemoved() const { return m_removed; }
    void setRemoved(bool on) { m_removed = on; }

    // --- Place -------------------------------------------------------------------
    QPointF getPosition() const { return m_position; }
    double getAngle() const { return m_angle; }
    // Own layer plus the parents'.
    int getLayer() const;
    int getOwnLayer() const { return m_layer; }
    virtual void setPosition(double x, double y);
    virtual void setForcePosition(double x, double y);
    // Animated move over ms (ignored while docked).
    virtual void setPosition(double x, double y, int ms);
    virtual void setAngle(double angle);
    virtual void setForceAngle(double angle);
    virtual void setAngle(double angle, int ms);
    virtual void setLayer(int layer);
    virtual void setForceLayer(int layer);
    void EndInterpolation();
    void Interpolate(int ms);
    bool isMoving() const { return m_moveDuration > 0; }
    bool isRotating() const { return m_rotationDuration > 0; }
    // The magnet grid's cell centre of a coordinate (step 0: unchanged).
    static double Magnetize(double value, int step);

    // --- Size and docking ----------------------------------------------------
    virtual void SetSize(double width, double height);
    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }
    bool isSizeChanged() const { return m_sizeChanged; }
    void clearSizeChanged() { m_sizeChanged = false; }
    void setNaturalSize(double width, double height)
    {
        m_naturalWidth = width;
        m_naturalHeight = height;
    }
    double getNaturalWidth() const { return m_naturalWidth; }
    double getNaturalHeight() const { return m_naturalHeight; }
    virtual void setDocking(e_TSceneDocking docking);
    virtual void setDocking(e_TSceneDocking docking, int width, int height);
    e_TSceneDocking getDocking() const { return m_docking; }
    void setDockingScreen(e_TSceneDocking docking, double width, double height);
    void setDockingParent(e_TSceneDocking docking, double width, double height);
    // Docking offsets; left and top add to their sides, right adds left +
    // width, bottom adds top + height.
    virtual void setMargin(double left, double right, double top, double bottom);
    QRectF getMargins() const { return m_margins; }
    virtual void setMagnetStep(int x, int y);
    int getMagnetStepX() const { return m_magnetX; }
    int getMagnetStepY() const { return m_magnetY; }

    // --- Links and following -------------------------------------------------
    void setLinkedTo(C_TSceneObject* parent);
    C_TSceneObject* getLinkedTo() const { return m_parent; }
    // Something was linked or anchored to this object once: removing it must
    // look for the objects linked to it.
    bool isLinkTarget() const { return m_linkTarget; }
    void markLinkTarget() { m_linkTarget = true; }
    // Whether object is this one or one of its ancestors.
    bool isSelfOrAncestor(const C_TSceneObject* object) const;
    C_TSceneObject* getFollowed() const { return m_followed; }
    const std::vector<C_TSceneObject*>& getFollowers() const { return m_followers; }
    void UpdateFollow();

    // --- Visibility, colour and fade -------------------------------------------
    void setActive(bool on)
    {
        m_active = on;
        MarkVisualDirty();
    }
    bool isActive() const { return m_active; }
    bool isOwnVisible() const { return m_visible; }
    bool isSpriteVisible() const;
    virtual void setColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    // An invalid colour stands for opaque white.
    virtual void setColour(const QColor& colour);
    QColor getColour() const { return m_colour; }
    void setSecondColour(const QColor& colour)
    {
        m_secondColour = colour;
        MarkVisualDirty();
    }
    virtual void setHighLightColor(const QColor& /*colour*/) {}
    void setFading(double fade, double speed, bool bounce, bool remove);
    double getFade() const { return m_fade; }
    bool ProcessFade(int ms);
    QPointF TransformPoint(double x, double y) const;
    bool IsOutSideScreen() const;

    // --- Flags the item drives -------------------------------------------------
    void setFocusable(bool on)
    {
        m_focusable = on;
        if (on && m_scene != nullptr)
            m_scene->noteFocusable();
    }
    bool isFocusable() const { return m_focusable; }
    void setMovable(bool on) { m_movable = on; }
    bool isMovable() const { return m_movable; }
    void setContainer(bool on) { m_container = on; }
    bool isContainer() const { return m_container; }
    void setLinkable(bool on) { m_linkable = on; }
    bool isLinkable() const { return m_linkable; }
    void setReleaseOnTop(bool on) { m_releaseOnTop = on; }
    bool isReleaseOnTop() const { return m_releaseOnTop; }
    void setKeepOwnership(bool on) { m_keepOwnership = on; }
    bool isKeepOwnership() const { return m_keepOwnership; }
    void setResizeChildren(bool on) { m_resizeChildren = on; }
    bool isResizeChildren() const { return m_resizeChildren; }
    virtual void setNoScaleRender(bool on);
    bool isNoScaleRender() const { return m_noScaleRender; }
    virtual void setNoRotationRender(bool on)
    {
        m_noRotationRender = on;
        MarkVisualDirty();
    }
    bool isNoRotationRender() const { return m_noRotationRender; }
    virtual void SetPrivateZone(bool on);
    bool isPrivateZone() const { return m_privateZone; }
    virtual void SetHidingZone(bool on) { m_hidingZone = on; }
    bool isHidingZone() const { return m_hidingZone; }
    bool IsInPrivateZone() const;
    virtual void SetSortX(bool on);
    bool isSortX() const { return m_sortX; }
    virtual void Set3DIso(bool on);
    bool is3DIso() const { return m_3dIso; }
    virtual void SetShadow(bool on);
    bool isTouched() const { return m_touched; }
    void setTouched(bool on) { m_touched = on; }
    int getTouchId() const { return m_touchId; }
    void setTouchId(int id) { m_touchId = id; }
    QPointF getDragAnchor() const { return m_dragAnchor; }
    void setDragAnchor(const QPointF& anchor) { m_dragAnchor = anchor; }

    // --- Sprite ------------------------------------------------------------------
    C_TItemSprite* getSprite() const { return m_sprite.get(); }
    // An empty sprite of that size (layers).
    virtual void CreateDummySprite(int width, int height);
    // Gives the sprite back to the sprite manager.
    void removeVisual();
    // Leaves the scene (removeObject), or dies at once when in none.
    virtual void RemoveFromScene();

protected:
    // For a class whose Update and UpdateVisual do nothing more than this
    // class's while AtRest holds (no per-tick work of its own).
    void RestQuietly() { m_restsQuietly = true; }
    // The local user as the servers manager reports it; 0 without one.
    static unsigned long long LocalUserId();
    // The item's property of that id (null without an item or property), and
    // a new synchronised one.
    I_TProperty* ItemProperty(unsigned short id) const;
    I_TProperty* ItemCreateProperty(unsigned short id, int type, unsigned int count) const;
    // Gives the item's ownership back to the room.
    void ReleaseItem();
    static unsigned int ItemIdOf(const I_TItem* item);
    // Makes sprite the object's own and registers it with the scene's manager.
    void AdoptSprite(std::unique_ptr<C_TItemSprite> sprite);
    // Writes position elements through the item; false when it refuses.
    bool WriteThroughItem(bool position, bool layer, bool angle);
    void ReDock();
    // The base steps of UpdateVisual; showUpFront shows the sprite before
    // placing it. False when the object is hidden (the sprite is hidden too).
    // Nothing is pushed while VisualUpToDate.
    bool PushState(bool showUpFront);
    // Whether the sprite still holds what the last push gave it and nothing
    // that push read has changed since: neither this object's state nor the
    // sprite's, with no parent, followed object or camera angle read.
    bool VisualUpToDate() const
    {
        return !m_visualDirty && m_sprite && m_pushedStamp == m_sprite->getStateStamp() && m_scene
               && m_scene->isVisible();
    }
    // The next push redoes every step (state that the object does not track,
    // such as a link line's anchor, changed).
    void MarkVisualDirty()
    {
        m_visualDirty = true;
        NoteStateChange();
    }
    // The layer PushState gives the sprite: the object's own with its parents'.
    virtual int DrawLayer() const { return getLayer(); }
    void setVisibleFlag(bool on)
    {
        m_visible = on;
        MarkVisualDirty();
    }
    // Marks the size changed for the rest of this tick (or the next one), and
    // tells the scene that it has flags to clear.
    void markSizeChanged()
    {
        m_sizeChanged = true;
        if (m_scene != nullptr)
            m_scene->noteSizeChanged();
    }

    std::unique_ptr<C_TItemSprite> m_sprite;

private:
    // The bridge to the sprite (C_TSceneObjectSprite.cpp); each does nothing
    // without a sprite.
    void SpriteAttach();
    void SpriteSetItem(unsigned int id);
    QSizeF SpriteSize() const;
    void SpriteDirty();
    bool SpriteTransformDirty() const;
    void SpriteLink(C_TSceneObject* parent);
    void SpriteSortX(bool on);
    void SpriteIso(bool on);
    void SpriteShadow(bool on);
    void SpritePlace(double x, double y, double angle);
    void SpriteShow(bool on);
    void SpriteColour(const QColor& colour);
    void SpriteSecondColour(const QColor& colour);
    void SpriteNoScale(bool on);
    void SpriteLayer(int layer);

    bool PushAll(bool showUpFront);
    void LeaveParent();
    void StorePosition(double x, double y);
    void Snap();
    void ApplyAlpha();
    // Every change of m_colour but the fade's alpha (ApplyAlpha) goes through here.
    void StoreColour(const QColor& colour);
    bool AncestorsShown() const;
    void AcquireWithChildren();
    template <typename F>
    void ForEachChildObject(F&& f);

    // The fields every search and every still tick read of every object,
    // next to m_sprite so a walk over the scene touches few cache lines per
    // object.
    C_TScene* m_scene = nullptr;
    I_TItem* m_item;
    C_TSceneObject* m_parent = nullptr;
    QColor m_colour;
    // The colour's alpha is 0: read by every isVisible, kept by StoreColour.
    bool m_transparent = false;
    // What the last push left: set by every change of what a push reads, and
    // kept set after a push that reads other objects or the camera; the
    // sprite's state stamp and the push's answer then.
    bool m_visualDirty = true;
    bool m_pushedShown = false;
    bool m_active = true;
    bool m_visible = true;
    bool m_focusable = false;
    bool m_container = false;
    bool m_sizeChanged = false;
    // The fade or the base alpha changed since the alpha was last applied.
    bool m_alphaStale = false;
    bool m_restsQuietly = false;
    bool m_linkTarget = false;
    // A change that can end the object's rest (AtRest), told to its scene.
    void NoteStateChange()
    {
        if (m_scene && !m_dying)
            m_scene->wakeObject(this);
    }
    // The scene keeps its wake list through these two.
    friend class C_TScene;
    unsigned long long m_sceneSequence = 0;
    bool m_awakeListed = false;
    bool m_dying = false;
    bool m_removed = false;
    // Left its scene's lists and about to be deleted by it.
    bool m_doomed = false;
    unsigned int m_pushedStamp = 0;
    // The colour's alpha, so a tick without a fade leaves the colour alone.
    int m_alpha = 255;
    int m_layer = 0;
    int m_type = 0;
    e_TSceneDocking m_docking = DK_None;
    double m_fade = 1.0;
    double m_fadeSpeed = 0;
    long long m_moveDuration = 0;
    long long m_rotationDuration = 0;
    double m_width = -1;
    double m_height = -1;
    QRectF m_margins;
    QPointF m_position;
    double m_angle = 0;
    bool m_fadeBounce = false;
    bool m_fadeRemoves = false;
    QColor m_secondColour;
    int m_baseAlpha = 255;
    bool m_linkable = false;
    bool m_movable = false;
    bool m_touched = false;
    bool m_releaseOnTop = false;
    bool m_noScaleRender = false;
    bool m_noRotationRender = false;
    bool m_keepOwnership = false;
    bool m_privateZone = false;
    bool m_hidingZone = false;
    bool m_private = false;
    int m_touchId = -1;
    C_TSceneObject* m_followed = nullptr;
    QPointF m_followOffset;
    bool m_followAngle = false;
    bool m_keepOnScreen = false;
    e_TSceneDocking m_followDocking = DK_None;
    std::vector<C_TSceneObject*> m_followers;
    int m_magnetX = 0;
    int m_magnetY = 0;
    bool m_sortX = false;
    bool m_3dIso = false;
    bool m_resizeChildren = true;
    double m_naturalWidth = -1;
    double m_naturalHeight = -1;
    QPointF m_dragAnchor;
    QPointF m_moveStart;
    QPointF m_moveTarget;
    double m_rotationStart = 0;
    double m_rotationTarget = 0;
    long long m_moveElapsed = 0;
    long long m_rotationElapsed = 0;
    unsigned long long m_privateOwner = 0;
};
