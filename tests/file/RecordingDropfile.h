#pragma once

#include "file/C_TConverter.h"
#include "file/C_TDropfile.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QWaitCondition>

#include <functional>

// A drop handler that records what converter threads tell it and lets a
// test wait, with a bound, until they have told enough.
class RecordingDropfile : public C_TDropfile
{
public:
    struct S_TInfo
    {
        int pages = 0;
        int width = 0;
        int height = 0;
        bool alpha = false;
        int code = 0;
    };

    // Forwards to the real handler too, so its queues fill as in the program.
    bool m_forward = false;

    void SetFileInfo(C_TConverter* converter, int code) override
    {
        Record([&] {
            m_infos.append({converter->GetPageCount(), converter->GetWidth(), converter->GetHeight(),
                            converter->HasAlpha(), code});
        });
        if (m_forward)
            C_TDropfile::SetFileInfo(converter, code);
    }
    void EndConvert(const s_tconvertInfo& info) override
    {
        Record([&] { m_pages.append(info); });
        if (m_forward)
            C_TDropfile::EndConvert(info);
    }
    void HDPageExtracted(const QString& path) override
    {
        Record([&] { m_hd.append(path); });
    }
    void TerminateConverter(unsigned int documentId) override
    {
        Record([&] { m_terminated.append(documentId); });
        if (m_forward)
            C_TDropfile::TerminateConverter(documentId);
    }

    // Waits until ready() holds (checked under the lock); false after timeoutMs.
    bool WaitFor(const std::function<bool()>& ready, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        QMutexLocker lock(&m_lock);
        while (!ready()) {
            if (!m_changed.wait(&m_lock, deadline))
                return ready();
        }
        return true;
    }

    QMutex m_lock;
    QList<S_TInfo> m_infos;
    QList<s_tconvertInfo> m_pages;
    QStringList m_hd;
    QList<unsigned int> m_terminated;

private:
    void Record(const std::function<void()>& change)
    {
        const QMutexLocker lock(&m_lock);
        change();
        m_changed.wakeAll();
    }
    QWaitCondition m_changed;
};
