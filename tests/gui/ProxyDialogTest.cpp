// The network settings dialog of the main window: which fields the switch and
// the type enable, what OK sends to the core, what Cancel puts back, and the
// dialogs that ask a proxy for its credentials.
#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "gui/C_TProxyForm.h"
#include "gui/CoreMessageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace {

// Both accessors go through Window(), so the tests drive the window's own widgets and can compare
// them with the values it keeps. Dialog() dereferences the pointer it gets, so the window must
// already hold its dialog: CancelPutsBackWhatWasKept relies on this before any proxyClick().
class ProxyDialogTest : public CoreMessageTest
{
protected:
    C_TProxyForm& Form() { return Window().ProxyForm(); }
    QDialog& Dialog() { return *Window().ProxyDialog(); }

    // The fields the person can type into or change, in form order.
    QList<bool> Enabled()
    {
        // The expected lists follow this order: type, host, port, user, password. So {true, false,
        // false, true, true} means that only the address is locked.
        return {Form().m_proxyType->isEnabled(), Form().m_host->isEnabled(), Form().m_port->isEnabled(),
                Form().m_user->isEnabled(), Form().m_pwd->isEnabled()};
    }

    // The credentials dialogs open now.
    static QList<QDialog*> CredentialDialogs()
    {
        QList<QDialog*> dialogs;
        // The search covers the whole application and tells the dialogs by object name, so
        // renaming the form breaks it. A closed dialog that still exists is dropped by the
        // visibility check. Qt promises no order for this list, so the tests take first() only
        // when a single dialog is open.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                if (dialog->objectName() == QLatin1String("Proxy") && dialog->isModal() && dialog->isVisible())
                    dialogs << dialog;
        return dialogs;
    }
};

TEST_F(ProxyDialogTest, TheSwitchAndTheTypeEnableTheirFields)
{
    // The call returns with the dialog still open, which is what lets the test go on to work its
    // fields.
    Window().proxyClick();
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Configuration réseau"));

    Form().m_proxyType->setCurrentIndex(C_TProxyForm::TYPE_HTTPS);
    Form().m_enableProxy->setChecked(true);
    EXPECT_EQ(Enabled(), (QList<bool>{true, true, true, true, true}));
    Form().m_enableProxy->setChecked(false);
    EXPECT_EQ(Enabled(), (QList<bool>{false, false, false, false, false}));
    // Switched on with automatic detection: nothing to say where the proxy is.
    Form().m_proxyType->setCurrentIndex(C_TProxyForm::TYPE_AUTOMATIC);
    Form().m_enableProxy->setChecked(true);
    EXPECT_EQ(Enabled(), (QList<bool>{true, false, false, true, true}));
    Form().m_proxyType->setCurrentIndex(C_TProxyForm::TYPE_SOCKS5);
    EXPECT_EQ(Enabled(), (QList<bool>{true, true, true, true, true}));
    // A type chosen while switched off enables nothing.
    Form().m_enableProxy->setChecked(false);
    // With the switch on, this same type enables all five fields, so the type's handler has to
    // take the switch into account as well.
    Form().m_proxyType->setCurrentIndex(C_TProxyForm::TYPE_HTTPS);
    EXPECT_EQ(Enabled(), (QList<bool>{false, false, false, false, false}));
}

TEST_F(ProxyDialogTest, OkSendsTheProxyToTheCoreFieldByField)
{
    // The backend offers two ports for the room servers.
    Form().m_portCombo->addItems({QStringLiteral("443"), QStringLiteral("8443")});
    // Each row gives what is typed or chosen, then the bytes expected for it. 3128 is 0x0c38 and
    // travels as 38 0c; 8443 is 0x20fb and travels as fb 20. 70000 is 0x11170, of which 0x1170 is
    // left in 16 bits, so 70 11. A port that is no number, "abc", becomes 0.
    const struct
    {
        int type;
        const char* port;
        // An index into m_portCombo: 0 is the entry that was there before the two ports were added
        // and is sent as port 0, 1 is 443 and 2 is 8443.
        int serverEntry;
        const char* portBytes;   // u16, little-endian
        // Written out rather than computed from the enum, so that a change of the code sent to the
        // core fails here.
        const char* typeCode;    // u8
        const char* serverBytes; // u16
        int keptPort;
    } rows[] = {
        {C_TProxyForm::TYPE_HTTPS, "3128", 0, "380c", "00", "0000", 3128},
        {C_TProxyForm::TYPE_SOCKS5, "1080", 1, "3804", "01", "bb01", 1080},
        {C_TProxyForm::TYPE_AUTOMATIC, "abc", 2, "0000", "0a", "fb20", 0},
        // Above 16 bits: the low ones travel, the window keeps the whole number.
        {C_TProxyForm::TYPE_HTTPS, "70000", 0, "7011", "00", "0000", 70000},
    };
    for (const auto& row : rows) {
        // OK closed the dialog in the row before, so each row opens it again and sets every field,
        // leaving nothing over from the previous one.
        Window().proxyClick();
        Form().m_enableProxy->setChecked(true);
        Form().m_proxyType->setCurrentIndex(row.type);
        Form().m_host->setText(QStringLiteral("proxy.lan"));
        Form().m_port->setText(QLatin1String(row.port));
        Form().m_user->setText(QStringLiteral("ann"));
        Form().m_pwd->setText(QStringLiteral("pé"));
        Form().m_portCombo->setCurrentIndex(row.serverEntry);
        // Drops whatever opening and filling in the dialog may have queued, so that the count
        // below is of what OK sends.
        TakeActions();
        Dialog().accept();

        const QList<C_TByteArray> actions = TakeActions();
        // An assertion, since first() below may not be called on an empty list.
        ASSERT_EQ(actions.size(), 1) << row.port;
        // Id 25, the host, the port, the user, the password ("é" is two
        // bytes), the type code, switched on, the server port.
        const QByteArray expected =
            QByteArray::fromHex("1900") + QByteArray::fromHex("0900") + "proxy.lan" + QByteArray::fromHex(row.portBytes)
            + QByteArray::fromHex("0300") + "ann" + QByteArray::fromHex("0300") + QStringLiteral("pé").toUtf8()
            + QByteArray::fromHex(row.typeCode) + QByteArray::fromHex("01") + QByteArray::fromHex(row.serverBytes);
        EXPECT_EQ(QByteArray(actions.first()).toHex(), expected.toHex()) << row.port;
        // The window keeps the number as it was read: for the last row 70000, not the 4464 that
        // was sent.
        EXPECT_EQ(Window().m_proxyPort, row.keptPort) << row.port;
        EXPECT_FALSE(Dialog().isVisible());
    }
}

TEST_F(ProxyDialogTest, CancelPutsBackWhatWasKept)
{
    Window().m_proxyEnabled = true;
    // The same code as the one sent for SOCKS5; the form must turn it into the matching entry of
    // the type list.
    Window().m_proxyType = 1;
    Window().m_proxyHost = QStringLiteral("socks.lan");
    Window().m_proxyPort = 1080;
    Window().m_proxyUser = QStringLiteral("ann");
    Window().m_proxyPassword = QStringLiteral("secret");
    Window().m_serverPort = 8443;
    Form().m_portCombo->addItems({QStringLiteral("443"), QStringLiteral("8443")});
    // Cancelling a dialog that was never opened still loads the kept values into the form. The
    // ports have to be in the list by then, or 8443 could not be selected.
    Dialog().reject();
    ASSERT_EQ(Form().m_portCombo->currentText(), QStringLiteral("8443"));

    Window().proxyClick();
    // Every field gets a value other than the kept one, so a field that Cancel forgets fails its
    // own check below.
    Form().m_enableProxy->setChecked(false);
    Form().m_proxyType->setCurrentIndex(C_TProxyForm::TYPE_AUTOMATIC);
    Form().m_host->setText(QStringLiteral("other"));
    Form().m_port->setText(QStringLiteral("1"));
    Form().m_user->clear();
    Form().m_pwd->clear();
    Form().m_portCombo->setCurrentIndex(1);
    TakeActions();
    Dialog().reject();

    EXPECT_TRUE(TakeActions().isEmpty());
    EXPECT_TRUE(Form().m_enableProxy->isChecked());
    EXPECT_EQ(Form().m_proxyType->currentIndex(), C_TProxyForm::TYPE_SOCKS5);
    EXPECT_EQ(Form().m_host->text(), QStringLiteral("socks.lan"));
    EXPECT_EQ(Form().m_port->text(), QStringLiteral("1080"));
    EXPECT_EQ(Form().m_user->text(), QStringLiteral("ann"));
    EXPECT_EQ(Form().m_pwd->text(), QStringLiteral("secret"));
    EXPECT_EQ(Form().m_portCombo->currentText(), QStringLiteral("8443"));
    // Automatic detection had locked the host, so this shows that Cancel restores which fields are
    // enabled and not just their contents.
    EXPECT_TRUE(Form().m_host->isEnabled());
    EXPECT_FALSE(Dialog().isVisible());

    // A kept server port no longer offered: back to "Automatique".
    Form().m_portCombo->removeItem(2);
    // Entry 2 was 8443, which m_serverPort still holds. Qt moves the selection to a remaining
    // entry when the current one is removed; Cancel must not settle for that one, as 443 was never
    // chosen.
    Dialog().reject();
    EXPECT_EQ(Form().m_portCombo->currentIndex(), 0);
}

TEST_F(ProxyDialogTest, TheDetectedProxyFillsTheAddress)
{
    // The core reports a marker in place of a host when it finds no proxy. The window replaces it
    // with the French text both in the field and in the host it keeps.
    Send(CORE_MSG_PROXY_CHANGED, 0, Fields({QStringLiteral("#NOPROXY#"), QStringLiteral("0")}));
    EXPECT_EQ(Form().m_host->text(), QStringLiteral("Aucun proxy détecté"));
    EXPECT_EQ(Window().m_proxyHost, QStringLiteral("Aucun proxy détecté"));
    EXPECT_EQ(Form().m_port->text(), QStringLiteral("0"));
    Send(CORE_MSG_PROXY_CHANGED, 0, Fields({QStringLiteral("10.0.0.8"), QStringLiteral("3128")}));
    EXPECT_EQ(Form().m_host->text(), QStringLiteral("10.0.0.8"));
    EXPECT_EQ(Form().m_port->text(), QStringLiteral("3128"));
}

TEST_F(ProxyDialogTest, CredentialsAreKeptPerProxyAndOnlyOnOk)
{
    // The message carries the port as its number and the host as its text.
    Send(CORE_MSG_PROXY_CREDENTIALS, 3128, QStringLiteral("10.0.0.8"));
    QList<QDialog*> dialogs = CredentialDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    QDialog* asked = dialogs.first();
    // Looks the fields up by object name inside this one dialog, since the window's own form has
    // fields of the same names. Nothing uses it after accept(), so it does not matter whether the
    // closed dialog lives on.
    const auto field = [asked](const char* name) { return asked->findChild<QLineEdit*>(QLatin1String(name)); };
    EXPECT_EQ(field("m_host")->text(), QStringLiteral("10.0.0.8"));
    EXPECT_EQ(field("m_port")->text(), QStringLiteral("3128"));
    EXPECT_FALSE(field("m_host")->isEnabled());
    EXPECT_FALSE(field("m_port")->isEnabled());
    EXPECT_TRUE(field("m_user")->isEnabled());
    EXPECT_TRUE(field("m_pwd")->isEnabled());
    EXPECT_FALSE(asked->findChild<QComboBox*>(QStringLiteral("m_proxyType"))->isEnabled());
    EXPECT_FALSE(asked->findChild<QComboBox*>(QStringLiteral("m_portCombo"))->isEnabled());
    const auto* enable = asked->findChild<QCheckBox*>(QStringLiteral("m_enableProxy"));
    EXPECT_TRUE(enable->isChecked());
    EXPECT_FALSE(enable->isEnabled());

    // The same proxy asked again while its dialog is open: still one dialog.
    Send(CORE_MSG_PROXY_CREDENTIALS, 3128, QStringLiteral("10.0.0.8"));
    EXPECT_EQ(CredentialDialogs().size(), 1);
    // The same proxy under its name is another proxy.
    Send(CORE_MSG_PROXY_CREDENTIALS, 3128, QStringLiteral("proxy.lan"));
    // Proxies are told apart by the text of the host, with no name lookup.
    dialogs = CredentialDialogs();
    ASSERT_EQ(dialogs.size(), 2);

    // The person's own proxy is the one asking: it is tried again at once.
    Window().m_proxyEnabled = true;
    // Host and port both match the dialog's, and the proxy is switched on: this is what makes OK
    // send the proxy action besides storing the credentials.
    Window().m_proxyHost = QStringLiteral("10.0.0.8");
    Window().m_proxyPort = 3128;
    TakeActions();
    field("m_user")->setText(QStringLiteral("ann"));
    field("m_pwd")->setText(QStringLiteral("s3cret"));
    asked->accept();
    const QList<C_TByteArray> again = TakeActions();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(ActionFields(again.first()).Id(), UIACTION_PROXY);
    // The setting's name is host, colon, port and a fixed ending, one for the login and one for
    // the password.
    EXPECT_EQ(m_core->GetConf(QStringLiteral("10.0.0.8:3128_dialog_ask_proxy_credentials_login")),
              QStringLiteral("ann"));
    EXPECT_EQ(m_core->GetConf(QStringLiteral("10.0.0.8:3128_dialog_ask_proxy_credentials_pwd")),
              QStringLiteral("s3cret"));

    // The first dialog has closed, so the one left is that of proxy.lan.
    QDialog* named = CredentialDialogs().first();
    named->findChild<QLineEdit*>(QStringLiteral("m_user"))->setText(QStringLiteral("bob"));
    named->reject();
    EXPECT_TRUE(TakeActions().isEmpty());
    // "bob" was typed but Cancel stores nothing.
    EXPECT_TRUE(m_core->GetConf(QStringLiteral("proxy.lan:3128_dialog_ask_proxy_credentials_login")).isEmpty());
    EXPECT_TRUE(CredentialDialogs().isEmpty());
}

TEST_F(ProxyDialogTest, AHostileProxyHostNamesABoundedSetting)
{
    const QString hostile = QStringLiteral("evil/../..\\x") + QChar(0) + QLatin1Char(':') + QString(10000, 'h');
    const QString key = Vorlequin::ProxyCredentialKey(hostile, QStringLiteral("3128"), false);
    EXPECT_FALSE(key.contains(QLatin1Char('/')));
    EXPECT_FALSE(key.contains(QLatin1Char('\\')));
    EXPECT_FALSE(key.contains(QChar(0)));
    EXPECT_TRUE(key.endsWith(QStringLiteral(":3128_dialog_ask_proxy_credentials_login")));
    // The 35 is the length of "_dialog_ask_proxy_credentials_login"; the 6 is the colon and a port
    // of up to five digits. For 3128 the tail takes 40, so a host cut to its maximum still fits.
    EXPECT_LE(key.size(), Vorlequin::kProxyKeyHostMax + 6 + 35);

    Send(CORE_MSG_PROXY_CREDENTIALS, 3128, hostile);
    const QList<QDialog*> dialogs = CredentialDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    dialogs.first()->findChild<QLineEdit*>(QStringLiteral("m_user"))->setText(QStringLiteral("ann"));
    dialogs.first()->findChild<QLineEdit*>(QStringLiteral("m_pwd"))->setText(QStringLiteral("pw"));
    dialogs.first()->accept();
    // Read back under the key computed above, which proves that the dialog names its setting by
    // the same function.
    EXPECT_EQ(m_core->GetConf(key), QStringLiteral("ann"));
}

} // namespace
