/*
 * Keeps one process-wide services pointer, which Install replaces and Get reads.
 */
#include "zek/I_TScriptServices.h"

namespace {

I_TScriptServices* g_services = nullptr;

} // namespace

I_TScriptServices* I_TScriptServices::Get()
{
    static I_TScriptServices neutral;
    return g_services != nullptr ? g_services : &neutral;
}

void I_TScriptServices::Install(I_TScriptServices* services)
{
    // Null brings the neutral answers back.
    g_services = services;
}
