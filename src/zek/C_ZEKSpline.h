#pragma once

#include <QPointF>

#include "zek/C_ZEKSynchObject.h"

class C_TColor;
struct lua_State;

// The scripted object of a spline item (type 11), drawn by the board as a
// freehand stroke: an integer pen width and a colour kept in the item. The
// stroke's points belong to the board; the point methods accept their
// arguments and change nothing.
class C_ZEKSpline : public C_ZEKSynchObject
{
public:
    // Id 0 makes a new item of type 11 with a colour and a pen width, all 0;
    // another id binds the existing item as it is.
    C_ZEKSpline(int itemId, bool global);

    // Writes only a pen width the item already has.
    void SetPenWidth(int width);
    int GetPenWidth();
    void SetColor(const C_TColor& colour);
    // A new colour the caller owns, or null without the property.
    C_TColor* GetColor();
    void AddPoint(float x, float y, float z);
    int GetNbPoint();
    QPointF GetPointIndex(int index);
    void StartDraw();
    void EndDraw();

    // spline:GetColor(): a "Color" the script owns, or nil.
    static int LuaGetColor(lua_State* L);

    // Binds "Spline" (C_ZEKSplineHybrid).
    static void RegisterZEKClass();
};
