#include "renderer/C_TRendererDisplay.h"

#include "renderer/C_TScene.h"

void C_TRendererDisplay::addScene(C_TScene* scene, bool /*unused*/)
{
    if (scene == nullptr)
        return;
    m_scenes.push_back(scene);
    scene->setDisplay(this);
}

C_TScene* C_TRendererDisplay::getScene(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_scenes.size()))
        return nullptr;
    return m_scenes[static_cast<size_t>(index)];
}

bool C_TRendererDisplay::isSceneDragging() const
{
    for (const C_TScene* scene : m_scenes) {
        if (scene->isScrollingByDrag())
            return true;
    }
    return false;
}

void C_TRendererDisplay::ObjectRemoved(C_TSceneObject* object)
{
    if (m_highlighted == object)
        m_highlighted = nullptr;
    if (m_marked == object)
        m_marked = nullptr;
}
