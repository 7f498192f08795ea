#pragma once

#include <array>
#include <memory>

#include <QPointF>
#include <QRect>

#include "renderer/C_TItemSprite.h"

class QOpenGLBuffer;
class QOpenGLVertexArrayObject;
class QPainterPath;

// A straight line drawn on a board object: a segment between two points of
// the sprite's local frame, multiplied by a per-axis scale (the parent's
// resize since the line was drawn), as wide as weight x weight scale. The
// OpenGL drawing is one strip of four points widened by the line program;
// its buffer is rewritten only when an end point or the scale changed.
class C_TItemStabilineSprite : public C_TItemSprite
{
public:
    C_TItemStabilineSprite();
    ~C_TItemStabilineSprite() override;

    // Non-finite points are refused.
    void SetStartXY(float x, float y);
    void SetEndXY(float x, float y);
    float GetStartX() const { return m_startX; }
    float GetStartY() const { return m_startY; }
    float GetEndX() const { return m_endX; }
    float GetEndY() const { return m_endY; }
    void SetWeight(float weight);
    float GetWeight() const { return m_weight; }
    // A zero (or non-finite) component keeps the current one; the weight
    // scale follows: min(sx, sy) / 2 + (sx + sy) / 4.
    void setScale(double sx, double sy);
    double getScaleX() const { return m_scaleX; }
    double getScaleY() const { return m_scaleY; }
    void setScaletWeight(double weightScale);
    double getWeightScale() const { return m_weightScale; }
    const QRect& getHitRect() const { return m_hitRect; }

    // The strip for the line program (lines with adjacency): the segment with
    // a mirrored point before and after, which squares its ends.
    std::array<float, 8> LineData() const;

    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
    // The line's box widened by the tolerance.
    bool HitTest(int x, int y, int tolerance) override;
    void RebuildClipRect() override;
    // The segment in screen pixels, without round ends.
    bool HitTestNoClip(int x, int y, int tolerance) override;
    void InitOpenGLBuffers() override;
    void UpdateOpenGLBuffers() override;

    QOpenGLVertexArrayObject* getVertexArray() const { return m_vao.get(); }
    QOpenGLBuffer* getVertexBuffer() const { return m_buffer.get(); }
    bool areBuffersDirty() const { return m_buffersDirty; }

private:
    QPointF ScaledStart() const { return QPointF(m_startX * m_scaleX, m_startY * m_scaleY); }
    QPointF ScaledEnd() const { return QPointF(m_endX * m_scaleX, m_endY * m_scaleY); }
    QPainterPath Path() const;
    double DrawnWidth() const { return m_weight * m_weightScale; }

    float m_startX = 0;
    float m_startY = 0;
    float m_endX = 0;
    float m_endY = 0;
    float m_weight = 0;
    double m_weightScale = 1.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    QRect m_hitRect;
    std::unique_ptr<QOpenGLVertexArrayObject> m_vao;
    std::unique_ptr<QOpenGLBuffer> m_buffer;
    bool m_buffersDirty = false;
};
