/*
 * Builds a line edit that fills its widget and turns the Return key into a script call. The call
 * goes through the package manager, the current package and its script bridge, and is dropped if
 * one of them is missing.
 */
#include "gui/C_THomeEdit.h"

#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QLineEdit>
#include <QVBoxLayout>

C_THomeEdit::C_THomeEdit(QWidget* parent, I_TAdminGUI* mainWindow, int number)
    : C_TWidgetLua(parent, mainWindow)
    , m_number(number)
    , m_layout(new QVBoxLayout(this))
    , m_edit(new QLineEdit(this))
{
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    // With no margins or spacing, the size a script gives the widget is the size of the input.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_edit->lower();
    m_layout->addWidget(m_edit, 0);
    SetVisible(false);
    connect(m_edit, &QLineEdit::returnPressed, this, &C_THomeEdit::onPressed);
}

void C_THomeEdit::onPressed()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    // Looked up at each key press, so the call reaches the package that is current then, even if
    // another one was current when the field was made.
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    if (bridge != nullptr)
        bridge->ClicCallBack(QStringLiteral("_G.EditOnReturnPressed()"), static_cast<unsigned int>(m_number));
}
