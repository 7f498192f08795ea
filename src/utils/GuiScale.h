#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>

// The interface size (0 normal, 1 medium, 2 big) as the scale factor Qt
// applies through "QT_SCALE_FACTOR". The factor lives in the file "GuiScale"
// of the application data folder; an "interface_size" of "medium" or "big" in
// "CustomConf/application.conf" there overrides the choice by screen density.
// GUI thread only (environment, desktop and files are not locked).

// The factor for size on a usable screen area of screen (physical pixels):
// big fits 1024 x 700 to the area, medium goes half way, anything else is 1.
// Written to the scale file when it can be; returned in any case.
float WriteScaleValue(int size, QRectF screen);
// Copies the scale file into "QT_SCALE_FACTOR" and answers true; without a
// readable file, a set variable becomes "1" and the answer is false.
bool ReadAndSetScale();
// The size from the override file, or else 2 above 300 dpi, 1 above 200 dpi
// (either direction), 0 otherwise or without a desktop.
int AutoChooseGuiScale();

// Replaces the desktop's physical density (dots per inch, horizontal and
// vertical) for AutoChooseGuiScale; an invalid size means no desktop. An
// empty function restores the desktop.
void SetScreenDensitySource(std::function<QSizeF()> source);

// Per-screen questions other platforms answer: every screen is at 100 %,
// orientation and pointer details are not available.
int GetScaleFactorForScreen(long long screen);
bool ChangeScreenOrientationVertical(int screen, bool vertical);
bool GetPointerInformation(void* pointer, int& x, int& y, int& pressure, int& tiltX, int& tiltY);
