/*
 * Looks a name up through the core's resource manager, checking both for null; ThemePicture loads
 * only when ThemeFile returns a path.
 */
#include "gui/ThemePicture.h"

#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"

QString ThemeFile(const QString& name)
{
    const C_TMain* core = C_TMain::getInstance();
    const C_TCustoResMgr* resources = core != nullptr ? core->m_custoManager : nullptr;
    return resources != nullptr ? resources->GetResPath(name) : QString();
}

QPixmap ThemePicture(const QString& name)
{
    const QString path = ThemeFile(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}
