#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program of an X server the test started (the server itself, a window
// manager on it), ended with its process when the object goes.
class DisplayProgram
{
public:
    DisplayProgram() = default;
    ~DisplayProgram();
    DisplayProgram(const DisplayProgram&) = delete;
    DisplayProgram& operator=(const DisplayProgram&) = delete;

    // Starts the program with DISPLAY set to the display given (for a nested
    // server: the display that hosts its windows); false when it does not
    // start within the bound.
    bool Start(const QString& program, const QStringList& arguments, const QString& display);
    bool Running() const { return m_process.state() == QProcess::Running; }
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};
