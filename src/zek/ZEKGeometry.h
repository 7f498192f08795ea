#pragma once

// The script value classes of the framework's geometry: "PointF" (QPointF),
// "Point" (QPoint), "Rect" (QRect) and "RectF" (QRectF). Every method is the
// framework's own member, so its arithmetic is the script interface: a "Rect"
// counts its right and bottom edges inside (width = right - left + 1) and wraps
// on 32 bits, a "RectF" places them at x + width and y + height; neither is
// normalised. Constructors ignore their arguments.
void RegisterZEKPointF();
void RegisterZEKPoint();
void RegisterZEKRect();
void RegisterZEKRectF();
