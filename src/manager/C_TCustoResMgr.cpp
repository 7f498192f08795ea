#include "manager/C_TCustoResMgr.h"

#include "manager/C_TPathManager.h"

QString C_TCustoResMgr::GetResPath(const QString& name) const
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths ? paths->GetThemesPath() + name : QString();
}

QString C_TCustoResMgr::GetThemePath() const
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths ? paths->GetThemesPath() + QStringLiteral("Default/") : QString();
}
