#pragma once

#include "gui/C_TWidgetLua.h"

// A panel laid over the board: pointer, wheel and touch input on it stays
// with it and never reaches the board behind, even where no child of the
// panel takes it.
class C_TShieldedPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TShieldedPanel(QWidget* parent, I_TAdminGUI* mainWindow);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
