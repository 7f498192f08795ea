#pragma once

#include <QByteArray>
#include <QMap>

// Reads one HTTP/1.x answer as its bytes come off a connection, in pieces of
// any size: the status line and header fields (informational answers
// skipped), then the body as its framing says (chunked coding, a
// Content-Length, or the connection's close). The status line, header
// fields, chunk-size lines and trailers together stay within
// kMaxHeaderBytes, so an answer whose header floods in without end is
// refused at that bound instead of being held; the body is handed on as it
// arrives and its bound is the caller's.
class C_TAnswerReader
{
public:
    static constexpr int kMaxHeaderBytes = 64 * 1024;

    enum class e_TResult
    {
        More,           // the answer goes on
        Ended,          // the answer is whole; bytes after it are ignored
        HeaderTooLarge, // its header passed kMaxHeaderBytes
        Malformed       // not an HTTP answer, or its framing cannot be read
    };

    // Reads size bytes of data; what they hold of the body is appended to
    // body (still in its content coding). After a result other than More,
    // nothing more is read.
    e_TResult Add(const char* data, qint64 size, QByteArray& body);
    // The connection closed: Ended when that is how the answer ends (a body
    // read to the close), else what the reader had come to (More: cut short).
    e_TResult Closed();

    // Whether the answer's own header (not an informational one) ended.
    bool HeaderEnded() const { return m_headerEnded; }
    // Whether any byte of the answer arrived.
    bool Started() const { return m_started; }
    // The answer's status (0 until its status line is read).
    int Status() const { return m_status; }
    // A header field by its name in lower case, several of one name joined
    // by ", "; empty when absent.
    QByteArray Field(const QByteArray& name) const { return m_fields.value(name); }

private:
    enum class e_TState
    {
        StatusLine,
        Fields,
        Length,    // a body of m_left bytes
        ToClose,   // a body that ends with the connection
        ChunkSize, // a chunk-size line
        ChunkData, // m_left bytes of a chunk
        ChunkEnd,  // the line break after a chunk
        Trailer,   // trailer fields after the last chunk
        Ended,
        Failed
    };

    // Takes bytes of the line being read; a whole line is handed to Line.
    // Answers the bytes used.
    qint64 TakeLine(const char* data, qint64 size, e_TResult& result);
    e_TResult Line(const QByteArray& line);
    e_TResult StatusLine(const QByteArray& line);
    e_TResult HeaderEnd();
    e_TResult Fail(e_TResult why);

    e_TState m_state = e_TState::StatusLine;
    e_TResult m_failure = e_TResult::Malformed;
    bool m_started = false;
    bool m_headerEnded = false;
    int m_status = 0;
    // Header bytes read so far, informational answers and trailers included.
    qint64 m_headerBytes = 0;
    QByteArray m_line;
    QByteArray m_lastField;
    QMap<QByteArray, QByteArray> m_fields;
    qint64 m_left = 0;
};
