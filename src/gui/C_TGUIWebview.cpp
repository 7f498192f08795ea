/*
 * Creates a placeholder widget for a script to place and deletes it along with the wrapper. The
 * address methods keep no state: SetUrl drops its argument and GetUrl returns an empty string.
 */
#include "gui/C_TGUIWebview.h"

#include "gui/C_TWebView.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"

// The base starts with null because the parent must be worked out first; the body then sets
// m_widget, so the inherited methods have a widget to act on once construction ends.
C_TGUIWebview::C_TGUIWebview()
    : C_TGUIWidget(nullptr)
{
    // Over the board; before the board exists, over the main window, never
    // a window of its own.
    const C_TMain* core = C_TMain::getInstance();
    QWidget* parent = core != nullptr ? core->GetTableWidget() : nullptr;
    if (parent == nullptr && core != nullptr && core->m_adminGUI != nullptr)
        parent = core->m_adminGUI->GetMainWidget();
    m_widget = new C_TWebView(parent, nullptr);
}

C_TGUIWebview::~C_TGUIWebview()
{
    // Qt takes a deleted child out of its parent, so the board or window does not delete it a
    // second time.
    delete m_widget;
}

C_TWebView* C_TGUIWebview::View() const
{
    return static_cast<C_TWebView*>(m_widget);
}

void C_TGUIWebview::SetUrl(const QString& /*url*/)
{
}

QString C_TGUIWebview::GetUrl()
{
    return QString();
}

void C_TGUIWebview::LoadLocal(const QString& name)
{
    const C_TMain* core = C_TMain::getInstance();
    // The path found is dropped, so the script gets no result from this call.
    if (core != nullptr && core->m_custoManager != nullptr)
        (void)core->m_custoManager->GetResPath(name);
}

void C_TGUIWebview::RegisterZEKClass()
{
    ZEK::Class<C_TGUIWebview, ZEK::Instance::NoCopy> binding("Webview");
    binding.constructor<C_TGUIWebview()>()
        .set("SetUrl", &C_TGUIWebview::SetUrl)
        .set("GetUrl", &C_TGUIWebview::GetUrl)
        .set("LoadLocal", &C_TGUIWebview::LoadLocal);
    BindCommonMethods(binding);
}
