/*
 * Draws a straight line on a parent object and lets pointers reshape it. Draw opens and closes a
 * stroke per pointer; while the stroke is open, Update calls UpdateDraw, which moves the end point
 * to the pointer. All pointers share the one line sprite and its end points. The closing Draw
 * writes those points to the item and then releases it. Separately, UpdateResize scales the line
 * by the parent's present size ratio over the one stored in m_originRatio.
 */
#include "renderer/C_TSceneObjectStabiline.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemStabilineSprite.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "synch/I_TProperty.h"

#include <QTransform>

#include <cmath>

namespace {
// A size over a natural size; 1 where either is unknown or the quotient is
// unusable, so that no ratio divides by zero.
double Ratio(double size, double natural)
{
    // Written as a negation so that NaN is caught together with zero and negative sizes. A size of
    // 300 over a natural 200 gives 1.5.
    if (!(natural > 0))
        return 1.0;
    const double ratio = size / natural;
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}
} // namespace

void C_TSceneObjectStabiline::WriteFloats(unsigned short id, const float* values, int count)
{
    I_TProperty* property = ItemProperty(id);
    // A missing property is created with one double per value; if that fails too, nothing is
    // written.
    if (!property)
        property = ItemCreateProperty(id, I_TProperty::TDouble, static_cast<unsigned int>(count));
    if (!property)
        return;
    // Quiet: the item sends the change, the scene is already up to date.
    for (int i = 0; i < count; ++i)
        property->SetPropertyValue(i, values[i], true);
}

void C_TSceneObjectStabiline::Init(float originX, float originY, bool, bool)
{
    // Zero means that no ratio is known yet, and a non-finite input is treated the same way.
    // setForceLinkedTo or UpdateResize replaces the zero later.
    m_originRatio = QPointF(std::isfinite(originX) ? originX : 0.0, std::isfinite(originY) ? originY : 0.0);
    auto sprite = std::make_unique<C_TItemStabilineSprite>();
    C_TItemStabilineSprite* line = sprite.get();
    line->SetWeight(m_weight);
    line->setItemId(GetItemID());
    // Linked before it joins the manager, so it sorts after its parent.
    if (C_TSceneObject* parent = getLinkedTo())
        line->setLinkedTo(parent->getSprite());
    AdoptSprite(std::move(sprite));
    if (getLinkedTo())
        UpdateResize();
}

C_TItemStabilineSprite* C_TSceneObjectStabiline::getLineSprite() const
{
    return dynamic_cast<C_TItemStabilineSprite*>(getSprite());
}

bool C_TSceneObjectStabiline::isPenDown(int pointer) const
{
    return pointer >= 0 && pointer < kPointerCount && m_penDown[pointer];
}

double C_TSceneObjectStabiline::CameraScale() const
{
    const C_TCamera* camera = getScene() ? getScene()->getCamera() : nullptr;
    const double scale = camera ? camera->getScale() : 1.0;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

QPointF C_TSceneObjectStabiline::ParentRatio() const
{
    const C_TSceneObject* parent = getLinkedTo();
    if (!parent)
        return QPointF(1, 1);
    return QPointF(Ratio(parent->getWidth(), parent->getNaturalWidth()),
                   Ratio(parent->getHeight(), parent->getNaturalHeight()));
}

bool C_TSceneObjectStabiline::Update(int ms)
{
    if (!C_TSceneObject::Update(ms))
        return false;
    C_TItemStabilineSprite* line = getLineSprite();
    if (line && getScene() && getScene()->getLayer() >= kFixedWidthLayer) {
        C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
        C_TScene* board = view ? view->GetScene(2) : nullptr;
        // A missing board, camera or usable scale ends up as 0 or fails the test below, and the
        // line keeps its last width factor. A board scale of 2 gives a factor of 0.5.
        const double scale = board && board->getCamera() ? board->getCamera()->getScale() : 0.0;
        if (std::isfinite(scale) && scale > 0)
            line->setScaletWeight(1.0 / scale);
    }
    // Rescaling happens only when the parent reports a changed size, not on each update.
    if (getLinkedTo() && getLinkedTo()->isSizeChanged())
        UpdateResize();
    for (int pointer = 0; pointer < kPointerCount; ++pointer)
        UpdateDraw(ms, pointer);
    return true;
}

void C_TSceneObjectStabiline::Draw(bool start, int pointer)
{
    // Starting an open stroke or ending a closed one is ignored, so the start point is not reset
    // and the item is not released twice for one stroke.
    if (pointer < 0 || pointer >= kPointerCount || m_penDown[pointer] == start)
        return;
    m_penDown[pointer] = start;
    if (start) {
        DrawFirstPoint(pointer);
        return;
    }
    // Takes a last reading before saving. If the pointer is already up or off the parent,
    // GetMousePos fails and the end point from the last update is the one stored.
    DrawLastPoint(pointer);
    C_TItemStabilineSprite* line = getLineSprite();
    if (!getItem())
        return;
    if (line) {
        // Read back from the sprite rather than from the pointer, so the stored points include the
        // snapping.
        const float points[4] = {line->GetStartX(), line->GetStartY(), line->GetEndX(), line->GetEndY()};
        WriteFloats(PROPERTY_LINE_POINTS, points, 4);
    }
    ReleaseItem();
}

void C_TSceneObjectStabiline::UpdateDraw(int, int pointer)
{
    if (isPenDown(pointer) && getLinkedTo())
        DrawLastPoint(pointer);
}

void C_TSceneObjectStabiline::DrawFirstPoint(int pointer)
{
    QPointF at;
    // A stroke that opens without a valid pointer position starts at the origin of the line's
    // frame.
    if (!GetMousePos(at, pointer))
        at = QPointF(0, 0);
    if (C_TItemStabilineSprite* line = getLineSprite())
        line->SetStartXY(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void C_TSceneObjectStabiline::DrawLastPoint(int pointer)
{
    C_TItemStabilineSprite* line = getLineSprite();
    QPointF at;
    // Off the parent the line stays where it was and follows again when the pointer returns.
    if (!line || !GetMousePos(at, pointer))
        return;
    const auto px = static_cast<float>(at.x());
    const auto py = static_cast<float>(at.y());
    float sx = line->GetStartX();
    float sy = line->GetStartY();
    // With the start at (100, 100) and the pointer at (108, 200), dx is 8 and dy is 100, so the
    // start moves to (108, 100) and the line is vertical. If both distances are within 15, or both
    // are beyond it, nothing snaps. The moved start is stored and measured from next time, so a
    // slow sideways drift keeps the line vertical.
    const int dx = std::abs(C_TItemSprite::Trunc(sx - px));
    const int dy = std::abs(C_TItemSprite::Trunc(sy - py));
    // The start moves, so the line lies on the pointer's column or row.
    if (dx <= kSnapDistance && dy > kSnapDistance)
        sx = px;
    else if (dx > kSnapDistance && dy <= kSnapDistance)
        sy = py;
    line->SetStartXY(sx, sy);
    line->SetEndXY(px, py);
}

bool C_TSceneObjectStabiline::GetMousePos(QPointF& out, int pointer) const
{
    C_TInput* input = C_TInput::getInstance();
    const s_TTouch* touch = input && pointer >= 0 && pointer < kPointerCount ? input->getTouch(pointer) : nullptr;
    C_TSceneObject* parent = getLinkedTo();
    // The touch must be down and hit the parent itself; the line's own shape plays no part.
    if (!touch || !touch->m_down || !parent || !getScene() || !parent->HitTest(touch->m_x, touch->m_y, 0))
        return false;
    QPointF position;
    double angle = 0;
    GetGlobalCoord(position, angle);
    const QPointF scene = getScene()->ScreenToScene(touch->m_x, touch->m_y);
    // Takes the offset from the line's position and undoes its rotation: at an angle of 90 an
    // offset of (0, 10) becomes (10, 0). The end points are kept in this unrotated frame.
    out = QTransform().rotate(-angle).map(scene - position);
    return std::isfinite(out.x()) && std::isfinite(out.y());
}

void C_TSceneObjectStabiline::setStartXY(float x, float y)
{
    if (C_TItemStabilineSprite* line = getLineSprite())
        line->SetStartXY(x, y);
}

void C_TSceneObjectStabiline::setEndXY(float x, float y)
{
    if (C_TItemStabilineSprite* line = getLineSprite())
        line->SetEndXY(x, y);
}

void C_TSceneObjectStabiline::setLine(float x1, float y1, float x2, float y2)
{
    setStartXY(x1, y1);
    setEndXY(x2, y2);
}

void C_TSceneObjectStabiline::SetWeight(float weight)
{
    if (!std::isfinite(weight))
        return;
    // Kept here too, so a weight set before Init reaches the sprite and HitTest can use it.
    m_weight = weight;
    if (C_TItemStabilineSprite* line = getLineSprite())
        line->SetWeight(weight);
}

void C_TSceneObjectStabiline::setForceLinkedTo(C_TSceneObject* parent, bool keep)
{
    C_TSceneObject::setForceLinkedTo(parent, keep);
    // The base class may not have made the link; the ratio is recorded only when the parent really
    // is the one asked for.
    if (!parent || getLinkedTo() != parent)
        return;
    const QPointF ratio = ParentRatio();
    // Only an axis still at zero is filled, so a ratio that came with the item survives a new
    // link.
    if (m_originRatio.x() == 0)
        m_originRatio.setX(ratio.x());
    if (m_originRatio.y() == 0)
        m_originRatio.setY(ratio.y());
    if (getItem()) {
        const float origin[2] = {static_cast<float>(m_originRatio.x()), static_cast<float>(m_originRatio.y())};
        WriteFloats(PROPERTY_ORIGIN_SIZE, origin, 2);
    }
}

void C_TSceneObjectStabiline::UpdateResize()
{
    C_TSceneObject* parent = getLinkedTo();
    if (!parent)
        return;
    // Falls back to 1 for an axis that was never recorded, which also keeps the division below
    // away from zero.
    if (m_originRatio.x() == 0)
        m_originRatio.setX(1);
    if (m_originRatio.y() == 0)
        m_originRatio.setY(1);
    const QPointF ratio = ParentRatio();
    // A line drawn when the parent was at ratio 2 and now at ratio 3 is scaled by 1.5. m_scale is
    // updated even when the parent does not resize its children; just the sprite is left alone
    // then.
    m_scale = QPointF(ratio.x() / m_originRatio.x(), ratio.y() / m_originRatio.y());
    C_TItemStabilineSprite* line = getLineSprite();
    if (line && parent->isResizeChildren())
        line->setScale(m_scale.x(), m_scale.y());
}

C_TSceneObject* C_TSceneObjectStabiline::HitTest(int x, int y, int tolerance)
{
    C_TItemStabilineSprite* line = getLineSprite();
    if (!line || !line->HitTest(x, y, tolerance))
        return nullptr;
    // The sprite's first test rejects most misses early; this one repeats it with the weight
    // included. Weight 3, camera scale 2 and tolerance 5 give a radius of 11.
    const int radius = C_TItemSprite::Trunc(m_weight * CameraScale() + tolerance);
    return line->HitTestNoClip(x, y, radius) ? this : nullptr;
}
