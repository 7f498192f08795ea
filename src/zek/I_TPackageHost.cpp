#include "zek/I_TPackageHost.h"

namespace {

I_TPackageHost* g_host = nullptr;

} // namespace

I_TPackageHost* I_TPackageHost::Get()
{
    static I_TPackageHost neutral;
    return g_host != nullptr ? g_host : &neutral;
}

void I_TPackageHost::Install(I_TPackageHost* host)
{
    g_host = host;
}
