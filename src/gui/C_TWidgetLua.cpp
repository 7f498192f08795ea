/*
 * Places a panel inside its parent's area and moves it again when a margin, an offset or the area
 * changes. The setters store a value and go through Replace to OnResize, which computes the
 * position from the dock side, margins and centre offsets. Off the table OnResize does nothing, so
 * the stored values wait there unused. Showing or hiding a panel on the table also asks the core
 * for a new render.
 */
#include "gui/C_TWidgetLua.h"

#include "manager/C_TMain.h"

#include <algorithm>

C_TWidgetLua::C_TWidgetLua(QWidget* parent, I_TAdminGUI* mainWindow)
    : QWidget(parent)
    , m_mainWindow(mainWindow)
{
    // The offsets run from the parent's centre to the panel's centre, the inverse of the sum in
    // OnResize: a panel 100 wide at x 0 in a parent 800 wide stores 0 + 50 - 400 = -350, and
    // OnResize gets back -350 + 400 - 50 = 0.
    const int halfWidth = width() / 2;
    const int halfHeight = height() / 2;
    if (parent != nullptr) {
        m_x = pos().x() + halfWidth - parent->width() / 2;
        m_y = pos().y() + halfHeight - parent->height() / 2;
    } else {
        m_x = pos().x() + halfWidth;
        m_y = pos().y() + halfHeight;
    }
}

void C_TWidgetLua::Replace()
{
    // Without a parent there is no area to place in; the value just set is kept for a later
    // placement.
    if (QWidget* parent = parentWidget())
        OnResize(parent->width(), parent->height());
}

void C_TWidgetLua::SetMarginLeft(int margin)
{
    m_marginLeft = margin;
    Replace();
}

void C_TWidgetLua::SetMarginRight(int margin)
{
    m_marginRight = margin;
    Replace();
}

void C_TWidgetLua::SetMarginTop(int margin)
{
    m_marginTop = margin;
    Replace();
}

void C_TWidgetLua::SetMarginBottom(int margin)
{
    m_marginBottom = margin;
    Replace();
}

void C_TWidgetLua::SetX(int x)
{
    m_x = x;
    Replace();
}

void C_TWidgetLua::SetY(int y)
{
    m_y = y;
    Replace();
}

void C_TWidgetLua::SetIsOnTable(bool onTable)
{
    m_onTable = onTable;
    // Going back on the table moves nothing by itself; the next placement does.
    if (!onTable)
        move(0, 0);
}

void C_TWidgetLua::GiveFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void C_TWidgetLua::SetVisible(bool visible)
{
    setVisible(visible);
    const C_TMain* core = C_TMain::getInstance();
    if (QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr)
        board->setFocus(Qt::OtherFocusReason);
}

void C_TWidgetLua::OnResize(int width, int height)
{
    if (!m_onTable)
        return;
    const int w = this->width();
    const int h = this->height();
    int left = m_x + width / 2 - w / 2;
    int top = m_y + height / 2 - h / 2;
    const int right = width - w - m_marginRight;
    const int bottom = height - h - m_marginBottom;
    // A side dock fixes one axis and leaves the other on its centre offset. Docked right with
    // margin 10, a panel 200 wide in an area of 800 gets left 590 and moves to 591.
    switch (m_dock) {
    case DOCK_TOP: top = m_marginTop; break;
    case DOCK_BOTTOM: top = bottom; break;
    case DOCK_LEFT: left = m_marginLeft; break;
    case DOCK_RIGHT: left = right; break;
    case DOCK_TOP_LEFT:
        left = m_marginLeft;
        top = m_marginTop;
        break;
    case DOCK_TOP_RIGHT:
        left = right;
        top = m_marginTop;
        break;
    case DOCK_BOTTOM_LEFT:
        left = m_marginLeft;
        top = bottom;
        break;
    case DOCK_BOTTOM_RIGHT:
        left = right;
        top = bottom;
        break;
    case DOCK_CENTER:
        // A panel taller or wider than the centre keeps its top and left
        // edges in view: its title and first fields are what a person reads.
        left = std::max(0, width / 2 - w / 2 + m_marginLeft - m_marginRight);
        // The margins shift the centre by their difference. A panel 500 high in an area of 400
        // would start at 200 - 250 = -50 and is held at 0.
        top = std::max(0, height / 2 - h / 2 + m_marginTop - m_marginBottom);
        break;
    default: break;
    }
    move(left + 1, top + 1);
}

void C_TWidgetLua::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_onTable) {
        if (C_TMain* core = C_TMain::getInstance())
            core->ForceNewrender();
    }
}

void C_TWidgetLua::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_onTable) {
        if (C_TMain* core = C_TMain::getInstance())
            core->ForceNewrender();
    }
}
