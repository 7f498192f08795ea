#pragma once

#include <memory>

#include <QPointF>
#include <vector>

#include "renderer/C_TCamera.h"

class C_TSceneObject;

// One of the render view's sixteen scenes: it owns its scene objects and its
// camera. Today it only stores its switches and size.
class C_TScene
{
public:
    C_TScene() = default;
    C_TScene(const C_TScene&) = delete;
    C_TScene& operator=(const C_TScene&) = delete;
    virtual ~C_TScene();

    virtual void setVisible(bool on) { m_visible = on; }
    virtual bool isVisible() const { return m_visible; }
    virtual void setInteractive(bool on) { m_interactive = on; }
    virtual bool isInteractive() const { return m_interactive; }
    virtual void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // May be null. The scene owns the camera it is given.
    virtual C_TCamera* getCamera() { return m_camera.get(); }
    void setCamera(C_TCamera* camera) { m_camera.reset(camera); }

    // The scene point under a board pixel.
    virtual QPointF ScreenToScene(int x, int y) const { return QPointF(x, y); }

    // Scene objects register themselves at construction; RemoveObject
    // destroys one.
    void AddObject(C_TSceneObject* object);
    void RemoveObject(C_TSceneObject* object);
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }

    int m_width = 0;
    int m_height = 0;

private:
    std::unique_ptr<C_TCamera> m_camera;
    std::vector<C_TSceneObject*> m_objects;
    bool m_visible = false;
    bool m_interactive = false;
};
