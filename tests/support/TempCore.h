#pragma once

#include <QByteArray>

class C_TMain;
class TempFolder;

// The core object over fresh temporary folders: the user data folder and the
// machine-wide folder (through CORVALE_MACHINE_DIR, whose previous value is
// kept in savedMachine), with the program's hooks installed (InstallCoreWiring).
// Answers the core, or null when a folder is missing.
C_TMain* CreateTempCore(const TempFolder& user, const TempFolder& machine, QByteArray& savedMachine);

// Removes the hooks, destroys the core and its path manager, puts the
// variable back and reopens the process log if the core's end deleted it.
void DestroyTempCore(const QByteArray& savedMachine);
