/*
 * Passes page switching and enabling from scripts on to the wrapped C_TRightPanel.
 */
#include "gui/C_TGUIRightPanel.h"

#include "gui/C_TRightPanel.h"

void C_TGUIRightPanel::SetTabEnabled(int index, bool enabled)
{
    // The cast here and in the two methods below is unchecked, so the wrapped widget must be a
    // C_TRightPanel or null.
    if (m_widget != nullptr)
        static_cast<C_TRightPanel*>(m_widget)->setTabEnabled(index, enabled);
}

void C_TGUIRightPanel::SetActiveTab(int index)
{
    if (m_widget != nullptr)
        static_cast<C_TRightPanel*>(m_widget)->SetActiveTab(index);
}

int C_TGUIRightPanel::GetActiveTab()
{
    // Without a widget the answer is 0, which is also the index of the webcams page.
    return m_widget != nullptr ? static_cast<C_TRightPanel*>(m_widget)->GetActiveTab() : 0;
}

void C_TGUIRightPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIRightPanel, ZEK::Instance::NoCopy> binding("RightPanel");
    binding.set("SetTabEnabled", &C_TGUIRightPanel::SetTabEnabled)
        .set("SetActiveTab", &C_TGUIRightPanel::SetActiveTab)
        .set("GetActiveTab", &C_TGUIRightPanel::GetActiveTab);
    BindCommonMethods(binding);
}
