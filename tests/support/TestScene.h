#pragma once

#include <memory>

class C_TRendererDisplay;
class C_TScene;

// A board scene as the tests use it: on the display, with a camera and 1280 x
// 800 virtual pixels fitted inside the board and centred, active and visible.
// layer: the scene's layer (negative: the scene's default); wideCanvas: a
// canvas of 65000 x 65000 pixels in place of the default one. The board size
// stays the scene hooks' rule, which the test installs.
std::unique_ptr<C_TScene> MakeTestScene(C_TRendererDisplay* display, int layer = -1, bool wideCanvas = false);
