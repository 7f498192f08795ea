#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKText.h"

// The text that scripts create, extend and subclass ("Text"). Its pointer
// methods call the script method of their name with the object and their
// arguments, as the event methods do.
class C_ZEKTextHybrid : public C_ZEKBoardHybrid<C_ZEKTextHybrid, C_ZEKText>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKTextHybrid* ToText() override { return this; }

    bool MousePress(int button, float x, float y) { return callMethod("MousePress", button, x, y); }
    bool MouseUp(int button, float x, float y) { return callMethod("MouseUp", button, x, y); }
    bool MouseDblClick(int button, float x, float y) { return callMethod("MouseDblClick", button, x, y); }
    bool MouseMove(float x, float y) { return callMethod("MouseMove", x, y); }
    bool MouseWheel(float a, float b, float c) { return callMethod("MouseWheel", a, b, c); }
};
