/*
 * Turns the bytes of an answer's body into plain ones as they arrive, holding the output to the
 * caller's room. The constructor settles the coding once; Add then refuses, copies, or passes the
 * bytes to zlib. Start sets zlib up on the first usable bytes, and Inflate runs it in a loop, with
 * the stream's state kept between calls, so a body may be split anywhere.
 */
#include "network/C_TAnswerInflater.h"

#include <QList>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// What one inflate call may write: the body grows by pieces this large.
constexpr qint64 kPieceBytes = 64 * 1024;

// zlib's window bits: a gzip wrapper, a zlib wrapper, or none.
constexpr int kGzipWindow = 16 + MAX_WBITS;
constexpr int kZlibWindow = MAX_WBITS;
constexpr int kRawWindow = -MAX_WBITS;

// Needs two bytes, which Add has gathered before a deflate stream starts. For 0x78 0x9c the low
// four bits are 8 (deflate), the window is 7 + 8 = 15 bits, and 0x789c = 30876 is 31 * 996, so the
// check holds.
bool IsZlibHeader(const QByteArray& head)
{
    const auto first = static_cast<unsigned char>(head.at(0));
    const auto second = static_cast<unsigned char>(head.at(1));
    return (first & 0x0f) == Z_DEFLATED && (first >> 4) + 8 <= MAX_WBITS && ((first << 8) | second) % 31 == 0;
}

} // namespace

C_TAnswerInflater::C_TAnswerInflater(const QByteArray& contentEncoding)
    : m_name(contentEncoding.trimmed())
{
    // Empty parts and "identity" change nothing and are dropped: "gzip, identity" reads as gzip,
    // while "gzip, deflate" leaves two codings and is Unknown.
    QList<QByteArray> codings;
    for (const QByteArray& part : contentEncoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            codings.append(coding);
    }
    if (codings.isEmpty())
        m_coding = e_TCoding::Identity;
    else if (codings.size() > 1)
        m_coding = e_TCoding::Unknown;
    else if (codings.first() == "gzip" || codings.first() == "x-gzip")
        m_coding = e_TCoding::Gzip;
    else if (codings.first() == "deflate")
        m_coding = e_TCoding::Deflate;
    else
        m_coding = e_TCoding::Unknown;
    m_ended = m_coding == e_TCoding::Identity;
}

C_TAnswerInflater::~C_TAnswerInflater()
{
    if (m_started)
        inflateEnd(m_stream.get());
}

bool C_TAnswerInflater::Start(const QByteArray& head)
{
    m_stream = std::make_unique<z_stream_s>();
    // Gzip is decided before IsZlibHeader is asked, so a gzip head may be a single byte.
    const int window = m_coding == e_TCoding::Gzip ? kGzipWindow : IsZlibHeader(head) ? kZlibWindow : kRawWindow;
    if (inflateInit2(m_stream.get(), window) != Z_OK) {
        // m_started is still false here, so the destructor does not call inflateEnd on a stream
        // that was not set up.
        m_stream.reset();
        return false;
    }
    m_started = true;
    return true;
}

C_TAnswerInflater::e_TResult C_TAnswerInflater::Add(const QByteArray& bytes, QByteArray& body, qint64 room)
{
    room = std::max<qint64>(room, 0);
    switch (m_coding) {
    case e_TCoding::Unknown: return e_TResult::Unreadable;
    case e_TCoding::Identity:
        // With room 10 and 25 bytes given, 11 are appended and the result is TooLarge.
        body.append(bytes.constData(), static_cast<int>(std::min<qint64>(bytes.size(), room + 1)));
        return bytes.size() > room ? e_TResult::TooLarge : e_TResult::Taken;
    case e_TCoding::Gzip:
    case e_TCoding::Deflate: break;
    }
    if (m_ended || bytes.isEmpty())
        return e_TResult::Taken;
    if (!m_started) {
        m_head += bytes;
        if (m_coding == e_TCoding::Deflate && m_head.size() < 2)
            return e_TResult::Taken;
        if (!Start(m_head))
            return e_TResult::Unreadable;
        // Held in a local because zlib reads through a bare pointer into it until Inflate returns.
        const QByteArray head = std::move(m_head);
        m_head = QByteArray();
        return Inflate(head.constData(), head.size(), body, room);
    }
    return Inflate(bytes.constData(), bytes.size(), body, room);
}

C_TAnswerInflater::e_TResult C_TAnswerInflater::Inflate(const char* data, qint64 size, QByteArray& body, qint64 room)
{
    z_stream_s& stream = *m_stream;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(std::min<qint64>(size, std::numeric_limits<uInt>::max()));
    // One byte past the room tells a body that would not fit.
    qint64 left = room + 1;
    for (;;) {
        if (left <= 0)
            return e_TResult::TooLarge;
        // With room 100000, left starts at 100001: the first piece is at most 65536 bytes, and if
        // that fills, the second at most 34465.
        const qint64 piece = std::min(kPieceBytes, left);
        const int start = body.size();
        body.resize(start + static_cast<int>(piece));
        // Set anew on each pass, since the resize may have moved the body's memory.
        stream.next_out = reinterpret_cast<Bytef*>(body.data() + start);
        stream.avail_out = static_cast<uInt>(piece);
        const int result = inflate(&stream, Z_NO_FLUSH);
        const qint64 written = piece - stream.avail_out;
        body.resize(start + static_cast<int>(written));
        left -= written;
        if (result == Z_STREAM_END) {
            m_ended = true;
            return left <= 0 ? e_TResult::TooLarge : e_TResult::Taken;
        }
        // Z_BUF_ERROR only means that no progress was possible this time; it does not spoil the
        // stream.
        if (result != Z_OK && result != Z_BUF_ERROR)
            return e_TResult::Unreadable;
        // Everything given was read and nothing more waits inside zlib.
        if (stream.avail_in == 0 && stream.avail_out > 0)
            return left <= 0 ? e_TResult::TooLarge : e_TResult::Taken;
        // Input is left but nothing came out; another pass would repeat the same call.
        if (result == Z_BUF_ERROR && written == 0)
            return e_TResult::Taken;
    }
}
