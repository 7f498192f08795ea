// Any bytes as standard input, read in pieces of the sizes its first bytes
// choose: the lines taken are the same whatever the pieces, none is longer
// than the bound or holds a line feed, and what is kept between reads stays
// within the bound.
#include "gui/C_TConsoleListener.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QStringList Lines(const QByteArray& input, const QByteArray& sizes)
{
    QStringList lines;
    QByteArray pending;
    bool dropping = false;
    int at = 0;
    for (int piece = 0; at < input.size(); ++piece) {
        const int size =
            sizes.isEmpty() ? input.size() : 1 + static_cast<unsigned char>(sizes.at(piece % sizes.size())) * 37;
        lines += C_TConsoleListener::TakeLines(pending, dropping, input.mid(at, size));
        at += size;
        Check(pending.size() <= C_TConsoleListener::kMaxLineBytes);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QByteArray sizes = bytes.left(8);
    const QByteArray input = bytes.mid(8);
    const QStringList whole = Lines(input, QByteArray());
    for (const QString& line : whole) {
        Check(!line.isEmpty() && !line.contains(QLatin1Char('\n')));
        Check(line.toUtf8().size() <= C_TConsoleListener::kMaxLineBytes * 3);
    }
    Check(Lines(input, sizes) == whole);
    return 0;
}
