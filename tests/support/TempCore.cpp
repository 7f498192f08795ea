#include "support/TempCore.h"

#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/CoreWiring.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "support/TempFolder.h"
#include "utils/I_TLog.h"

#include <QFile>

C_TMain* CreateTempCore(const TempFolder& user, const TempFolder& machine, QByteArray& savedMachine)
{
    if (!user.IsValid() || !machine.IsValid())
        return nullptr;
    savedMachine = qgetenv("CORVALE_MACHINE_DIR");
    qputenv("CORVALE_MACHINE_DIR", QFile::encodeName(machine.Path()));
    C_TMain::m_confFolder = user.Path();
    C_TMain::Create();
    InstallCoreWiring();
    return C_TMain::getInstance();
}

void DestroyTempCore(const QByteArray& savedMachine)
{
    // A core that ran Start made a board widget; the next test's core makes its own.
    C_TRenderer2DQt::Destroy();
    C_TRenderer2DQtSoft::Destroy();
    RemoveCoreWiring();
    C_TMain::Destroy();
    C_TPathManager::Destroy();
    C_TMain::m_confFolder.clear();
    qputenv("CORVALE_MACHINE_DIR", savedMachine);
    // A core that ran the program's end deleted the process log; the tests
    // after it log again.
    ReopenLogInterface();
}
