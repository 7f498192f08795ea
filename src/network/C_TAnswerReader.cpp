/*
 * Reads an HTTP answer with a state machine whose state outlives each call, so the input may be
 * cut at any byte. Add loops over the piece: body states copy bytes straight to the caller, and
 * line states go through TakeLine, which gathers a whole line and gives it to Line. HeaderEnd
 * picks the body's framing from the status and the fields. Ended and Failed are final, and Closed
 * settles the one framing that only the connection's end can finish.
 */
#include "network/C_TAnswerReader.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// The last of a Transfer-Encoding's codings.
QByteArray LastCoding(const QByteArray& codings)
{
    const QList<QByteArray> list = codings.split(',');
    return list.isEmpty() ? QByteArray() : list.last().trimmed().toLower();
}

// A Content-Length: one number, or the same one repeated; -1 when unread.
qint64 ContentLength(const QByteArray& field)
{
    // "5, 5" gives 5; "5, 6" and "5," give -1. Eighteen digits at most always fit a qint64, so the
    // conversion cannot overflow.
    qint64 length = -1;
    for (const QByteArray& part : field.split(',')) {
        const QByteArray digits = part.trimmed();
        if (digits.isEmpty() || digits.size() > 18
            || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        const qint64 value = digits.toLongLong();
        if (length >= 0 && value != length)
            return -1;
        length = value;
    }
    return length;
}

} // namespace

C_TAnswerReader::e_TResult C_TAnswerReader::Add(const char* data, qint64 size, QByteArray& body)
{
    if (size > 0)
        m_started = true;
    e_TResult result = e_TResult::More;
    // One piece may hold the header, the body and more, so each pass uses what its state can take
    // and leaves the rest to the next.
    while (size > 0 && result == e_TResult::More) {
        qint64 used = 0;
        switch (m_state) {
        case e_TState::Length:
        case e_TState::ChunkData: {
            used = std::min(size, m_left);
            body.append(data, static_cast<int>(used));
            m_left -= used;
            if (m_left == 0) {
                // Read before m_state changes. A Content-Length body ends the answer, but a chunk
                // is still followed by its line break.
                const bool chunk = m_state == e_TState::ChunkData;
                m_state = chunk ? e_TState::ChunkEnd : e_TState::Ended;
                if (!chunk)
                    result = e_TResult::Ended;
            }
            break;
        }
        case e_TState::ToClose:
            used = size;
            body.append(data, static_cast<int>(size));
            break;
        case e_TState::Ended: return e_TResult::Ended;
        case e_TState::Failed: return m_failure;
        default: used = TakeLine(data, size, result); break;
        }
        data += used;
        size -= used;
    }
    // Also answers a call with no bytes, which skips the loop.
    if (m_state == e_TState::Ended)
        return e_TResult::Ended;
    if (m_state == e_TState::Failed)
        return m_failure;
    return result;
}

C_TAnswerReader::e_TResult C_TAnswerReader::Closed()
{
    // A Length body still short of bytes, or a chunked one without its last chunk, stays as it is
    // and gives More.
    if (m_state == e_TState::ToClose)
        m_state = e_TState::Ended;
    if (m_state == e_TState::Ended)
        return e_TResult::Ended;
    return m_state == e_TState::Failed ? m_failure : e_TResult::More;
}

qint64 C_TAnswerReader::TakeLine(const char* data, qint64 size, e_TResult& result)
{
    const void* found = std::memchr(data, '\n', static_cast<std::size_t>(size));
    // The count includes the line feed. Without one the whole piece is used and waits in m_line
    // for the rest.
    const qint64 used = found != nullptr ? static_cast<const char*>(found) - data + 1 : size;
    // A chunk-size line stands alone; every other line counts into the header.
    const bool chunkLine = m_state == e_TState::ChunkSize || m_state == e_TState::ChunkEnd;
    const qint64 held = chunkLine ? m_line.size() : m_headerBytes;
    // Tested before the append, so an overlong line is refused without being stored. For header
    // lines m_headerBytes already includes what m_line holds.
    if (held + used > kMaxHeaderBytes) {
        result = Fail(chunkLine ? e_TResult::Malformed : e_TResult::HeaderTooLarge);
        return used;
    }
    if (!chunkLine)
        m_headerBytes += used;
    m_line.append(data, static_cast<int>(used));
    if (found == nullptr)
        return used;
    // m_line is emptied before Line runs, so the next line starts from nothing.
    QByteArray line = std::move(m_line);
    m_line = QByteArray();
    line.chop(1);
    // Both CR LF and a bare LF end a line.
    if (line.endsWith('\r'))
        line.chop(1);
    result = Line(line);
    return used;
}

C_TAnswerReader::e_TResult C_TAnswerReader::Line(const QByteArray& line)
{
    switch (m_state) {
    case e_TState::StatusLine: return StatusLine(line);
    case e_TState::Fields:
    case e_TState::Trailer:
        if (line.isEmpty()) {
            if (m_state == e_TState::Trailer) {
                m_state = e_TState::Ended;
                return e_TResult::Ended;
            }
            return HeaderEnd();
        }
        // Trailer fields are dropped, though TakeLine has counted their bytes.
        if (m_state == e_TState::Trailer)
            return e_TResult::More;
        // A folded line goes on the field before it.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !m_lastField.isEmpty()) {
            m_fields[m_lastField] += ' ' + line.trimmed();
            return e_TResult::More;
        }
        {
            const int colon = line.indexOf(':');
            // A line without a colon, or with nothing before it, is skipped and does not fail the
            // answer.
            if (colon <= 0)
                return e_TResult::More;
            m_lastField = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Repeated names are joined, so two Content-Length fields of 5 become "5, 5", which
            // ContentLength accepts.
            QByteArray& field = m_fields[m_lastField];
            field = field.isEmpty() ? value : field + ", " + value;
        }
        return e_TResult::More;
    case e_TState::ChunkSize: {
        const int extension = line.indexOf(';');
        const QByteArray digits = (extension >= 0 ? line.left(extension) : line).trimmed();
        bool read = false;
        // Fifteen hex digits are 60 bits and fit a qint64; a longer number leaves read false.
        // "1a;x=y" gives 26. Signs are refused below because toLongLong would accept them.
        const qint64 size = digits.size() <= 15 ? digits.toLongLong(&read, 16) : -1;
        if (!read || size < 0 || digits.startsWith('+') || digits.startsWith('-'))
            return Fail(e_TResult::Malformed);
        if (size == 0) {
            m_state = e_TState::Trailer;
            return e_TResult::More;
        }
        m_left = size;
        m_state = e_TState::ChunkData;
        return e_TResult::More;
    }
    case e_TState::ChunkEnd:
        // Anything but a bare line break here means that the chunk's data did not match its stated
        // size.
        if (!line.isEmpty())
            return Fail(e_TResult::Malformed);
        m_state = e_TState::ChunkSize;
        return e_TResult::More;
    default: return Fail(e_TResult::Malformed);
    }
}

C_TAnswerReader::e_TResult C_TAnswerReader::StatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK"; blank lines before it are tolerated.
    if (line.isEmpty())
        return e_TResult::More;
    // "HTTP/1.1 200" is exactly 12 characters: the space sits at index 8 and the code at 9 to 11.
    // The size test must come before at(8).
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ')
        return Fail(e_TResult::Malformed);
    const QByteArray code = line.mid(9, 3);
    // The reason phrase may be missing, but a fourth digit, as in "2000", is refused.
    if (!std::all_of(code.cbegin(), code.cend(), [](char c) { return c >= '0' && c <= '9'; })
        || (line.size() > 12 && line.at(12) != ' '))
        return Fail(e_TResult::Malformed);
    m_status = code.toInt();
    // Status 101 hands the connection to another protocol, so it must not pass as an informational
    // answer to be skipped.
    if (m_status < 100 || m_status == 101)
        return Fail(e_TResult::Malformed);
    // Drops the fields of an informational answer, which would otherwise mix with those of the
    // real one.
    m_fields.clear();
    m_lastField.clear();
    m_state = e_TState::Fields;
    return e_TResult::More;
}

C_TAnswerReader::e_TResult C_TAnswerReader::HeaderEnd()
{
    // An informational answer comes before the answer itself.
    if (m_status < 200) {
        // m_headerBytes is not reset, so a long run of informational answers still meets the
        // bound.
        m_state = e_TState::StatusLine;
        return e_TResult::More;
    }
    m_headerEnded = true;
    // These statuses have no body, even when a Content-Length is present.
    if (m_status == 204 || m_status == 304) {
        m_state = e_TState::Ended;
        return e_TResult::Ended;
    }
    const QByteArray transfer = Field("transfer-encoding");
    if (!transfer.isEmpty()) {
        // Transfer-Encoding outranks Content-Length. "gzip, chunked" is read in chunks; when
        // chunked is not last, only the close marks the end.
        m_state = LastCoding(transfer) == "chunked" ? e_TState::ChunkSize : e_TState::ToClose;
        return e_TResult::More;
    }
    const QByteArray length = Field("content-length");
    if (length.isEmpty()) {
        m_state = e_TState::ToClose;
        return e_TResult::More;
    }
    m_left = ContentLength(length);
    if (m_left < 0)
        return Fail(e_TResult::Malformed);
    // An empty body must end here: Add would notice it only when another byte came.
    m_state = m_left == 0 ? e_TState::Ended : e_TState::Length;
    return m_left == 0 ? e_TResult::Ended : e_TResult::More;
}

// Keeps the reason, so that later calls to Add and Closed repeat it.
C_TAnswerReader::e_TResult C_TAnswerReader::Fail(e_TResult why)
{
    m_state = e_TState::Failed;
    m_failure = why;
    m_line.clear();
    return why;
}
