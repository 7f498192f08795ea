#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TempFolder;

// A table package made while a test runs, for what only a size or a count
// can show: the least table script (its scene shown, one line once its
// session starts) beside files of the test's own, packed by Qt's rcc as the
// deployment serves packages, in the folder packages/ of the test's work.

struct S_TProbeFile
{
    QString path; // inside the package's folder
    QByteArray content;
};

// The line the probe's script writes when its session starts.
QString ProbeSessionLine(const QString& package);

// A deployment of one account (ann) and one permanent room of hers whose
// table runs `package`, in the format of `--rooms`.
QByteArray ProbeRooms(const QString& room, const QString& code, const QString& package);

// Writes packages/<package>.dat in `work`: the script, "version.info" and
// `files`, compressed with zlib or stored as they are. The files' sources
// are removed once packed: the package holds them.
bool MakeProbePackage(const TempFolder& work, const QString& package, const QString& purpose,
                      const QList<S_TProbeFile>& files, bool compress, QString* reason);
