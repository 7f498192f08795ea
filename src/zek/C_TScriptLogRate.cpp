/*
 * Limits lines to a number per time window: Accept opens the windows and counts, and Summarise
 * reports the refused lines when a later window opens or at destruction.
 */
#include "zek/C_TScriptLogRate.h"

#include "utils/C_TDatetime.h"
#include "utils/I_TLog.h"

C_TScriptLogRate::~C_TScriptLogRate()
{
    Summarise();
}

bool C_TScriptLogRate::Accept()
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    // A window opens at a call, not on a fixed grid: one opened at 5000 still covers 14999, and a
    // call at 15000 opens the next.
    if (!m_started || now - m_windowStartMs >= kWindowMs) {
        m_started = true;
        m_windowStartMs = now;
        m_lines = 0;
        Summarise();
    }
    if (m_lines >= m_maxLines) {
        ++m_dropped;
        return false;
    }
    ++m_lines;
    return true;
}

void C_TScriptLogRate::Summarise()
{
    if (m_dropped == 0)
        return;
    if (I_TLog* log = GetLogInterface())
        log->WarningScript(QStringLiteral("SYSTEM > ") + QString::number(m_dropped) + QLatin1Char(' ')
                           + QLatin1String(m_what)
                           + QStringLiteral(" of the package were dropped: more than %1 in %2 s")
                                 .arg(m_maxLines)
                                 .arg(kWindowMs / 1000));
    m_dropped = 0;
}
