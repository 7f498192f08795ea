/*
 * Builds the archive in memory in one pass: each entry's header, name and bytes go straight to the
 * output, while its directory record gathers in a second buffer, appended after the last entry and
 * followed by the closing record.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// A zip archive of stored entries, enough for the readers under test (which
// do not check the entries' checksums): the fuzzers reach what is inside an
// archive without first having to forge its headers.
inline QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    auto put16 = [](QByteArray& out, quint32 value) {
        out.append(static_cast<char>(value & 0xFF));
        out.append(static_cast<char>((value >> 8) & 0xFF));
    };
    // Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04 on any host.
    auto put32 = [&put16](QByteArray& out, quint32 value) {
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    };
    QByteArray archive;
    QByteArray directory;
    for (const auto& entry : entries) {
        // Taken before the header is appended, because the directory record must point at the
        // header's start. A first entry with a 1-byte name and 5 bytes of data fills 30 + 1 + 5
        // bytes, so the second has offset 36.
        const quint32 offset = static_cast<quint32>(archive.size());
        const quint32 size = static_cast<quint32>(entry.second.size());
        const quint32 nameSize = static_cast<quint32>(entry.first.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0);
        put16(archive, 0); // stored
        put32(archive, 0); // time and date
        put32(archive, 0); // checksum
        // Packed and unpacked size are equal because the data is not compressed.
        put32(archive, size);
        put32(archive, size);
        put16(archive, nameSize);
        put16(archive, 0);
        archive += entry.first + entry.second;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, 0);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameSize);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += entry.first;
    }
    // Must be read before the directory is appended; with no entries it is 0 and the archive is
    // just the 22-byte closing record.
    const quint32 directoryOffset = static_cast<quint32>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<quint32>(entries.size()));
    put16(archive, static_cast<quint32>(entries.size()));
    put32(archive, static_cast<quint32>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}
