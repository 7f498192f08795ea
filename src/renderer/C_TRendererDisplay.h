#pragma once

#include <vector>

class C_TScene;
class C_TSceneObject;

// The scene container behind the render view: the scenes in drawing order
// (first drawn first), the board-wide pointer flags the scenes read, and the
// references to the highlighted and marked objects, which an object clears
// as it dies. It does not own the objects. GUI thread only.
class C_TRendererDisplay
{
public:
    C_TRendererDisplay() = default;
    C_TRendererDisplay(const C_TRendererDisplay&) = delete;
    C_TRendererDisplay& operator=(const C_TRendererDisplay&) = delete;
    virtual ~C_TRendererDisplay() = default;

    // Appends the scene and makes this display its display.
    void addScene(C_TScene* scene, bool unused = false);
    // The scene at that list position, or null.
    C_TScene* getScene(int index) const;
    int getSceneCount() const { return static_cast<int>(m_scenes.size()); }

    // Scenes scroll their camera by dragging inside their clip rectangle while set.
    bool isScrollByDrag() const { return m_scrollByDrag; }
    void setScrollByDrag(bool on) { m_scrollByDrag = on; }
    // Set while a scene object is being dragged.
    bool isDraggingObject() const { return m_draggingObject; }
    void setDraggingObject(bool on) { m_draggingObject = on; }
    // True when any scene is scrolling by drag.
    bool isSceneDragging() const;

    C_TSceneObject* getHighlightedObject() const { return m_highlighted; }
    void setHighlightedObject(C_TSceneObject* object) { m_highlighted = object; }
    C_TSceneObject* getMarkedObject() const { return m_marked; }
    void setMarkedObject(C_TSceneObject* object) { m_marked = object; }
    // Called by every scene object's destructor: no reference outlives it.
    void ObjectRemoved(C_TSceneObject* object);

private:
    std::vector<C_TScene*> m_scenes;
    C_TSceneObject* m_highlighted = nullptr;
    C_TSceneObject* m_marked = nullptr;
    bool m_scrollByDrag = true;
    bool m_draggingObject = false;
};
