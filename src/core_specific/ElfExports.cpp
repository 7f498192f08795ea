/*
 * Tells whether a shared library defines a given set of functions by reading its ELF tables, so
 * none of its code runs. The file is mapped and its header checked against this process's word
 * size and byte order. Each dynamic symbol table is then walked together with the string table it
 * links to, and every name found is struck off the wanted set. Offsets and sizes come from the
 * file, so each is compared with the file's or table's size before it is followed.
 */
#include "core_specific/ElfExports.h"

#include <QFile>

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

// Modules are plain shared libraries: far below this.
constexpr qint64 kMaxLibraryBytes = 512LL * 1024 * 1024;

#if UINTPTR_MAX > 0xFFFFFFFFu
using T_Header = Elf64_Ehdr;
using T_Section = Elf64_Shdr;
using T_Symbol = Elf64_Sym;
constexpr unsigned char kClass = ELFCLASS64;
inline unsigned char SymbolType(unsigned char info)
{
    return ELF64_ST_TYPE(info);
}
inline unsigned char SymbolBinding(unsigned char info)
{
    return ELF64_ST_BIND(info);
}
#else
using T_Header = Elf32_Ehdr;
using T_Section = Elf32_Shdr;
using T_Symbol = Elf32_Sym;
constexpr unsigned char kClass = ELFCLASS32;
inline unsigned char SymbolType(unsigned char info)
{
    return ELF32_ST_TYPE(info);
}
inline unsigned char SymbolBinding(unsigned char info)
{
    return ELF32_ST_BIND(info);
}
#endif

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// A range of the file, or false when it does not lie inside.
bool Inside(quint64 offset, quint64 size, quint64 fileSize)
{
    // Subtracting avoids the overflow that offset + size could run into. With a file of 1000
    // bytes, offset 900 and size 200 fail because only 100 bytes remain; offset 1000 with size 0
    // passes.
    return offset <= fileSize && size <= fileSize - offset;
}

} // namespace

e_TElfExports ElfExportsFunctions(const QString& path, const QStringList& names)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return e_TElfExports::NotALibrary;
    const qint64 size = file.size();
    if (size < static_cast<qint64>(sizeof(T_Header)) || size > kMaxLibraryBytes)
        return e_TElfExports::NotALibrary;
    // The mapping lives as long as the QFile object, so the pointers into it must not outlast this
    // function.
    const uchar* bytes = file.map(0, size);
    if (bytes == nullptr)
        return e_TElfExports::NotALibrary;
    const auto fileSize = static_cast<quint64>(size);
    T_Header header;
    std::memcpy(&header, bytes, sizeof(header));
    // The entry size must equal the struct's, because section() steps through the table by that
    // size. The last test covers the whole section table, so any index below e_shnum can be read.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kClass
        || header.e_ident[EI_DATA] != kByteOrder || header.e_type != ET_DYN || header.e_shentsize != sizeof(T_Section)
        || !Inside(header.e_shoff, static_cast<quint64>(header.e_shnum) * sizeof(T_Section), fileSize))
        return e_TElfExports::NotALibrary;
    // Copies the header out, since an offset from the file need not be aligned for the struct. The
    // index must be below e_shnum; the callers see to that.
    const auto section = [&](unsigned int index) {
        T_Section read;
        std::memcpy(&read, bytes + header.e_shoff + static_cast<quint64>(index) * sizeof(T_Section), sizeof(read));
        return read;
    };

    // A set, so a name asked for twice is needed once. With no names at all, any file that passes
    // the header checks answers All.
    std::set<std::string> wanted;
    for (const QString& name : names)
        wanted.insert(name.toStdString());
    for (unsigned int i = 0; i < header.e_shnum && !wanted.empty(); ++i) {
        const T_Section symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(T_Symbol) || symbols.sh_link >= header.e_shnum
            || !Inside(symbols.sh_offset, symbols.sh_size, fileSize))
            continue;
        // The link was compared with the section count above, before it is used as an index here.
        const T_Section strings = section(symbols.sh_link);
        if (strings.sh_type != SHT_STRTAB || !Inside(strings.sh_offset, strings.sh_size, fileSize))
            continue;
        const char* text = reinterpret_cast<const char*>(bytes + strings.sh_offset);
        // A trailing piece shorter than one symbol is ignored. The sum cannot wrap, as the table
        // lies inside a file of limited size.
        for (quint64 at = 0; at + sizeof(T_Symbol) <= symbols.sh_size; at += sizeof(T_Symbol)) {
            T_Symbol symbol;
            std::memcpy(&symbol, bytes + symbols.sh_offset + at, sizeof(symbol));
            const unsigned char binding = SymbolBinding(symbol.st_info);
            // An undefined symbol is one the library imports, so it does not count as an export.
            // Data and local symbols are passed over too. The last test keeps the subtraction
            // below from wrapping.
            if (symbol.st_shndx == SHN_UNDEF || SymbolType(symbol.st_info) != STT_FUNC
                || (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= strings.sh_size)
                continue;
            // The name ends within its table, or it is no name.
            const char* name = text + symbol.st_name;
            // The search stops at the table's end: with a table of 100 bytes and a name at 96, at
            // most 4 bytes are read.
            const void* end = std::memchr(name, '\0', strings.sh_size - symbol.st_name);
            if (end != nullptr)
                wanted.erase(std::string(name, static_cast<const char*>(end) - name));
        }
    }
    return wanted.empty() ? e_TElfExports::All : e_TElfExports::Missing;
}
