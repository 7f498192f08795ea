#include "gui/C_TSaveInMeetingDialog.h"

C_TSaveInMeetingDialog::C_TSaveInMeetingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    ui.setupUi(this);
    setModal(false);
    setWindowIcon(QIcon(QStringLiteral("icon.ico")));
    if (parent != nullptr)
        setStyleSheet(parent->styleSheet());
}
