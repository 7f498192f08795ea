// Vorlequin: the network settings dialog, the credentials a proxy asks for,
// and what the core says of the proxy it applied.
#include "global/UIActionIds.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TProxyForm.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TUIAction.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "network/C_TVorlBE.h"
#include "ui_Vorlequin.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWindow>

namespace {

// A proxy's host as it may name a setting: no control character, no path
// separator, at most 255 characters (a host name is never longer).
QString KeyHost(const QString& host)
{
    // Dropped characters do not count towards the limit, since the size is read from what was
    // kept: "a/b" gives "ab". The result is used both in setting names and to compare hosts.
    QString bounded;
    for (const QChar c : host) {
        if (bounded.size() >= Vorlequin::kProxyKeyHostMax)
            break;
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            continue;
        bounded += c;
    }
    return bounded;
}

} // namespace

// The login and the password of one proxy are stored under two names that differ only in their
// ending. Host "cache" with port "8080" gives "cache:8080_dialog_ask_proxy_credentials_login". The
// port is cut to five characters, the length of 65535. With another layout, credentials already
// stored would no longer be found.
QString Vorlequin::ProxyCredentialKey(const QString& host, const QString& port, bool password)
{
    return KeyHost(host) + QLatin1Char(':') + port.left(5)
           + (password ? QStringLiteral("_dialog_ask_proxy_credentials_pwd")
                       : QStringLiteral("_dialog_ask_proxy_credentials_login"));
}

// Builds the settings dialog that the other methods then show, fill and hide. The login, account
// and settings panels and the main form must exist first, because their links and button are
// connected here.
void Vorlequin::BuildProxyDialog()
{
    m_proxyDialog = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_proxyForm = std::make_unique<C_TProxyForm>();
    m_proxyForm->setupUi(m_proxyDialog);
    m_proxyDialog->setStyleSheet(styleSheet());
    // A combo box does not take ownership of its delegate, so the combo is passed as parent to
    // have it deleted. The styled delegate lets the style sheet reach the entries of the list.
    m_proxyForm->m_proxyType->setItemDelegate(new QStyledItemDelegate(m_proxyForm->m_proxyType));
    m_proxyForm->m_portCombo->setItemDelegate(new QStyledItemDelegate(m_proxyForm->m_portCombo));
    for (QLineEdit* field : {m_proxyForm->m_host, m_proxyForm->m_port, m_proxyForm->m_user, m_proxyForm->m_pwd})
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_proxyDialog->hide();

    connect(m_proxyForm->m_enableProxy, &QCheckBox::stateChanged, this, &Vorlequin::enableProxyChange);
    connect(m_proxyForm->m_proxyType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Vorlequin::ProxyModeChanged);
    // Accepting and cancelling both arrive here, told apart by the result code.
    connect(m_proxyDialog, &QDialog::finished, this, &Vorlequin::finishedProxy);
    connect(m_loginPanel->ui.labelProxy, &QLabel::linkActivated, this, &Vorlequin::proxyClick);
    connect(m_createAccountPanel->ui.labelProxy, &QLabel::linkActivated, this, &Vorlequin::proxyClick);
    connect(m_settingsPanel->ui.m_proxyBtn, &QPushButton::clicked, this, &Vorlequin::proxyClick);
    connect(ui->m_proxyLink_2, &QLabel::linkActivated, this, &Vorlequin::proxyClick);
}

void Vorlequin::proxyClick()
{
    // Shown before it is moved, so that the width and height used for centring are those of the
    // laid-out dialog.
    m_proxyDialog->show();
    // The window has no handle until its native window exists; the primary screen then serves
    // instead.
    const QScreen* screen = windowHandle() != nullptr ? windowHandle()->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    // Centres on the screen, not on the window. The screen's own origin counts: a 400 wide dialog
    // on a 1920 wide screen that starts at 1920 goes to 1920 + 960 - 200 = 2680.
    m_proxyDialog->move(area.left() + area.width() / 2 - m_proxyDialog->width() / 2,
                        area.top() + area.height() / 2 - m_proxyDialog->height() / 2);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > network settings shown"));
}

void Vorlequin::enableProxyChange(int state)
{
    const bool on = state == Qt::Checked;
    // Host and port can be edited only for a type other than automatic, while the user and
    // password fields depend on the box alone.
    const bool located = m_proxyForm->m_proxyType->currentIndex() != C_TProxyForm::TYPE_AUTOMATIC;
    m_proxyForm->m_host->setEnabled(on && located);
    m_proxyForm->m_port->setEnabled(on && located);
    m_proxyForm->m_user->setEnabled(on);
    m_proxyForm->m_pwd->setEnabled(on);
    m_proxyForm->m_proxyType->setEnabled(on);
}

// Applies the same rule as enableProxyChange to host and port when the type changes. Both must
// agree, or the fields would depend on which control was touched last.
void Vorlequin::ProxyModeChanged(int index)
{
    const bool located = index != C_TProxyForm::TYPE_AUTOMATIC && m_proxyForm->m_enableProxy->isChecked();
    m_proxyForm->m_host->setEnabled(located);
    m_proxyForm->m_port->setEnabled(located);
}

void Vorlequin::finishedProxy(int result)
{
    C_TProxyForm& form = *m_proxyForm;
    // The members hold the accepted choice and the form only a draft. Accepting copies the draft
    // into the members and sends it; any other result refills the form from them, which drops the
    // edits.
    if (result == QDialog::Accepted) {
        m_proxyEnabled = form.m_enableProxy->isChecked();
        m_proxyType = C_TProxyForm::CodeOfIndex(form.m_proxyType->currentIndex());
        m_proxyHost = form.m_host->text();
        // A text that is not a decimal number, an empty one included, gives port 0.
        bool number = false;
        m_proxyPort = form.m_port->text().toInt(&number, 10);
        if (!number)
            m_proxyPort = 0;
        m_proxyUser = form.m_user->text();
        m_proxyPassword = form.m_pwd->text();
        // The first entry stands for no particular port and is kept as 0, which SelectServerPort
        // turns back into the first entry.
        m_serverPort = form.m_portCombo->currentIndex() == 0 ? 0 : form.m_portCombo->currentText().toInt();
        SendProxyChoice();
    } else {
        FillProxyDialog();
    }
    m_proxyDialog->hide();
}

// Sends the whole set of proxy settings in one action, whichever of them changed. The ports are
// reduced to 16 bits for their fields; values from 0 to 65535 pass unchanged.
void Vorlequin::SendProxyChoice()
{
    SendAction(C_TUIAction(UIACTION_PROXY)
                   .Add(m_proxyHost)
                   .Add(static_cast<unsigned short>(m_proxyPort & 0xffff))
                   .Add(m_proxyUser)
                   .Add(m_proxyPassword)
                   .Add(m_proxyType)
                   .Add(m_proxyEnabled)
                   .Add(static_cast<unsigned short>(m_serverPort & 0xffff)));
}

void Vorlequin::FillProxyDialog()
{
    C_TProxyForm& form = *m_proxyForm;
    form.m_host->setText(m_proxyHost);
    form.m_port->setText(QString::number(m_proxyPort));
    form.m_user->setText(m_proxyUser);
    form.m_pwd->setText(m_proxyPassword);
    // The type is kept as a code, not as a position in the list: IndexOfCode undoes here what
    // CodeOfIndex did when the dialog was accepted.
    form.m_proxyType->setCurrentIndex(C_TProxyForm::IndexOfCode(m_proxyType));
    form.m_enableProxy->setChecked(m_proxyEnabled);
    // The enabling follows the box even when its state did not change.
    enableProxyChange(form.m_enableProxy->checkState());
    SelectServerPort();
}

void Vorlequin::SelectServerPort()
{
    QComboBox* ports = m_proxyForm->m_portCombo;
    // findText gives -1 for a port that is not in the list. That case, port 0 and a match on the
    // first entry all select entry 0.
    const int found = m_serverPort == 0 ? -1 : ports->findText(QString::number(m_serverPort), Qt::MatchExactly);
    ports->setCurrentIndex(found > 0 ? found : 0);
}

void Vorlequin::OfferServerPorts()
{
    QComboBox* ports = m_proxyForm->m_portCombo;
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    // A count of 1 means that the ports have not been added yet, so repeated calls do not
    // duplicate them. Without a backend the count stays 1 and a later call can still fill the
    // list.
    if (ports->count() != 1 || backend == nullptr)
        return;
    for (const unsigned short port : backend->m_allowedPorts)
        ports->addItem(QString::number(port));
    // A port chosen earlier may have had no entry until now, so the selection is made again.
    SelectServerPort();
}

void Vorlequin::ManageProxyDetected()
{
    // The marker is replaced by a translated sentence, which the host field then shows.
    if (m_proxyHost == QLatin1String("#NOPROXY#"))
        m_proxyHost = QCoreApplication::translate("VorlequinClass", "Aucun proxy détecté");
    m_proxyForm->m_host->setText(m_proxyHost);
    m_proxyForm->m_port->setText(QString::number(m_proxyPort));
}

void Vorlequin::ManageProxyCredentials(qint64 port)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->HideSplashScreen();
    // Filtered before it is shown, so the host field holds the same text as the setting names and
    // can be compared directly when the dialog ends.
    const QString host = KeyHost(m_proxyAskHost);
    const QString portText = QString::number(port);
    // The proxy is asked again at each network check: one dialog per proxy.
    for (const QDialog* open : std::as_const(m_credentialDialogs)) {
        // The forms of open dialogs are not kept, so their fields are found by object name.
        // Renaming m_host or m_port in the form would defeat this search for duplicates.
        const auto* openHost = open->findChild<QLineEdit*>(QStringLiteral("m_host"));
        const auto* openPort = open->findChild<QLineEdit*>(QStringLiteral("m_port"));
        if (openHost != nullptr && openPort != nullptr && openHost->text() == host && openPort->text() == portText)
            return;
    }
    auto* dialog = new QDialog(this);
    dialog->setModal(true);
    // This form is a local holder of pointers; the widgets belong to the dialog and outlive it.
    C_TProxyForm form;
    form.setupUi(dialog);
    dialog->setStyleSheet(styleSheet());
    // No enabling slot is connected to this dialog, so each field is set by hand: only user and
    // password can be filled in, and the proxy they are for stays fixed.
    form.m_enableProxy->setChecked(true);
    form.m_enableProxy->setEnabled(false);
    form.m_host->setText(host);
    form.m_host->setEnabled(false);
    form.m_port->setText(portText);
    form.m_port->setEnabled(false);
    form.m_user->setEnabled(true);
    form.m_pwd->setEnabled(true);
    form.m_proxyType->setEnabled(false);
    form.m_portCombo->setEnabled(false);
    connect(dialog, &QDialog::finished, this, &Vorlequin::DialogProxyAskCredentialEnd);
    m_credentialDialogs << dialog;
    // Returns at once although the dialog is modal; the answer comes through the finished signal.
    dialog->show();
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > proxy credentials asked"));
}

void Vorlequin::DialogProxyAskCredentialEnd(int result)
{
    // The dialog is known only as the sender of the signal, so a direct call to this method does
    // nothing.
    auto* dialog = qobject_cast<QDialog*>(sender());
    if (dialog == nullptr)
        return;
    // Removed whatever the answer, so that a cancelled proxy can be asked about again.
    m_credentialDialogs.removeAll(dialog);
    const auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("m_user"));
    const auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("m_pwd"));
    const auto* host = dialog->findChild<QLineEdit*>(QStringLiteral("m_host"));
    const auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("m_port"));
    C_TMain* core = C_TMain::getInstance();
    if (result == QDialog::Accepted && core != nullptr && user != nullptr && password != nullptr && host != nullptr
        && port != nullptr) {
        core->SetConf(ProxyCredentialKey(host->text(), port->text(), false), user->text(), true);
        core->SetConf(ProxyCredentialKey(host->text(), port->text(), true), password->text(), true);
        // The log names the proxy but neither the login nor the password.
        LOG1(CORVALE_FUNC + QStringLiteral(" > credentials kept for ") + KeyHost(host->text()) + QLatin1Char(':')
             + port->text());
        // The person's own proxy is tried again at once with them; a proxy
        // of the network's list takes them at the next network check.
        if (m_proxyEnabled && KeyHost(m_proxyHost) == host->text() && QString::number(m_proxyPort) == port->text())
            SendProxyChoice();
    }
    dialog->hide();
    // The dialog is still emitting its finished signal here, so its deletion waits for the event
    // loop.
    dialog->deleteLater();
}
