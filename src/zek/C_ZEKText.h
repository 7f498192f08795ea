#pragma once

#include <QString>

#include "zek/C_ZEKSynchObject.h"

class C_TColor;
class C_ZEKFont;
struct lua_State;

// The scripted object of a text item (type 9): the text, its font name,
// colours, alignment, styles and the window of lines shown, all kept in the
// item. A text travels whole as one property element, whose serialised form
// has a 16-bit length, and the property layer keeps at most 60,000
// characters: longer texts are refused.
class C_ZEKText : public C_ZEKSynchObject
{
public:
    // The alignment codes scripts use for both directions.
    enum eAlign : unsigned int
    {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2,
        AlignTop = 3,
        AlignBottom = 4,
        AlignJustify = 5
    };
    // The most UTF-8 bytes a text may have (65,535 less the element header).
    static constexpr int kMostTextBytes = 65529;

    // Id 0 makes a new item of type 9 holding text; another id binds the
    // existing item as it is.
    C_ZEKText(int itemId, bool global);

    // Over kMostTextBytes or the property layer's characters: an Error line,
    // the old text kept.
    void SetText(QString text);
    QString GetText();
    // A null font changes nothing; a font without resource stores "".
    void SetFont(C_ZEKFont* font);
    // The "Font" the named resource links; null for none or another class.
    C_ZEKFont* GetFont();
    void SetColor(const C_TColor& colour);
    void SetHighlightColor(const C_TColor& colour);
    // New colours the caller owns: opaque white without the property,
    // invalid (all 0) for components outside 0 to 255.
    C_TColor* GetColor();
    C_TColor* GetHighlightColor();
    // Codes the direction does not take change nothing (the property is
    // still created).
    void SetHAlign(unsigned int code);
    unsigned int GetHAlign();
    void SetVAlign(unsigned int code);
    unsigned int GetVAlign();
    void SetWordWrap(bool wrap);
    bool GetWordWrap();
    void SetUnderline(bool underline);
    bool GetUnderline();
    void SetItalic(bool italic);
    bool GetItalic();
    void SetBold(bool bold);
    bool GetBold();
    // The window of lines: a count (0 shows all) and a start counted from 1.
    void SetNbLine(int count);
    int GetNbLine();
    void SetStartLine(int start);
    // 0 without the window.
    int GetStartLine();
    void SetRange(int count, int start);

    // text:GetColor(), text:GetHighlightColor(): a "Color" the script owns.
    static int LuaGetColor(lua_State* L);
    static int LuaGetHighlightColor(lua_State* L);

    // Binds "Text" (C_ZEKTextHybrid).
    static void RegisterZEKClass();

private:
    void SetStyle(unsigned short id, bool value);
    bool GetStyle(unsigned short id);
};
