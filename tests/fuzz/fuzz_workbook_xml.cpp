// Any bytes as the XML parts of a spreadsheet: the input, split at its NUL
// bytes, gives the workbook, its relations, the shared strings, the styles
// and one worksheet, packed into an archive the reader opens. Loading never
// crashes, and no cell it loads lies outside a sheet's bounds.
#include "support/StoredZip.h"
#include "utils/I_TLog.h"
#include "zek/C_TWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size)).split('\0');
    static const QByteArray names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                       "xl/styles.xml", "xl/worksheets/sheet1.xml"};
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < parts.size() && i < 5; ++i)
        entries.append(qMakePair(names[i], QByteArray(parts.at(i).constData(), parts.at(i).size())));

    static QTemporaryDir folder;
    static const QString path = folder.path() + "/fuzz.xlsx";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(StoredZip(entries));
    }
    C_TWorkbook book;
    book.Load(path);
    for (int i = 0; i < book.SheetCount(); ++i) {
        const auto sheet = book.Sheet(book.SheetName(i));
        if (sheet == nullptr)
            continue; // two sheets of one name: the first answers
        if (sheet->cells.isEmpty() != (sheet->LastRow() == -2))
            __builtin_trap();
        if (sheet->LastRow() > C_TWorkbook::kMaxRows || sheet->LastColumn() > C_TWorkbook::kMaxColumns)
            __builtin_trap();
    }
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
