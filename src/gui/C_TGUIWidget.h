#pragma once

#include "zek/ZEK.h"

class C_TWidgetLua;

// What a script holds in place of a panel or a script-made field: a small
// object that forwards the common widget methods to the C_TWidgetLua it
// wraps. Panel wrappers never own their widget; the fields made by scripts
// (GUIEdit, Webview) own theirs. The widget may be missing (the webcams and
// private-chat wrappers): every method is then harmless and answers 0 or
// false. A wrapper is tracked by the binder, so a script value that outlives
// it answers "Invalid object for this method" instead of reaching freed
// memory. GUI thread only.
class C_TGUIWidget : public ZEK::Tracked
{
public:
    explicit C_TGUIWidget(C_TWidgetLua* widget);
    C_TGUIWidget(const C_TGUIWidget&) = delete;
    C_TGUIWidget& operator=(const C_TGUIWidget&) = delete;
    ~C_TGUIWidget() override = default;

    void SetX(int x);
    int GetX();
    void SetY(int y);
    int GetY();
    // Resize only a widget placed on the board; one in a layout keeps the
    // layout's size.
    void SetWidth(int width);
    int GetWidth();
    void SetHeight(int height);
    int GetHeight();
    // Shows or hides the widget (the board keeps the keyboard) and repaints it.
    void SetVisible(bool visible);
    bool IsVisible();

    virtual int GetDock();
    virtual void SetDock(int dock);
    virtual int GetMarginLeft();
    virtual int GetMarginRight();
    virtual int GetMarginTop();
    virtual int GetMarginBottom();
    virtual void SetMarginLeft(int margin);
    virtual void SetMarginRight(int margin);
    virtual void SetMarginTop(int margin);
    virtual void SetMarginBottom(int margin);
    virtual void GiveFocus();

    C_TWidgetLua* Widget() const { return m_widget; }

    // Binds the common methods on a wrapper class, in the order every
    // wrapper registers them; the editor panel's class has no "GiveFocus".
    template <class T>
    static void BindCommonMethods(ZEK::Class<T, ZEK::Instance::NoCopy>& binding, bool withGiveFocus = true)
    {
        binding.set("SetX", &C_TGUIWidget::SetX)
            .set("GetX", &C_TGUIWidget::GetX)
            .set("SetY", &C_TGUIWidget::SetY)
            .set("GetY", &C_TGUIWidget::GetY)
            .set("SetWidth", &C_TGUIWidget::SetWidth)
            .set("GetWidth", &C_TGUIWidget::GetWidth)
            .set("SetHeight", &C_TGUIWidget::SetHeight)
            .set("GetHeight", &C_TGUIWidget::GetHeight)
            .set("GetDock", &C_TGUIWidget::GetDock)
            .set("SetDock", &C_TGUIWidget::SetDock)
            .set("SetMarginLeft", &C_TGUIWidget::SetMarginLeft)
            .set("SetMarginRight", &C_TGUIWidget::SetMarginRight)
            .set("SetMarginTop", &C_TGUIWidget::SetMarginTop)
            .set("SetMarginBottom", &C_TGUIWidget::SetMarginBottom)
            .set("GetMarginLeft", &C_TGUIWidget::GetMarginLeft)
            .set("GetMarginRight", &C_TGUIWidget::GetMarginRight)
            .set("GetMarginTop", &C_TGUIWidget::GetMarginTop)
            .set("GetMarginBottom", &C_TGUIWidget::GetMarginBottom)
            .set("SetVisible", &C_TGUIWidget::SetVisible)
            .set("GetVisible", &C_TGUIWidget::IsVisible);
        if (withGiveFocus)
            binding.set("GiveFocus", &C_TGUIWidget::GiveFocus);
    }

protected:
    C_TWidgetLua* m_widget;
};
