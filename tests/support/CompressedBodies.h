#pragma once

#include <QByteArray>

#include <zlib.h>

// Bodies in the content codings a web service sends. The window picks the
// wrapper: kGzipWindow gzip, kZlibWindow zlib-wrapped deflate, kRawWindow raw
// deflate.
namespace CompressedBodies {

constexpr int kGzipWindow = 16 + MAX_WBITS;
constexpr int kZlibWindow = MAX_WBITS;
constexpr int kRawWindow = -MAX_WBITS;

// plain in one compressed stream.
inline QByteArray Compressed(const QByteArray& plain, int window)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, window, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(out.size() - static_cast<int>(stream.avail_out));
    deflateEnd(&stream);
    return out;
}

// A stream of mebibytes MiB of zero bytes, about a thousandth of that in
// size, made in a moment: one MiB's blocks, flushed whole so that they need
// nothing before them, repeated, then the wrapper's end.
inline QByteArray Zeros(int mebibytes, int window)
{
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, kRawWindow, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray piece(static_cast<int>(deflateBound(&stream, static_cast<uLong>(zeros.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    deflate(&stream, Z_FULL_FLUSH);
    const QByteArray blocks = piece.left(piece.size() - static_cast<int>(stream.avail_out));
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    deflate(&stream, Z_FINISH);
    const QByteArray last = piece.left(piece.size() - static_cast<int>(stream.avail_out));
    deflateEnd(&stream);

    const auto* bytes = reinterpret_cast<const Bytef*>(zeros.constData());
    const uLong crcOne = crc32(0, bytes, static_cast<uInt>(zeros.size()));
    const uLong adlerOne = adler32(1, bytes, static_cast<uInt>(zeros.size()));
    uLong crc = 0;
    uLong adler = 1;
    QByteArray out;
    if (window == kGzipWindow)
        out += QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    else if (window == kZlibWindow)
        out += QByteArray("\x78\xda", 2);
    out.reserve(out.size() + blocks.size() * mebibytes + 64);
    for (int i = 0; i < mebibytes; ++i) {
        out += blocks;
        crc = crc32_combine(crc, crcOne, static_cast<z_off_t>(zeros.size()));
        adler = adler32_combine(adler, adlerOne, static_cast<z_off_t>(zeros.size()));
    }
    out += last;
    const auto byte = [](uLong value, int shift) { return static_cast<char>((value >> shift) & 0xff); };
    if (window == kGzipWindow) {
        const uLong size = static_cast<uLong>(mebibytes) * 1024 * 1024;
        for (const uLong value : {crc, size})
            for (int shift = 0; shift < 32; shift += 8)
                out += byte(value, shift);
    } else if (window == kZlibWindow) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += byte(adler, shift);
    }
    return out;
}

} // namespace CompressedBodies
