/*
 * Reads one line at a time from a save folder's text file within a memory bound, and tells regular
 * files from other paths.
 */
#include "manager/SaveTextLine.h"

#include <QFileInfo>
#include <QIODevice>

S_TSaveLine ReadSaveLine(QIODevice& device)
{
    S_TSaveLine line;
    if (device.atEnd())
        return line;
    // The extra byte leaves room for the line feed after a line of exactly 65536 bytes.
    QByteArray bytes = device.readLine(kMaxSaveLineBytes + 1);
    line.read = true;
    if (!bytes.endsWith('\n') && !device.atEnd()) {
        // Skip the rest of an over-long line in bounded pieces.
        while (!device.atEnd()) {
            const QByteArray skipped = device.readLine(kMaxSaveLineBytes + 1);
            if (skipped.isEmpty() || skipped.endsWith('\n'))
                break;
        }
    }
    // The cut comes before decoding; a blank line still gives empty text with read true, unlike
    // the end of the device.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
    line.text = QString::fromUtf8(bytes);
    return line;
}

bool IsRegularSaveFile(const QString& path)
{
    return QFileInfo(path).isFile();
}
