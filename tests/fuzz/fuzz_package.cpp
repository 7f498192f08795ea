// Any bytes as a table package file (Qt's binary resource format): what
// the structure check passes is mounted and walked whole, every file read,
// as the client does after a download. The package lies at the very end of
// readable memory, between two pages that cannot be read, so a walk that
// leaves it (Qt's reader is not instrumented) stops the run at once.
#include "file/C_TRccCheck.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QResource>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A buffer whose last byte is followed by a page that cannot be read, and
// whose pages are preceded by another such page.
class C_TGuardedBytes
{
public:
    explicit C_TGuardedBytes(std::size_t size)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_inside = (size + page - 1) / page * page;
        m_total = m_inside + 2 * page;
        void* map = mmap(nullptr, m_total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            __builtin_trap();
        m_map = static_cast<unsigned char*>(map);
        if (m_inside > 0 && mprotect(m_map + page, m_inside, PROT_READ | PROT_WRITE) != 0)
            __builtin_trap();
        m_data = m_map + page + m_inside - size;
    }
    ~C_TGuardedBytes() { munmap(m_map, m_total); }
    C_TGuardedBytes(const C_TGuardedBytes&) = delete;
    C_TGuardedBytes& operator=(const C_TGuardedBytes&) = delete;
    unsigned char* Data() const { return m_data; }

private:
    unsigned char* m_map = nullptr;
    unsigned char* m_data = nullptr;
    std::size_t m_inside = 0;
    std::size_t m_total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    C_TGuardedBytes bytes(size);
    if (size > 0)
        std::memcpy(bytes.Data(), data, size);
    if (!C_TRccCheck::IsSound(bytes.Data(), size))
        return 0;
    static const QString root = QStringLiteral("/fuzz");
    if (!QResource::registerResource(bytes.Data(), root))
        return 0;
    QDirIterator walk(QStringLiteral(":") + root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        QFile file(walk.filePath());
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    }
    QResource::unregisterResource(bytes.Data(), root);
    return 0;
}
