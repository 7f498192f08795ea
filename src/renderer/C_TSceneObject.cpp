#include "renderer/C_TSceneObject.h"

#include "items/I_TItem.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TScene.h"
#include "utils/InstanceCounters.h"

C_TSceneObject::C_TSceneObject(C_TScene* scene, I_TItem* item) : m_scene(scene), m_item(item)
{
    CountNew(QStringLiteral("C_TSceneObject"));
    if (m_scene)
        m_scene->AddObject(this);
}

C_TSceneObject::~C_TSceneObject()
{
    CountDelete(QStringLiteral("C_TSceneObject"));
    if (m_item)
        m_item->SceneObjectDeleted();
}

void C_TSceneObject::RemoveFromScene()
{
    if (m_scene)
        m_scene->RemoveObject(this);
    else
        delete this;
}

void C_TSceneObject::CreateDummySprite(int width, int height)
{
    auto sprite = std::make_unique<C_TItemDummySprite>();
    sprite->Init(4);
    sprite->setKind(C_TItemSprite::KIND_DUMMY);
    sprite->setSize(width, height);
    m_sprite = std::move(sprite);
}
