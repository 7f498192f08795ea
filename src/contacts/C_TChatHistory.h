#pragma once

#include "contacts/C_TChatLine.h"

#include <QList>
#include <QString>

#include <deque>
#include <mutex>

// The lines of one chat, the most recent first, kept in memory.
class C_TChatHistory
{
public:
    C_TChatHistory() = default;
    C_TChatHistory(const C_TChatHistory&) = delete;
    C_TChatHistory& operator=(const C_TChatHistory&) = delete;

    void AddMessage(unsigned long long uid, const QString& text, const QDateTime& time, unsigned char zone,
                    unsigned long long /*id*/)
    {
        AddNotification(C_TChatLine::MESSAGE, uid, text, time, zone);
    }
    void AddNotification(C_TChatLine::e_TChatType type, unsigned long long uid, const QString& text,
                         const QDateTime& time, unsigned char zone)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_front(C_TChatLine{type, uid, text, time, zone});
    }
    void Clear(unsigned char zone)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (zone == 0) {
            m_lines.clear();
            return;
        }
        for (auto it = m_lines.begin(); it != m_lines.end();)
            it = it->m_zone == zone ? m_lines.erase(it) : it + 1;
    }

    int Count() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<int>(m_lines.size());
    }
    // Copies of at most count lines, the most recent first.
    QList<C_TChatLine> CopyRecent(int count) const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        QList<C_TChatLine> lines;
        for (auto it = m_lines.begin(); it != m_lines.end() && lines.size() < count; ++it)
            lines.append(*it);
        return lines;
    }

private:
    std::deque<C_TChatLine> m_lines;
    mutable std::mutex m_lock;
};
