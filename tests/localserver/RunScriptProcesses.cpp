/*
 * Answers questions about processes straight from Linux's /proc and builds the environment for a
 * script run; nothing is kept between calls, so each answer is a snapshot that callers poll again.
 */
#include "RunScriptProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QHash<QString, qint64> ChildrenOf(qint64 pid)
{
    QHash<QString, qint64> children;
    QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!list.open(QIODevice::ReadOnly))
        return children;
    for (const QByteArray& child : list.readAll().split(' ')) {
        // An empty piece, as after a trailing space, parses to 0 and is skipped.
        const qint64 id = child.trimmed().toLongLong();
        if (id > 0)
            children.insert(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(id))).fileName(), id);
    }
    return children;
}

bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program's name may itself hold ")", so the state is sought after the last one: in "42
    // (a) b) Z 1", end is 8 and the Z stands at 10.
    const int end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

QProcessEnvironment RunEnvironment(const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    // No separator is added here: the folder must end with a slash.
    environment.insert(QStringLiteral("CORVALE_RUN_HOME"), folder + QStringLiteral("run"));
    environment.insert(QStringLiteral("CORVALE_RUN_BUILD_DIR"),
                       QFileInfo(QStringLiteral(CORVALE_CLIENT)).dir().absoluteFilePath(QStringLiteral("..")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvale.log.debug=true"));
    return environment;
}
