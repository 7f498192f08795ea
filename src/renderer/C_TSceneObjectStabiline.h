#pragma once

#include <QPointF>

#include "renderer/C_TSceneObject.h"

class C_TItemStabilineSprite;

// The scene object of a straight line item drawn on a board object (its
// parent). On the drawing client a stroke follows a pointer over the parent,
// snapping to a vertical or horizontal line when nearly one, and stores its
// end points in the item when it ends; other clients receive them. The end
// points live in the parent's frame at the size it had when the line was
// drawn (the origin ratio): a resized parent stretches the line with it.
class C_TSceneObjectStabiline : public C_TSceneObject
{
public:
    static constexpr int kPointerCount = 9;
    // Scenes from this layer up keep their lines' width when the board
    // scene zooms.
    static constexpr int kFixedWidthLayer = 53;
    // Within this many units of a vertical (or horizontal) line, the stroke
    // becomes one.
    static constexpr int kSnapDistance = 15;

    C_TSceneObjectStabiline(C_TScene* scene, I_TItem* item)
        : C_TSceneObject(scene, item)
    {
    }

    using C_TSceneObject::Init;
    // The origin ratio stored with the item (0, 0 when none); the flags are
    // not used.
    virtual void Init(float originX, float originY, bool, bool);
    bool Update(int ms) override;
    // Starts (true) or ends a stroke of pointer 0 to 8.
    void Draw(bool start, int pointer);
    void UpdateDraw(int ms, int pointer);
    void DrawFirstPoint(int pointer);
    void DrawLastPoint(int pointer);
    // The pointer's place in the parent's frame; false unless the pointer is
    // down over the parent.
    bool GetMousePos(QPointF& out, int pointer) const;
    virtual void setStartXY(float x, float y);
    virtual void setEndXY(float x, float y);
    void setLine(float x1, float y1, float x2, float y2);
    virtual void SetWeight(float weight);
    void setForceLinkedTo(C_TSceneObject* parent, bool keep) override;
    void UpdateResize();
    C_TSceneObject* HitTest(int x, int y, int tolerance) override;

    C_TItemStabilineSprite* getLineSprite() const;
    QPointF getOriginRatio() const { return m_originRatio; }
    QPointF getScale() const { return m_scale; }
    bool isPenDown(int pointer) const;

private:
    // The parent's size over its natural size per axis (1 where unknown).
    QPointF ParentRatio() const;
    double CameraScale() const;
    // Writes the item's float property (made when missing) without touching
    // the scene: the drawing already shows the values.
    void WriteFloats(unsigned short id, const float* values, int count);

    bool m_penDown[kPointerCount] = {};
    QPointF m_originRatio;
    QPointF m_scale = QPointF(1, 1);
    float m_weight = 0;
};
