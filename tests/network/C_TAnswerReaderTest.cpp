/*
 * Feeds raw HTTP/1.x answers to C_TAnswerReader and checks where it finds the end of the header
 * and of the body. Add takes the next bytes from the connection, appends body bytes to the
 * caller's array and returns More until the answer ends or is refused; Closed then tells whether
 * the connection's close completes it. The first test runs a table of answers through
 * ReadAnswerInPieces in several piece sizes. The second drives readers directly to check the bound
 * on header size, which does not apply to the body.
 */
#include "network/C_TAnswerReader.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

using ReaderResult = C_TAnswerReader::e_TResult;

// What one complete run of a reader left behind, for comparison with a table row.
struct S_TReaderRead
{
    ReaderResult result = ReaderResult::More;
    QByteArray body;
    int status = 0;
};

// Reads answer in pieces of `piece` bytes, then the connection's close when
// the answer has not ended.
S_TReaderRead ReadAnswerInPieces(const QByteArray& answer, int piece, bool close)
{
    C_TAnswerReader reader;
    S_TReaderRead read;
    // Feeding stops at the first result other than More. Bytes after the end can therefore reach
    // the reader only within the piece that ends the answer, and it must leave them out of the
    // body itself.
    for (int at = 0; at < answer.size() && read.result == ReaderResult::More; at += piece)
        read.result = reader.Add(answer.constData() + at, std::min(piece, answer.size() - at), read.body);
    // Closed is asked only while the answer is unfinished, so an Ended or an error from Add is
    // never overwritten.
    if (close && read.result == ReaderResult::More)
        read.result = reader.Closed();
    read.status = reader.Status();
    return read;
}

// Each answer read whole, byte by byte and in pieces of 7, with and without
// the connection's close after it: the same result and body every way.
TEST(AnswerReader, EveryFramingReadsToTheSameBodyInPiecesOfAnySize)
{
    struct Case
    {
        const char* name;
        QByteArray answer;
        // The two results differ only for a body without length or chunks, where the close itself
        // marks the end. An answer cut short stays at More even after the close, which is how a
        // caller can tell it from a complete one.
        ReaderResult open;   // the connection still open
        ReaderResult closed; // closed after the bytes
        // Stays 0 until a valid status line was read, and is kept when a later header line is
        // refused.
        int status;
        QByteArray body;
    };
    // Some rows fix which rule wins. Chunked framing overrides Content-Length: 99, and the gzip
    // named beside it is not undone here. A 204 ends with its header although a length of 9 is
    // given. A repeated length passes when both values agree (2, 2) and is refused when they
    // differ (2 and 3). In the chunked row B is hexadecimal for 11, the size of the space and ten
    // digits. In the last row the two announced bytes are delivered before the c in place of the
    // line end is refused.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", ReaderResult::Ended,
         ReaderResult::Ended, 200, "hello"},
        {"bare line feeds", "HTTP/1.0 201 Made\nContent-Length: 2\n\nok", ReaderResult::Ended, ReaderResult::Ended, 201,
         "ok"},
        {"no reason", "HTTP/1.1 404\r\ncontent-length: 1\r\n\r\nx", ReaderResult::Ended, ReaderResult::Ended, 404, "x"},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nall of it", ReaderResult::More, ReaderResult::Ended, 200, "all of it"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\nB\r\n 0123456789\r\n0\r\n"
         "Trailer: t\r\n\r\nafter",
         ReaderResult::Ended, ReaderResult::Ended, 200, "hello 0123456789"},
        {"chunked over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
         "2\r\nab\r\n0\r\n\r\n",
         ReaderResult::Ended, ReaderResult::Ended, 200, "ab"},
        {"informational first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         ReaderResult::Ended, ReaderResult::Ended, 200, "ok"},
        {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", ReaderResult::Ended, ReaderResult::Ended,
         204, ""},
        {"empty length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ReaderResult::Ended, ReaderResult::Ended, 200,
         ""},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok", ReaderResult::Ended,
         ReaderResult::Ended, 200, "ok"},
        // Cut short: the close comes before the framing's end.
        {"short length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf", ReaderResult::More, ReaderResult::More,
         200, "half"},
        {"unended chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nhalf", ReaderResult::More,
         ReaderResult::More, 200, "half"},
        {"no last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", ReaderResult::More,
         ReaderResult::More, 200, "ab"},
        {"unended header", "HTTP/1.1 200 OK\r\nX-A: b\r\n", ReaderResult::More, ReaderResult::More, 200, ""},
        // Not readable.
        {"not http", "SSH-2.0-OpenSSH\r\n", ReaderResult::Malformed, ReaderResult::Malformed, 0, ""},
        {"bad status", "HTTP/1.1 2x0 OK\r\n\r\n", ReaderResult::Malformed, ReaderResult::Malformed, 0, ""},
        {"switching", "HTTP/1.1 101 Switching\r\n\r\n", ReaderResult::Malformed, ReaderResult::Malformed, 101, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", ReaderResult::Malformed,
         ReaderResult::Malformed, 200, ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", ReaderResult::Malformed,
         ReaderResult::Malformed, 200, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", ReaderResult::Malformed,
         ReaderResult::Malformed, 200, ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n",
         ReaderResult::Malformed, ReaderResult::Malformed, 200, "ab"},
    };
    for (const Case& c : cases) {
        // Single bytes split every line end and chunk size; pieces of 7 put the borders at uneven
        // places.
        for (const int piece : {c.answer.size(), 1, 7}) {
            for (const bool close : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece)
                             + (close ? ", closed" : ""));
                const S_TReaderRead read = ReadAnswerInPieces(c.answer, piece, close);
                EXPECT_EQ(read.result, close ? c.closed : c.open);
                EXPECT_EQ(read.status, c.status);
                EXPECT_EQ(read.body, c.body);
            }
        }
    }
}

// A header that floods in without end is refused once it passes the bound,
// whether as many short lines, one endless line or endless informational
// answers; a header just within it is read, and so is a body of any size
// in chunks of a byte.
TEST(AnswerReader, AHeaderIsReadWithinItsBoundAndNoFurther)
{
    const int bound = C_TAnswerReader::kMaxHeaderBytes;
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    struct Case
    {
        const char* name;
        QByteArray flood;
    };
    // Integer division rounds down, so one more repeat always passes the bound: for a bound of
    // 1000, 1000 / 16 + 1 gives 63 lines of 16 bytes, 1008 in all. The informational flood
    // consists of complete 25-byte headers, so the count must carry on from one to the next
    // instead of starting again.
    const Case floods[] = {
        {"short lines", status + QByteArray("X-Filler: more\r\n").repeated(bound / 16 + 1)},
        {"one line", status + "X-Filler: " + QByteArray(bound, 'a')},
        {"8 KB lines", status + ("X-Filler: " + QByteArray(8192, 'a') + "\r\n").repeated(bound / 8192 + 1)},
        {"informational", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(bound / 25 + 1)},
    };
    for (const Case& c : floods) {
        SCOPED_TRACE(c.name);
        C_TAnswerReader reader;
        QByteArray body;
        ReaderResult result = ReaderResult::More;
        qint64 read = 0;
        // Fed as a connection would, in pieces, and then more of the same.
        const QByteArray endless = c.flood + c.flood;
        for (; read < endless.size() && result == ReaderResult::More; read += 4096)
            result = reader.Add(endless.constData() + read, std::min<qint64>(4096, endless.size() - read), body);
        EXPECT_EQ(result, ReaderResult::HeaderTooLarge);
        // The counter moves in whole steps of 4096, so it may exceed the bound by at most the
        // piece in which the refusal came.
        EXPECT_LE(read, bound + 4096);
        // The refusal is final: further bytes get the same result and add nothing to the body.
        EXPECT_EQ(reader.Add("more", 4, body), ReaderResult::HeaderTooLarge);
        EXPECT_TRUE(body.isEmpty());
    }

    const QByteArray head = status + "X-Filler: ";
    // The 4 taken off are the two line ends that close the header, which brings the total to the
    // bound exactly.
    const QByteArray fits = head + QByteArray(bound - head.size() - 4, 'a') + "\r\n\r\n";
    ASSERT_EQ(fits.size(), bound);
    C_TAnswerReader reader;
    QByteArray body;
    // With neither length nor chunks the body runs to the close, so the result is More although
    // the header has ended, and Closed completes it with an empty body.
    EXPECT_EQ(reader.Add(fits.constData(), fits.size(), body), ReaderResult::More);
    EXPECT_TRUE(reader.HeaderEnded());
    EXPECT_EQ(reader.Closed(), ReaderResult::Ended);

    C_TAnswerReader chunked;
    const QByteArray start = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(chunked.Add(start.constData(), start.size(), body), ReaderResult::More);
    // Each 6-byte chunk carries one body byte, so 24 times the bound goes in and 4 times the bound
    // comes out. Counting chunk lines as header would refuse this long before its end.
    const QByteArray byte = QByteArray("1\r\nx\r\n").repeated(4 * bound);
    EXPECT_EQ(chunked.Add(byte.constData(), byte.size(), body), ReaderResult::More);
    // The array is shared with the reader above, which added nothing to it, so its size is this
    // body's alone.
    EXPECT_EQ(body.size(), 4 * bound);
    EXPECT_EQ(chunked.Add("0\r\n\r\n", 5, body), ReaderResult::Ended);
}

} // namespace
