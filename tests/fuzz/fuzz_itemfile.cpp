// Item files from save folders: any bytes written as "item.vorl" are loaded
// into a fresh table (records, board items, migration of older versions),
// which is then saved. That save must load into another fresh table whose own
// save is the same file: what the table writes, it reads back unchanged.
// One difference is allowed once: a record may name an item the table never
// saves (a system or local id, a member of a container) as a parent; its
// children are saved under it, and the next load hangs them from the board's
// scene. From that save on the file must no longer change.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QFile>

#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzTable.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "network/I_TServersManager.h"
#include "resources/I_TResourceManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Environment
{
    Environment()
    {
        fuzztable::Servers::Install();
        fuzztable::PackageManager::Install();
        fuzztable::RendererView::Install();
    }
    // The core first: it picks where temporary folders go.
    FuzzCore& core = FuzzCore::Get();
    TempFolder loaded;
    TempFolder saved;
    TempFolder again;
    TempFolder settled;
    I_TResourceManager resources;
};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads folder into a fresh table installed as the core's, then saves it to
// target; answers whether the save succeeded.
bool LoadThenSave(Environment& environment, const QString& folder, const QString& target)
{
    C_TMain* core = FuzzCore::Get().Core();
    auto table = std::make_unique<fuzztable::Table>(&environment.resources);
    core->m_itemManager = table.get();
    table->Init();
    table->Load(folder);
    const bool saved = table->Save(target);
    core->m_itemManager = nullptr;
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment environment;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Check(WriteFile(environment.loaded.File(QStringLiteral("item.vorl")), bytes));
    if (!LoadThenSave(environment, environment.loaded.Path(), environment.saved.Path()))
        return 0;
    Check(LoadThenSave(environment, environment.saved.Path(), environment.again.Path()));
    const QString itemFile = QStringLiteral("item.vorl");
    const QByteArray again = ReadFile(environment.again.File(itemFile));
    if (ReadFile(environment.saved.File(itemFile)) == again)
        return 0;
    Check(LoadThenSave(environment, environment.again.Path(), environment.settled.Path()));
    Check(ReadFile(environment.settled.File(itemFile)) == again);
    return 0;
}
