#pragma once

#include "ui_C_TVisioHelp.h"

#include <QWidget>

// The welcome page of visio mode: the webcams appear once others arrive,
// the room code to give them and where they get the application. The visio
// frame fills in the room code and the pictures.
class C_TVisioHelp : public QWidget
{
public:
    explicit C_TVisioHelp(QWidget* parent);

    // Sets the page's texts again from the installed translators; the room
    // code and the pictures stay as the frame left them.
    void retranslate();

    Ui::VisioHelpDialog ui;
};
