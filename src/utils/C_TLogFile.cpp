#include "utils/C_TLogFile.h"

#include <atomic>
#include <mutex>

namespace {
std::once_flag g_logOnce;
std::atomic<C_TLogFile*> g_log{nullptr};
std::atomic<bool> g_logShut{false};
}

I_TLog* GetLogInterface()
{
    if (g_logShut.load())
        return nullptr;
    std::call_once(g_logOnce, [] { g_log.store(new C_TLogFile()); });
    return g_log.load();
}

void DeleteLogInterface()
{
    g_logShut.store(true);
    delete g_log.exchange(nullptr);
}

bool C_TLogFile::Log(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_lastMessages.append(text);
    return true;
}

bool C_TLogFile::Log1(const QString& m, const QString&) { return Log(" <LOG1> " + m + "\r\n"); }
bool C_TLogFile::Log2(const QString& m, const QString&) { return Log(" <LOG2> " + m + "\r\n"); }
bool C_TLogFile::Log3(const QString& m, const QString&) { return Log(" <LOG3> " + m + "\r\n"); }
bool C_TLogFile::MajorLog(const QString& m, const QString&) { return Log(" <SIGNIFICANT> " + m + "\r\n"); }
bool C_TLogFile::Warning(const QString& m, const QString&) { return Log(" <WARNING> " + m + "\r\n"); }
bool C_TLogFile::Error(const QString& m, const QString&) { return Log(" <ERROR> " + m + "\r\n"); }
bool C_TLogFile::LogScript(const QString& m) { return Log(" <SCRIPT> " + m + "\r\n"); }
bool C_TLogFile::ErrorScript(const QString& m) { return Error("<SCRIPT> " + m, QString()); }
bool C_TLogFile::WarningScript(const QString& m) { return Warning("<SCRIPT> " + m, QString()); }
bool C_TLogFile::LogWebrtc(const QString& m) { return Log(" <WEBRTC> " + m); }

QStringList C_TLogFile::TakeLastMessages()
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    lines.swap(m_lastMessages);
    return lines;
}
