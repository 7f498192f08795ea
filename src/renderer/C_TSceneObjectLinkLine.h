#pragma once

#include "renderer/C_TSceneObject.h"

class C_TItemLinkLineSprite;

// The scene object of a link line: a line from its parent object's outline
// to its anchor object's, drawn above both, hidden whenever either end (or an
// ancestor of either) is. Its width and arrows keep their on-screen size
// whatever the zoom.
class C_TSceneObjectLinkLine : public C_TSceneObject
{
public:
    // How far above the higher of its two ends the line is drawn.
    static constexpr int kLayerAboveEnds = 25;

    C_TSceneObjectLinkLine(C_TScene* scene, I_TItem* item)
        : C_TSceneObject(scene, item)
    {
    }

    using C_TSceneObject::Init;
    // The flags are not used.
    virtual void Init(bool, bool);
    bool Update(int ms) override;
    bool UpdateVisual() override;
    virtual void SetWeight(float weight);
    virtual void SetStartArrow(bool on);
    virtual void SetEndArrow(bool on);
    virtual void SetArrowLength(int length);
    // Null: no anchor.
    virtual void setAnchor(C_TSceneObject* anchor);
    C_TSceneObject* getAnchor() const override { return m_anchor; }
    C_TSceneObject* HitTest(int x, int y, int tolerance) override;
    // Hands both ends' boxes to the sprite and keeps its width on screen.
    void UpdateResize();

    C_TItemLinkLineSprite* getLineSprite() const;

protected:
    int DrawLayer() const override;

private:
    double CameraScale() const;
    // The anchor and every ancestor of it visible and active.
    bool AnchorShown() const;

    C_TSceneObject* m_anchor = nullptr;
    float m_weight = 0;
};
