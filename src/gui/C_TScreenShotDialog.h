#pragma once

#include "ui_C_TScreenShotDialog.h"

#include <QDialog>

// Asks whether a screen capture goes onto the table: a preview of the
// capture with Yes and No. A child of the main window, not modal, reused for
// every capture; a new capture replaces the preview of the one on screen.
class C_TScreenShotDialog : public QDialog
{
    Q_OBJECT

public:
    explicit C_TScreenShotDialog(QWidget* parent);

    // Shows the capture at half its size.
    void ShowCapture(const QPixmap& capture);
    // The texts in the language installed now; the preview stays.
    void retranslateUi();

    Ui::DropScreenShot ui;
};
