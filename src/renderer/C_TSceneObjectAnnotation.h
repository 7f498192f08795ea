#pragma once

#include <functional>

#include <QPointF>

#include "renderer/C_TSceneObject.h"

class C_TItemAnnotationSprite;

// The scene object of a freehand drawing (a spline item) made on a board
// object, its parent. On the drawing client a stroke follows a pointer over
// the parent, turns its path into points and stores them in the item's
// spline properties (25 points a spline, 199 splines at most), which every
// other client replays into its own sprite as they arrive. In eraser mode a
// stroke deletes the pen drawings under the pointer instead; in one-line mode
// it is a single segment following the pointer. Points are stored in the
// parent's frame at the size it had when the drawing began (the origin
// ratio), so a resized parent stretches its drawings. GUI thread only.
class C_TSceneObjectAnnotation : public C_TSceneObject
{
public:
    static constexpr int kPointerCount = 9;
    static constexpr int kPointsPerSpline = 25;
    static constexpr int kMaxSplines = 199;
    // What the item stores per spline: the point count, then x and y each.
    static constexpr int kSplineValues = 1 + 2 * kPointsPerSpline;
    // Pen drawings carry this item flag: the eraser deletes only them.
    static constexpr unsigned short kPenDrawingFlag = 13;
    // The eraser deletes at most this many drawings under the pointer a tick.
    static constexpr unsigned int kErasedPerTick = 7;

    // Deleting items belongs to the item layer above: an eraser's own item
    // once its stroke ends, and, undoably, the drawings it erases.
    struct S_THooks
    {
        std::function<void(unsigned int)> deleteItem;
        std::function<void(unsigned int)> eraseItem;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TSceneObjectAnnotation(C_TScene* scene, I_TItem* item)
        : C_TSceneObject(scene, item)
    {
    }

    using C_TSceneObject::Init;
    // The origin ratio stored with the item (0, 0 when none) and the modes.
    virtual void Init(float originX, float originY, bool oneLine, bool eraser);
    void SetOneLineMode(bool on) { m_oneLine = on; }
    void SetEraserMode(bool on) { m_eraser = on; }
    bool isOneLineMode() const { return m_oneLine; }
    bool isEraserMode() const { return m_eraser; }
    virtual void SetWeight(float weight);
    bool Update(int ms) override;
    // Starts (true) or ends a stroke of pointer 0 to 8.
    void Draw(bool start, int pointer);
    // Follows the pointer while its pen is down; force records the position
    // whatever the distance from the last point.
    virtual void UpdateDraw(int ms, bool force, int pointer);
    // Adds a point in the parent's frame to the drawing and the item.
    void NewPoint(QPointF local);
    void UpdateErase(int x, int y);
    // A receiving client: the drawing as the item holds it, spline by spline.
    virtual void SplinesAdded();
    virtual void UpdateSpline(int k);
    void AddSpline(int k);
    // The item was released: the drawing is finished.
    virtual void EndDraw();
    void setForceLinkedTo(C_TSceneObject* parent, bool keep) override;
    virtual void UpdateResize();
    virtual void CheckSplineOutside() {}
    C_TSceneObject* HitTest(int x, int y, int tolerance) override;

    C_TItemAnnotationSprite* getAnnotationSprite() const;
    int getSplineIndex() const { return m_splineIndex; }
    int getPointCounter() const { return m_pointCounter; }
    QPointF getOriginRatio() const { return m_originRatio; }
    QPointF getScale() const { return m_scale; }
    bool isPenDown(int pointer) const;

private:
    // The pointer's place in the parent's frame.
    QPointF LocalPoint(int x, int y) const;
    QPointF ParentRatio() const;
    double CameraScale() const;
    // The spline count property, made (at 1) when missing; false without it.
    bool EnsureSplineIndex();
    // Moves to the next spline, empty, in the sprite and the item.
    void OpenNextSpline();
    // Reads the stored count of spline k, clamped to what a spline holds;
    // false when the property is missing.
    bool StoredCount(int k, int& count) const;

    bool m_penDown[kPointerCount] = {};
    int m_splineIndex = -1;
    int m_pointCounter = 0;
    bool m_outside = false;
    bool m_oneLine = false;
    bool m_eraser = false;
    bool m_pendingSpline = false;
    QPointF m_originRatio;
    QPointF m_scale = QPointF(1, 1);
    float m_weight = 0;
};
