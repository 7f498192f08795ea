/*
 * Keeps the one process-wide manager in a static pointer it owns; no lock guards it, so creation,
 * replacement and destruction must not overlap.
 */
#include "network/I_TServersManager.h"

#include "network/C_TProcotolServerManager.h"

I_TServersManager* I_TServersManager::_instance = nullptr;

void I_TServersManager::Create()
{
    if (_instance == nullptr)
        _instance = new C_TProcotolServerManager();
}

void I_TServersManager::Destroy()
{
    delete _instance;
    _instance = nullptr;
}

void I_TServersManager::SetInstance(I_TServersManager* instance)
{
    // Installing the same object again must not delete it; a different one is deleted, which
    // invalidates pointers taken from getInstance().
    if (_instance != instance)
        delete _instance;
    _instance = instance;
}

QString I_TServersManager::ServerToString(int kind)
{
    switch (kind) {
    case SERVER_LOGICAL: return QStringLiteral("Logical");
    case SERVER_AUDIO: return QStringLiteral("Audio");
    case SERVER_VIDEO: return QStringLiteral("Video");
    case SERVER_APPLICATION: return QStringLiteral("Application");
    case SERVER_FILE: return QStringLiteral("File");
    // SERVER_CONTACT ends here too.
    default: return QStringLiteral("Unknown");
    }
}
