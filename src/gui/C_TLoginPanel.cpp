/*
 * Runs sign-in as two steps on one set of widgets, with m_emailOnly deciding what Enter in the
 * address field does. In the address step it checks the text and asks the backend; the answer then
 * freezes the address and shows the password widgets, shows an error, or hides the form and passes
 * the address to account creation. An error is kept as its untranslated source string, so that a
 * change of language can render it again once the form's own texts are reset.
 */
#include "gui/C_TLoginPanel.h"

#include "gui/C_TCreateAccountPanel.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TVorlBE.h"

#include <QApplication>

namespace {

// The backend's answer to "is there an account for this address?".
enum class e_TAccountLookup
{
    Exists,
    Unknown,
    Unreachable,
};

e_TAccountLookup LookUpAccount(const QString& address)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // Without a backend nothing is known about the address, so the user is told to retry and is
    // not led to create an account.
    if (backend == nullptr)
        return e_TAccountLookup::Unreachable;
    QString nickname;
    QString id;
    // The nickname and id are not used here, only the code: 0 means the account exists, 404 gives
    // Unknown, 500 or a negative code gives Unreachable.
    const int code = backend->UserExists(address, nickname, id);
    if (code == 0)
        return e_TAccountLookup::Exists;
    // Only the backend saying "no such user" leads to account creation: a
    // dead, silent or failing backend knows nothing about the address.
    if (code >= 400 && code < 500)
        return e_TAccountLookup::Unknown;
    return e_TAccountLookup::Unreachable;
}

} // namespace

C_TLoginPanel::C_TLoginPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);

    ui.label_stayOffline->hide();
    ui.m_errorLogin->hide();
    ui.frameNotAMember->hide();
    ui.labelChangeAccount->hide();
    ui.m_chooseLanguage->m_widget->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui.m_chooseLanguage->m_widget->clear();
    ui.m_chooseLanguage->hide();

    ui.m_email->setAttribute(Qt::WA_MacShowFocusRect, false);
    ui.m_mdp->setAttribute(Qt::WA_MacShowFocusRect, false);
    ui.m_mdp->setEchoMode(QLineEdit::Password);

    const C_TMain* core = C_TMain::getInstance();
    const C_TCustoResMgr* resources = core != nullptr ? core->m_custoManager : nullptr;
    if (resources != nullptr)
        ui.m_showPassword->setIcon(QIcon(resources->GetResPath(QStringLiteral("eye.png"))));
    ui.m_showPassword->setIconSize(QSize(32, 32));

    connect(ui.m_email, &QLineEdit::returnPressed, this, &C_TLoginPanel::EmailEntered);
    connect(ui.m_showPassword, &QCheckBox::stateChanged, this, &C_TLoginPanel::ShowPwd);
    connect(ui.labelChangeAccount, &QLabel::linkActivated, this, &C_TLoginPanel::changeAccountClick);

    _TranslateUi();
    // Each call puts its second widget right after its first, so the calls must stay in this order
    // to chain address, password, remember-me, sign-in button and language.
    setTabOrder(ui.m_email, ui.m_mdp);
    setTabOrder(ui.m_mdp, ui.m_rememberMe);
    setTabOrder(ui.m_rememberMe, ui.m_accountLogin);
    setTabOrder(ui.m_accountLogin, ui.m_chooseLanguage->m_widget);
    // Until SetEmailOnly is called the form is in the password step with the address still
    // editable: Enter there only moves on to the password.
    m_emailOnly = false;
}

void C_TLoginPanel::retranslateUi()
{
    // The generated call must come first: it restores the texts with their placeholders, which
    // _TranslateUi then fills. A label already filled has no placeholder left to take a new colour
    // or address.
    ui.retranslateUi(this);
    _TranslateUi();
    _TranslateError();
}

void C_TLoginPanel::ShowError(const char* text, bool strong)
{
    // Only the pointer is kept, so text must stay valid until the next ShowError or HideError; a
    // string literal does.
    m_error = text;
    m_errorStrong = strong;
    _TranslateError();
    ui.m_errorLogin->show();
}

void C_TLoginPanel::HideError()
{
    m_error = nullptr;
    ui.m_errorLogin->clear();
    ui.m_errorLogin->hide();
}

void C_TLoginPanel::_TranslateError()
{
    if (m_error == nullptr)
        return;
    // The lookup context must match the one the callers mark their texts with in
    // QT_TRANSLATE_NOOP, or the source text would show untranslated.
    const QString text = TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", m_error));
    ui.m_errorLogin->setText(m_errorStrong ? QStringLiteral("<strong>") + text + QStringLiteral("</strong>") : text);
}

void C_TLoginPanel::_TranslateUi()
{
    const QString colour = QApplication::palette().color(QPalette::Link).name();
    for (QLabel* link : {ui.label_mdp_forgot, ui.label_stayOffline, ui.labelCreateAccount, ui.labelProxy})
        link->setText(link->text().arg(colour));
    ui.m_email->setPlaceholderText(QCoreApplication::translate("LoginPanel", "Email"));
    ui.m_mdp->setPlaceholderText(QCoreApplication::translate("LoginPanel", "Mot de passe"));
    // The address is outside text: escaped, so it shows as typed and never as markup.
    ui.labelChangeAccount->setText(
        ui.labelChangeAccount->text().arg(colour).replace(QStringLiteral("%2"), ui.m_email->text().toHtmlEscaped()));
}

// The address field is not in this list: the callers enable or freeze it themselves, according to
// the step.
void C_TLoginPanel::SetPasswordWidgetsVisible(bool visible)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui.labelLoginMdp), static_cast<QWidget*>(ui.m_mdp),
                            static_cast<QWidget*>(ui.m_showPassword), static_cast<QWidget*>(ui.labelChangeAccount),
                            static_cast<QWidget*>(ui.frameAutoConnect)})
        widget->setVisible(visible);
}

void C_TLoginPanel::SetEmailOnly()
{
    ui.m_email->setEnabled(true);
    SetPasswordWidgetsVisible(false);
    m_emailOnly = true;
}

void C_TLoginPanel::SetPasswordAfterEmail()
{
    ui.m_email->setEnabled(false);
    SetPasswordWidgetsVisible(true);
    // The "change account" label holds the address as it was when last filled, so the texts are
    // rebuilt now that the address is settled.
    retranslateUi();
    m_emailOnly = false;
}

void C_TLoginPanel::changeAccountClick()
{
    ui.m_email->setEnabled(true);
    SetPasswordWidgetsVisible(false);
    m_emailOnly = true;
    ui.m_email->clear();
    // The hidden password field would hand the keyboard to the next widget,
    // the sign-in button: the address is what is typed now.
    ui.m_email->setFocus(Qt::OtherFocusReason);
}

void C_TLoginPanel::ShowPwd(int state)
{
    // The state is a Qt::CheckState, where 0 is unchecked; any other value shows the password in
    // clear.
    ui.m_mdp->setEchoMode(state != 0 ? QLineEdit::Normal : QLineEdit::Password);
}

void C_TLoginPanel::SetVisible(bool visible)
{
    C_TWidgetLua::SetVisible(visible);
    if (visible) {
        setFocus(Qt::OtherFocusReason);
        // Once the address is taken (its field frozen) the password waits
        // for the keyboard; a frozen field would leave it on the board.
        if (ui.m_email->isEnabled())
            ui.m_email->setFocus(Qt::OtherFocusReason);
        else
            ui.m_mdp->setFocus(Qt::OtherFocusReason);
    }
}

void C_TLoginPanel::setupIcons(const QPixmap& language, const QPixmap& /*unused1*/, const QPixmap& /*unused2*/)
{
    ui.m_chooseLanguage->m_icon->setPixmap(language);
}

void C_TLoginPanel::EmailEntered()
{
    if (!m_emailOnly) {
        ui.m_mdp->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An address without "@" names no account: said here, never asked of
    // the backend.
    if (!ui.m_email->text().contains(QLatin1Char('@'))) {
        ShowError(QT_TRANSLATE_NOOP("VorlequinClass", "Votre email est invalide"));
        return;
    }
    // Surrounding spaces are dropped for the question only; the field keeps its text. The answer
    // is awaited here, before the form does anything else.
    switch (LookUpAccount(ui.m_email->text().trimmed())) {
    case e_TAccountLookup::Exists:
        // The address field is frozen: the password takes the keyboard.
        SetPasswordAfterEmail();
        ui.m_mdp->setFocus(Qt::OtherFocusReason);
        return;
    case e_TAccountLookup::Unreachable:
        ShowError(QT_TRANSLATE_NOOP("VorlequinClass", "Erreur durant la connexion .\nVeuillez réessayer plus tard."));
        return;
    // Only this case goes on below to account creation; the others have returned.
    case e_TAccountLookup::Unknown: break;
    }
    SetVisible(false);
    C_TCreateAccountPanel* create = MainWindow() != nullptr ? MainWindow()->GetCreateAccountPanel() : nullptr;
    if (create == nullptr)
        return;
    create->ui.m_email->setText(ui.m_email->text());
    create->onEmailEntered();
    create->SetVisible(true);
    // Placing is a method of the concrete window and not of the interface, so under another main
    // window the panel is shown without it.
    if (auto* window = dynamic_cast<Vorlequin*>(MainWindow()))
        window->PlaceWithoutHomeScript(create);
    create->GiveFocus();
}
