/*
 * Turns pointer movement into stored spline points on the drawing client and rebuilds the same
 * strokes from item properties elsewhere. When drawing, Draw sets a pen flag and forces a point,
 * Update polls the pens through UpdateDraw, and NewPoint writes to both item and sprite, opening
 * another spline as one fills. When receiving, SplinesAdded and UpdateSpline read those properties
 * and feed the sprite, directly or through AddSpline. Both directions share m_splineIndex and
 * m_pointCounter, but the counter holds a number of points when drawing and the index of the last
 * point taken when receiving. Points are stored divided by m_scale, so scene distances need it
 * multiplied back in.
 */
#include "renderer/C_TSceneObjectAnnotation.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemAnnotationSprite.h"
#include "renderer/C_TScene.h"
#include "synch/I_TProperty.h"
#include "utils/LogMacros.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// One set of hooks serves every annotation object. Being a function-local static, it is built on
// first use, so setting hooks during start-up does not depend on the order in which other statics
// are built. Both functions are empty until SetHooks runs, hence the tests before each call.
C_TSceneObjectAnnotation::S_THooks& SceneObjectAnnotationHooks()
{
    static C_TSceneObjectAnnotation::S_THooks hooks;
    return hooks;
}

// The result is always finite and above zero, so callers may divide by it. A zero, negative or NaN
// natural size gives 1, as does a quotient that is zero, negative or not finite.
double Ratio(double size, double natural)
{
    if (!(natural > 0))
        return 1.0;
    const double ratio = size / natural;
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

// Equal within a relative 1e-12.
bool Same(double a, double b)
{
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

// PROPERTY_SPLINE itself holds the number of splines, and spline k lives k ids after it. Hence k
// starts at 1: with k = 0 a spline's points would land on the count.
unsigned short SplineId(int k)
{
    return static_cast<unsigned short>(PROPERTY_SPLINE + k);
}
} // namespace

void C_TSceneObjectAnnotation::SetHooks(const S_THooks& hooks)
{
    SceneObjectAnnotationHooks() = hooks;
}

const C_TSceneObjectAnnotation::S_THooks& C_TSceneObjectAnnotation::GetHooks()
{
    return SceneObjectAnnotationHooks();
}

// Null when there is no sprite or it is of another type, so callers test the result before use.
C_TItemAnnotationSprite* C_TSceneObjectAnnotation::getAnnotationSprite() const
{
    return dynamic_cast<C_TItemAnnotationSprite*>(getSprite());
}

bool C_TSceneObjectAnnotation::isPenDown(int pointer) const
{
    return pointer >= 0 && pointer < kPointerCount && m_penDown[pointer];
}

void C_TSceneObjectAnnotation::Init(float originX, float originY, bool oneLine, bool eraser)
{
    m_outside = false;
    m_pendingSpline = false;
    // Zero stands for an origin ratio not known yet, and a non-finite value is treated the same
    // way. Linking to a parent or UpdateResize fills it in later, each axis on its own.
    m_originRatio = QPointF(std::isfinite(originX) ? originX : 0.0, std::isfinite(originY) ? originY : 0.0);
    m_oneLine = oneLine;
    m_eraser = eraser;
    auto sprite = std::make_unique<C_TItemAnnotationSprite>();
    // Another user's drawing arrives finished.
    if (getItem() && GetOwner() != LocalUserId()) {
        sprite->setLive(false);
        sprite->CleanCache();
    }
    if (C_TSceneObject* parent = getLinkedTo())
        sprite->setLinkedTo(parent->getSprite());
    // The sprite must be adopted before UpdateResize runs, since that method reaches it through
    // getAnnotationSprite to apply the scale.
    AdoptSprite(std::move(sprite));
    if (getLinkedTo())
        UpdateResize();
}

void C_TSceneObjectAnnotation::SetWeight(float weight)
{
    // A non-finite weight leaves the former one in place, because m_weight feeds the distance
    // threshold, the eraser's tolerance and the hit radius.
    if (!std::isfinite(weight))
        return;
    m_weight = weight;
    if (C_TItemAnnotationSprite* sprite = getAnnotationSprite())
        sprite->SetWeight(weight);
}

double C_TSceneObjectAnnotation::CameraScale() const
{
    const C_TCamera* camera = getScene() ? getScene()->getCamera() : nullptr;
    const double scale = camera ? camera->getScale() : 1.0;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// How far the parent is stretched from its natural size, per axis: 400 wide with a natural width
// of 200 gives 2. Without a parent both axes are 1.
QPointF C_TSceneObjectAnnotation::ParentRatio() const
{
    const C_TSceneObject* parent = getLinkedTo();
    if (!parent)
        return QPointF(1, 1);
    return QPointF(Ratio(parent->getWidth(), parent->getNaturalWidth()),
                   Ratio(parent->getHeight(), parent->getNaturalHeight()));
}

// Takes the screen point to the scene, makes it relative to this object's global position and
// undoes the rotation. The result is not yet divided by m_scale; NewPoint does that when storing.
// Without a scene, screen coordinates are used as they are.
QPointF C_TSceneObjectAnnotation::LocalPoint(int x, int y) const
{
    QPointF position;
    double angle = 0;
    GetGlobalCoord(position, angle);
    const QPointF scene = getScene() ? getScene()->ScreenToScene(x, y) : QPointF(x, y);
    return QTransform().rotate(-angle).map(scene - position);
}

bool C_TSceneObjectAnnotation::Update(int ms)
{
    if (!C_TSceneObject::Update(ms))
        return false;
    if (getLinkedTo() && getLinkedTo()->isSizeChanged())
        UpdateResize();
    for (int pointer = 0; pointer < kPointerCount; ++pointer)
        UpdateDraw(ms, false, pointer);
    return true;
}

void C_TSceneObjectAnnotation::Draw(bool start, int pointer)
{
    // A repeated start or end is ignored, so a second end does not release the item again.
    if (pointer < 0 || pointer >= kPointerCount || m_penDown[pointer] == start)
        return;
    // The flag changes before UpdateDraw runs. An eraser's call is not forced, so it erases once
    // at the start, while at the end the cleared flag makes it return at once.
    m_penDown[pointer] = start;
    // The first and the last positions of a stroke are always recorded.
    UpdateDraw(0, !m_eraser, pointer);
    if (start || !getItem())
        return;
    // The id is read while the item is still held, because the hook needs it after the release.
    const unsigned int id = GetItemID();
    ReleaseItem();
    // An eraser stroke leaves nothing; this object may be gone after.
    if (m_eraser && SceneObjectAnnotationHooks().deleteItem)
        SceneObjectAnnotationHooks().deleteItem(id);
}

void C_TSceneObjectAnnotation::UpdateDraw(int, bool force, int pointer)
{
    if (pointer < 0 || pointer >= kPointerCount || (!m_penDown[pointer] && !force))
        return;
    C_TSceneObject* parent = getLinkedTo();
    C_TInput* input = C_TInput::getInstance();
    const s_TTouch* touch = input ? input->getTouch(pointer) : nullptr;
    // A forced call accepts a touch that is already up; otherwise the final position of a stroke
    // would be lost when the release is seen first.
    if (!parent || !touch || (!touch->m_down && !force))
        return;
    const int x = touch->m_x;
    const int y = touch->m_y;
    if (m_eraser) {
        UpdateErase(x, y);
        return;
    }
    C_TItemAnnotationSprite* sprite = getAnnotationSprite();
    if (!sprite)
        return;
    // Even a forced position is dropped here. m_outside lets one excursion open a single spline,
    // however many ticks it lasts. On the last spline none can be opened, so drawing resumes in
    // that one.
    if (!parent->HitTest(x, y, 0)) {
        // Outside the parent: the stroke goes on in a new spline when the
        // pointer comes back.
        if (!m_oneLine && !m_outside && m_splineIndex != kMaxSplines && EnsureSplineIndex()) {
            OpenNextSpline();
            m_outside = true;
        }
        return;
    }
    m_outside = false;
    const QPointF local = LocalPoint(x, y);
    // The sprite keeps stored units, so its last point is scaled back before being compared with
    // the pointer.
    const QPointF last(sprite->GetLastPointX() * m_scale.x(), sprite->GetLastPointY() * m_scale.y());
    const QPointF d = local - last;
    // Distance is the sum of both axes, and the step must exceed half the weight, or 0.5 if that
    // is larger. With weight 4 the limit is 2: a move of (1, 1) is skipped, one of (2, 1) is
    // taken.
    if (!force && std::fabs(d.x()) + std::fabs(d.y()) <= std::max(0.5, m_weight * 0.5))
        return;
    if (m_oneLine) {
        if (!force) {
            // The segment's end follows the pointer; only the stroke's end is
            // stored.
            if (m_pointCounter == 1)
                sprite->UpdateLastPoint(static_cast<float>(local.x() / m_scale.x()),
                                        static_cast<float>(local.y() / m_scale.y()));
            return;
        }
        // At the start of a fresh stroke the counter is 0 and nothing is removed. At its end the
        // counter is 1, so the sprite's last point goes before NewPoint adds the final one to both
        // sprite and item.
        if (m_pointCounter == 1)
            sprite->RemoveLastPoint();
    }
    NewPoint(local);
}

bool C_TSceneObjectAnnotation::EnsureSplineIndex()
{
    if (m_splineIndex != -1)
        return true;
    if (!getItem())
        return false;
    int index = 1;
    if (I_TProperty* count = ItemProperty(PROPERTY_SPLINE)) {
        count->GetPropertyValue(0, &index);
    } else if (I_TProperty* made = ItemCreateProperty(PROPERTY_SPLINE, I_TProperty::TLong, 1)) {
        made->SetPropertyValue(0, 1, false);
    } else {
        return false;
    }
    // Work resumes at the stored count, forced into the valid range: 0 becomes 1 and 300 becomes
    // 199.
    m_splineIndex = std::clamp(index, 1, kMaxSplines);
    return true;
}

// Callers first make sure that the index is set and below kMaxSplines; nothing here checks it.
// Starting from -1, the increment would give 0, which is the id of the count property.
void C_TSceneObjectAnnotation::OpenNextSpline()
{
    if (C_TItemAnnotationSprite* sprite = getAnnotationSprite())
        sprite->StartNewSpline();
    ++m_splineIndex;
    m_pointCounter = 0;
    if (!getItem())
        return;
    if (I_TProperty* count = ItemProperty(PROPERTY_SPLINE))
        count->SetPropertyValue(0, m_splineIndex, false);
    I_TProperty* spline = ItemProperty(SplineId(m_splineIndex));
    if (!spline)
        spline = ItemCreateProperty(SplineId(m_splineIndex), I_TProperty::TDouble, kSplineValues);
    // A count of zero also empties a property that already existed, so old coordinates in it are
    // not read as points.
    if (spline)
        spline->SetPropertyValue(0, 0.0f, false);
}

void C_TSceneObjectAnnotation::NewPoint(QPointF local)
{
    if (m_eraser)
        return;
    if (!getItem()) {
        LOG_ERROR(QStringLiteral("C_TSceneObjectAnnotation::NewPoint() No item !"));
        return;
    }
    C_TItemAnnotationSprite* sprite = getAnnotationSprite();
    if (!sprite || !EnsureSplineIndex())
        return;
    // The joint is repeated so that the two splines meet. With 25 points stored, the next one
    // opens spline 2, the old last point becomes its point 0 and the new one its point 1. The
    // inner call finds the counter at 0, so it cannot recurse again. The joint is passed scaled,
    // as NewPoint divides by m_scale.
    if (m_pointCounter >= kPointsPerSpline) {
        if (m_splineIndex >= kMaxSplines) {
            LOG_ERROR(
                QStringLiteral("C_TSceneObjectAnnotation::NewPoint() Too much spline, no more property available!"));
            return;
        }
        // The next spline starts where this one ends.
        const QPointF joint(sprite->GetLastPointX() * m_scale.x(), sprite->GetLastPointY() * m_scale.y());
        OpenNextSpline();
        NewPoint(joint);
    }
    I_TProperty* spline = ItemProperty(SplineId(m_splineIndex));
    if (!spline) {
        m_pointCounter = 0;
        spline = ItemCreateProperty(SplineId(m_splineIndex), I_TProperty::TDouble, kSplineValues);
        if (!spline)
            return;
    }
    const auto x = static_cast<float>(local.x() / m_scale.x());
    const auto y = static_cast<float>(local.y() / m_scale.y());
    const int n = m_pointCounter;
    // Value 0 is the count, so point n takes values 2n + 1 and 2n + 2; the last point, n = 24,
    // fills 49 and 50 of the 51 values. The count is written after the coordinates, so it does not
    // announce a point whose values are still unset.
    spline->SetPropertyValue(2 * n + 1, x, false);
    spline->SetPropertyValue(2 * n + 2, y, false);
    ++m_pointCounter;
    spline->SetPropertyValue(0, static_cast<float>(m_pointCounter), false);
    sprite->AddPoint(x, y);
}

void C_TSceneObjectAnnotation::UpdateErase(int x, int y)
{
    C_TScene* scene = getScene();
    // Calling an empty std::function throws, so without the hook the search is skipped altogether.
    if (!scene || !SceneObjectAnnotationHooks().eraseItem)
        return;
    // The weight is divided by the camera scale: weight 6 at scale 2 gives a tolerance of 3.
    const int tolerance = C_TItemSprite::Trunc(m_weight / CameraScale());
    const QList<I_TItem*> found =
        scene->FindNItem(kErasedPerTick, x, y, static_cast<short>(kPenDrawingFlag), nullptr, -1, tolerance, true);
    // Ids first: a deletion may take other objects with it.
    std::vector<unsigned int> ids;
    for (I_TItem* item : found)
        if (item && item != getItem())
            ids.push_back(ItemIdOf(item));
    for (unsigned int id : ids)
        SceneObjectAnnotationHooks().eraseItem(id);
}

bool C_TSceneObjectAnnotation::StoredCount(int k, int& count) const
{
    I_TProperty* spline = k >= 1 && k <= kMaxSplines ? ItemProperty(SplineId(k)) : nullptr;
    if (!spline)
        return false;
    float value = 0;
    spline->GetPropertyValue(0, &value);
    // A peer's count beyond what a spline holds is cut to it.
    count =
        std::isfinite(value) ? std::clamp(static_cast<int>(std::clamp(value, -1.0f, 1000.0f)), 0, kPointsPerSpline) : 0;
    return true;
}

void C_TSceneObjectAnnotation::SplinesAdded()
{
    if (!getItem()) {
        LOG_ERROR(QStringLiteral("C_TSceneObjectAnnotation::SplinesAdded() No Item !"));
        return;
    }
    I_TProperty* count = ItemProperty(PROPERTY_SPLINE);
    if (!count) {
        LOG_ERROR(QStringLiteral("C_TSceneObjectAnnotation::SplinesAdded() No property PROPERTY_SPLINE !"));
        return;
    }
    int n = 0;
    count->GetPropertyValue(0, &n);
    n = std::min(n, kMaxSplines);
    // Nothing to do unless the item has more splines than were taken; points added to the current
    // spline alone come through UpdateSpline.
    if (n <= 0 || m_splineIndex >= n)
        return;
    // The current spline is completed before later ones are added, because AddSpline moves
    // m_splineIndex on and its remaining points would then be passed over. With index 2 and n = 4,
    // spline 2 is updated, then 3 and 4 are added. From -1, all are added.
    for (int k = 1; k <= n; ++k) {
        if (k == m_splineIndex)
            UpdateSpline(k);
        else if (k > m_splineIndex)
            AddSpline(k);
    }
}

void C_TSceneObjectAnnotation::UpdateSpline(int k)
{
    C_TItemAnnotationSprite* sprite = getAnnotationSprite();
    // While this client draws, the properties hold its own points.
    if (!sprite || k < 1 || k > kMaxSplines
        || std::any_of(std::begin(m_penDown), std::end(m_penDown), [](bool d) { return d; }))
        return;
    if (k == 1 && m_splineIndex == -1) {
        // Nothing of spline 1 taken yet, its first point included.
        m_splineIndex = 1;
        m_pointCounter = -1;
    }
    if (k == m_splineIndex) {
        int n = 0;
        if (!StoredCount(k, n)) {
            LOG_ERROR(QStringLiteral("C_TSceneObjectAnnotation::UpdateSpline() No property for spline ")
                      + QString::number(m_splineIndex));
            return;
        }
        I_TProperty* spline = ItemProperty(SplineId(k));
        // Here m_pointCounter is the index of the last point taken. At 4 with a stored count of 8,
        // points 5, 6 and 7 are added and the counter becomes 7. The -1 set above makes the loop
        // start at point 0.
        for (int i = std::max(0, m_pointCounter + 1); i < n; ++i) {
            float x = 0;
            float y = 0;
            if (!spline->GetPropertyValue(2 * i + 1, &x) || !spline->GetPropertyValue(2 * i + 2, &y))
                break;
            sprite->AddPoint(x, y);
        }
        m_pointCounter = n - 1;
        return;
    }
    if (k < m_splineIndex)
        return;
    // A later spline: taken at once when the current one is complete,
    // otherwise at its second notice, once its first points are in.
    if (m_pendingSpline || m_pointCounter >= kPointsPerSpline - 1) {
        m_pendingSpline = false;
        AddSpline(k);
    } else {
        m_pendingSpline = true;
    }
}

// Takes spline k whole, with the points it has so far, and makes it the current one. Its later
// points then arrive through UpdateSpline; an empty spline leaves the counter at -1, so they start
// from point 0.
void C_TSceneObjectAnnotation::AddSpline(int k)
{
    C_TItemAnnotationSprite* sprite = getAnnotationSprite();
    int n = 0;
    if (!StoredCount(k, n)) {
        LOG_ERROR(QStringLiteral("C_TSceneObjectAnnotation::AddSpline() No property for spline ") + QString::number(k));
        return;
    }
    m_splineIndex = k;
    I_TProperty* spline = ItemProperty(SplineId(k));
    auto stroke = std::make_unique<s_Spline>();
    for (int i = 0; i < n; ++i) {
        float x = 0;
        float y = 0;
        if (!spline->GetPropertyValue(2 * i + 1, &x) || !spline->GetPropertyValue(2 * i + 2, &y))
            break;
        stroke->points.push_back({x, y});
    }
    m_pointCounter = static_cast<int>(stroke->points.size()) - 1;
    // The raw pointer is handed to the sprite, and this method no longer owns the stroke. Without
    // a sprite the unique_ptr frees it, while the index and counter have still moved on.
    if (sprite)
        sprite->AddSpline(stroke.release());
}

void C_TSceneObjectAnnotation::EndDraw()
{
    if (C_TItemAnnotationSprite* sprite = getAnnotationSprite()) {
        sprite->setLive(false);
        sprite->CleanCache();
    }
}

void C_TSceneObjectAnnotation::setForceLinkedTo(C_TSceneObject* parent, bool keep)
{
    // The old parent's sizes are copied before the base call, since getLinkedTo may name another
    // object afterwards.
    const C_TSceneObject* before = getLinkedTo();
    const QPointF oldSize = before ? QPointF(before->getWidth(), before->getHeight()) : QPointF();
    const QPointF oldNatural = before ? QPointF(before->getNaturalWidth(), before->getNaturalHeight()) : QPointF();
    C_TSceneObject::setForceLinkedTo(parent, keep);
    C_TSceneObject* now = getLinkedTo();
    // Unless the link now points to the requested, non-null parent, the origin ratio and its
    // property stay untouched.
    if (!now || now != parent)
        return;
    const QPointF ratio = ParentRatio();
    // An axis with no origin yet takes the parent's present ratio, which makes the drawing's scale
    // 1 at the parent's current size.
    if (m_originRatio.x() == 0)
        m_originRatio.setX(ratio.x());
    if (m_originRatio.y() == 0)
        m_originRatio.setY(ratio.y());
    if (before) {
        // Kept in the new parent's terms: what the drawing covered stays.
        const QPointF newSize(now->getWidth(), now->getHeight());
        const QPointF newNatural(now->getNaturalWidth(), now->getNaturalHeight());
        auto axis = [](double oldNat, double newNat, double oldLen, double newLen) {
            double factor = Same(oldNat, newNat) ? 1.0 : Ratio(oldNat, newNat);
            if (!Same(newLen, oldLen))
                factor /= Ratio(newLen, oldLen);
            return factor;
        };
        m_originRatio.setX(m_originRatio.x() * axis(oldNatural.x(), newNatural.x(), oldSize.x(), newSize.x()));
        m_originRatio.setY(m_originRatio.y() * axis(oldNatural.y(), newNatural.y(), oldSize.y(), newSize.y()));
    }
    if (getItem()) {
        I_TProperty* origin = ItemProperty(PROPERTY_ORIGIN_SIZE);
        if (!origin)
            origin = ItemCreateProperty(PROPERTY_ORIGIN_SIZE, I_TProperty::TDouble, 2);
        if (origin) {
            origin->SetPropertyValue(0, static_cast<float>(m_originRatio.x()), true);
            origin->SetPropertyValue(1, static_cast<float>(m_originRatio.y()), true);
        }
    }
}

void C_TSceneObjectAnnotation::UpdateResize()
{
    C_TSceneObject* parent = getLinkedTo();
    if (!parent)
        return;
    // Both axes are divisors below, so an unset one becomes 1.
    if (m_originRatio.x() == 0)
        m_originRatio.setX(1);
    if (m_originRatio.y() == 0)
        m_originRatio.setY(1);
    const QPointF ratio = ParentRatio();
    const QPointF previous = m_scale;
    // The parent's stretch relative to that at the origin: an origin of 2 with a present ratio of
    // 3 gives 1.5, so a stored x of 10 is drawn at 15 when children are resized.
    m_scale = QPointF(ratio.x() / m_originRatio.x(), ratio.y() / m_originRatio.y());
    C_TItemAnnotationSprite* sprite = getAnnotationSprite();
    if (!sprite)
        return;
    sprite->CleanCache();
    // If the parent does not resize its children, the sprite's scale is left alone. Shrinking on
    // either axis can then leave points beyond the parent's edge, which is when CheckSplineOutside
    // is called; it does nothing unless a derived class overrides it.
    if (parent->isResizeChildren())
        sprite->setScale(m_scale.x(), m_scale.y());
    else if (m_scale.x() < previous.x() || m_scale.y() < previous.y())
        CheckSplineOutside();
}

C_TSceneObject* C_TSceneObjectAnnotation::HitTest(int x, int y, int tolerance)
{
    C_TItemAnnotationSprite* sprite = getAnnotationSprite();
    // Both sprite tests must pass. The first takes the screen point; the second also gets the
    // point in the parent's frame and a radius that grows with the weight.
    if (!sprite || !sprite->HitTest(x, y, tolerance))
        return nullptr;
    const QPointF local = LocalPoint(x, y);
    const auto radius = static_cast<float>(CameraScale() * m_weight + tolerance);
    return sprite->HitTestNoClip(x, y, tolerance, static_cast<float>(local.x()), static_cast<float>(local.y()), radius)
               ? this
               : nullptr;
}
