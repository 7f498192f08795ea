#pragma once

#include <QHostAddress>
#include <QString>

// What the system reports about the machine, the resolution of a server name
// and the writer of a resource-collection description.

// Nothing to release; the core calls it when it deletes its components.
void FreeC_TUtils();

// The operating system's product name with every space made "_".
QString GetDeviceOSVersionString();

// The machine's processor load in percent (0 to 100) since the previous
// sample, read from /proc/stat (or statPath); -1, keeping the previous
// sample, when the counters cannot be read. The first call measures since
// boot. The previous sample is process-wide and not locked: one caller thread.
int GetCpuAvalaible();
int GetCpuAvalaible(const QString& statPath);
// The same formula and shared sample on counters the caller read: 100 when
// no tick passed since the previous sample.
int CalculateCPULoad(unsigned long long idle, unsigned long long total);

// Placeholders the reports carry.
QString GetProcessorNameString();
QString GetRam();
// The system always runs as a production build.
bool IsProd();

// The address of a dotted IPv4 text (four numeric parts: no name lookup, a
// null address when out of range) or of a host name (blocks while it is
// resolved; the first answer, or a null address).
QHostAddress GetIp(const QString& host);

// Writes a Qt resource-collection file listing the files of folder (names
// XML-escaped) under prefix, each name preceded by filePrefix. Nothing is
// written when folder does not exist.
void GenerateQrc(const QString& folder, const QString& prefix, const QString& filePrefix, const QString& outputFile);
