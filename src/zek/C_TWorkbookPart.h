#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>

// One unpacked part of a book as the XML reader takes it: a buffer that
// hands out its bytes only while the book's load is within its time, so a
// part whose reading would hold the thread too long ends early (the reader
// sees a premature end) wherever the reader is in it, even inside one text
// or one element it skips.
class C_TWorkbookPart : public QBuffer
{
public:
    // clock was started when the load began and outlives the part.
    C_TWorkbookPart(const QByteArray& bytes, const QElapsedTimer& clock, qint64 limitMs);

    // Whether the load ran past its time while this part was read.
    bool Expired() const { return m_expired; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    // The bytes handed out between two looks at the clock.
    static constexpr qint64 kChunkBytes = 16 * 1024;

    const QElapsedTimer& m_clock;
    const qint64 m_limitMs;
    bool m_expired = false;
};
