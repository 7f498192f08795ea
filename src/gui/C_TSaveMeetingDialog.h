#pragma once

#include "ui_C_TSaveMeetingDialog.h"

#include <QDialog>

// The end-of-meeting dialog ("Quitter la salle"): why the table ended and
// the buttons that answer it. A child of the main window that lives as long
// as the window, reused for every table; not modal, on top, with a title bar
// but no close button, so it is answered through its buttons alone.
class C_TSaveMeetingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit C_TSaveMeetingDialog(QWidget* parent);

    // Sets the form's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    Ui::DialogSaveMeeting ui;
};
