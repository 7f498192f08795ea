#include "gui/C_TRightPanel.h"

#include "manager/C_TMain.h"

#include "gui/ThemePicture.h"

C_TRightPanel::C_TRightPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    ui.setupUi(this);
}

void C_TRightPanel::Init()
{
    CanUndoRedo(false, false);
}

void C_TRightPanel::EnterMeeting()
{
    ui.tabWidget->setCurrentIndex(0);
}

void C_TRightPanel::LeaveMeeting()
{
    CanUndoRedo(false, false);
}

void C_TRightPanel::CanUndoRedo(bool undo, bool redo)
{
    ui.m_undo->setEnabled(undo);
    ui.m_redo->setEnabled(redo);
}

void C_TRightPanel::onClose()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->TryToquit(1);
}

void C_TRightPanel::removeTabFocus()
{
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::ClickFocus);
}

void C_TRightPanel::RefreshStyle()
{
    m_notification = ThemePicture(QStringLiteral("notif.png"));
}
