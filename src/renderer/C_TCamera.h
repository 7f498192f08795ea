#pragma once

#include <QPointF>

// The camera of one scene: where the scene is seen from, at which scale and
// angle, and which navigation the user may do. Today it
// stores what it is given and never refuses.
class C_TCamera
{
public:
    virtual ~C_TCamera() = default;

    // Each answers false when the camera refuses the value.
    virtual bool setPosition(double x, double y)
    {
        m_x = x;
        m_y = y;
        return true;
    }
    virtual bool setScale(double scale)
    {
        m_scale = scale;
        return true;
    }
    virtual bool setAngle(double angle)
    {
        m_angle = angle;
        return true;
    }
    virtual bool SetFollowScale(double scale)
    {
        m_followScale = scale;
        return true;
    }
    double getScale() const { return m_scale; }
    QPointF getPosition() const { return {m_x, m_y}; }
    bool isFollowing() const { return false; }
    void manualForceUpdate() {}
    // The four navigation switches.
    virtual void setAllowScrollX(bool on) { m_scrollX = on; }
    virtual void setAllowScrollY(bool on) { m_scrollY = on; }
    virtual void setAllowZoom(bool on) { m_zoom = on; }
    virtual void setAllowRotate(bool on) { m_rotate = on; }

    double m_x = 0;
    double m_y = 0;
    double m_scale = 1;
    double m_angle = 0;
    double m_followScale = 1;
    bool m_scrollX = true;
    bool m_scrollY = true;
    bool m_zoom = true;
    bool m_rotate = true;
};
