#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TJoinPanel.h"

// Joining a room by its invitation code: a code field, a join button and an
// error line. The main window reads the code and starts the join; the panel
// only shows its error, and shows it again in the new language after a
// language change (the error kept while the line is hidden).
class C_TJoinPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TJoinPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    void retranslateUi();

    enum Error
    {
        ERROR_EMPTY_CODE = 0,
        ERROR_NONE = 1,
    };
    // The empty-code error shows its line; any other value is only kept.
    void SetError(Error error);
    Error GetError() const { return m_error; }
    // Hides the line; the error is kept, so a retranslation shows it again.
    void RemoveError();
    void GiveFocus() override;

    // The code field's input.
    QLineEdit* CodeEdit() const { return ui.m_codeEdit->m_widget; }

    Ui::JoinPanel ui;

private:
    void _TranslateUi();

    Error m_error = ERROR_NONE;
};
