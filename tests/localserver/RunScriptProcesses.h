#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>

// What the tests of scripts/run.sh read of the processes it starts.

// The processes the script started, by the name of their program.
QHash<QString, qint64> ChildrenOf(qint64 pid);
// Gone, or a zombie nobody waits for.
bool Ended(qint64 pid);
// The environment of a run on this build's programs, its files in the folder.
QProcessEnvironment RunEnvironment(const QString& folder);
