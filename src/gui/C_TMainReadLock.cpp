/*
 * Ties one try at the core's mutex to the object's lifetime; a null core counts as not held.
 */
#include "gui/C_TMainReadLock.h"

#include "manager/C_TMain.h"

C_TMainReadLock::C_TMainReadLock(C_TMain* core)
    : m_core(core)
    , m_held(core != nullptr && core->MutexLock())
{
}

C_TMainReadLock::~C_TMainReadLock()
{
    if (m_held)
        m_core->MutexUnlock();
}
