// Vorlequin: what the user types into the sign-in, account-creation,
// account-settings and create-room forms, checked and queued for the core as
// UI actions (5 login, 6 account creation, 27 forgotten password, 28 resend
// the confirmation, 35 account update).
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "global/UIActionIds.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUIAction.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "network/C_TLoginManager.h"
#include "ui_Vorlequin.h"
#include "zek/C_TEventManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kPhoneMax = 30;
// A field of the account settings counts as edited from this length on.
constexpr int kEditedMinLength = 3;
constexpr int kRoomNameMinLength = 3;
constexpr int kFirstStartAudioDelayMs = 666;

QString Translated(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

} // namespace

bool Vorlequin::IsValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,64}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text.trimmed()).hasMatch();
}

QString Vorlequin::LegalNoticeUrl()
{
    const C_TMain* core = C_TMain::getInstance();
    const QString configured = core != nullptr ? core->GetConf(QStringLiteral("LegalNoticeUrl")) : QString();
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("https://") + QLatin1String(TTranslator::WebSite) + QStringLiteral("/mentions-legales/");
}

void Vorlequin::OpenUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void Vorlequin::loginOKClick()
{
    Ui::LoginPanel& login = m_loginPanel->ui;
    const QString email = login.m_email->text().trimmed();
    if (!IsValidEmail(email)) {
        ManageCoreActions(CORE_MSG_LOGIN_RESULT, ERR_INVALID_EMAIL_FORMAT);
        return;
    }
    if (m_loginPanel->IsEmailOnly()) {
        m_loginPanel->EmailEntered();
        return;
    }
    login.m_accountLogin->setEnabled(false);
    login.m_mdp->setEnabled(false);
    m_loginPanel->HideError();
    const QString password = login.m_mdp->text();
    SetPageToGo(PAGE_LOADING);
    SendAction(C_TUIAction(UIACTION_LOGIN).Add(email).Add(password).Add(login.m_rememberMe->isChecked()));
}

void Vorlequin::forgotPassword()
{
    Ui::LoginPanel& login = m_loginPanel->ui;
    m_loginPanel->HideError();
    const QString email = login.m_email->text().trimmed();
    if (!IsValidEmail(email)) {
        ManageCoreActions(CORE_MSG_LOGIN_RESULT, ERR_INVALID_EMAIL_FORMAT);
        return;
    }
    SendAction(C_TUIAction(UIACTION_RESET_PASSWORD).Add(email));
}

void Vorlequin::PasswordResetAnswered(int result)
{
    const QString title = Translated("Mot de passe oublié");
    if (result == 0)
        C_TMessageBox::information(this, title,
                                   Translated("Un email vous a été envoyé avec les instructions à suivre."),
                                   m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::Ok);
    else
        C_TMessageBox::warning(this, title, Translated("L'email n'a pas pu être envoyé. Veuillez réessayer plus tard."),
                               m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::Ok);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > password reset %1").arg(result == 0 ? "sent" : "failed"));
}

void Vorlequin::CancelLogin()
{
    if (C_TLoginManager* login = C_TLoginManager::getInstance())
        login->SetLogged(false);
}

void Vorlequin::CreateAccountLinkClicked()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEvent::ShowCreateAccount));
    event.m_bValue = true;
    event.m_bValue2 = false;
    core->m_eventManager->AddEvent(event);
}

void Vorlequin::accountOKClick()
{
    Ui::CreateAccountPanel& create = m_createAccountPanel->ui;
    if (!create.m_acceptTOS->isChecked())
        return;
    m_loginPanel->SetPasswordAfterEmail();
    create.m_accountOK->setEnabled(false);
    create.m_confirm->setEnabled(false);
    m_createAccountPanel->HideError();

    const QString email = create.m_email->text().trimmed();
    const QString nickname = create.m_pseudo->text().trimmed();
    const QString firstName = create.m_firstname->text().trimmed();
    const QString lastName = create.m_lastname->text().trimmed();
    const QString company = create.m_company->text().trimmed();
    const QString phone = create.m_phone->text().trimmed().left(kPhoneMax);
    const QString password = create.m_mdp->text();
    const QString confirmation = create.m_confirm->text();
    if (!IsValidEmail(email)) {
        ManageCoreActions(CORE_MSG_ACCOUNT_CREATION_RESULT, ERR_INVALID_EMAIL_FORMAT);
        return;
    }
    if (password != confirmation) {
        ManageCoreActions(CORE_MSG_ACCOUNT_CREATION_RESULT, ERR_PASSSWORDS_MISMATCH);
        return;
    }
    SetPageToGo(PAGE_LOADING);
    SendAction(C_TUIAction(UIACTION_CREATE_ACCOUNT)
                   .Add(email)
                   .Add(nickname)
                   .Add(firstName)
                   .Add(lastName)
                   .Add(company)
                   .Add(phone)
                   .Add(password)
                   .Add(confirmation));
}

void Vorlequin::acceptTOS()
{
    Ui::CreateAccountPanel& create = m_createAccountPanel->ui;
    create.m_accountOK->setEnabled(create.m_acceptTOS->isChecked());
}

void Vorlequin::readCGU(const QString& /*link*/)
{
    m_createAccountPanel->ui.m_acceptTOS->setEnabled(true);
    OpenUrl(QUrl(LegalNoticeUrl()));
}

void Vorlequin::confChangedFromCreateAccount()
{
    m_settingsPanel->ui.m_sendCrashDump_2->setChecked(m_createAccountPanel->ui.m_sendCrashDump->isChecked());
}

void Vorlequin::infoLink(const QString& /*link*/)
{
    SendAction(C_TUIAction(UIACTION_RESEND_CONFIRM));
    C_TMessageBox::information(this, Translated("Confirmation du compte"),
                               Translated("Un email vous a été envoyé avec les instructions. Verifiez dans vos "
                                          "courriers indésirables si vous ne trouvez pas l'email."),
                               m_lastMessageId, nullptr);
}

void Vorlequin::EditPseudoValidate()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    QLineEdit* const fields[] = {settings.m_pseudoInfo, settings.m_phone, settings.m_firstname, settings.m_lastname,
                                 settings.m_company};
    const QString* const stored[] = {&m_nickname, &m_phone, &m_firstName, &m_lastName, &m_company};
    for (size_t i = 0; i < std::size(fields); ++i) {
        const QString text = fields[i]->text();
        if (text.size() >= kEditedMinLength && text != *stored[i]) {
            SendAction(C_TUIAction(UIACTION_UPDATE_ACCOUNT)
                           .Add(settings.m_pseudoInfo->text())
                           .Add(settings.m_firstname->text())
                           .Add(settings.m_lastname->text())
                           .Add(settings.m_company->text())
                           .Add(settings.m_phone->text()));
            return;
        }
    }
    // Nothing counts as an edit: shortened fields take their values back.
    for (size_t i = 0; i < std::size(fields); ++i)
        fields[i]->setText(*stored[i]);
}

void Vorlequin::createOkClick()
{
    m_contactRoom = ui->m_roomCreateName->text();
    m_loginPanel->ui.m_accountLogin->setEnabled(true);
    m_loginPanel->ui.m_mdp->setEnabled(true);
    m_firstStart = true;
    SetPageToGo(PAGE_TABLE);
    m_settingsPanel->ui.tabWidget->setCurrentIndex(m_settingsPanel->GetTabIdx(C_TSettingsPanel::TAB_AUDIO));
    m_settingsPanel->ui.m_comboBox->setCurrentIndex(0);
    QTimer::singleShot(kFirstStartAudioDelayMs, this, &Vorlequin::FirstStartInitAudioPatch);
}

void Vorlequin::RoomNameChanged(const QString& name)
{
    ui->m_createRoomOK->setEnabled(name.size() >= kRoomNameMinLength);
}
