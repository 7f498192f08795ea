#include "DisplayKeyboard.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kTool = QStringLiteral("xdotool");

} // namespace

bool DisplayKeyboard::Available(QString* reason)
{
    if (QStandardPaths::findExecutable(kTool).isEmpty()) {
        *reason = QStringLiteral("xdotool is not installed");
        return false;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        *reason = QStringLiteral("no X display");
        return false;
    }
    return true;
}

bool DisplayKeyboard::Run(const QStringList& arguments, int timeoutMs, QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(kTool, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DisplayKeyboard::Focus(qint64 pid, const QString& titleStart)
{
    QByteArray found;
    // "--sync" waits until such a window shows; the process bound ends the wait.
    if (!Run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
              QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
              QLatin1Char('^') + QRegularExpression::escape(titleStart)},
             20000, &found))
        return false;
    const QStringList windows = QString::fromLatin1(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (windows.isEmpty())
        return false;
    m_window = windows.first().trimmed();
    return Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window}, 10000);
}

bool DisplayKeyboard::Type(const QString& text)
{
    return Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("--"), text},
               10000 + 50 * text.size());
}

bool DisplayKeyboard::Press(const QString& key)
{
    return Run({QStringLiteral("key"), QStringLiteral("--"), key}, 10000);
}
