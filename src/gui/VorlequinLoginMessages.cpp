// Vorlequin: the second halves of the start-up, sign-in, account and
// connectivity messages (1, 3, 5, 6, 9, 35, 48, 49, 73) and the table's end.
#include "global/ResultCodes.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/TTranslator.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "network/C_TVorlBE.h"
#include "ui_Vorlequin.h"
#include "zek/C_TEventManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

// Looks the text up in the same context that the QT_TRANSLATE_NOOP markers below name. Those
// markers leave the literal untranslated, so one pointer can serve both the login panel and,
// through this function, a message box.
QString TranslatedLogin(const char* text)
{
    return TTranslator::Substitute(QCoreApplication::translate("VorlequinClass", text));
}

// Blocks a widget's signals while the start-up values are written into it.
class SignalBlock
{
public:
    // Takes non-null pointers to objects that outlive the guard; neither is checked.
    explicit SignalBlock(std::initializer_list<QObject*> objects)
        : m_objects(objects)
    {
        for (QObject* object : m_objects)
            object->blockSignals(true);
    }
    // Signals are switched on unconditionally, not put back to their earlier state. A widget that
    // was already blocked, or is held by an outer guard, comes out unblocked.
    ~SignalBlock()
    {
        for (QObject* object : m_objects)
            object->blockSignals(false);
    }
    // A copy would unblock the widgets when it was destroyed, while the first guard still counted
    // on their silence.
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    QList<QObject*> m_objects;
};

// Without a core every setting reads as 0, which callers treat as switched off. A non-zero result
// therefore also proves that the core exists.
int CoreConf(int key)
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->GetConf(key) : 0;
}

} // namespace

// Copies the start-up values from the members into the login, settings, account and join panels,
// then starts the timer and shows the tray icon if there is one. The inner block limits how long
// the listed widgets stay silent.
void Vorlequin::ManageStart()
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    Ui::LoginPanel& login = m_loginPanel->ui;
    {
        // Without the guard, writing a stored value would look like a change made by the user and
        // run the connected slots. Widgets that are not in this list still emit their signals.
        const SignalBlock blocked{settings.m_soundSlide,
                                  settings.m_micSlide,
                                  settings.ListInputAudio,
                                  settings.ListOutputAudio,
                                  m_createAccountPanel->ui.m_sendCrashDump,
                                  settings.m_sendCrashDump_2,
                                  settings.m_soundStart,
                                  settings.m_soundInvite,
                                  settings.m_soundMsg,
                                  settings.m_enterMsg,
                                  settings.m_startMaximised};
        if (CoreConf(C_TMain::TCP_FOR_MEDIA) != 0)
            settings.m_rtpOnTcp->setChecked(true);
        languageChange(m_languageIndex);

        login.m_email->setText(m_loginEmail);
        settings.m_emailInfo->setText(m_loginEmail);
        settings.m_pseudoInfo->setText(m_nickname);
        settings.m_phone->setText(m_phone);
        login.m_mdp->setText(m_password);
        m_joinPanel->CodeEdit()->setText(m_startJoinCode);
        m_joinPanel->CodeEdit()->selectAll();

        login.m_rememberMe->setChecked(m_rememberPassword);
        settings.m_rememberMe_2->setChecked(m_rememberPassword);
        settings.m_soundSlide->setValue(m_soundVolume);
        settings.m_micSlide->setValue(m_microVolume);
        m_createAccountPanel->ui.m_sendCrashDump->setChecked(m_sendCrashReports);
        settings.m_sendCrashDump_2->setChecked(m_sendCrashReports);
        // The indices do not follow the order of the widgets: 0 is the start sound, 1 the message
        // sound, 2 the invitation sound and 3 the box m_enterMsg. Any code that writes this array
        // has to keep the same mapping.
        settings.m_soundStart->setChecked(m_soundEffectEnabled[0]);
        settings.m_soundInvite->setChecked(m_soundEffectEnabled[2]);
        settings.m_soundMsg->setChecked(m_soundEffectEnabled[1]);
        settings.m_enterMsg->setChecked(m_soundEffectEnabled[3]);
        settings.m_startMaximised->setChecked(m_startMaximised);

        // A remembered address lets the panel go on to the password; without one it asks for the
        // e-mail first.
        if (!m_loginEmail.isEmpty())
            m_loginPanel->SetPasswordAfterEmail();
        else
            m_loginPanel->SetEmailOnly();
        m_loginPanel->retranslateUi();
    }
    if (const C_TMain* core = C_TMain::getInstance())
        settings.m_customPath->setText(core->GetConf(QStringLiteral("CUSTOM_DEV_PATH")));
    FillProxyDialog();
    m_startTimer.start();
    if (m_trayIcon != nullptr)
        m_trayIcon->setVisible(true);
}

// Puts the error in the login panel and, unless the user is signed in, brings that panel back.
// When the home script runs, the panel is only made visible and its placement left to the script;
// otherwise it is centred as well.
void Vorlequin::ShowLoginError(const char* text, bool strong)
{
    m_loginPanel->ShowError(text, strong);
    // The loading page hid the panel while the sign-in was pending: the
    // person must see why it failed and be able to try again.
    if (m_loggedIn)
        return;
    if (HomeScriptRuns())
        m_loginPanel->SetVisible(true);
    else
        OfferSignInWithoutHomeScript();
}

void Vorlequin::ShowCreateError(const char* text)
{
    m_createAccountPanel->ShowError(text);
}

void Vorlequin::ManageSignedInElsewhere()
{
    // Must be cleared before ShowLoginError(), which returns early for a signed-in user and would
    // leave the login panel hidden.
    m_loggedIn = false;
    SetPageToGo(PAGE_TABLE);
    const char* text = QT_TRANSLATE_NOOP("VorlequinClass", "Vous êtes actuellement connecté sur une autre machine.");
    ShowLoginError(text, true);
    C_TMessageBox::warning(this, QCoreApplication::translate("Vorlequin", "Déconnexion"), TranslatedLogin(text),
                           m_lastMessageId, nullptr);
}

// Ends a pending sign-in. The login controls are enabled again and the table page requested before
// the result is looked at, so every outcome leaves the form usable. Each refusal shows its text
// and returns; only HTTP_SUCCESS reaches the code after the switch, which fills the panels and
// prepares the account's room.
void Vorlequin::ManageLoginResult(qint64 value)
{
    Ui::LoginPanel& login = m_loginPanel->ui;
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    login.m_accountLogin->setEnabled(true);
    login.m_mdp->setEnabled(true);
    SetPageToGo(PAGE_TABLE);
    switch (value) {
    case HTTP_SUCCESS: break;
    case ERR_INVALID_EMAIL_FORMAT:
        ShowLoginError(QT_TRANSLATE_NOOP("VorlequinClass", "Votre email est invalide"));
        return;
    case ERR_INVALID_PASSSWORD_FORMAT:
        ShowLoginError(QT_TRANSLATE_NOOP("VorlequinClass", "Le mot de passe doit faire au moins 6 caractères"));
        return;
    case 2:
        ShowLoginError(
            QT_TRANSLATE_NOOP("VorlequinClass", "Erreur durant la connexion .\nVeuillez réessayer plus tard."));
        return;
    case 777:
        // The network is out of reach: the window carries on offline.
        m_loggedIn = true;
        SetPageToGo(PAGE_TABLE);
        m_homeCheckTimer.start();
        return;
    default:
        ShowLoginError(QT_TRANSLATE_NOOP("VorlequinClass",
                                         "Erreur d'authentification : Vérifiez vos identifiants, vérifiez votre "
                                         "connexion ou validez votre compte."));
        return;
    }

    login.m_email->setText(m_loginEmail);
    settings.m_emailInfo->setText(m_loginEmail);
    // The choice made on the login panel is carried to its twin in the settings, so both boxes
    // show the same state.
    settings.m_rememberMe_2->setChecked(login.m_rememberMe->isChecked());
    m_loggedIn = true;
    m_contactPanel->SetOwnContactName(m_loginEmail);

    settings.m_pseudoInfo->setText(m_nickname);
    settings.m_phone->setText(m_phone);
    settings.m_firstname->setText(m_firstName);
    settings.m_lastname->setText(m_lastName);
    settings.m_company->setText(m_company);
    m_settingsPanel->retranslateUi();

    // The packages the account may update, offered once.
    QComboBox* packages = settings.m_custoPackage;
    // The entry count stands for "already filled": once the list holds more than two entries, a
    // later sign-in does not append the keys a second time.
    if (packages->count() <= 2)
        if (const C_TVorlBE* backend = C_TVorlBE::getInstance())
            packages->addItems(backend->m_updaterKeys);
    int selected = 0;
    // The core needs no null check inside, since CoreConf() returns 0 without one.
    if (CoreConf(C_TMain::PACKAGE_CUSTOM) != 0) {
        const C_TMain* core = C_TMain::getInstance();
        // findText() gives -1 for a name that is not in the list, which max() turns into 0, the
        // first entry. A stored name found at index 3 selects 3 and, being above 0, also enables
        // m_devBuild below.
        selected = std::max(0, packages->findText(core->GetConf(QStringLiteral("CurrentPackagECustom")),
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // An empty list has no valid entry, so -1 clears the selection.
    packages->setCurrentIndex(packages->count() > 0 ? selected : -1);
    if (selected > 0)
        settings.m_devBuild->setEnabled(true);

    // After an account has just been created m_firstStart is true, and this check is not started.
    if (!m_firstStart)
        m_homeCheckTimer.start();

    ui->m_cordAdmin->hide();
    m_settingsPanel->onLogin();
    settings.m_crashTest->setVisible(CoreConf(C_TMain::DEV_MODE) != 0);

    if (!m_contactRoom.isEmpty()) {
        m_contactPanel->ui.stackedWidget->setCurrentIndex(1);
    } else {
        // No room yet: the account's own room is made from its address.
        settings.m_audioSettingsLabel->show();
        ui->m_roomCreateName->setText(m_loginEmail);
        ui->m_roomCreateName->setEnabled(false);
        // The room name has to be in its field before this call. The login controls are enabled
        // again afterwards, so they end up usable whatever the room creation did to them.
        createOkClick();
        login.m_accountLogin->setEnabled(true);
        login.m_mdp->setEnabled(true);
    }
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_externalGuest)
        m_contactPanel->ui.m_addContact->hide();
    OfferJoinWithoutHomeScript();

    if (m_daysToValidate > 0)
        m_contactPanel->ui.m_infoLabel->setText(
            TranslatedLogin(
                "<span style=\"color:rgb(242,7,7);\">Plus que %1 jours pour valider votre compte.</span><p><a "
                "href=\"#\"><span style=\"text-decoration: underline; color:rgb(66,177,53);\">Me renvoyer un "
                "mail de confirmation.</span></a></p>")
                .arg(m_daysToValidate));
    m_contactPanel->ui.m_infoLabel->hide();

    // Single shot: it fires once, 2.5 seconds after the sign-in, and another sign-in within that
    // time restarts the wait.
    m_afterLoginTimer.setSingleShot(true);
    m_afterLoginTimer.setInterval(2500);
    m_afterLoginTimer.start();

    // In box mode the account and sign-out controls are hidden. This comes at the end, after the
    // calls above that refresh the settings panel.
    if (core != nullptr && core->m_boxMode)
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 settings.m_rememberMe_2, settings.frame_3, settings.frame_5, settings.frame_7, settings.frame_8,
                 settings.frame_9, settings.m_ButtonDeconnect, settings.m_changePwd})
            hidden->hide();
}

// Shows the matching error and stops, or, on success, copies the new account into the members and
// the login panel and signs in with it at once. The form is enabled again in both cases, so a
// refused entry can be corrected.
void Vorlequin::ManageAccountResult(qint64 value)
{
    Ui::CreateAccountPanel& create = m_createAccountPanel->ui;
    create.m_accountOK->setEnabled(true);
    create.m_confirm->setEnabled(true);
    SetPageToGo(PAGE_TABLE);
    if (value != HTTP_SUCCESS) {
        const char* text = value == ERR_INVALID_EMAIL_FORMAT      ? "Votre email est invalide"
                           : value == ERR_INVALID_NICKNAME_FORMAT ? "Votre pseudo doit faire entre 2 et 16 caractères"
                           : value == ERR_INVALID_PASSSWORD_FORMAT
                               ? "Le mot de passe doit faire au moins 8 caractères et contenir une lettre "
                                 "et un chiffre."
                           : value == ERR_PASSSWORDS_MISMATCH     ? "Vos mots de passe sont différents"
                           : value == ERR_ACCOUNT_CREATION_FAILED ? "Cet email est déjà utilisé"
                           : value == 107 ? "Votre numéro de téléphone doit faire entre 10 et 15 chiffres"
                                          : "Erreur. Verifiez votre votre connexion internet.";
        ShowCreateError(text);
        return;
    }
    // Set before loginOKClick(), because ManageLoginResult() reads it to decide whether to start
    // the home check.
    m_firstStart = true;
    m_loginEmail = create.m_email->text();
    m_contactPanel->SetOwnContactName(m_loginEmail);
    m_nickname = create.m_pseudo->text();
    m_settingsPanel->ui.m_emailInfo->setText(m_loginEmail);
    m_loginPanel->ui.m_email->setText(m_loginEmail);
    m_loginPanel->ui.m_mdp->setText(create.m_mdp->text());
    // The room is made here only if none is known yet, the same test ManageLoginResult() applies
    // after the sign-in.
    if (m_contactRoom.isEmpty()) {
        ui->m_roomCreateName->setText(m_loginEmail);
        ui->m_roomCreateName->setEnabled(false);
        createOkClick();
    }
    // Comes last: the address and password must already be in the login panel, as this goes
    // through the same path as a click by the user.
    loginOKClick();
}

// Handles four states: 0 down, 1 up, 2 cannot connect and 3 no server for this version; other
// values only run OfferServerPorts(). States 0 and 1 switch the contact panel's page and record
// the state in m_contactServerUp, which ManageNetworkState() uses to restore that page after an
// outage.
void Vorlequin::ManageContactServerState(qint64 value)
{
    OfferServerPorts();
    switch (value) {
    case 0:
        m_contactPanel->ui.stackedWidget->setCurrentIndex(0);
        m_contactServerUp = false;
        break;
    case 1:
        m_contactPanel->ui.stackedWidget->setCurrentIndex(1);
        m_contactServerUp = true;
        break;
    case 2: {
        C_TMessageBox::critical(
            this, TranslatedLogin("Problème detecté"),
            TranslatedLogin("%1 n'arrive pas à se connecter.\nSi le problème persiste, contactez le "
                            "support à $SUPPORT_EMAIL")
                .arg(QLatin1String(TTranslator::ProductName)),
            m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::Ok, 600);
        m_settingsPanel->SetVisible(true);
        // Read before SetActiveTab() replaces it with the network tab, otherwise the two tests
        // below could never match.
        const int tab = m_settingsPanel->GetActiveTab();
        if (tab == C_TSettingsPanel::TAB_AUDIO)
            m_audioPollTimer.start();
        if (tab == C_TSettingsPanel::TAB_VIDEO)
            m_videoPollTimer.start();
        m_settingsPanel->SetActiveTab(C_TSettingsPanel::TAB_NETWORK);
        m_settingsPanel->SetNetworkCannotConnect();
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_eventManager != nullptr) {
            S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEvent::ShowLeftPanel));
            event.m_bValue = true;
            event.m_bValue2 = false;
            core->m_eventManager->AddEvent(event);
        }
        break;
    }
    case 3:
        // The warning is shown once: the flag is cleared after the box, and further messages of
        // this kind stay silent until it is armed again.
        if (m_versionWarningArmed) {
            C_TMessageBox::critical(this, TranslatedLogin("Problème detecté"),
                                    TranslatedLogin("Aucun server correspondant à votre version de %1 n'a été trouvé. "
                                                    "Votre application doit être mise à jour.")
                                        .arg(QLatin1String(TTranslator::ProductName)),
                                    m_lastMessageId, nullptr, QMessageBox::Ok, QMessageBox::Ok, 600);
            m_versionWarningArmed = false;
        }
        break;
    default: break;
    }
}

// Copies five account fields in one of two directions. Zero keeps what the user typed by storing
// it in the members; any other value puts the stored texts back and drops the edits.
void Vorlequin::ManageAccountFields(qint64 value)
{
    Ui::SettingsPanel& settings = m_settingsPanel->ui;
    QLineEdit* const fields[] = {settings.m_pseudoInfo, settings.m_phone, settings.m_firstname, settings.m_lastname,
                                 settings.m_company};
    // Must keep the same order and length as fields: the loop pairs the two arrays by index and
    // takes its bound from the first.
    QString* const stored[] = {&m_nickname, &m_phone, &m_firstName, &m_lastName, &m_company};
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (value != 0)
            fields[i]->setText(*stored[i]);
        else
            *stored[i] = fields[i]->text();
    }
}

// Shows the offline page when the connection is lost and returns to the earlier page when it is
// back. m_currentPage holds the page to return to, with -1 meaning none. While the core reports
// itself unplugged, neither change of page is made.
void Vorlequin::ManageNetworkState()
{
    const C_TMain* core = C_TMain::getInstance();
    const bool unplugged = core != nullptr && core->IsBOUnplugged();
    const bool allOk = InternetConnected();
    if (!unplugged && !allOk) {
        // A server whose certificate cannot be trusted is reached, not
        // missing: the person is told so, and no proxy setting would help.
        const bool identity = m_networkFlags[5];
        const QString cause = identity ? TranslatedLogin("L'IDENTITÉ DU SERVEUR N'A PAS PU ÊTRE VÉRIFIÉE.")
                                       : TranslatedLogin("$PRODUCT EST ACTUELLEMENT HORS LIGNE.");
        // These messages can repeat during one outage; comparing first means a line is logged only
        // when the cause changes.
        if (ui->m_labelOffline->text() != cause) {
            ui->m_labelOffline->setText(cause);
            if (C_TMain* main = C_TMain::getInstance())
                main->LogUI(QStringLiteral("Vorlequin > offline page tells: ") + cause);
        }
        ui->m_proxyLink_2->setVisible(!identity);
        // Remembers the page once per outage. If the table page was showing, the first message
        // stores it; later ones find a value other than -1 and keep it. The offline page itself is
        // never stored here, as there would be no way back from it.
        if (ui->stackedWidgetTable->currentIndex() != PAGE_OFFLINE && m_currentPage == -1)
            m_currentPage = ui->stackedWidgetTable->currentIndex();
        SetPageToGo(PAGE_OFFLINE);
        m_contactPanel->ui.stackedWidget->setCurrentIndex(0);
        return;
    }
    if (!allOk || m_quitting)
        return;
    if (m_currentPage != -1 && !unplugged) {
        // The closing page of a table that has gone comes back as the table page.
        if (m_currentPage == PAGE_LOADING_EXIT)
            m_currentPage = PAGE_TABLE;
        SetPageToGo(m_currentPage);
    }
    if (m_contactServerUp)
        m_contactPanel->ui.stackedWidget->setCurrentIndex(1);
}

// Value 1 starts maintenance and any other value ends it. A running meeting is not interrupted:
// the flag is set, but the maintenance page is not requested.
void Vorlequin::ManageMaintenance(qint64 value)
{
    C_TMain* core = C_TMain::getInstance();
    const bool wasInMaintenance = m_maintenance;
    if (value == 1) {
        m_maintenance = true;
        if (!m_inMeeting)
            SetPageToGo(PAGE_MAINTENANCE);
        // Logged only on entry, not for repeated messages. The page actually showing is checked,
        // so the log also tells when a meeting kept the maintenance page away.
        if (!wasInMaintenance && core != nullptr)
            core->LogUI(QStringLiteral("Vorlequin > maintenance page %1")
                            .arg(QLatin1String(
                                ui->stackedWidgetTable->currentIndex() == PAGE_MAINTENANCE ? "shown" : "kept away")));
        return;
    }
    // Every successful sign-in also reports that the service is up: only the
    // end of a maintenance period changes what the person sees.
    m_maintenance = false;
    if (!m_inMeeting)
        m_contactPanel->ui.stackedWidget->setCurrentIndex(1);
    SetPageToGo(m_currentPage);
    if (!wasInMaintenance || m_inMeeting)
        return;
    // The maintenance page hid every panel; without a home script to bring
    // them back the person would be left before an empty page.
    if (m_loggedIn)
        OfferJoinWithoutHomeScript();
    else
        OfferSignInWithoutHomeScript();
    if (core != nullptr)
        core->LogUI(QStringLiteral("Vorlequin > maintenance page left for page %1")
                        .arg(ui->stackedWidgetTable->currentIndex()));
}

// Empties the widgets only; the members behind them are not touched here. The address in the login
// panel also stays, which leaves it ready for the next sign-in.
void Vorlequin::ManageLoggedOut()
{
    m_settingsPanel->ui.m_emailInfo->clear();
    m_settingsPanel->ui.m_pseudoInfo->clear();
    m_settingsPanel->ui.m_phone->clear();
    m_loginPanel->ui.m_mdp->clear();
    m_joinPanel->CodeEdit()->clear();
    m_loginPanel->ui.m_rememberMe->setChecked(false);
    m_settingsPanel->ui.m_rememberMe_2->setChecked(false);
}

// True only when the core exists, is in its main Lua state and has started the home script. The
// fallback methods below use this test to stay out of the script's way, so a missing core counts
// as no script and lets them act.
bool Vorlequin::HomeScriptRuns() const
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->IsInMainLua() && core->HomeScriptStarted();
}

void Vorlequin::ShowWithoutHomeScript()
{
    // The core shows the window a few ticks after the home script starts;
    // without a home package nothing else would, and the user would be left
    // with the splash picture. A start asked to stay hidden stays hidden.
    C_TMain* core = C_TMain::getInstance();
    // Each condition alone is enough to leave the window as it is, and the null test has to come
    // before m_showAtStart is read.
    if (core == nullptr || !m_firstShow || !core->m_showAtStart || HomeScriptRuns())
        return;
    core->ShowVorlequinUI();
}

void Vorlequin::CentreWithoutHomeScript(C_TWidgetLua* panel)
{
    // The home script places its panels; without it they stand in the
    // middle of the centre, wherever the window's size takes it, or of the
    // part the docked side panel leaves free (a centred panel moves by its
    // margins' difference: half the side panel's share).
    if (panel->GetDock() == C_TWidgetLua::DOCK_NONE)
        panel->SetDock(C_TWidgetLua::DOCK_CENTER);
    // With a frame 1000 wide and a side panel share of 300, the free part is 700 wide and its
    // centre lies at 350, which is 150 left of the frame's centre: half of 300.
    panel->SetMarginRight(SidePanelShare() / 2);
    // Applies the dock and margin against the frame's present size, rather than waiting for the
    // next resize of the window.
    panel->OnResize(ui->frameForStack->width(), ui->frameForStack->height());
}

// The guarded form of CentreWithoutHomeScript(), which centres without asking. The two offer
// methods call that one directly, having already returned if the script runs.
void Vorlequin::PlaceWithoutHomeScript(C_TWidgetLua* panel)
{
    if (!HomeScriptRuns())
        CentreWithoutHomeScript(panel);
}

// Brings up the window if it has not been shown yet, then centres and shows the login panel. With
// a running home script it does nothing, so callers need not test for one first.
void Vorlequin::OfferSignInWithoutHomeScript()
{
    if (HomeScriptRuns())
        return;
    ShowWithoutHomeScript();
    CentreWithoutHomeScript(m_loginPanel);
    m_loginPanel->SetVisible(true);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > login panel shown"));
}

// Swaps the login panel for the join panel and puts the cursor in the code field. It may be called
// repeatedly, after a sign-in, a failed join or the end of maintenance, since each step only sets
// a state.
void Vorlequin::OfferJoinWithoutHomeScript()
{
    // In maintenance the page stands alone, whatever ended meanwhile (a join
    // that met it, say): the end of the maintenance offers the join again.
    if (HomeScriptRuns() || m_maintenance)
        return;
    m_loginPanel->SetVisible(false);
    // Contacts and chats stay in reach outside a room: the side panel on its
    // chat tab beside the join panel.
    if (m_loggedIn)
        ShowSidePanel();
    // Comes after ShowSidePanel(), because the centring takes its margin from SidePanelShare().
    CentreWithoutHomeScript(m_joinPanel);
    m_joinPanel->SetVisible(true);
    m_joinPanel->raise();
    OfferSavesWithoutHomeScript();
    // Focus is given last, once the panel is visible and raised, so the user can type a room code
    // straight away.
    m_joinPanel->CodeEdit()->setFocus(Qt::OtherFocusReason);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > join panel shown"));
}
