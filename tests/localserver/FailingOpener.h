#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QFile>

// An "xdg-open" first on PATH while alive that fails as the real one does
// on a desktop without a file manager: a line of a method it tried on its
// output, its last word on its error, exit code 3. The clients started
// meanwhile inherit it.
class FailingOpener
{
public:
    FailingOpener()
        : m_oldPath(qgetenv("PATH"))
    {
        m_folder.Write("xdg-open", "#!/bin/sh\necho '/usr/bin/xdg-open: 882: mozilla: not found'\n"
                                   "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        QFile::setPermissions(m_folder.File("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_folder.Path().toUtf8() + ":" + m_oldPath);
    }
    ~FailingOpener() { qputenv("PATH", m_oldPath); }
    FailingOpener(const FailingOpener&) = delete;
    FailingOpener& operator=(const FailingOpener&) = delete;

    // What the opener writes, as a person's terminal would show it.
    static QString Said() { return QStringLiteral("no method available for opening"); }

private:
    QByteArray m_oldPath;
    TempFolder m_folder;
};
