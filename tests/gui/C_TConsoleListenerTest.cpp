/*
 * Checks how console input is cut into lines, first on plain byte chunks and then on a real pipe.
 * The static TakeLines keeps its state in the caller's pending buffer and dropping flag, so one
 * pair has to be carried through a whole series of reads. The pipe tests own both ends and collect
 * lines through the newLine signal.
 */
#include "gui/C_TConsoleListener.h"

#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

QList<QByteArray> Repeated(const QByteArray& chunk, int times)
{
    QList<QByteArray> chunks;
    for (int i = 0; i < times; ++i)
        chunks << chunk;
    return chunks;
}

// The lines a series of reads gives, in order.
QStringList LinesOf(const QList<QByteArray>& chunks)
{
    QByteArray pending;
    bool dropping = false;
    QStringList lines;
    for (const QByteArray& chunk : chunks)
        lines << C_TConsoleListener::TakeLines(pending, dropping, chunk);
    return lines;
}

TEST(ConsoleListener, ReadsAreCutIntoWholeLines)
{
    // One byte apart around the limit: kMaxLineBytes is still accepted, one more drops the line up
    // to its new-line. In the long-line row "tail" is therefore the end of the dropped line, and
    // "after" is the first line given.
    const QByteArray tooLong(C_TConsoleListener::kMaxLineBytes + 1, 'x');
    const QByteArray longest(C_TConsoleListener::kMaxLineBytes, 'y');
    const struct
    {
        const char* what;
        QList<QByteArray> chunks;
        QStringList lines;
    } rows[] = {
        {"one line", {"a #STOP# b\n"}, {"a #STOP# b"}},
        {"split across reads", {"a #ST", "OP", "# b\nnext"}, {"a #STOP# b"}},
        {"empty lines give nothing", {"\n\r\n\nx\r\n"}, {"x"}},
        {"UTF-8",
         {QStringLiteral("réunion €\n").toUtf8().left(3), QStringLiteral("réunion €\n").toUtf8().mid(3)},
         {QStringLiteral("réunion €")}},
        {"the longest line", {longest.left(100), longest.mid(100) + "\n"}, {QString::fromLatin1(longest)}},
        {"a longer line is dropped whole", {tooLong.left(3000), tooLong.mid(3000), "tail\nafter\n"}, {"after"}},
        {"megabytes without a new-line", Repeated(QByteArray(4096, 'z'), 300) << "\n#STOP#\n", {"#STOP#"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LinesOf(row.chunks), row.lines) << row.what;

    // The unfinished rest stays bounded while it waits.
    QByteArray pending;
    bool dropping = false;
    // 409,600 bytes arrive without a new-line, and pending may not grow with them.
    for (int i = 0; i < 100; ++i)
        C_TConsoleListener::TakeLines(pending, dropping, QByteArray(4096, 'q'));
    EXPECT_LE(pending.size(), C_TConsoleListener::kMaxLineBytes);
}

TEST(ConsoleListener, LinesOfAPipeReachTheOwnerAndAPartialLineDoesNotHoldTheEnd)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    // Declared before the listener because the connected lambda writes to it until the listener is
    // gone.
    QStringList lines;
    auto listener = std::make_unique<C_TConsoleListener>(ends[0]);
    QObject::connect(listener.get(), &C_TConsoleListener::newLine, [&lines](const QString& line) { lines << line; });
    const QByteArray input = "first\n\nsecond #STOP#\npartial";
    ASSERT_EQ(write(ends[1], input.constData(), static_cast<size_t>(input.size())), input.size());
    EXPECT_TRUE(WaitUntil([&] { return lines.size() >= 2; }, 5000));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("first"), QStringLiteral("second #STOP#")}));

    // The rest of the partial line never comes: the listener still ends at once.
    QElapsedTimer clock;
    clock.start();
    // The write end is still open, so no end of file helps the listener finish. It goes before
    // ends[0] is closed, as it reads from that descriptor.
    listener.reset();
    EXPECT_LT(clock.elapsed(), static_cast<qint64>(C_TConsoleListener::kStopWaitMs));
    close(ends[0]);
    close(ends[1]);
}

TEST(ConsoleListener, TheEndOfInputEndsTheReading)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    QStringList lines;
    auto listener = std::make_unique<C_TConsoleListener>(ends[0]);
    QObject::connect(listener.get(), &C_TConsoleListener::newLine, [&lines](const QString& line) { lines << line; });
    ASSERT_EQ(write(ends[1], "last\n", 5), 5);
    // Closing the only write end gives an end of file after the five buffered bytes, which must
    // still arrive as a line.
    close(ends[1]);
    EXPECT_TRUE(WaitUntil([&] { return !lines.isEmpty(); }, 5000));
    EXPECT_EQ(lines, QStringList{QStringLiteral("last")});
    listener.reset();
    close(ends[0]);
}

} // namespace
