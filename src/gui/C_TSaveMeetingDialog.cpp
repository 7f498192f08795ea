/*
 * Sets up the form with the icon and the parent's style sheet, and lets its button box end the
 * dialog as accepted or rejected.
 */
#include "gui/C_TSaveMeetingDialog.h"

#include "gui/ThemePicture.h"

C_TSaveMeetingDialog::C_TSaveMeetingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    ui.setupUi(this);
    setModal(false);
    setWindowIcon(QIcon(ThemeFile(QStringLiteral("icon.ico"))));
    if (parent != nullptr)
        setStyleSheet(parent->styleSheet());
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
