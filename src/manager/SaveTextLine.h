#pragma once

#include <QString>

class QIODevice;

// The line rule shared by every text file of a save folder (descriptors,
// "hashfile.lst"): a line runs up to and including its line feed, is cut at
// its first NUL byte, decoded as UTF-8 and stripped of every CR and LF.
// These files come from disk and downloads, so a line keeps at most
// kMaxSaveLineBytes bytes; the rest of a longer line is skipped unread into
// memory.
constexpr int kMaxSaveLineBytes = 64 * 1024;

struct S_TSaveLine
{
    QString text;
    bool read = false; // false only at the end of the device
};

S_TSaveLine ReadSaveLine(QIODevice& device);

// A regular file (links followed): FIFOs, sockets and devices are never
// opened, so no read of a save folder can block or reach a device.
bool IsRegularSaveFile(const QString& path);
