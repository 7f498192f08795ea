#pragma once

#include <memory>
#include <vector>

#include "renderer/C_TItemSprite.h"

class QOpenGLBuffer;
class QOpenGLVertexArrayObject;
class QPainterPath;

// A point of a stroke, in the annotation's point units.
struct s_AnnotationData
{
    float x = 0;
    float y = 0;
};

// One stroke: its points, the natural cubic spline through them (solved
// incrementally: each entry keeps computed marks) and two polylines sampled
// from it, one sample per segment (coarse) or four (fine).
struct s_Spline
{
    struct S_TWork
    {
        double gamma = 0;
        double delta = 0;
        double d = 0;
        bool gammaDone = false;
        bool deltaDone = false;
        bool dDone = false;
    };
    struct S_TCubic
    {
        double k[4] = {0, 0, 0, 0};
        bool done = false;
    };
    std::vector<s_AnnotationData> points;
    std::vector<S_TWork> xWork;
    std::vector<S_TWork> yWork;
    std::vector<S_TCubic> xCubic;
    std::vector<S_TCubic> yCubic;
    std::vector<double> coarseX;
    std::vector<double> coarseY;
    std::vector<double> fineX;
    std::vector<double> fineY;
    // Screen boxes: min x, max x, min y, max y.
    float box[4] = {0, 0, 0, 0};
    float prevBox[4] = {0, 0, 0, 0};
    bool changed = false;
};

// A freehand annotation: strokes drawn as thick lines through natural cubic
// splines, straight between the points while the sprite or its view moves
// and smooth once it rests. Adding or moving the last point recomputes only
// the end of the curve. The annotation scene object feeds the points, the pen
// width and the scale.
class C_TItemAnnotationSprite : public C_TItemSprite
{
public:
    C_TItemAnnotationSprite();
    ~C_TItemAnnotationSprite() override;

    void AddPoint(float x, float y);
    void UpdateLastPoint(float x, float y);
    void RemoveLastPoint();
    void StartNewSpline();
    // Takes the stroke over.
    void AddSpline(s_Spline* stroke);
    float GetFirstPointX() const;
    float GetFirstPointY() const;
    float GetLastPointX() const;
    float GetLastPointY() const;
    bool IsDataListEmpty() const;
    // Non-zero factors from point units to sprite units; the pen factor
    // follows. Nothing is resampled.
    void setScale(double scaleX, double scaleY);
    double getPenFactor() const { return m_penFactor; }
    // Drops every sampling: the next update resamples everything.
    void CleanCache();
    void ComputeCenterAndUpdatePoints();
    float GetCenterX() const { return m_centreX; }
    float GetCenterY() const { return m_centreY; }
    void Rasterize() {}
    void SetWeight(float width);
    float GetWeight() const { return m_penWidth; }
    void setLive(bool on) { m_live = on; }
    bool isLive() const { return m_live; }
    bool isFineQuality() const { return m_fineQuality; }
    const std::vector<std::unique_ptr<s_Spline>>& getStrokes() const { return m_strokes; }
    s_Spline* getCurrentStroke() const { return m_current; }
    // Union box: min x, max x, min y, max y.
    const float* getUnionBox() const { return m_unionBox; }

    void calcSpline(s_Spline* stroke);
    void updateSpline(s_Spline* stroke, bool fine);
    void updateSplineNoDraw(s_Spline* stroke, bool fine);
    void updateBBox();
    // One piece of the OpenGL strip: its first vertex and its vertex count,
    // the two adjacency points included.
    struct S_TStripRun
    {
        int first = 0;
        int count = 0;
    };
    // The vertex strip of the chosen polylines, (x, y) floats in sprite
    // units: each piece of the drawing as its samples with a mirrored
    // neighbour before and after, one piece after the other. A stroke that
    // starts where the one before ends continues its piece; any other starts
    // a piece of its own, so that no line joins strokes apart. A sample equal
    // to the one before is left out: a segment of no length has no direction
    // to widen the line along.
    std::vector<float> VertexData(std::vector<S_TStripRun>* runs = nullptr) const;
    // The OpenGL buffer of the fine or the coarse polylines (null until drawn).
    QOpenGLBuffer* getStripBuffer(bool fine) const { return (fine ? m_fine : m_coarse).buffer.get(); }

    void UpdateClipping() override;
    // Settles into its fine curves ticks after the last mark.
    bool TicksAlways() const override { return true; }

    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* pixmap) override;
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
    // The union box widened by the tolerance, bounds included.
    bool HitTest(int x, int y, int tolerance) override;
    using C_TItemSprite::HitTestNoClip;
    // A stroke whose box (widened by t) holds (x, y) passes within r of the
    // point (px, py) of sprite units.
    bool HitTestNoClip(int x, int y, int tolerance, float px, float py, float r) const;
    void RebuildClipRect() override;
    void setVisible(bool visible) override;
    void InitOpenGLBuffers() override;
    void UpdateOpenGLBuffers() override;

private:
    struct S_TGlStrip
    {
        std::unique_ptr<QOpenGLVertexArrayObject> vao;
        std::unique_ptr<QOpenGLBuffer> buffer;
        std::vector<S_TStripRun> runs;
    };
    void ResetEntries(s_Spline* stroke) const;
    void ComputeBox(s_Spline* stroke, const std::vector<double>& xs, const std::vector<double>& ys);
    double PenWidth() const { return m_penWidth * m_penFactor; }
    // The painter path of the strokes with at least two samples of the
    // chosen polyline, only those taking part when a list is given.
    QPainterPath StrokesPath(bool fine, const std::vector<bool>* taking) const;

    std::vector<std::unique_ptr<s_Spline>> m_strokes;
    s_Spline* m_current = nullptr;
    float m_penWidth = 5;
    float m_centreX = 0;
    float m_centreY = 0;
    float m_unionBox[4] = {0, 0, 0, 0};
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_penFactor = 1;
    bool m_live = true;
    bool m_fineQuality = false;
    S_TGlStrip m_fine;
    S_TGlStrip m_coarse;
    bool m_glCreated = false;
    bool m_buffersDirty = false;
};
