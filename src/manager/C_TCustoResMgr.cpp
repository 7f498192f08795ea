#include "manager/C_TCustoResMgr.h"

#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TThemesManager.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QDir>
#include <QFileInfo>

bool C_TCustoResMgr::Initialize()
{
    m_index.clear();
    return ListRecurse(GetThemePath());
}

bool C_TCustoResMgr::ListRecurse(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    bool complete = true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (entry.isDir()) {
            complete = ListRecurse(entry.absoluteFilePath()) && complete;
            continue;
        }
        const QString name = entry.fileName();
        const auto kept = m_index.constFind(name);
        if (kept != m_index.constEnd()) {
            LOG_ERROR(QStringLiteral("C_TCustoResMgr::ListRecurse() > Dupplicate ressource name : ")
                      + entry.absoluteFilePath() + QStringLiteral(" / ") + kept.value());
            complete = false;
            continue;
        }
        m_index.insert(name, entry.absoluteFilePath());
    }
    return complete;
}

QString C_TCustoResMgr::GetResPath(const QString& name) const
{
    const auto found = m_index.constFind(name);
    if (found != m_index.constEnd())
        return found.value();
    const QString text = name + QStringLiteral(" does not exist.");
    LOG_WARNING(text);
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_eventManager != nullptr) {
        S_TEvent event(S_TEvent::LuaErrorEvent);
        event.m_text = text;
        core->m_eventManager->AddEvent(event);
    }
    return QString();
}

bool C_TCustoResMgr::ResExists(const QString& name) const
{
    return m_index.contains(name);
}

QString C_TCustoResMgr::GetThemePath() const
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    return paths != nullptr ? paths->GetThemePath() : QString();
}
