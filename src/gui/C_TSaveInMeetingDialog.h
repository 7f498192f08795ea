#pragma once

#include "ui_C_TSaveInMeetingDialog.h"

#include <QDialog>

// The in-meeting save dialog ("Sauvegarder et Exporter"), shown when a
// script asks for a save during a meeting: whether to save the meeting and
// under which name, whether to photograph the room and into which folder.
// A child of the main window, reused; not modal, on top, with a title bar
// but no close button.
class C_TSaveInMeetingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit C_TSaveInMeetingDialog(QWidget* parent);
    // The form's texts in the language installed now; the title says
    // "corvale - " first, as every box of the window does.
    void retranslateUi();

    Ui::DialogSaveMeetingInMeeting ui;
};
