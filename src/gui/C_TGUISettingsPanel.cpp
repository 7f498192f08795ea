/*
 * Lets scripts scroll the wrapped settings panel and open one of its pages, after checking that
 * the number names a page.
 */
#include "gui/C_TGUISettingsPanel.h"

#include "gui/C_TSettingsPanel.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// Tests the enumerators one by one, so it does not depend on their values being contiguous. A page
// added to C_TSettingsPanel needs a case here before scripts can open it.
bool IsPage(int page)
{
    switch (page) {
    case C_TSettingsPanel::TAB_AUDIO:
    case C_TSettingsPanel::TAB_VIDEO:
    case C_TSettingsPanel::TAB_APPLICATION:
    case C_TSettingsPanel::TAB_ACCOUNT:
    case C_TSettingsPanel::TAB_ROOM:
    case C_TSettingsPanel::TAB_WORKSPACE:
    case C_TSettingsPanel::TAB_NETWORK:
    case C_TSettingsPanel::TAB_SUPPORT:
    case C_TSettingsPanel::TAB_DEVELOPER:
    case C_TSettingsPanel::TAB_ADVANCED: return true;
    default: return false;
    }
}

} // namespace

void C_TGUISettingsPanel::ScrollDown()
{
    if (m_widget != nullptr)
        static_cast<C_TSettingsPanel*>(m_widget)->ScrollDown();
}

void C_TGUISettingsPanel::SetActivePage(int page)
{
    if (m_widget == nullptr)
        return;
    // This comes after the null test, so a bad number is logged only when there is a panel to act
    // on.
    if (!IsPage(page)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > no settings page ") + QString::number(page));
        return;
    }
    // The cast is unchecked: the wrapped widget must be a C_TSettingsPanel.
    static_cast<C_TSettingsPanel*>(m_widget)->SetActiveTab(page);
}

void C_TGUISettingsPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUISettingsPanel, ZEK::Instance::NoCopy> binding("SettingsPanel");
    binding.set("ScrollDown", &C_TGUISettingsPanel::ScrollDown)
        .set("SetActivePage", &C_TGUISettingsPanel::SetActivePage);
    BindCommonMethods(binding);
}
