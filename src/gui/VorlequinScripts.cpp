// Vorlequin: the script classes that wrap the window's panels.
#include "gui/ScriptGUIClasses.h"
#include "gui/Vorlequin.h"

void Vorlequin::RegisterScriptClasses()
{
    RegisterScriptGUIClasses();
}
