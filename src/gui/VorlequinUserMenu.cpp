// The main window's part in the participants' menus: a script's request for
// a participant's menu.
#include "gui/C_TMenuUserRoom.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"

#include <QCursor>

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
