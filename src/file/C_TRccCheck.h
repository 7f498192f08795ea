#pragma once

#include <QString>

#include <cstddef>

// The structure check of a resource package (Qt's binary resource format)
// before Qt's resource reader mounts it. Qt trusts the file: a count or an
// offset that points outside it, or a directory that lists itself, makes
// every later walk of the ":/" tree read foreign memory or loop. A package
// passes only when its header, its whole tree, every name and every data
// block lie inside the file, the tree has no cycle and no node is shared,
// every name is a file name (not empty, ".", ".." nor holding a "/", "\" or
// NUL), and no compressed block claims more than kMaxUnpackedBytes.
class C_TRccCheck
{
public:
    C_TRccCheck() = delete;

    // No package entry unpacks to more (pictures, scripts and spreadsheets
    // stay far below): a claim beyond it is damage, not content.
    static constexpr quint32 kMaxUnpackedBytes = 256U * 1024U * 1024U;

    // Whether the bytes form a sound package; reason says why not, and
    // tooLarge whether it was a block claiming more than the bound (else
    // the package is damaged).
    static bool IsSound(const unsigned char* data, std::size_t size, QString* reason = nullptr,
                        bool* tooLarge = nullptr);
    // The same for a file; an unreadable file is not sound.
    static bool IsSoundFile(const QString& path, QString* reason = nullptr, bool* tooLarge = nullptr);
};
