#pragma once

#include <QHash>
#include <QString>

// Per-class-name counts of created and destroyed objects (g_newCpt and
// g_deleteCpt), so that leaks show in the log of every session. Any thread may
// count; each name has its own atomic counts (C_TInstanceCounter), which a hot
// class keeps a reference to instead of looking its name up per object. The counters live for the whole
// process, so objects destroyed during static destruction may still count.

// One more object of the class was created.
void CountNew(const QString& className);
// One more object of the class was destroyed.
void CountDelete(const QString& className);

// Copies of the counters (class name to count; a missing name counts as 0).
QHash<QString, int> NewCounts();
QHash<QString, int> DeleteCounts();

// Writes the balance of every class ever created to the log at level 1,
// between two lines of 47 asterisks; nothing without a log.
void DumpNewCount();
// Empties both counters.
void FreeNewCount();
