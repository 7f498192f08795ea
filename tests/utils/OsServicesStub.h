#pragma once

#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

// A stand-in "xdg-open" put first on PATH while alive: it records the
// arguments of every call instead of starting a browser. The opener runs
// detached from its caller, so a test waits for the record of a call.
class StubOpener
{
public:
    enum E_TKind
    {
        Ends,    // records the call and ends
        Lingers, // records the call, then lasts while the stub lives, as a browser would
        Fails,   // writes what xdg-open without a desktop writes, records the call and fails
        Missing, // no opener at all on PATH
    };

    explicit StubOpener(E_TKind kind = Ends)
        : m_oldPath(qgetenv("PATH"))
    {
        if (kind == Missing) {
            qputenv("PATH", m_folder.Path().toUtf8());
            return;
        }
        // Each argument ends with a NUL byte, each call with a \001 byte. A
        // call is written whole at once: calls may run side by side.
        const QByteArray calls = m_folder.File("calls").toUtf8();
        const QByteArray pending = m_folder.File("call.").toUtf8();
        QByteArray script = "#!/bin/sh\n";
        if (kind == Fails)
            script += "echo '/usr/bin/xdg-open: 882: mozilla: not found'\n"
                      "echo \"xdg-open: no method available for opening '$1'\" >&2\n";
        script += "pending='" + pending
                  + "'$$\n"
                    ": > \"$pending\"\n"
                    "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$pending\"; done\n"
                    "printf '\\001' >> \"$pending\"\n"
                    "cat \"$pending\" >> '"
                  + calls + "'\nrm -f \"$pending\"\n";
        if (kind == Fails)
            script += "exit 3\n";
        if (kind == Lingers) {
            // Bounded, so that no stub outlives a crashed test for long.
            m_folder.Write("alive", "");
            script += "n=0\nwhile [ -e '" + m_folder.File("alive").toUtf8()
                      + "' ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done\n";
        }
        m_folder.Write("xdg-open", script);
        QFile::setPermissions(m_folder.File("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_folder.Path().toUtf8() + ":" + m_oldPath);
    }
    ~StubOpener() { qputenv("PATH", m_oldPath); }
    StubOpener(const StubOpener&) = delete;
    StubOpener& operator=(const StubOpener&) = delete;

    // The arguments of each call recorded so far, in the order they were written.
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

    // The calls once count of them are recorded, or those recorded when the
    // bound passed.
    QList<QStringList> WaitForCalls(int count, int timeoutMs = 20000) const
    {
        QList<QStringList> calls;
        WaitUntil(
            [&] {
                calls = Calls();
                return calls.size() >= count;
            },
            timeoutMs);
        return calls;
    }

private:
    TempFolder m_folder;
    QByteArray m_oldPath;
};
