#include "zek/I_TPackageHost.h"

// Constant-initialised (the neutral host has nothing to set up): Get()
// answers from the program's start, before any dynamic initialisation.
I_TPackageHost* I_TPackageHost::s_host = nullptr;
I_TPackageHost I_TPackageHost::s_neutral;

void I_TPackageHost::Install(I_TPackageHost* host)
{
    s_host = host;
}
