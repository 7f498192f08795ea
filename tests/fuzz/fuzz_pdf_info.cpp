// Any bytes as the output of "mutool info -M": the parser never crashes, and
// a page size it gives is one the converter can turn into a picture size
// (the undefined-behaviour check stops the run at a size no int can hold).
#include "file/C_TConverter.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray info(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int pages = -7;
    float width = -7;
    float height = -7;
    if (!C_TConverter::ParsePdfInfo(info, pages, width, height))
        return 0;
    if (pages < 0)
        __builtin_trap();
    // As the converter sizes a document's pages.
    if (width >= 1.0F && height >= 1.0F) {
        const double factor =
            C_TConverter::GetCoefResize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)), 1350);
        if (static_cast<int>(width * factor) > 1920 || static_cast<int>(height * factor) > 1920)
            __builtin_trap();
    }
    return 0;
}
