#pragma once

#include "gui/C_TWidgetLua.h"
#include "ui_C_TVisioFrame.h"

#include <QPixmap>

class C_TWebcamPanel;

// The room's webcam frame; it lives in the right panel's webcam tab and
// holds the webcam panel in its mosaic area.
class C_TVisioFrame : public C_TWidgetLua
{
    Q_OBJECT

public:
    C_TVisioFrame(QWidget* parent, I_TAdminGUI* mainWindow);

    // Sets the panel's texts again from the installed translators.
    void retranslateUi() { ui.retranslateUi(this); }

    void RefreshStyle();
    void retranslate() { retranslateUi(); }
    void hideInfoHelp() {}
    void visioInDedock() { ui.webcamButtonFrame->show(); }
    void visioInRightPanel();

    C_TWebcamPanel* GetWebcamPanel() const { return m_webcamPanel; }

    Ui::C_TVisioFrame ui;

private:
    QPixmap m_lockPicture;
    QPixmap m_waitPicture;
    C_TWebcamPanel* m_webcamPanel = nullptr;
};
