#include "renderer/C_TSceneObject.h"

#include "items/I_TItem.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "utils/InstanceCounters.h"

C_TSceneObject::C_TSceneObject(C_TScene* scene, I_TItem* item) : m_scene(scene), m_item(item)
{
    CountNew(QStringLiteral("C_TSceneObject"));
    if (scene)
        scene->addObject(this);
}

C_TSceneObject::~C_TSceneObject()
{
    CountDelete(QStringLiteral("C_TSceneObject"));
    if (m_scene && m_scene->getDisplay())
        m_scene->getDisplay()->ObjectRemoved(this);
    // Deleted without OnDestroy (the scene's own end): the item must not keep it.
    if (m_item)
        m_item->SceneObjectDeleted();
}

void C_TSceneObject::OnDestroy()
{
    if (m_item) {
        I_TItem* item = m_item;
        m_item = nullptr;
        item->SceneObjectDeleted();
    }
    m_linkedTo = nullptr;
}

void C_TSceneObject::RemoveFromScene()
{
    if (m_scene)
        m_scene->removeObject(this);
    else
        delete this;
}

unsigned char C_TSceneObject::GetItemZone() const
{
    return m_item != nullptr ? m_item->GetZone() : 0;
}

bool C_TSceneObject::ItemMustBeSaved() const
{
    return m_item != nullptr && m_item->MustBeSaved();
}

void C_TSceneObject::GetGlobalCoord(QPointF& position, double& angle) const
{
    position = QPointF(m_x, m_y);
    angle = m_angle;
}

void C_TSceneObject::CreateDummySprite(int /*width*/, int /*height*/)
{
    m_sprite = std::make_unique<C_TItemSprite>();
}
