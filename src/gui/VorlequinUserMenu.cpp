// The main window's part in the participants' menus: a script's request for
// a participant's menu, and the private chat the menu's chat entry opens.
#include "gui/C_TMenuUserRoom.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"

#include <QCursor>

void Vorlequin::ShowPrivateChat(unsigned long long user)
{
    // The contacts panel shows the chat of the contact this names.
    m_chatContactId = user;
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > private chat with %1").arg(QString::number(user, 16)));
}

void Vorlequin::ShowUserMenu()
{
    bool ok = false;
    unsigned long long user = m_menuUserId.toULongLong(&ok, 16);
    // No participant has id 0: a text that is no id opens nothing.
    if (!ok || user == 0)
        return;
    // The window stays its parent: a menu nobody may see waits there until the window goes.
    auto* menu = new C_TMenuUserRoom(user, this, this);
    menu->InvokeMenu(QCursor::pos(), true, false);
}
