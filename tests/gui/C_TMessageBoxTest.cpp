/*
 * Exercises the C_TMessageBox functions that open a C_TTimedMessageBox without blocking, write its
 * id through a reference, and later hand that id and the pressed button to a slot named by its
 * signature. AnswerSink records the answers in order of arrival. A box is deleted some time after
 * it closes, so tests that look at it afterwards hold it in a QPointer and poll with WaitFor.
 */
#include "gui/C_TMessageBox.h"
#include "gui/C_TTimedMessageBox.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Boxes delete themselves later; outside a running loop that is here.
bool WaitFor(const std::function<bool()>& condition, int boundMs)
{
    return WaitUntil(
        [&condition] {
            // The null receiver flushes the deferred deletes of whatever object posted them, not
            // just those of one box.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        },
        boundMs);
}

// The slot is looked up by its signature in the meta-object, so this class needs Q_OBJECT, and the
// file needs the .moc include at its end.
class AnswerSink : public QObject
{
    Q_OBJECT

public slots:
    void endMessage(int id, int button) { m_answers.append({id, button}); }

public:
    QList<QPair<int, int>> m_answers;
};

// Two boxes are open at once and answered in reverse order, so an answer can only be matched by
// its id.
TEST(MessageBox, ConsecutiveIdsEachAnswerCarriesItsOwn)
{
    QWidget parent;
    AnswerSink sink;
    int first = -1;
    int second = -1;
    C_TTimedMessageBox* a =
        C_TMessageBox::question(&parent, QStringLiteral("Q"), QStringLiteral("a?"), first, SLOT(endMessage(int, int)),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 90, &sink);
    C_TTimedMessageBox* b =
        C_TMessageBox::warning(&parent, QStringLiteral("W"), QStringLiteral("b"), second, SLOT(endMessage(int, int)),
                               QMessageBox::Ok, QMessageBox::NoButton, 1200, &sink);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("corvale - Q"));
    EXPECT_EQ(a->Timeout(), 90);
    EXPECT_FALSE(a->isModal());
    EXPECT_TRUE(a->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(a->icon(), QMessageBox::Question);
    EXPECT_EQ(b->icon(), QMessageBox::Warning);

    QPointer<C_TTimedMessageBox> gone = b;
    b->done(QMessageBox::Ok);
    a->done(QMessageBox::Yes);
    // No waiting here: done() has to reach the sink before it returns.
    ASSERT_EQ(sink.m_answers.size(), 2);
    EXPECT_EQ(sink.m_answers.at(0), qMakePair(second, static_cast<int>(QMessageBox::Ok)));
    EXPECT_EQ(sink.m_answers.at(1), qMakePair(first, static_cast<int>(QMessageBox::Yes)));
    EXPECT_TRUE(WaitFor([&] { return gone.isNull(); }, 10000)) << "the box deletes itself once answered";
}

// Cancel is not one of its buttons, and still the answer after the time-out.
TEST(MessageBox, TimeOutAnswersCancel)
{
    AnswerSink sink;
    int id = -1;
    C_TTimedMessageBox* box =
        C_TMessageBox::information(nullptr, QStringLiteral("I"), QStringLiteral("t"), id, SLOT(endMessage(int, int)),
                                   QMessageBox::Ok, QMessageBox::Ok, 2, &sink);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !sink.m_answers.isEmpty(); }, 5000));
    EXPECT_EQ(sink.m_answers.at(0), qMakePair(id, 0x400000));
}

// A null member means that nobody receives the answer. The box must still take the default
// time-out of 600 and delete itself.
TEST(MessageBox, WithoutMemberStillOpensAndCloses)
{
    int id = -1;
    QPointer<C_TTimedMessageBox> box =
        C_TMessageBox::critical(nullptr, QStringLiteral("C"), QStringLiteral("x"), id, nullptr);
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->Timeout(), 600);
    EXPECT_TRUE(box->isVisible());
    box->done(QMessageBox::Ok);
    EXPECT_TRUE(WaitFor([&] { return box.isNull(); }, 10000));
}

TEST(MessageBox, AShortTextLeavesTheTitleWhole)
{
    int id = -1;
    QPointer<C_TTimedMessageBox> box =
        C_TMessageBox::critical(nullptr, QStringLiteral("Cannot connect"), QStringLiteral("x"), id, nullptr);
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("corvale - Cannot connect"));
    // The text "x" alone would make a narrow box, so the width has to follow the title: its text
    // width plus at least 100 pixels.
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100);
    box->done(QMessageBox::Ok);
}

TEST(MessageBox, CentredOnTheScreen)
{
    // The screen starts at x = 1024, so its middle is 1536. Half of 301 is 150 in integers, which
    // gives x = 1386; y is 320 - 50 = 270.
    EXPECT_EQ(C_TMessageBox::CentreOn(QRect(1024, 0, 1024, 640), QSize(301, 101)), QPoint(1024 + 512 - 150, 320 - 50));
    int id = -1;
    QPointer<C_TTimedMessageBox> box =
        C_TMessageBox::information(nullptr, QStringLiteral("I"), QStringLiteral("centre"), id, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(box->pos(), C_TMessageBox::CentreOn(screen, box->size()));
    box->done(QMessageBox::Ok);
}

} // namespace

#include "C_TMessageBoxTest.moc"
