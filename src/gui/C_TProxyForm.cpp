/*
 * Builds the network settings form on a dialog and converts between the type combo's index and the
 * stored type code. setupUi creates the widgets as children of the dialog, without texts, and ends
 * with retranslateUi, which fills the texts in and can be called again after a language change.
 * The form connects just the two dialog buttons: reading the fields, and enabling those that start
 * disabled, is left to the code that uses it.
 */
#include "gui/C_TProxyForm.h"

#include "gui/ThemePicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace {

QLabel* TitleLabel(QDialog* dialog, const char* name)
{
    auto* title = new QLabel(dialog);
    title->setObjectName(QLatin1String(name));
    // A dynamic property, which a style sheet can select on to set section titles apart from field
    // labels.
    title->setProperty("titleLabel", true);
    return title;
}

QLabel* FieldLabel(QDialog* dialog, const char* name)
{
    auto* field = new QLabel(dialog);
    field->setObjectName(QLatin1String(name));
    return field;
}

QLineEdit* Field(QDialog* dialog, const char* name)
{
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QLatin1String(name));
    edit->setEnabled(false);
    return edit;
}

} // namespace

unsigned char C_TProxyForm::CodeOfIndex(int index)
{
    // Index 1 gives code 0 and index 2 gives code 1. Index 0 gives 10, and so does the -1 of a
    // combo without a selection.
    return index <= TYPE_AUTOMATIC ? kAutomaticCode : static_cast<unsigned char>(index - 1);
}

int C_TProxyForm::IndexOfCode(unsigned char code)
{
    // The reverse of CodeOfIndex: 10 gives 0, 0 gives 1, 1 gives 2. Other codes have no entry in
    // the combo.
    return code == kAutomaticCode ? TYPE_AUTOMATIC : code + 1;
}

void C_TProxyForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("Proxy"));
    dialog->setWindowIcon(QIcon(ThemeFile(QStringLiteral("icon.ico"))));
    auto* layout = new QFormLayout(dialog);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_proxyLabel = TitleLabel(dialog, "m_proxyLabel");
    layout->addRow(m_proxyLabel);
    m_enableProxy = new QCheckBox(dialog);
    m_enableProxy->setObjectName(QStringLiteral("m_enableProxy"));
    layout->addRow(m_enableProxy);

    label = FieldLabel(dialog, "label");
    m_proxyType = new QComboBox(dialog);
    m_proxyType->setObjectName(QStringLiteral("m_proxyType"));
    // The three empty entries must exist before retranslateUi runs, since it sets their texts by
    // index and setItemText adds no entry.
    m_proxyType->addItems({QString(), QString(), QString()});
    m_proxyType->setEnabled(false);
    layout->addRow(label, m_proxyType);
    label_2 = FieldLabel(dialog, "label_2");
    m_host = Field(dialog, "m_host");
    layout->addRow(label_2, m_host);
    label_3 = FieldLabel(dialog, "label_3");
    m_port = Field(dialog, "m_port");
    layout->addRow(label_3, m_port);
    label_4 = FieldLabel(dialog, "label_4");
    m_user = Field(dialog, "m_user");
    layout->addRow(label_4, m_user);
    label_5 = FieldLabel(dialog, "label_5");
    m_pwd = Field(dialog, "m_pwd");
    m_pwd->setEchoMode(QLineEdit::Password);
    layout->addRow(label_5, m_pwd);
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_portLabel = TitleLabel(dialog, "m_portLabel");
    layout->addRow(m_portLabel);
    label_6 = FieldLabel(dialog, "label_6");
    m_portCombo = new QComboBox(dialog);
    m_portCombo->setObjectName(QStringLiteral("m_portCombo"));
    m_portCombo->addItem(QString());
    layout->addRow(label_6, m_portCombo);
    // Unlike the fixed gap above, this spacer takes the spare height, which keeps the buttons at
    // the bottom of a taller dialog.
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addRow(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // Comes last because retranslateUi uses the labels, the check box and both combos, whose
    // pointers are null until they are created above.
    retranslateUi(dialog);
}

void C_TProxyForm::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Configuration réseau"));
    m_proxyLabel->setText(tr("> PROXY"));
    m_enableProxy->setText(tr("Activer le proxy"));
    label->setText(tr("Type de proxy :"));
    m_proxyType->setItemText(TYPE_AUTOMATIC, tr("Détection automatique"));
    m_proxyType->setItemText(TYPE_HTTPS, tr("HTTPS"));
    m_proxyType->setItemText(TYPE_SOCKS5, tr("SOCKS5"));
    label_2->setText(tr("Adresse :"));
    label_3->setText(tr("Port :"));
    label_4->setText(tr("Utilisateur :"));
    label_5->setText(tr("Mot de passe :"));
    m_portLabel->setText(tr("> PORTS TCP ET UDP"));
    label_6->setText(tr("Port :"));
    // The second argument is part of the key under which the translation is looked up, so changing
    // it loses the translation. Just entry 0 is set here; entries added later keep their texts.
    m_portCombo->setItemText(0, tr("Automatique", "automatic port detection"));
}
