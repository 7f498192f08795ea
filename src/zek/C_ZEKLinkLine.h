#pragma once

#include "zek/C_ZEKSynchObject.h"

class C_TColor;
struct lua_State;

// The scripted object of a link-line item (type 13): a line from its parent
// to an anchor object, with pen width, colour and arrows, all kept in the
// item's properties. A link line whose anchor is gone does not survive its
// release: its item is deleted instead.
class C_ZEKLinkLine : public C_ZEKSynchObject
{
public:
    // Id 0 makes a new item of type 13 marked as a link line; another id
    // binds the existing item.
    C_ZEKLinkLine(int itemId, bool global);

    void Release() override;

    void SetPenWidth(float width);
    float GetPenWidth();
    void SetColor(const C_TColor& colour);
    // Opaque white without a colour; invalid (all 0) for components outside
    // 0 to 255. The caller owns the colour.
    C_TColor* GetColor();
    void SetStartArrow(bool arrow);
    bool GetStartArrow();
    void SetEndArrow(bool arrow);
    bool GetEndArrow();
    void SetArrowLength(int length);
    int GetArrowLength();
    // 0 (no anchor) for null or an object without item.
    void SetAnchor(C_ZEKSynchObject* anchor);
    // The anchor's object, of whatever class; null for none.
    C_ZEKSynchObject* GetAnchor();

    // line:GetColor(): a "Color" the script owns.
    static int LuaGetColor(lua_State* L);
    static int LuaGetAnchor(lua_State* L);

    // Binds "Linkline" (C_ZEKLinkLineHybrid).
    static void RegisterZEKClass();

private:
    int AnchorId();
};
