/*
 * Keeps a line sprite stretched between two scene objects, the parent it is linked to and a
 * separate anchor. Each Update reads both ends' boxes again through UpdateResize, so the line
 * follows them as they move or change size. UpdateVisual hides the line when the anchor's chain is
 * hidden and otherwise pushes the state again, with a layer taken from both ends. The weight is
 * kept in the object as well as in the sprite, because Init applies it and HitTest needs it.
 */
#include "renderer/C_TSceneObjectLinkLine.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemLinkLineSprite.h"
#include "renderer/C_TScene.h"

#include <algorithm>
#include <cmath>

namespace {
// The sprite's box in board units: its centre and closed five-point outline.
void BoxOf(C_TItemSprite* sprite, QPointF& centre, QPolygonF& outline)
{
    const QRectF box = sprite->getBoundingRect();
    centre = QPointF(box.x() + box.width() / 2, box.y() + box.height() / 2);
    outline = sprite->getPolygon();
}
} // namespace

void C_TSceneObjectLinkLine::Init(bool, bool)
{
    auto sprite = std::make_unique<C_TItemLinkLineSprite>();
    C_TItemLinkLineSprite* line = sprite.get();
    line->setItemId(GetItemID());
    line->SetWeight(m_weight);
    if (C_TSceneObject* parent = getLinkedTo())
        line->setLinkedTo(parent->getSprite());
    // Both ends are handed over before AdoptSprite adds the sprite to the manager. An anchor set
    // later reaches the sprite through setAnchor.
    if (m_anchor && m_anchor->getSprite())
        line->setAnchor(m_anchor->getSprite());
    AdoptSprite(std::move(sprite));
    if (getLinkedTo() || m_anchor)
        UpdateResize();
}

C_TItemLinkLineSprite* C_TSceneObjectLinkLine::getLineSprite() const
{
    return dynamic_cast<C_TItemLinkLineSprite*>(getSprite());
}

double C_TSceneObjectLinkLine::CameraScale() const
{
    const C_TCamera* camera = getScene() ? getScene()->getCamera() : nullptr;
    const double scale = camera ? camera->getScale() : 1.0;
    // Callers divide by this value, so a zero, negative or non-finite camera scale becomes 1.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

bool C_TSceneObjectLinkLine::Update(int ms)
{
    if (!C_TSceneObject::Update(ms))
        return false;
    UpdateResize();
    return true;
}

bool C_TSceneObjectLinkLine::AnchorShown() const
{
    int depth = 0;
    for (const C_TSceneObject* walk = m_anchor; walk; walk = walk->getLinkedTo()) {
        // The depth count ends the walk if the parent links form a loop; a chain that is too long
        // counts as hidden.
        if (++depth > kMaxParentDepth || !walk->isVisible() || !walk->isActive())
            return false;
    }
    return true;
}

bool C_TSceneObjectLinkLine::UpdateVisual()
{
    C_TItemSprite* sprite = getSprite();
    if (!sprite)
        return false;
    if (m_anchor && !AnchorShown()) {
        // Hides the sprite directly and leaves the object's own visible flag as it was, so the
        // line can return with its anchor.
        sprite->setVisible(false);
        return false;
    }
    // The layer follows the anchor's, which this line does not watch.
    MarkVisualDirty();
    return PushState(true);
}

int C_TSceneObjectLinkLine::DrawLayer() const
{
    const C_TSceneObject* parent = getLinkedTo();
    if (!parent || !m_anchor)
        return getLayer();
    // The higher end decides: layers 10 and 40 put the line at 65. With an end missing, the line's
    // own layer is used.
    return std::max(parent->getLayer(), m_anchor->getLayer()) + kLayerAboveEnds;
}

void C_TSceneObjectLinkLine::SetWeight(float weight)
{
    // A NaN or infinite weight is ignored and the last good one stays in use.
    if (!std::isfinite(weight))
        return;
    m_weight = weight;
    if (C_TItemLinkLineSprite* line = getLineSprite())
        line->SetWeight(weight);
}

void C_TSceneObjectLinkLine::SetStartArrow(bool on)
{
    // Unlike the weight, the arrow settings are not stored in this object: a call before Init has
    // no effect.
    if (C_TItemLinkLineSprite* line = getLineSprite())
        line->SetStartArrow(on);
}

void C_TSceneObjectLinkLine::SetEndArrow(bool on)
{
    if (C_TItemLinkLineSprite* line = getLineSprite())
        line->SetEndArrow(on);
}

void C_TSceneObjectLinkLine::SetArrowLength(int length)
{
    if (C_TItemLinkLineSprite* line = getLineSprite())
        line->SetArrowLength(length);
}

void C_TSceneObjectLinkLine::setAnchor(C_TSceneObject* anchor)
{
    // A line anchored to itself would have no second end.
    if (anchor == this)
        anchor = nullptr;
    // Stored even without a line sprite, so that Init can pick the anchor up.
    m_anchor = anchor;
    if (anchor)
        anchor->markLinkTarget();
    C_TItemLinkLineSprite* line = getLineSprite();
    if (!line)
        return;
    if (!anchor)
        line->setAnchor(nullptr);
    else if (anchor->getSprite())
        line->setAnchor(anchor->getSprite());
}

void C_TSceneObjectLinkLine::UpdateResize()
{
    C_TItemLinkLineSprite* line = getLineSprite();
    C_TSceneObject* parent = getLinkedTo();
    // Both ends need a sprite, since the boxes are read from the sprites. Until then the line
    // keeps its last shape.
    if (!line || !parent || !m_anchor || !parent->getSprite() || !m_anchor->getSprite())
        return;
    QPointF centre;
    QPolygonF outline;
    BoxOf(parent->getSprite(), centre, outline);
    line->SetLinkedToBoxInfo(centre, outline);
    BoxOf(m_anchor->getSprite(), centre, outline);
    line->SetAnchorToBoxInfo(centre, outline);
    // The inverse of the zoom holds the width on screen: at a camera scale of 2 the line is scaled
    // by 0.5.
    line->setScale(1.0 / CameraScale());
}

C_TSceneObject* C_TSceneObjectLinkLine::HitTest(int x, int y, int tolerance)
{
    C_TItemLinkLineSprite* line = getLineSprite();
    if (!line || !line->HitTest(x, y, tolerance))
        return nullptr;
    // The second test uses a radius made of weight and tolerance: weight 3, camera scale 2 and
    // tolerance 4 give 10.
    const int radius = C_TItemSprite::Trunc(m_weight * CameraScale() + tolerance);
    return line->HitTestNoClip(x, y, radius) ? this : nullptr;
}
