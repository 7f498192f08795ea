/*
 * Each query first drains the log's kept lines into m_lines, so earlier lines stay available to
 * later queries.
 */
#include "support/LogCapture.h"

#include "utils/I_TLog.h"

LogCapture::LogCapture()
{
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
}

const QStringList& LogCapture::Lines()
{
    if (I_TLog* log = GetLogInterface())
        m_lines.append(log->TakeLastMessages());
    return m_lines;
}

bool LogCapture::Contains(const QString& text)
{
    return Count(text) > 0;
}

int LogCapture::Count(const QString& text)
{
    int count = 0;
    for (const QString& line : Lines())
        count += line.contains(text) ? 1 : 0;
    return count;
}

QString LogCapture::Text()
{
    return Lines().join(QString());
}

void LogCapture::Clear()
{
    // Draining first keeps lines already logged from turning up in the next query.
    Lines();
    m_lines.clear();
}
