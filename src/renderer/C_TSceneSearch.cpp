/*
 * Finds the object at a point, the one nearest to or furthest from a position, or one that
 * overlaps another, and looks for free places on the canvas. The point searches apply cheap
 * filters first, then the drawing order against the best so far, and the hit test after that. The
 * free-place searches put a probe sprite into the sprite manager, move it from place to place and
 * ask FindFirstObjectOverlap until it returns null. The object searches return null when nothing
 * matches.
 */
#include "renderer/C_TScene.h"

#include <QVarLengthArray>

#include <cmath>

#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TItemSpriteOrder.h"
#include "renderer/C_TSceneObject.h"
#include "synch/C_TSynchCommonManager.h"

// The scene's searches: which object lies where. Each walks the object list
// once; a candidate drawn below the best so far is skipped before its hit test,
// and an item's flags, which live apart from the object, are read only for the
// few objects under the point.

namespace {

constexpr double kFarAway = 1e8;

// compareSprite's first rule inline: most pairs differ in layer.
bool Above(const C_TSceneObject* a, const C_TSceneObject* b, bool sameIfEqual = false)
{
    const C_TItemSprite* sa = a->getSprite();
    const C_TItemSprite* sb = b->getSprite();
    // A missing sprite or an equal layer leaves the decision to compareSprite.
    if (sa != nullptr && sb != nullptr && sa->getLayer() != sb->getLayer())
        return sa->getLayer() > sb->getLayer();
    return compareSprite(a->getSprite(), b->getSprite(), sameIfEqual) > 0;
}

// Whether an exact hit test (tolerance 0) must miss: the point lies outside
// the box around the outline. Known for the sprites hit on their outline
// (strokes and lines are hit along their own paths) once an update has built
// the box.
bool MissesOutlineBox(const C_TItemSprite* sprite, int x, int y)
{
    // False means only that the box cannot rule out a hit; HitAt then runs the full hit test.
    if (sprite->getKind() >= C_TItemSprite::KIND_ANNOTATION)
        return false;
    const QRect& box = sprite->getScreenRect();
    // right() and bottom() are the last pixels inside a QRect: a box with left 10 and width 5 has
    // right 14, so x = 14 is no miss and x = 15 is.
    return box.isValid() && (x < box.left() || x > box.right() || y < box.top() || y > box.bottom());
}

// The object's hit test after the cheap box test: most objects of a search
// lie elsewhere.
C_TSceneObject* HitAt(C_TSceneObject* object, int x, int y, int z)
{
    const C_TItemSprite* sprite = object->getSprite();
    // With a tolerance a point just outside the box may still hit, so the shortcut is taken for z
    // == 0 alone.
    if (z == 0 && sprite != nullptr && MissesOutlineBox(sprite, x, y))
        return nullptr;
    return object->HitTest(x, y, z);
}

} // namespace

int C_TScene::LayerLimit(int maxLayer) const
{
    // Zero is a real limit; only a negative value selects the scene's own.
    return maxLayer < 0 ? m_maxLayer : maxLayer;
}

// Two objects are linked when their getLinkedTo chains, each starting with the object itself,
// share a member. Siblings under one parent are therefore linked, just as parent and child are.
// The chain of a is gathered first and each step along b is looked up in it. The depth limit
// bounds the array and also ends the walk if a chain runs in a circle. Two nulls count as linked,
// a null and an object do not.
bool C_TScene::areLinked(const C_TSceneObject* a, const C_TSceneObject* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const C_TSceneObject* chain[C_TSceneObject::kMaxParentDepth];
    int count = 0;
    for (const C_TSceneObject* walk = a; walk != nullptr && count < C_TSceneObject::kMaxParentDepth;
         walk = walk->getLinkedTo())
        chain[count++] = walk;
    int depth = 0;
    for (const C_TSceneObject* walk = b; walk != nullptr && depth < C_TSceneObject::kMaxParentDepth;
         walk = walk->getLinkedTo(), ++depth) {
        for (int i = 0; i < count; ++i) {
            if (chain[i] == walk)
                return true;
        }
    }
    return false;
}

C_TSceneObject* C_TScene::findObject(int type) const
{
    for (C_TSceneObject* object : m_objects) {
        // The first match in list order wins, whatever layer it is drawn on.
        if (object->getType() == type && !object->isRemoved())
            return object;
    }
    return nullptr;
}

C_TSceneObject* C_TScene::findClosestObject(int x, int y, int type) const
{
    C_TSceneObject* best = nullptr;
    // Distances stay squared, so no root is needed: dx 3 and dy 4 give 25. The start value is
    // squared as well, so 1e8 means that only objects nearer than 10000 units are found. On a tie
    // the earlier object stays.
    float bestDistance = static_cast<float>(kFarAway);
    for (C_TSceneObject* object : m_objects) {
        if (object->getType() != type || object->isRemoved())
            continue;
        const float dx = static_cast<float>(object->getPosition().x()) - static_cast<float>(x);
        const float dy = static_cast<float>(object->getPosition().y()) - static_cast<float>(y);
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = object;
        }
    }
    return best;
}

C_TSceneObject* C_TScene::findFurthestObject(int x, int y, int type) const
{
    C_TSceneObject* best = nullptr;
    // A squared distance is not negative, so the first object of the type replaces this start
    // value.
    float bestDistance = static_cast<float>(-kFarAway);
    for (C_TSceneObject* object : m_objects) {
        if (object->getType() != type || object->isRemoved())
            continue;
        const float dx = static_cast<float>(object->getPosition().x()) - static_cast<float>(x);
        const float dy = static_cast<float>(object->getPosition().y()) - static_cast<float>(y);
        const float distance = dx * dx + dy * dy;
        if (distance > bestDistance) {
            bestDistance = distance;
            best = object;
        }
    }
    return best;
}

C_TSceneObject* C_TScene::FindObject(int x, int y, bool focusable, bool container, C_TSceneObject* exclude,
                                     int maxLayer) const
{
    // The sizes are compared with a strict greater-than, so -1 also lets objects of zero width or
    // height through.
    return FindObjectBigger(x, y, -1, -1, focusable, container, exclude, maxLayer);
}

C_TSceneObject* C_TScene::FindObjectBigger(int x, int y, double width, double height, bool focusable, bool container,
                                           C_TSceneObject* exclude, int maxLayer) const
{
    // The pointer's focus search runs every tick: a scene known to hold no
    // focusable object answers at once.
    if (focusable && !m_mayHoldFocusable)
        return nullptr;
    const int limit = LayerLimit(maxLayer);
    C_TSceneObject* best = nullptr;
    bool sawFocusable = false;
    for (C_TSceneObject* object : m_objects) {
        // This stands before the filters because the flag may be cleared only when no object in
        // the whole list is focusable, hidden ones included.
        sawFocusable = sawFocusable || object->isFocusable();
        if (!object->getSprite() || !object->isVisible() || (focusable && !object->isFocusable())
            || (container && !object->isContainer()))
            continue;
        if (best && !Above(object, best))
            continue;
        C_TSceneObject* hit = HitAt(object, x, y, 0);
        // The exclusion, the layer limit and the size are checked on the object HitTest hands
        // back, while the filters above looked at the one from the list.
        if (!hit || (exclude && areLinked(hit, exclude)) || hit->getLayer() > limit)
            continue;
        // Both sides must be larger: for a wanted 100 by 50, an object of 100 by 80 fails and one
        // of 101 by 51 passes.
        if (hit->getWidth() > width && hit->getHeight() > height)
            best = hit;
    }
    if (!sawFocusable)
        m_mayHoldFocusable = false;
    return best;
}

bool C_TScene::ItemCandidate(const C_TSceneObject* object) const
{
    return object->getItem() && object->getSprite() && object->isVisible();
}

bool C_TScene::ItemQualifies(const C_TSceneObject* object, short flag, bool spriteVisible) const
{
    // -1 asks for no particular flag and has to be caught before the cast, which would turn it
    // into 65535.
    return (flag == -1 || object->ItemHasFlag(static_cast<unsigned short>(flag)))
           && (!spriteVisible || object->isSpriteVisible());
}

I_TItem* C_TScene::FindItem(int x, int y, short flag, C_TSceneObject* exclude, int maxLayer, int z,
                            bool spriteVisible) const
{
    const int limit = LayerLimit(maxLayer);
    C_TSceneObject* best = nullptr;
    for (C_TSceneObject* object : m_objects) {
        if (!ItemCandidate(object) || (best && !Above(object, best)))
            continue;
        C_TSceneObject* hit = HitAt(object, x, y, z);
        if (!hit || !ItemQualifies(object, flag, spriteVisible) || (exclude && areLinked(hit, exclude))
            || hit->getLayer() > limit)
            continue;
        best = hit;
    }
    return best ? best->getItem() : nullptr;
}

// Returns at most count items under the point, topmost first. hits is kept sorted while the list
// is walked: a new hit is inserted at its place, and when that makes one too many the lowest is
// dropped.
QList<I_TItem*> C_TScene::FindNItem(unsigned int count, int x, int y, short flag, C_TSceneObject* exclude, int maxLayer,
                                    int z, bool spriteVisible) const
{
    const int limit = LayerLimit(maxLayer);
    // Searches ask for a handful: no allocation below eight.
    QVarLengthArray<C_TSceneObject*, 8> hits;
    // Takes the layer of the last dropped hit, so objects on lower layers skip the hit test. With
    // count 2 and hits on layers 9, 7 and 8, the 7 is dropped and floor becomes 7. An object on
    // layer 7 is still tested, since compareSprite may rank it higher within the layer.
    int floor = -1;
    if (count == 0)
        return {};
    for (C_TSceneObject* object : m_objects) {
        if (!ItemCandidate(object) || object->getOwnLayer() < floor)
            continue;
        C_TSceneObject* hit = HitAt(object, x, y, z);
        if (!hit || !hit->getItem() || !ItemQualifies(object, flag, spriteVisible)
            || (exclude && areLinked(hit, exclude)) || hit->getLayer() > limit)
            continue;
        auto place = hits.begin();
        // Going past entries that compare equal keeps the one found earlier in front.
        while (place != hits.end() && compareSprite(hit->getSprite(), (*place)->getSprite(), false) <= 0)
            ++place;
        hits.insert(place, hit);
        if (static_cast<unsigned int>(hits.size()) > count) {
            floor = hits.back()->getLayer();
            hits.pop_back();
        }
    }
    QList<I_TItem*> items;
    items.reserve(hits.size());
    for (C_TSceneObject* hit : hits)
        items.append(hit->getItem());
    return items;
}

C_TSceneObject* C_TScene::FindObjectGreater(int x, int y, bool focusable, bool container, C_TSceneObject* reference,
                                            C_TSceneObject* parent) const
{
    return FindObjectBeside(x, y, focusable, container, reference, parent, true);
}

C_TSceneObject* C_TScene::FindObjectSmaller(int x, int y, bool focusable, bool container, C_TSceneObject* reference,
                                            C_TSceneObject* parent) const
{
    return FindObjectBeside(x, y, focusable, container, reference, parent, false);
}

// The object under (x, y) nearest the reference in drawing order, among those
// drawn above it (upward) or below it; siblings under parent only.
C_TSceneObject* C_TScene::FindObjectBeside(int x, int y, bool focusable, bool container, C_TSceneObject* reference,
                                           C_TSceneObject* parent, bool upward) const
{
    if (!reference || !reference->getSprite())
        return nullptr;
    const int direction = upward ? 1 : -1;
    C_TSceneObject* best = nullptr;
    for (C_TSceneObject* object : m_objects) {
        if (object == reference || !object->getSprite() || !object->isVisible() || (focusable && !object->isFocusable())
            || (container && !object->isContainer()) || object->getLinkedTo() != parent)
            continue;
        // Skips what lies no closer to the reference than best. Going up from a reference on layer
        // 3 with best on 8, an object on 5 goes on to the hit test and one on 9 is skipped; going
        // down, an object must be above best to go on.
        if (best && Above(object, best) == upward)
            continue;
        C_TSceneObject* hit = object->HitTest(x, y, 0);
        // The factor -1 turns the comparison round for the downward search, so one test serves
        // both ways; a result of 0 passes in either.
        if (!hit || hit == reference || hit->getLayer() > m_maxLayer
            || compareSprite(hit->getSprite(), reference->getSprite(), true) * direction < 0)
            continue;
        best = hit;
    }
    return best;
}

void C_TScene::Magnetize(QPointF& point, int stepX, int stepY)
{
    // The caller's point is changed in place, each axis with its own step.
    point.setX(C_TSceneObject::Magnetize(point.x(), stepX));
    point.setY(C_TSceneObject::Magnetize(point.y(), stepY));
}

bool C_TScene::OverlapCandidate(const C_TSceneObject* candidate, const C_TSceneObject* object, int type, bool focusable,
                                bool container, const C_TSceneObject* exclude, int limit) const
{
    // A type of 0 accepts every type. TestOverlap stands last so that it runs only for candidates
    // that pass all the other tests. The caller must have checked that object has a sprite.
    return candidate != object && candidate->getSprite() && candidate->isSpriteVisible()
           && (type == 0 || candidate->getType() == type) && (!focusable || candidate->isFocusable())
           && (!container || candidate->isContainer()) && !(exclude && areLinked(candidate, exclude))
           && candidate->getLayer() <= limit && candidate->getSprite()->TestOverlap(object->getSprite());
}

C_TSceneObject* C_TScene::FindObjectOverlap(C_TSceneObject* object, int type, bool focusable, bool container,
                                            C_TSceneObject* exclude, C_TSceneObject* /*second*/, int maxLayer) const
{
    if (!object || !object->getSprite() || !object->isSpriteVisible() || object->HasLocalItem())
        return nullptr;
    const int limit = LayerLimit(maxLayer);
    C_TSceneObject* best = nullptr;
    for (C_TSceneObject* candidate : m_objects) {
        if (best && candidate->getSprite() && !Above(candidate, best))
            continue;
        if (OverlapCandidate(candidate, object, type, focusable, container, exclude, limit))
            best = candidate;
    }
    return best;
}

C_TSceneObject* C_TScene::FindObjectOverlapChildren(C_TSceneObject* object, int type, bool focusable, bool container,
                                                    C_TSceneObject* exclude, C_TSceneObject* /*second*/,
                                                    int maxLayer) const
{
    if (!object || !object->isSpriteVisible())
        return nullptr;
    const int limit = LayerLimit(maxLayer);
    // The object's own overlap is the starting best; one found through a child replaces it only
    // when drawn above it.
    C_TSceneObject* best = FindObjectOverlap(object, type, focusable, container, exclude, nullptr, maxLayer);
    for (C_TSceneObject* child : object->ChildObjects()) {
        // Without a given exclude each child excludes itself, and through areLinked its whole
        // chain, so relatives are not reported as overlaps.
        C_TSceneObject* excluded = exclude ? exclude : child;
        C_TSceneObject* found = FindObjectOverlap(child, type, focusable, container, excluded, nullptr, maxLayer);
        if (found && !areLinked(found, excluded) && found->getLayer() <= limit && (!best || Above(found, best)))
            best = found;
    }
    return best;
}

// Returns the first overlap in list order, not the topmost, which lets the walk stop early and is
// enough to tell whether a place is free. Items of class "Table" and objects with HasLocalItem do
// not count as obstacles.
C_TSceneObject* C_TScene::FindFirstObjectOverlap(C_TSceneObject* object, bool focusable, bool container,
                                                 C_TSceneObject* exclude, int maxLayer) const
{
    if (!object || !object->getSprite())
        return nullptr;
    const int limit = LayerLimit(maxLayer);
    for (C_TSceneObject* candidate : m_objects) {
        if (candidate == object || candidate->HasLocalItem()
            || (candidate->getItem() && candidate->GetItemClass() == QStringLiteral("Table")) || !candidate->getSprite()
            || !candidate->isVisible() || (focusable && !candidate->isFocusable())
            || (container && !candidate->isContainer()) || (exclude && areLinked(candidate, exclude))
            || candidate->getLayer() > limit)
            continue;
        if (candidate->getSprite()->TestOverlap(object->getSprite()))
            return candidate;
    }
    return nullptr;
}

namespace {

// A scene object without scene or item whose empty sprite stands in the
// scene's sprite manager while a free place is searched.
class Probe
{
public:
    Probe(C_TItemSpriteManager* manager, int width, int height, int layer)
        : m_manager(manager)
        , m_object(nullptr, nullptr)
    {
        m_object.CreateDummySprite(width, height);
        m_object.setForceLayer(layer);
        m_object.getSprite()->setLayer(layer);
        m_manager->addSprite(m_object.getSprite());
    }
    // Members are destroyed after this body, so the sprite still exists when the manager is told
    // to remove it.
    ~Probe() { m_manager->removeSprite(m_object.getSprite(), false); }
    // A copy's destructor would remove a sprite that its constructor never added.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    C_TSceneObject* object() { return &m_object; }
    void MoveTo(double x, double y)
    {
        // Object and sprite each hold a position, so both are set, and Update runs last to work
        // with the new one.
        m_object.setForcePosition(x, y);
        m_object.getSprite()->setPosAngle(x, y, 0);
        m_object.getSprite()->Update();
    }
    void Resize(double width, double height)
    {
        m_object.SetSize(width, height);
        m_object.getSprite()->setSize(width, height);
    }

private:
    // Not owned: the manager must outlive the probe.
    C_TItemSpriteManager* m_manager;
    C_TSceneObject m_object;
};

} // namespace

bool C_TScene::BoxOutside(double x, double y, double hw, double hh) const
{
    // hw and hh are half extents around the centre. The + 1 turns the last column or row inside
    // into the far edge: with left 0 and right 99 the edge is 100, so a box at x = 50 with hw 50
    // still fits.
    if (m_constraintActive)
        return x - hw < m_constraint.left() || x + hw > m_constraint.right() + 1 || y - hh < m_constraint.top()
               || y + hh > m_constraint.bottom() + 1;
    // The canvas is centred on the origin: a width of 1000 runs from -500 to 500, and touching the
    // edge is still inside.
    const double halfWidth = m_canvasWidth / 2;
    const double halfHeight = m_canvasHeight / 2;
    return x - hw < -halfWidth || x + hw > halfWidth || y - hh < -halfHeight || y + hh > halfHeight;
}

QPointF C_TScene::FindNotOverlappingArea(float x, float y, double width, double height)
{
    QPointF start(static_cast<double>(x), static_cast<double>(y));
    // An active constraint overrides the given point with its own centre: left 0 and right 99 give
    // x = 50.
    if (m_constraintActive)
        start = QPointF(m_constraint.left() + (m_constraint.right() - m_constraint.left() + 1) / 2,
                        m_constraint.top() + (m_constraint.bottom() - m_constraint.top() + 1) / 2);
    // A non-finite size must not reach the casts to int below, where converting it is undefined.
    if (!m_spriteManager || !std::isfinite(width) || !std::isfinite(height))
        return start;
    // The extra 120 leaves a gap of 60 on each side: a 200 by 100 area is probed as 320 by 220.
    Probe probe(m_spriteManager.get(), static_cast<int>(width + 120), static_cast<int>(height + 120), 0);
    double hw = (width + 120) * 0.5;
    double hh = (height + 120) * 0.5;

    // Two spirals out from the start: the probe at its full size, then at half.
    struct Spiral
    {
        double step;
        double radiusStep;
        double radiusLimit;
    };
    // The radius is radiusStep times the angle t. The first spiral turns 0.25 radians and moves 3
    // units outwards per step, with about 75 units between turns, and gives up at 16000 after some
    // 5300 steps; the second turns 0.2 radians and moves 1.6 units per step.
    const Spiral spirals[] = {{0.25, 12, 16000}, {0.2, 8, 12000}};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // Resize takes full sizes, so passing the half extents halves the probe; they are
            // halved afterwards to match it. For a width of 200 the probe goes from 320 to 160 and
            // hw from 160 to 80.
            probe.Resize(hw, hh);
            hw /= 2;
            hh /= 2;
        }
        const Spiral& spiral = spirals[pass];
        QPointF point = start;
        // The start is tried without a bounds check. Later points outside are skipped, but the
        // spiral goes on, as its next steps may come back inside.
        bool outside = false;
        for (float t = 0;;) {
            if (!outside) {
                probe.MoveTo(point.x(), point.y());
                if (!FindFirstObjectOverlap(probe.object(), false, false, probe.object(), -1))
                    return point;
            }
            t += static_cast<float>(spiral.step);
            const float r = static_cast<float>(spiral.radiusStep) * t;
            if (r >= static_cast<float>(spiral.radiusLimit))
                break;
            point = start + QPointF(static_cast<double>(r * std::cos(t)), static_cast<double>(r * std::sin(t)));
            outside = BoxOutside(point.x(), point.y(), hw, hh);
        }
    }
    // Neither pass found room, so the start is returned even though something overlaps there.
    return start;
}

void C_TScene::FindNotOverlappingAreaMagnetize(C_TSceneObject* object)
{
    // A zero step would visit the start cell forever: such an object stays.
    if (!object || !m_spriteManager || object->getMagnetStepX() == 0 || object->getMagnetStepY() == 0)
        return;
    const int sx = object->getMagnetStepX();
    const int sy = object->getMagnetStepY();
    const QPointF origin = object->getPosition();
    // The probe covers half a cell each way: with a step of 50 it is 25 wide, so something
    // reaching just over the cell's edge does not occupy it.
    Probe probe(m_spriteManager.get(), sx / 2, sy / 2, 10);
    probe.MoveTo(origin.x(), origin.y());
    // The object is excluded because it stands on the start cell itself and would block it.
    if (!FindFirstObjectOverlap(probe.object(), false, false, object, -1))
        return;
    const double halfWidth = m_canvasWidth / 2;
    const double halfHeight = m_canvasHeight / 2;
    for (int k = 1;; ++k) {
        bool anyInside = false;
        // Ring k consists of 8 * k cells, each visited once: the left column, then the dy = k row,
        // the right column and the dy = -k row. For k = 1 the offsets are (-1, 0), (-1, 1), (0,
        // 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1).
        for (int i = 8 * k; i >= 1; --i) {
            int dx = 0, dy = 0;
            if (i >= 6 * k + 2) {
                dx = -k;
                dy = k - (i - 6 * k - 1);
            } else if (i >= 4 * k + 2) {
                dy = k;
                dx = k - (i - 4 * k - 1);
            } else if (i >= 2 * k + 2) {
                dx = k;
                dy = (i - 2 * k - 1) - k;
            } else {
                dy = -k;
                dx = (i - 1) - k;
            }
            const double x = origin.x() + dx * sx;
            const double y = origin.y() + dy * sy;
            // The whole cell, half a step to each side of its centre, must lie on the canvas.
            if (!(halfWidth >= x + sx / 2 && x - sx / 2 >= -halfWidth && halfHeight >= y + sy / 2
                  && y - sy / 2 >= -halfHeight))
                continue;
            anyInside = true;
            // The object moves along with the probe, so on success it already stands in the free
            // cell.
            object->setPosition(x, y);
            probe.MoveTo(x, y);
            if (!FindFirstObjectOverlap(probe.object(), false, false, object, -1))
                return;
        }
        // The first ring without a cell on the canvas ends the search; with every tried cell
        // taken, this is the loop's only way out.
        if (!anyInside)
            break;
    }
    // Undoes the moves made while trying cells.
    object->setPosition(origin.x(), origin.y());
}
