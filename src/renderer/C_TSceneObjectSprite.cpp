// The one place where a scene object pushes its state into its sprite and
// asks it about hits, overlaps and the screen.
#include "renderer/C_TSceneObject.h"

#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TScene.h"

void C_TSceneObject::SpriteAttach()
{
    // The manager gets a plain pointer while m_sprite keeps ownership, so the sprite has to leave
    // through removeVisual.
    if (m_sprite && m_scene && m_scene->getSpriteManager())
        m_scene->getSpriteManager()->addSprite(m_sprite.get());
}

void C_TSceneObject::SpriteSetItem(unsigned int id)
{
    if (m_sprite)
        m_sprite->setItemId(id);
}

QSizeF C_TSceneObject::SpriteSize() const
{
    // An object without a sprite reports 0 by 0.
    return m_sprite ? QSizeF(m_sprite->getWidth(), m_sprite->getHeight()) : QSizeF(0, 0);
}

void C_TSceneObject::SpriteDirty()
{
    if (m_sprite)
        m_sprite->forceTransformDirty();
}

bool C_TSceneObject::SpriteTransformDirty() const
{
    return m_sprite && m_sprite->isTransformDirty();
}

void C_TSceneObject::SpriteLink(C_TSceneObject* parent)
{
    // A null parent, or one that has no sprite yet, clears the sprite's link.
    if (m_sprite)
        m_sprite->setLinkedTo(parent ? parent->m_sprite.get() : nullptr);
}

void C_TSceneObject::SpriteSortX(bool on)
{
    if (m_sprite)
        m_sprite->SetSortX(on);
}

void C_TSceneObject::SpriteIso(bool on)
{
    if (m_sprite)
        m_sprite->Set3DIso(on);
}

void C_TSceneObject::SpriteShadow(bool on)
{
    if (m_sprite)
        m_sprite->SetShadow(on);
}

void C_TSceneObject::SpritePlace(double x, double y, double angle)
{
    if (m_sprite)
        m_sprite->setPosAngle(x, y, angle);
}

void C_TSceneObject::SpriteShow(bool on)
{
    if (m_sprite)
        m_sprite->setVisible(on);
}

void C_TSceneObject::SpriteColour(const QColor& colour)
{
    if (m_sprite)
        m_sprite->setColor(colour, false);
}

void C_TSceneObject::SpriteSecondColour(const QColor& colour)
{
    // Compared first, so an unchanged colour does not reach the sprite's setter.
    if (m_sprite && colour != m_sprite->getHighLightColor())
        m_sprite->setHighLightColor(colour);
}

void C_TSceneObject::SpriteNoScale(bool on)
{
    if (m_sprite)
        m_sprite->setNoscaleRender(on);
}

void C_TSceneObject::SpriteLayer(int layer)
{
    if (m_sprite)
        m_sprite->setLayer(layer);
}

bool C_TSceneObject::isSpriteVisible() const
{
    return m_sprite && m_sprite->isVisible();
}

C_TSceneObject* C_TSceneObject::HitTest(int x, int y, int z)
{
    // A hidden sprite cannot be hit, even where its shape covers the point.
    if (m_sprite && m_sprite->isVisible() && m_sprite->HitTest(x, y, z))
        return this;
    return nullptr;
}

bool C_TSceneObject::isOutsideFocusRange(int /*x*/, int /*y*/, double /*distance*/)
{
    // Focus range is not restricted for scene objects.
    return false;
}

QPointF C_TSceneObject::TransformPoint(double x, double y) const
{
    return m_sprite ? m_sprite->TransformPoint(x, y) : QPointF(0, 0);
}

bool C_TSceneObject::IsOutSideScreen() const
{
    // Without a sprite the answer is false, so "not outside" does not prove that something is on
    // screen.
    return m_sprite && m_sprite->isClippedByManager(4);
}

// --- Sprite and removal ----------------------------------------------------------

void C_TSceneObject::AdoptSprite(std::unique_ptr<C_TItemSprite> sprite)
{
    // The old sprite leaves the manager before m_sprite is overwritten; otherwise the assignment
    // would delete a sprite that the manager still lists. A null argument therefore just removes
    // the visual.
    removeVisual();
    m_sprite = std::move(sprite);
    MarkVisualDirty();
    if (!m_sprite)
        return;
    // Id and owner are set before the sprite joins the manager, so it is never listed without
    // them.
    m_sprite->setItemId(GetItemID());
    m_sprite->setOwnerObject(this);
    if (m_scene && m_scene->getSpriteManager())
        m_scene->getSpriteManager()->addSprite(m_sprite.get());
}

void C_TSceneObject::CreateDummySprite(int width, int height)
{
    auto sprite = std::make_unique<C_TItemDummySprite>();
    // The dummy is fully set up before adoption, because AdoptSprite moves it away and leaves the
    // local pointer empty.
    sprite->Init(4);
    sprite->setKind(C_TItemSprite::KIND_DUMMY);
    sprite->setSize(width, height);
    AdoptSprite(std::move(sprite));
}

void C_TSceneObject::removeVisual()
{
    if (!m_sprite)
        return;
    // Not reached when there is no sprite, so a repeated call changes nothing.
    MarkVisualDirty();
    // The back pointer is cleared first, so the sprite no longer refers to this object once it has
    // been handed on.
    m_sprite->setOwnerObject(nullptr);
    C_TItemSpriteManager* manager = m_scene ? m_scene->getSpriteManager() : nullptr;
    // With a manager, release() gives the sprite up to it and m_sprite is already null during the
    // call. Without one, the sprite is destroyed here. Deleting it in the first case too would
    // free it twice.
    if (manager)
        manager->removeSprite(m_sprite.release(), true);
    else
        m_sprite.reset();
}
