// Any bytes as a zip archive (a spreadsheet dropped on the board): the
// reader neither crashes, reads outside the file, nor gives an entry larger
// than the bound it was asked for, whatever the headers claim.
#include "utils/C_TZipReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + "/fuzz.zip";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    C_TZipReader zip(path);
    if (!zip.Open())
        return 0;
    static const char* const names[] = {
        "a", "b", "[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml"};
    for (const char* name : names) {
        for (const qint64 bound : {qint64(16), qint64(1024 * 1024)}) {
            QByteArray bytes;
            if (zip.Read(QString::fromLatin1(name), bound, bytes) && bytes.size() > bound)
                __builtin_trap();
            if (!bytes.isEmpty() && bytes.size() > bound)
                __builtin_trap();
        }
    }
    return 0;
}
