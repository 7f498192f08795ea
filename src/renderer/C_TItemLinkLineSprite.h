#pragma once

#include <array>
#include <memory>

#include <QPointF>
#include <QPolygonF>
#include <QRect>

#include "renderer/C_TItemSprite.h"

class QOpenGLBuffer;
class QOpenGLVertexArrayObject;
class QPainterPath;

// A link line between two items: a segment from the edge of the first
// item's outline (the linked-to sprite's) to the edge of the second's (the
// anchor's), with optional arrowheads, whose width stays the weight on
// screen (the scene object sets the scale to 1 / camera scale). The end
// points are recomputed only when one of the two boxes changes; overlapping
// outlines show no line.
class C_TItemLinkLineSprite : public C_TItemSprite
{
public:
    C_TItemLinkLineSprite();
    ~C_TItemLinkLineSprite() override;

    void SetStartArrow(bool on) { m_startArrow = on; }
    void SetEndArrow(bool on) { m_endArrow = on; }
    void SetArrowLength(int length) { m_arrowLength = static_cast<float>(length); }
    void SetWeight(float weight);
    float GetWeight() const { return m_weight; }
    void setScale(double scale);
    void setAnchor(C_TItemSprite* anchor);
    C_TItemSprite* getAnchor() const { return m_anchor; }
    // Centre and five-point closed outline in board units; the same box
    // again changes nothing.
    void SetLinkedToBoxInfo(QPointF centre, QPolygonF outline);
    void SetAnchorToBoxInfo(QPointF centre, QPolygonF outline);
    float GetStartX() const { return m_startX; }
    float GetStartY() const { return m_startY; }
    float GetEndX() const { return m_endX; }
    float GetEndY() const { return m_endY; }
    bool areEndsValid() const { return m_endsValid; }
    QPointF getStartWing(int index) const { return m_startWings[static_cast<size_t>(index & 1)]; }
    QPointF getEndWing(int index) const { return m_endWings[static_cast<size_t>(index & 1)]; }
    const QRect& getHitRect() const { return m_hitRect; }

    // Vertex data for the line program (lines with adjacency): the points
    // with a mirrored neighbour before and after.
    std::array<float, 8> LineData() const;
    std::array<float, 10> StartArrowData() const;
    std::array<float, 10> EndArrowData() const;
    // The OpenGL buffers of the line and its arrows (null until drawn).
    QOpenGLBuffer* getLineBuffer() const { return m_line.buffer.get(); }
    QOpenGLBuffer* getStartArrowBuffer() const { return m_startArrowLine.buffer.get(); }
    QOpenGLBuffer* getEndArrowBuffer() const { return m_endArrowLine.buffer.get(); }

    bool Update() override;
    // Follows its anchor, which marks nothing here.
    bool TicksAlways() const override { return true; }

    bool UpdateForPixmap() override;
    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
    // Only the box of the line, widened by the tolerance.
    bool HitTest(int x, int y, int tolerance) override;
    void RebuildClipRect() override;
    // The segment, in screen pixels.
    bool HitTestNoClip(int x, int y, int tolerance) override;
    void RebuildTransform() override;
    void InitOpenGLBuffers() override;
    void UpdateOpenGLBuffers() override;

private:
    struct S_TGlLine
    {
        std::unique_ptr<QOpenGLVertexArrayObject> vao;
        std::unique_ptr<QOpenGLBuffer> buffer;
    };
    void CreateLine(S_TGlLine& line, const float* data, int bytes);
    // The paths of the software and pixmap drawings: the line, then each
    // arrow that is on.
    std::vector<QPainterPath> Paths() const;

    C_TItemSprite* m_anchor = nullptr;
    float m_startX = 0;
    float m_startY = 0;
    float m_endX = 0;
    float m_endY = 0;
    bool m_startArrow = false;
    bool m_endArrow = false;
    std::array<QPointF, 2> m_startWings{};
    std::array<QPointF, 2> m_endWings{};
    float m_arrowLength = 30;
    float m_weight = 0;
    double m_scale = 1;
    QPointF m_linkedCentre;
    QPolygonF m_linkedOutline;
    QPointF m_anchorCentre;
    QPolygonF m_anchorOutline;
    bool m_endsValid = false;
    bool m_boxesChanged = true;
    QRect m_hitRect;
    bool m_buffersDirty = false;
    S_TGlLine m_line;
    S_TGlLine m_startArrowLine;
    S_TGlLine m_endArrowLine;
};
