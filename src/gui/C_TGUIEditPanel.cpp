/*
 * Reads or switches the current tab of a tab widget found inside the wrapped panel.
 */
#include "gui/C_TGUIEditPanel.h"

#include "gui/C_TWidgetLua.h"

#include <QTabWidget>

QTabWidget* C_TGUIEditPanel::Tabs() const
{
    // The search runs on each call and depends on the object name "tabPackage"; if the panel's tab
    // widget is renamed, this returns null.
    return m_widget != nullptr ? m_widget->findChild<QTabWidget*>(QStringLiteral("tabPackage")) : nullptr;
}

void C_TGUIEditPanel::SetActiveTab(int index)
{
    QTabWidget* tabs = Tabs();
    // With three tabs, 0 to 2 pass and 3 or -1 is ignored.
    if (tabs != nullptr && index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
}

int C_TGUIEditPanel::GetActiveTab()
{
    const QTabWidget* tabs = Tabs();
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

void C_TGUIEditPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIEditPanel, ZEK::Instance::NoCopy> binding("EditPanel");
    binding.set("SetActiveTab", &C_TGUIEditPanel::SetActiveTab).set("GetActiveTab", &C_TGUIEditPanel::GetActiveTab);
    BindCommonMethods(binding, false);
}
