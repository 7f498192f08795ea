/*
 * Sets up the form, its texts, its icon and the parent's style sheet.
 */
#include "gui/C_TSaveInMeetingDialog.h"

#include "gui/ThemePicture.h"

C_TSaveInMeetingDialog::C_TSaveInMeetingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    ui.setupUi(this);
    retranslateUi();
    setModal(false);
    setWindowIcon(QIcon(ThemeFile(QStringLiteral("icon.ico"))));
    if (parent != nullptr)
        setStyleSheet(parent->styleSheet());
}

void C_TSaveInMeetingDialog::retranslateUi()
{
    ui.retranslateUi(this);
    // The form's own title has just been put back, so repeated calls do not pile up prefixes.
    setWindowTitle(QStringLiteral("corvale - ") + windowTitle());
}
