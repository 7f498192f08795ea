/*
 * Builds the area as one child widget filling it without margins or spacing, and hides it through
 * SetVisible at the end of construction.
 */
#include "gui/C_TWebView.h"

#include <QVBoxLayout>

C_TWebView::C_TWebView(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
    , m_layout(new QVBoxLayout(this))
    , m_content(new QWidget(this))
{
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_content, 0);
    m_content->setContextMenuPolicy(Qt::NoContextMenu);
    SetVisible(false);
}
