#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TLoginPanel.h"

// The sign-in form, in two steps on the same widgets. The e-mail step shows
// the address alone; submitting it asks the backend whether the account
// exists: yes turns the form into the password step (address frozen, the
// password, its echo switch, automatic connection, the forgotten-password
// link and "Je ne suis pas <address>"), no hands the address to the
// account-creation panel. The password step itself is submitted by the main
// window, which checks the address and queues the login for the core.
class C_TLoginPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TLoginPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    // The form's texts again from the installed translators, links coloured.
    void retranslateUi();

    void SetEmailOnly();
    void SetPasswordAfterEmail();
    bool IsEmailOnly() const { return m_emailOnly; }

    void SetVisible(bool visible) override;
    // The reason a sign-in failed, kept untranslated so that it follows a
    // change of language; strong shows it in bold.
    void ShowError(const char* text, bool strong = false);
    void HideError();
    // The first picture becomes the language selector's icon.
    void setupIcons(const QPixmap& language, const QPixmap& unused1, const QPixmap& unused2);

    Ui::LoginPanel ui;

public slots:
    // Submits the e-mail step; in the password step only moves the focus on.
    void EmailEntered();
    // Back to the e-mail step with an empty address; the password is kept.
    void changeAccountClick();
    void ShowPwd(int state);

private:
    void _TranslateUi();
    void SetPasswordWidgetsVisible(bool visible);

    void _TranslateError();

    bool m_emailOnly = false;
    const char* m_error = nullptr;
    bool m_errorStrong = false;
};
