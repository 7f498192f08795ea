#include "zek/C_ZEKShortcut.h"

#include "zek/C_TEventManager.h"
#include "zek/I_TPackageHost.h"

C_ZEKShortcut::C_ZEKShortcut(QObject* parent)
    : QObject(parent)
{
    if (C_TEventManager* events = I_TPackageHost::Get()->EventManager())
        events->AddShortcut(this);
}

C_ZEKShortcut::~C_ZEKShortcut()
{
    if (C_TEventManager* events = I_TPackageHost::Get()->EventManager())
        events->RemoveShortcut(this);
}
