#include "gui/C_TJoinPanel.h"

C_TJoinPanel::C_TJoinPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    ui.error_label->hide();
    _TranslateUi();
}

void C_TJoinPanel::retranslateUi()
{
    ui.retranslateUi(this);
    _TranslateUi();
    SetError(m_error);
}

void C_TJoinPanel::_TranslateUi()
{
    CodeEdit()->setPlaceholderText(QCoreApplication::translate("JoinPanel", "Enter the invitation code"));
}

void C_TJoinPanel::SetError(Error error)
{
    m_error = error;
    if (error != ERROR_EMPTY_CODE)
        return;
    ui.error_label->setText(QCoreApplication::translate("JoinPanel", "Veuillez entrer le code de la salle."));
    ui.error_label->show();
}

void C_TJoinPanel::RemoveError()
{
    ui.error_label->hide();
}

void C_TJoinPanel::GiveFocus()
{
    // The keyboard comes to the field for a new code: the one it holds
    // (the last room's) is selected, so what is typed replaces it. Hiding
    // the field took away the selection the leave had made.
    CodeEdit()->setFocus(Qt::OtherFocusReason);
    CodeEdit()->selectAll();
}
