#include "gui/C_TVisioFrame.h"

#include "gui/C_TWebcamPanel.h"
#include "gui/ThemePicture.h"

C_TVisioFrame::C_TVisioFrame(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
    SetIsOnTable(false);
    m_webcamPanel = new C_TWebcamPanel(ui.mosaicFrame, mainWindow);
    ui.mosaicFrame->layout()->addWidget(m_webcamPanel);
}

void C_TVisioFrame::RefreshStyle()
{
    m_lockPicture = ThemePicture(QStringLiteral("lock_room_on.png"));
    m_waitPicture = ThemePicture(QStringLiteral("visio_wait.png"));
}

void C_TVisioFrame::visioInRightPanel()
{
    ui.webcamButtonFrame->hide();
    ui.buttonsFrame->hide();
    ui.headerFrame->hide();
    ui.focusFrame->hide();
    ui.WebcamGroup->show();
}
