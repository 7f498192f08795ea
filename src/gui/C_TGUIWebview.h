#pragma once

#include "gui/C_TGUIWidget.h"

#include <QString>

class C_TWebView;

// "Webview": an empty rectangle over the board that a script places like any
// panel. There is no web engine: addresses are accepted and forgotten. The
// script's value owns the rectangle.
class C_TGUIWebview : public C_TGUIWidget
{
public:
    C_TGUIWebview();
    ~C_TGUIWebview() override;

    void SetUrl(const QString& url);
    QString GetUrl();
    // Resolves the name among the deployment's resources; nothing is read.
    void LoadLocal(const QString& name);

    C_TWebView* View() const;

    static void RegisterZEKClass();
};
