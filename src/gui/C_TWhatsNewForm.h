#pragma once

#include <QCoreApplication>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;

// The what's-new form ("WhatsNew"): the picture of the release's news above
// a button to its change log and OK. Texts are translated in the context
// "WhatsNew".
class C_TWhatsNewForm
{
    Q_DECLARE_TR_FUNCTIONS(WhatsNew)

public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QLabel* webView = nullptr;
    QPushButton* m_changeLog = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
