#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TCreateAccountPanel.h"

// The form on which a user without an account makes one. The login panel
// fills in the address (never editable here) and asks for a nickname
// proposed from it; the main window checks and submits the form and shows
// the backend's answer. Only the address, the nickname, the two passwords,
// the terms and the create button are offered.
class C_TCreateAccountPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TCreateAccountPanel(QWidget* parent, I_TAdminGUI* mainWindow);

    void retranslateUi();
    void GiveFocus() override;
    // The four field labels show only on windows taller than 800 pixels.
    void OnResize(int width, int height) override;
    void setupIcons(const QPixmap&, const QPixmap&, const QPixmap&, const QPixmap&, const QPixmap&, const QPixmap&) {}

    // The nickname proposed from the part of the address before "@": its
    // dot-separated words capitalised and joined by spaces, a word that would
    // pass 16 letters reduced to its initial; at most 16 characters.
    static QString ProposeNickname(const QString& address);

    // Why the backend refused the account, kept untranslated so that it
    // follows a change of language.
    void ShowError(const char* text);
    void HideError();

    Ui::CreateAccountPanel ui;

public slots:
    // Proposes the nickname unless one is typed already.
    void onEmailEntered();
    // Back to the login panel's e-mail step; this form keeps its contents.
    void backLoginClick();
    void ShowPwd(int state);

private:
    void _TranslateUi();
    void _TranslateError();
    void _SetupTabOrder();

    const char* m_error = nullptr;
};
