#include "network/C_TLoginManager.h"

#include "manager/C_TMain.h"
#include "network/C_TVorlBE.h"

C_TLoginManager* C_TLoginManager::_instance = nullptr;

void C_TLoginManager::Create()
{
    if (_instance == nullptr)
        _instance = new C_TLoginManager();
}

void C_TLoginManager::Destroy()
{
    C_TLoginManager* manager = _instance;
    _instance = nullptr;
    delete manager;
}

void C_TLoginManager::ConnectSomewhereElse()
{
    if (!m_logged)
        return;
    m_logged = false;
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->GetComponentHooks().addEvent)
        core->GetComponentHooks().addEvent(66, 3);  // OnLoginStatusChanged: in use elsewhere
    if (core != nullptr)
        core->CoreCallToGUI(3, 0, QString());
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->Logout();
}
