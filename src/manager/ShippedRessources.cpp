/*
 * Runs the resource checks in a fixed order behind a flag that lasts as long as the process.
 */
#include "manager/ShippedRessources.h"

#include "manager/C_TMain.h"

void CheckShippedRessources()
{
    static bool checked = false;
    if (checked)
        return;
    // Set before the checks, so a call made from within them returns at once.
    checked = true;
    C_TMain::CheckRessources(QStringLiteral("vrzek.dat"), QStringLiteral(":/Vorlequin/Main/version.info"), false);
    C_TMain::CheckPackageRessources();
    C_TMain::CheckThemesRessources();
    C_TMain::CheckLangRessources();
}
