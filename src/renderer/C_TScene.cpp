#include "renderer/C_TScene.h"

#include <algorithm>

#include "renderer/C_TSceneObject.h"

C_TScene::~C_TScene()
{
    // Objects leave the list before they die, so none finds itself here.
    while (!m_objects.empty()) {
        C_TSceneObject* object = m_objects.back();
        m_objects.pop_back();
        delete object;
    }
}

void C_TScene::AddObject(C_TSceneObject* object)
{
    if (object && std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
        m_objects.push_back(object);
}

void C_TScene::RemoveObject(C_TSceneObject* object)
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found == m_objects.end())
        return;
    m_objects.erase(found);
    delete object;
}
