#pragma once

#include <QCoreApplication>

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The network settings form ("Proxy"): whether a proxy is used, how it is
// found (automatic detection, HTTPS, SOCKS5), its address, port and
// credentials, and the port that reaches the room servers. The main window
// builds it once on its own dialog, and again on each dialog that asks a
// proxy for its credentials. Texts are translated in the context "Proxy".
class C_TProxyForm
{
    Q_DECLARE_TR_FUNCTIONS(Proxy)

public:
    // The type combo's entries, in order.
    enum e_TTypeIndex
    {
        TYPE_AUTOMATIC = 0,
        TYPE_HTTPS = 1,
        TYPE_SOCKS5 = 2,
    };
    // The type code the core stores for automatic detection; the other
    // entries' codes are their index minus one (0 HTTPS, 1 SOCKS5).
    static constexpr unsigned char kAutomaticCode = 10;
    static unsigned char CodeOfIndex(int index);
    static int IndexOfCode(unsigned char code);

    // The widgets, their text and first state, on a form layout of the dialog.
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QLabel* m_proxyLabel = nullptr;
    QCheckBox* m_enableProxy = nullptr;
    QLabel* label = nullptr;
    QComboBox* m_proxyType = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_host = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* m_port = nullptr;
    QLabel* label_4 = nullptr;
    QLineEdit* m_user = nullptr;
    QLabel* label_5 = nullptr;
    QLineEdit* m_pwd = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* label_6 = nullptr;
    QComboBox* m_portCombo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
