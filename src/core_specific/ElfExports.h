#pragma once

#include <QString>
#include <QStringList>

enum class e_TElfExports
{
    All,        // every function is defined and exported
    Missing,    // a library of this machine that lacks one of them
    NotALibrary // unreadable, no ELF shared library of this machine, or damaged
};

// Whether a shared library file defines every one of the functions in its
// dynamic symbol table, read from the file itself: a library is checked
// before it is loaded, since loading runs its initialisers. Only ELF files of
// this machine's class and byte order are read; a table pointing outside the
// file counts as no table.
e_TElfExports ElfExportsFunctions(const QString& path, const QStringList& names);
