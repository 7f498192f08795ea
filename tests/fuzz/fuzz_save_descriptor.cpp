// Any bytes as a save folder's descriptor: the reader never takes a package
// id that would name another folder, and what a read record writes reads
// back into a record that writes the same bytes.
#include "fuzz/FuzzCore.h"
#include "manager/C_TSave.h"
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

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzCore::Get();
    static TempFolder folder;
    static const QString first = folder.Path() + "first/";
    static const QString second = folder.Path() + "second/";
    static const bool made = QDir().mkpath(first) && QDir().mkpath(second);
    Check(made);

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Check(Write(first + "save.vrso", bytes));
    C_TSave read;
    read.LoadFromPath(first, false);
    Check(C_TSave::IsSafePackageID(read.GetPackageID()));
    Check(read.GetMembers().size() <= bytes.count('\n') + 1);

    const QByteArray written = read.DescriptorBytes();
    Check(Write(second + "save.vrso", written));
    C_TSave again;
    again.LoadFromPath(second, false);
    Check(again.DescriptorBytes() == written);
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
