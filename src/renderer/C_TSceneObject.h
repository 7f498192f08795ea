#pragma once

#include <memory>

#include <QColor>
#include <QPointF>

#include "renderer/C_TScene.h"

class C_TItemSprite;
class I_TItem;

// The presence of one board item in one scene. The scene owns the object;
// the object never owns its item and tells it when it is destroyed
// (SceneObjectDeleted). Today the object only stores
// what it is given; every operation is virtual so that the renderer (and a
// test) can take them over.
class C_TSceneObject
{
public:
    C_TSceneObject(C_TScene* scene, I_TItem* item);
    C_TSceneObject(const C_TSceneObject&) = delete;
    C_TSceneObject& operator=(const C_TSceneObject&) = delete;
    virtual ~C_TSceneObject();

    C_TScene* getScene() const { return m_scene; }
    void setScene(C_TScene* scene) { m_scene = scene; }
    bool isRemoved() const { return m_removed; }
    void setRemoved(bool on) { m_removed = on; }
    // Detaches the object before the scene deletes it: the item is told and
    // forgotten, the link dropped.
    virtual void OnDestroy();
    // Per-tick update; false when the object asks to be removed.
    virtual bool Update(int /*ms*/) { return true; }
    // The anchor of a link line; other objects have none.
    virtual C_TSceneObject* getAnchor() const { return nullptr; }
    bool isSizeChanged() const { return m_sizeChanged; }
    void clearSizeChanged() { m_sizeChanged = false; }
    unsigned char GetItemZone() const;
    bool ItemMustBeSaved() const;
    bool isOwnVisible() const { return m_visible; }
    bool isSpriteVisible() const { return false; }
    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }
    // Position and angle in scene coordinates (through the parents).
    virtual void GetGlobalCoord(QPointF& position, double& angle) const;
    I_TItem* getItem() const { return m_item; }
    // A null item detaches the object: it will not call back.
    void setItem(I_TItem* item) { m_item = item; }
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }

    // Leaves the scene, which destroys the object.
    virtual void RemoveFromScene();
    virtual void setForceLinkedTo(C_TSceneObject* target, bool /*keepPosition*/) { m_linkedTo = target; }
    C_TSceneObject* getLinkedTo() const { return m_linkedTo; }
    virtual bool isVisible() const { return m_visible; }
    virtual void setVisible(bool on) { m_visible = on; }

    virtual void setForcePosition(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    virtual void setForceLayer(int layer) { m_layer = layer; }
    virtual void setForceAngle(double angle) { m_angle = angle; }
    virtual void setPosition(double x, double y) { setForcePosition(x, y); }
    // Animated move over duration (scene-object time units).
    virtual void setPosition(double x, double y, int /*duration*/) { setForcePosition(x, y); }
    virtual void setAngle(double angle) { m_angle = angle; }
    virtual void setAngle(double angle, int /*duration*/) { m_angle = angle; }
    virtual void setLayer(int layer) { m_layer = layer; }
    virtual void SetSize(double width, double height)
    {
        m_sizeChanged = m_sizeChanged || width != m_width || height != m_height;
        m_width = width;
        m_height = height;
    }
    virtual void setDocking(e_TSceneDocking docking) { m_docking = docking; }
    e_TSceneDocking getDocking() const { return m_docking; }
    virtual void setMargin(double /*left*/, double /*right*/, double /*top*/, double /*bottom*/) {}
    virtual void setMagnetStep(int /*x*/, int /*y*/) {}
    virtual void setColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        m_colour = QColor(r, g, b, a);
    }
    // An invalid colour stands for opaque white.
    virtual void setColour(const QColor& colour) { m_colour = colour.isValid() ? colour : QColor(255, 255, 255); }
    virtual void setHighLightColor(const QColor& /*colour*/) {}
    virtual void SetSortX(bool /*on*/) {}
    virtual void Set3DIso(bool /*on*/) {}
    virtual void setNoScaleRender(bool /*on*/) {}
    virtual void setNoRotationRender(bool /*on*/) {}
    virtual void SetPrivateZone(bool /*on*/) {}
    virtual void SetHidingZone(bool on) { m_hidingZone = on; }
    bool isHidingZone() const { return m_hidingZone; }
    virtual void SetShadow(bool /*on*/) {}
    virtual void SetPrivateOwner(unsigned long long /*user*/) {}
    virtual void SetPrivate(bool /*on*/) {}
    // The switches the item flags drive.
    virtual void setFocusable(bool /*on*/) {}
    virtual void setMovable(bool /*on*/) {}
    virtual void setContainer(bool /*on*/) {}
    virtual void setLinkable(bool /*on*/) {}
    virtual void setReleaseOnTop(bool /*on*/) {}
    virtual void setKeepOwnership(bool /*on*/) {}
    virtual void setResizeChildren(bool /*on*/) {}
    // Ends a touch or drag on the object.
    virtual void OnEndTouch(bool /*cancel*/) {}
    virtual bool UpdateVisual() { return false; }
    virtual void ForceRedraw() {}
    C_TItemSprite* getSprite() const { return m_sprite.get(); }
    // An empty sprite of that size (layers).
    virtual void CreateDummySprite(int width, int height);

    double m_x = 0;
    double m_y = 0;
    double m_angle = 0;
    int m_layer = 0;
    double m_width = 0;
    double m_height = 0;
    QColor m_colour{255, 255, 255};

protected:
    std::unique_ptr<C_TItemSprite> m_sprite;

private:
    C_TScene* m_scene;
    I_TItem* m_item;
    C_TSceneObject* m_linkedTo = nullptr;
    int m_type = 0;
    e_TSceneDocking m_docking = DK_None;
    bool m_visible = true;
    bool m_hidingZone = false;
    bool m_removed = false;
    bool m_sizeChanged = false;
};
