// Any bytes as a folder's "hashfile.lst": the check reads nothing outside the
// folder and never blocks, and recording a file keeps every other entry as
// it was read while setting that file's digest.
#include "fuzz/FuzzCore.h"
#include "manager/C_TSaveManager.h"
#include "utils/I_TLog.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzCore::Get();
    static TempFolder folder;
    static const QString list = folder.Path() + "hashfile.lst";
    static const QString item = folder.Path() + "item.vorl";
    static const bool made = [] {
        QFile file(item);
        return file.open(QIODevice::WriteOnly) && file.write("items") == 5;
    }();
    Check(made);

    QFile file(list);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    QMap<QString, QString> expected = C_TSaveManager::ReadHashList(list);
    C_TSaveManager::CheckHashList(list);
    C_TSaveManager::RecordFileHash(item);
    expected.insert("item.vorl", C_TSaveManager::GetHashForfile(item));
    Check(C_TSaveManager::ReadHashList(list) == expected);
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
