#pragma once

#include "gui/C_TWidgetLua.h"

class QVBoxLayout;

// The rectangle a script gets for a web view. The program has no web
// engine: it stays an empty area over the board, and context-menu requests
// on it go to its parents. Made hidden.
class C_TWebView : public C_TWidgetLua
{
public:
    C_TWebView(QWidget* parent, I_TAdminGUI* mainWindow);

    QWidget* Content() const { return m_content; }

private:
    QVBoxLayout* m_layout;
    QWidget* m_content;
};
