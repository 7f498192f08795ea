#pragma once

#include <QByteArray>

#include <memory>

struct z_stream_s;

// Reads an answer's body by its content coding as the body arrives: gzip and
// deflate (zlib-wrapped or raw) are inflated here, a piece at a time, never
// past the room the caller gives, so that a small compressed body cannot
// become a large one in memory before it is counted. An answer without a
// coding (or "identity") passes as it is; any other coding, or a list of
// several, cannot be read. Bytes after the end of a compressed stream are
// ignored.
class C_TAnswerInflater
{
public:
    enum class e_TResult
    {
        Taken,     // everything given was read into the body, within the room
        TooLarge,  // the body would grow past the room: it holds room + 1 bytes at most
        Unreadable // the bytes are no stream of the coding
    };

    // contentEncoding: the answer's "Content-Encoding" header, empty when none.
    explicit C_TAnswerInflater(const QByteArray& contentEncoding);
    ~C_TAnswerInflater();
    C_TAnswerInflater(const C_TAnswerInflater&) = delete;
    C_TAnswerInflater& operator=(const C_TAnswerInflater&) = delete;

    // False for a coding this client does not read.
    bool Readable() const { return m_coding != e_TCoding::Unknown; }
    bool Plain() const { return m_coding == e_TCoding::Identity; }
    // The header's value, for the log.
    const QByteArray& Coding() const { return m_name; }
    // Whether a compressed stream reached its end (always true when plain).
    bool Ended() const { return m_ended; }

    // Appends to body what bytes read to, at most room bytes more.
    e_TResult Add(const QByteArray& bytes, QByteArray& body, qint64 room);

private:
    enum class e_TCoding
    {
        Identity,
        Gzip,
        Deflate,
        Unknown
    };
    // Starts zlib for the coding; a deflate stream is told from its first
    // two bytes (a zlib header or raw deflate, which servers send both).
    bool Start(const QByteArray& head);
    e_TResult Inflate(const char* data, qint64 size, QByteArray& body, qint64 room);

    e_TCoding m_coding = e_TCoding::Identity;
    QByteArray m_name;
    std::unique_ptr<z_stream_s> m_stream;
    bool m_started = false;
    bool m_ended = false;
    // The first bytes of a deflate body until there are two.
    QByteArray m_head;
};
