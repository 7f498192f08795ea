#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <functional>

class C_TScene;
class I_TItem;

// The two-dimensional camera of one scene: position, scale and angle through
// which the scene is seen on the board widget. It keeps the view inside the
// scene's scrolling area, glides towards a destination (an exponential
// approach with a fallback when the destination would show space outside the
// scene), carries on the inertia of a flick, can follow another participant's
// view, and publishes its state on the scene's item and on a synchronised item.
// The scene owns it and drives it once per tick. GUI thread only.
class C_TCamera
{
public:
    // Values published on a synchronised item (and read from a followed one):
    // x, y, effective scale, visible width, visible height, left and right margin.
    static constexpr int kSynchValueCount = 7;
    using FollowedView = std::array<float, kSynchValueCount>;

    // What the camera reaches above the renderer: the item table. Empty
    // hooks publish nothing and find no item to follow.
    struct S_THooks
    {
        // Item id, value index, value: recorded for synchronisation.
        std::function<void(unsigned int, int, float)> setSceneItemValue;
        std::function<void(I_TItem*, int, float)> setSynchItemValue;
        // Gives the item's position property room for the seven values.
        std::function<void(I_TItem*)> resizeSynchItem;
        // The seven values of a followed item; false when the item is missing
        // or has no scene object.
        std::function<bool(unsigned int, FollowedView&)> followedView;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    explicit C_TCamera(C_TScene* scene);
    C_TCamera(const C_TCamera&) = delete;
    C_TCamera& operator=(const C_TCamera&) = delete;
    virtual ~C_TCamera();

    // One tick of motion; ms is capped at 33 so a slow tick does not jump.
    virtual void Update(int ms);

    C_TScene* getScene() const { return m_scene; }
    const QTransform& getTransform() const { return m_transform; }

    // a and b in either order; the range is kept within [0.025, 4].
    void SetZoomRange(double a, double b);
    double getMinZoom() const { return m_minZoom; }
    double getMaxZoom() const { return m_maxZoom; }
    void setMargin(int left, int right, int top, int bottom);
    // Left and top margin as the rectangle's left and top, right and bottom
    // as its right and bottom.
    QRectF getMargin() const { return m_margin; }

    QPointF getPosition() const { return m_position; }
    double getAngle() const { return m_angle; }
    // The smaller of the maximum zoom and the scale times the follow factor.
    double getScale() const;
    double getRawScale() const { return m_scale; }
    // Target scale of a move.
    double getDestScale() const;
    QPointF getDestination() const { return m_destination; }
    QPointF getVelocity() const { return m_velocity; }
    void setVelocity(const QPointF& velocity);
    bool isMoving() const { return m_moving; }
    void setForcedArrival(bool on) { m_forcedArrival = on; }

    bool setAngle(double degrees);
    bool SetFollowScale(double scale);
    double getFollowScale() const { return m_followScale; }
    void setDestScale(double scale);
    // Immediate changes kept inside the scene; true when the requested state
    // was reached (a refused or partly undone change publishes nothing).
    bool setPosition(double x, double y);
    bool setScale(double scale);
    bool setPositionAndScale(double x, double y, double scale);
    // Starts a glide; left to bottom are the margins of the view whose centre
    // is to be matched (all 0 for a plain move).
    bool setDestPosition(double x, double y, double left, double right, double top, double bottom);

    void FollowWithMargin(unsigned int itemId, int margin, bool follow, double speedFactor);
    bool isFollowing() const { return m_following; }
    unsigned int getFollowedItem() const { return m_followedItem; }
    int getFollowMargin() const { return m_followMargin; }
    double getFollowSpeedFactor() const { return m_followSpeedFactor; }
    void StopMovement();
    bool ScrollInProgress() const { return m_moving || m_sceneScrolling; }
    // Set by the scene while the pointer drags it (this tick).
    void setSceneScrolling(bool on) { m_sceneScrolling = on; }
    bool isSceneScrolling() const { return m_sceneScrolling; }

    // The two scroll permissions the scene's drag scrolling reads.
    void setAllowScrollX(bool on) { m_scrollX = on; }
    void setAllowScrollY(bool on) { m_scrollY = on; }
    bool isScrollXAllowed() const { return m_scrollX; }
    bool isScrollYAllowed() const { return m_scrollY; }

    void manualForceUpdate();
    bool IsScreenOutsideScene();
    void setSynchItem(I_TItem* item);
    I_TItem* getSynchItem() const { return m_synchItem; }
    void UpdateItemProperty();
    // Rebuilds the view transform and tells the scene it changed.
    void UpdateTransform();
    // The scene rebuilds its own transform while this is set, then clears it.
    bool isTransformChanged() const { return m_transformChanged; }
    void clearTransformChanged() { m_transformChanged = false; }
    void markTransformChanged()
    {
        m_dirty = true;
        m_transformChanged = true;
    }
    // Clamps a requested position to the scene's scrolling area.
    void TestScrollingArea(double& x, double& y);
    // Pulls the view back when it shows space outside the scene.
    void resizeView();

private:
    double FollowFactor() const { return m_following ? m_followScale : 1.0; }
    double ClampZoom(double scale) const;
    QSizeF VisibleSize() const;
    bool ShowsOutside();
    void RebuildBoth();
    void FollowStep();
    void ClearMove();
    void JumpToDestination();
    void FallBackTowardsDestination();

    QTransform m_transform;
    QPointF m_position;
    QPointF m_destination;
    QPointF m_velocity;
    double m_dampingX;
    double m_dampingY;
    bool m_forcedArrival = false;
    bool m_moving = false;
    double m_scale = 1.0;
    double m_destScale = 0;
    double m_angle = 0;
    double m_scaleSpeed = 0;
    bool m_dirty = true;
    bool m_transformChanged = true;
    bool m_scrollX = true;
    bool m_scrollY = true;
    bool m_sceneScrolling = false;
    C_TScene* m_scene;
    QRectF m_margin;
    bool m_following = false;
    unsigned int m_followedItem = 0;
    int m_followMargin = 0;
    double m_followSpeedFactor = 1.0;
    double m_followScale = 1.0;
    double m_minZoom;
    double m_maxZoom = 1.0;
    I_TItem* m_synchItem = nullptr;
};
