#pragma once

#include "utils/I_TLog.h"

#include <QMutex>

// The log file. This first form keeps the recent lines only; the file,
// rotation, caps and the error limiter come with the full class.
class C_TLogFile : public I_TLog
{
public:
    C_TLogFile() = default;
    ~C_TLogFile() override = default;

    bool Log1(const QString& message, const QString& location) override;
    bool Log2(const QString& message, const QString& location) override;
    bool Log3(const QString& message, const QString& location) override;
    bool MajorLog(const QString& message, const QString& location) override;
    bool Warning(const QString& message, const QString& location) override;
    bool Error(const QString& message, const QString& location) override;
    bool LogScript(const QString& message) override;
    bool ErrorScript(const QString& message) override;
    bool WarningScript(const QString& message) override;
    bool LogWebrtc(const QString& message) override;
    void SetLog1(bool) override {}
    void SetLog2(bool) override {}
    void SetLog3(bool) override {}
    bool Dump(const QString&, const QString&) override { return false; }
    void SetFlush(bool) override {}
    void FlushOnce() override {}
    QStringList TakeLastMessages() override;

    bool Log(const QString& text);

private:
    QMutex m_mutex;
    QStringList m_lastMessages;
};
