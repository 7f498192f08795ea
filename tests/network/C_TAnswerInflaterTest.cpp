/*
 * Runs compressed and plain bodies through C_TAnswerInflater and compares the text, the result and
 * the end state with what is expected. An inflater is built from the name of a coding and serves
 * one body; its Add appends decoded bytes to the caller's array and is told how many more may be
 * added. Feed drives it in pieces, which shows that the state kept between calls is right at piece
 * borders. The tests cover correct bodies, the limit on size, and input that cannot be decoded.
 */
#include "network/C_TAnswerInflater.h"
#include "support/CompressedBodies.h"

#include <gtest/gtest.h>

namespace {

using e_TResult = C_TAnswerInflater::e_TResult;
using CompressedBodies::Compressed;

// Feeds bytes in pieces of step bytes, within room; the last result.
e_TResult Feed(C_TAnswerInflater& inflater, const QByteArray& bytes, int step, QByteArray& body, qint64 room)
{
    e_TResult result = e_TResult::Taken;
    // Stops at the first result other than Taken. The room shrinks by what body already holds:
    // with room 1000 and 300 bytes decoded, the next Add may append 700. The last piece may be
    // short, since mid() clips it.
    for (int at = 0; at < bytes.size() && result == e_TResult::Taken; at += step)
        result = inflater.Add(bytes.mid(at, step), body, room - body.size());
    return result;
}

// However the bytes arrive, a body reads to the same text, whichever wrapper
// its coding has.
TEST(AnswerInflater, ABodyReadsToItsTextHoweverItArrives)
{
    // Gives 0, 7919, 5831 and so on (2 * 7919 = 15838, less 10007), varied text that is long
    // enough to cross many piece borders.
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += QByteArray::number(i * 7919 % 10007) + ',';
    // Plain deflate appears with both the zlib wrapper and raw data, so the inflater has to tell
    // them apart from the bytes, even when the first piece is a single byte. The capital D checks
    // that case is ignored.
    const struct
    {
        const char* coding;
        QByteArray body;
    } cases[] = {
        {"gzip", Compressed(text, CompressedBodies::kGzipWindow)},
        {"x-gzip", Compressed(text, CompressedBodies::kGzipWindow)},
        {"deflate", Compressed(text, CompressedBodies::kZlibWindow)},
        {"Deflate", Compressed(text, CompressedBodies::kRawWindow)},
        {"", text},
        {"identity", text},
    };
    for (const auto& c : cases) {
        for (const int step : {1, 2, 3, 4096, 1 << 30}) {
            C_TAnswerInflater inflater(c.coding);
            ASSERT_TRUE(inflater.Readable()) << c.coding;
            QByteArray body;
            EXPECT_EQ(Feed(inflater, c.body, step, body, 1 << 30), e_TResult::Taken) << c.coding << " " << step;
            EXPECT_EQ(body, text) << c.coding << " " << step;
            EXPECT_TRUE(inflater.Ended()) << c.coding << " " << step;
        }
    }
}

// The room holds exactly: a body of that size fits, one byte more is refused
// with the body never past room + 1 bytes, even when a megabyte of input
// inflates to a gigabyte.
TEST(AnswerInflater, TheBodyNeverGrowsPastItsRoom)
{
    const QByteArray text(100000, 'q');
    for (const int window : {CompressedBodies::kGzipWindow, CompressedBodies::kZlibWindow}) {
        const QByteArray coding = window == CompressedBodies::kGzipWindow ? "gzip" : "deflate";
        const QByteArray body = Compressed(text, window);
        QByteArray fits;
        C_TAnswerInflater exact(coding);
        EXPECT_EQ(exact.Add(body, fits, text.size()), e_TResult::Taken);
        EXPECT_EQ(fits.size(), text.size());
        QByteArray over;
        C_TAnswerInflater smaller(coding);
        EXPECT_EQ(smaller.Add(body, over, text.size() - 1), e_TResult::TooLarge);
        // The refused body holds 100000 bytes for a room of 99999: the one byte too many is what
        // shows that the room was exceeded.
        EXPECT_EQ(over.size(), text.size());

        const QByteArray bomb = CompressedBodies::Zeros(1024, window);
        QByteArray bounded;
        C_TAnswerInflater inflater(coding);
        // A single 256 KB piece of this input already inflates far past 8 MB, so the limit has to
        // hold inside one Add and not just between calls.
        EXPECT_EQ(Feed(inflater, bomb, 256 * 1024, bounded, 8 << 20), e_TResult::TooLarge);
        EXPECT_EQ(bounded.size(), (8 << 20) + 1);
    }
    QByteArray plain;
    C_TAnswerInflater identity("");
    EXPECT_EQ(identity.Add(text, plain, 10), e_TResult::TooLarge);
    EXPECT_EQ(plain.size(), 11);
}

// Codings not read here, and bytes that are no stream of their coding.
TEST(AnswerInflater, WhatCannotBeReadIsTold)
{
    // A list of codings is refused even when it names gzip twice, and Add then leaves the body
    // empty.
    for (const char* coding : {"br", "compress", "zstd", "gzip, gzip", "deflate, br"}) {
        C_TAnswerInflater inflater(coding);
        EXPECT_FALSE(inflater.Readable()) << coding;
        QByteArray body;
        EXPECT_EQ(inflater.Add("abc", body, 100), e_TResult::Unreadable) << coding;
        EXPECT_TRUE(body.isEmpty());
    }
    const QByteArray gzip = Compressed("text", CompressedBodies::kGzipWindow);
    // Cutting 4 bytes removes half of the 8-byte gzip trailer: that is no error, as more could
    // still come, but Ended() stays false. Bytes after a complete stream are ignored. In the
    // second case 0xff follows the 10-byte gzip header and names a reserved block type; the run of
    // 0xff under deflate is neither a zlib header nor a valid raw block.
    const struct
    {
        const char* coding;
        QByteArray body;
        e_TResult result;
        bool ended;
    } cases[] = {
        {"gzip", "not gzip at all", e_TResult::Unreadable, false},
        {"gzip", gzip.left(10) + QByteArray(20, '\xff'), e_TResult::Unreadable, false},
        {"gzip", gzip.left(gzip.size() - 4), e_TResult::Taken, false},
        {"gzip", gzip + "trailing bytes", e_TResult::Taken, true},
        {"deflate", QByteArray(40, '\xff'), e_TResult::Unreadable, false},
    };
    for (const auto& c : cases) {
        C_TAnswerInflater inflater(c.coding);
        QByteArray body;
        EXPECT_EQ(Feed(inflater, c.body, 3, body, 1000), c.result) << c.body.toHex().toStdString();
        EXPECT_EQ(inflater.Ended(), c.ended) << c.body.toHex().toStdString();
    }
}

} // namespace
