/*
 * Builds the dialog's widgets in a two-row grid, wires the button box to the dialog's accept and
 * reject, and sets the translated texts last.
 */
#include "gui/C_TWhatsNewForm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

void C_TWhatsNewForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("WhatsNew"));
    dialog->resize(496, 315);
    auto* grid = new QGridLayout(dialog);
    webView = new QLabel(dialog);
    webView->setObjectName(QStringLiteral("webView"));
    // Spans all three columns, above the row of spacer, change log button and OK.
    grid->addWidget(webView, 0, 0, 1, 3);
    // Takes the spare width, which keeps both buttons at the right.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_changeLog = new QPushButton(dialog);
    m_changeLog->setObjectName(QStringLiteral("m_changeLog"));
    grid->addWidget(m_changeLog, 1, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 1, 2);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Must come after m_changeLog is created, since it sets that button's text.
    retranslateUi(dialog);
}

void C_TWhatsNewForm::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Nouveautés"));
    m_changeLog->setText(tr("En savoir plus"));
}
