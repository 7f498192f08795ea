#pragma once

#include "zek/C_ZEKSynchObject.h"

class C_TColor;
struct lua_State;

// The scripted object of a straight-line item (type 12): one segment from
// a start to an end point, with a float pen width and a colour, all kept in
// the item; the board draws the points in the item's own coordinates.
class C_ZEKStabiline : public C_ZEKSynchObject
{
public:
    // Id 0 makes a new item of type 12 with an origin size of 0, 0; another
    // id binds the existing item as it is.
    C_ZEKStabiline(int itemId, bool global);

    void SetPenWidth(float width);
    float GetPenWidth();
    void SetColor(const C_TColor& colour);
    // A new colour the caller owns: opaque white without the property.
    C_TColor* GetColor();
    void SetStartPoint(float x, float y);
    float GetStartPointX();
    float GetStartPointY();
    void SetEndPoint(float x, float y);
    float GetEndPointX();
    float GetEndPointY();

    // line:GetColor(): a "Color" the script owns.
    static int LuaGetColor(lua_State* L);

    // Binds "Stabiline" (C_ZEKStabilineHybrid).
    static void RegisterZEKClass();

private:
    void SetPoint(int first, float x, float y);
    float Point(int index);
};
