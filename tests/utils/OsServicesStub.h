#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

// A stand-in "xdg-open" put first on PATH while alive: it records the
// arguments of every call instead of starting a browser, and exits with the
// status the test chose.
class StubOpener
{
public:
    explicit StubOpener(int exitStatus = 0)
        : m_oldPath(qgetenv("PATH"))
    {
        // Each argument ends with a NUL byte, each call with a \001 byte.
        const QByteArray script = "#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\000' \"$a\" >> '"
                                  + m_folder.File("calls").toUtf8()
                                  + "'; done\n"
                                    "printf '\\001' >> '"
                                  + m_folder.File("calls").toUtf8() + "'\nexit " + QByteArray::number(exitStatus)
                                  + "\n";
        m_folder.Write("xdg-open", script);
        QFile::setPermissions(m_folder.File("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_folder.Path().toUtf8() + ":" + m_oldPath);
    }
    ~StubOpener() { qputenv("PATH", m_oldPath); }
    StubOpener(const StubOpener&) = delete;
    StubOpener& operator=(const StubOpener&) = delete;

    // The arguments of each call, oldest first.
    QList<QStringList> Calls() const
    {
        QList<QStringList> calls;
        const QList<QByteArray> records = m_folder.Read("calls").split('\001');
        for (int i = 0; i + 1 < records.size(); ++i) {
            QStringList arguments;
            QList<QByteArray> parts = records.at(i).split('\0');
            parts.removeLast();
            for (const QByteArray& part : parts)
                arguments << QString::fromUtf8(part);
            calls << arguments;
        }
        return calls;
    }

private:
    TempFolder m_folder;
    QByteArray m_oldPath;
};
