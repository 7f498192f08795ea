/*
 * Forwards the placement, size, margin, visibility and focus calls of scripts to the wrapped
 * C_TWidgetLua, testing the pointer on each call. Offsets, margins and sizes are clamped on the
 * way in, while dock values pass unchanged. Getters ask the widget itself, so they report its
 * present state and not the last value a script passed.
 */
#include "gui/C_TGUIWidget.h"

#include "gui/C_TWidgetLua.h"

#include <algorithm>

namespace {

// Offsets, margins and sizes from scripts stay within what a widget can
// have, so the placement arithmetic never leaves the int range.
int Bounded(int value)
{
    // Negative values are kept, since an offset or margin may point the other way. QWIDGETSIZE_MAX
    // is 16777215 in Qt, so 20000000 becomes 16777215 and -20 stays -20.
    return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

int BoundedSize(int value)
{
    // A size has no negative side, so -5 becomes 0.
    return std::clamp(value, 0, QWIDGETSIZE_MAX);
}

} // namespace

C_TGUIWidget::C_TGUIWidget(C_TWidgetLua* widget)
    : m_widget(widget)
{
}

void C_TGUIWidget::SetX(int x)
{
    if (m_widget != nullptr)
        m_widget->SetX(Bounded(x));
}

int C_TGUIWidget::GetX()
{
    return m_widget != nullptr ? m_widget->GetX() : 0;
}

void C_TGUIWidget::SetY(int y)
{
    if (m_widget != nullptr)
        m_widget->SetY(Bounded(y));
}

int C_TGUIWidget::GetY()
{
    return m_widget != nullptr ? m_widget->GetY() : 0;
}

void C_TGUIWidget::SetWidth(int width)
{
    // The current height is passed back unchanged, so width and height can be set in either order:
    // SetWidth(300) on a 200 by 100 widget asks for 300 by 100.
    if (m_widget != nullptr && m_widget->GetIsOnTable())
        m_widget->resize(BoundedSize(width), m_widget->height());
}

int C_TGUIWidget::GetWidth()
{
    return m_widget != nullptr ? m_widget->width() : 0;
}

void C_TGUIWidget::SetHeight(int height)
{
    if (m_widget != nullptr && m_widget->GetIsOnTable())
        m_widget->resize(m_widget->width(), BoundedSize(height));
}

int C_TGUIWidget::GetHeight()
{
    return m_widget != nullptr ? m_widget->height() : 0;
}

void C_TGUIWidget::SetVisible(bool visible)
{
    if (m_widget == nullptr)
        return;
    // This is the SetVisible of C_TWidgetLua, not Qt's setVisible, which differs only in case;
    // swapping them would bypass the wrapped class's own handling.
    m_widget->SetVisible(visible);
    // update() only schedules a repaint, so several changes made by one script call can share a
    // single paint.
    m_widget->update();
}

bool C_TGUIWidget::IsVisible()
{
    // Qt reports a widget as visible only when its ancestors are too, so this can be false right
    // after SetVisible(true) if a parent is hidden.
    return m_widget != nullptr && m_widget->isVisible();
}

int C_TGUIWidget::GetDock()
{
    return m_widget != nullptr ? m_widget->GetDock() : 0;
}

void C_TGUIWidget::SetDock(int dock)
{
    if (m_widget != nullptr)
        m_widget->SetDock(dock);
}

int C_TGUIWidget::GetMarginLeft()
{
    return m_widget != nullptr ? m_widget->GetMarginLeft() : 0;
}

int C_TGUIWidget::GetMarginRight()
{
    return m_widget != nullptr ? m_widget->GetMarginRight() : 0;
}

int C_TGUIWidget::GetMarginTop()
{
    return m_widget != nullptr ? m_widget->GetMarginTop() : 0;
}

int C_TGUIWidget::GetMarginBottom()
{
    return m_widget != nullptr ? m_widget->GetMarginBottom() : 0;
}

void C_TGUIWidget::SetMarginLeft(int margin)
{
    // Margins use Bounded and not BoundedSize, so a negative margin reaches the widget.
    if (m_widget != nullptr)
        m_widget->SetMarginLeft(Bounded(margin));
}

void C_TGUIWidget::SetMarginRight(int margin)
{
    if (m_widget != nullptr)
        m_widget->SetMarginRight(Bounded(margin));
}

void C_TGUIWidget::SetMarginTop(int margin)
{
    if (m_widget != nullptr)
        m_widget->SetMarginTop(Bounded(margin));
}

void C_TGUIWidget::SetMarginBottom(int margin)
{
    if (m_widget != nullptr)
        m_widget->SetMarginBottom(Bounded(margin));
}

void C_TGUIWidget::GiveFocus()
{
    if (m_widget != nullptr)
        m_widget->GiveFocus();
}
