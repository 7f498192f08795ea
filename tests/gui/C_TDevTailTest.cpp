/*
 * Tests the log tail from the logged line to the visible text: conversion to HTML, the bounded
 * view, tail mode, searching and polling. Lines pass through the shared log interface, and
 * updatelog takes the waiting ones into the text view. The fixture calls updatelog itself for an
 * immediate result, while the pace test leaves that to the tail's own polling. Because the log is
 * shared, messages left by earlier tests are discarded first.
 */
#include "gui/C_TDevTail.h"

#include "gui/my_editText.h"
#include "utils/C_TLogFile.h"
#include "utils/I_TLog.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

TEST(C_TDevTailHtml, LinesShowAsWrittenAndAreColouredByLevel)
{
    struct Case
    {
        QString line;
        QString html;
    };
    // Markup in a line is escaped and can't take effect, and text that is already escaped is
    // escaped again. Colours wrap the whole line, with red outside orange when both levels occur,
    // and the trailing \r\n goes.
    const Case cases[] = {
        {"plain <b>bold</b> & more\r\n", "plain &lt;b&gt;bold&lt;/b&gt; &amp; more"},
        {"x <WARNING> careful", "<font color=\"#ff6600\">x &lt;WARNING&gt; careful</font>"},
        {"x <ERROR> broken", "<font color=\"Red\">x &lt;ERROR&gt; broken</font>"},
        {"--- InitLocal ---", "<font color=\"Green\">--- InitLocal ---</font>"},
        {"<WARNING> <ERROR>",
         "<font color=\"Red\"><font color=\"#ff6600\">&lt;WARNING&gt; &lt;ERROR&gt;</font></font>"},
        {"&lt;script&gt;", "&amp;lt;script&amp;gt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C_TDevTail::LinesToHtml({c.line}), c.html) << c.line.toStdString();
    EXPECT_EQ(C_TDevTail::LinesToHtml({"a", "b"}), "a<br>b");
}

class DevTail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetLogInterface()->TakeLastMessages();
        m_window.resize(600, 200);
        // The window is the parent and deletes the tail, so the raw pointers hold as long as the
        // fixture.
        m_tail = new C_TDevTail(&m_window);
        m_tail->resize(600, 200);
        m_window.show();
        m_text = m_tail->Text();
    }

    // An empty list is useful too: updatelog then has no new lines to add but still sets the mode
    // from the scroll position.
    void Refresh(const QStringList& lines)
    {
        for (const QString& line : lines)
            GetLogInterface()->Warning(line, QStringLiteral("test#1"));
        m_tail->updatelog();
    }

    QString Plain() const { return m_text->toPlainText(); }
    QScrollBar* Bar() const { return m_text->verticalScrollBar(); }
    QRadioButton* TailButton() const { return m_tail->findChild<QRadioButton*>("m_logTail"); }

    QWidget m_window;
    C_TDevTail* m_tail = nullptr;
    my_editText* m_text = nullptr;
};

QStringList Many(const QString& prefix, int count)
{
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines << prefix + QString::number(index);
    return lines;
}

TEST_F(DevTail, MarkupAndControlCharactersShowAsText)
{
    // 100 * 1024 characters exceed what the log keeps of a line, so the view shows a long run of y
    // and a note of the bytes left out.
    Refresh({"<b>x</b> <img src=a>", QString(100 * 1024, QLatin1Char('y')), QStringLiteral("bell \a end")});
    EXPECT_TRUE(Plain().contains("<b>x</b> <img src=a>"));
    // As long as the log keeps a line, and the length it did not keep.
    EXPECT_TRUE(Plain().contains(QString(C_TLogFile::kMaxLineChars / 2, QLatin1Char('y'))));
    EXPECT_TRUE(Plain().contains(QStringLiteral(" more bytes)")));
    EXPECT_TRUE(Plain().contains("end"));
}

TEST_F(DevTail, TailModeFollowsTheReadersScrolling)
{
    EXPECT_FALSE(m_tail->TailMode());
    Refresh(Many("first ", 200));
    EXPECT_TRUE(m_tail->TailMode()) << "an empty view is at its end";
    Refresh(Many("more ", 50));
    EXPECT_EQ(Bar()->value(), Bar()->maximum()) << "tail mode follows new lines";
    EXPECT_GT(Bar()->maximum(), 0);

    // The reader scrolls away from the end; the next updatelog must leave tail mode and keep the
    // bar at 10 although lines are added.
    Bar()->setValue(10);
    Refresh(Many("later ", 50));
    EXPECT_FALSE(m_tail->TailMode());
    EXPECT_FALSE(TailButton()->isChecked());
    Refresh(Many("still ", 50));
    EXPECT_EQ(Bar()->value(), 10) << "new lines do not move a reader's view";

    Bar()->setValue(Bar()->maximum());
    Refresh({});
    EXPECT_TRUE(m_tail->TailMode());
    EXPECT_TRUE(TailButton()->isChecked());
}

TEST_F(DevTail, NavigationLeavesTailModeAndFindsOnlyWhatIsThere)
{
    Refresh(Many("line ", 50));
    ASSERT_TRUE(m_tail->TailMode());
    const int end = m_text->textCursor().position();
    m_tail->nexterrorclick();
    EXPECT_FALSE(m_tail->TailMode());
    EXPECT_EQ(m_text->textCursor().position(), end) << "no error: the cursor stays";

    m_tail->sessionstartclick();
    EXPECT_EQ(m_text->textCursor().position(), 0) << "no session marker: the document start";

    // Logged before the marker and taken by the same updatelog, so the text holds the error first
    // and "--- InitLocal ---" below it. Both upward searches start from the end of the document.
    GetLogInterface()->Error(QStringLiteral("went wrong"), QStringLiteral("test#2"));
    Refresh({"--- InitLocal ---", "after"});
    m_text->moveCursor(QTextCursor::End);
    m_tail->preverrorclick();
    EXPECT_EQ(m_text->textCursor().selectedText(), "<ERROR>");
    m_text->moveCursor(QTextCursor::End);
    m_tail->sessionstartclick();
    EXPECT_EQ(m_text->textCursor().selectedText(), "--- InitLocal ---");
}

TEST_F(DevTail, AnUpwardCaseSensitiveSearchSkipsOtherCases)
{
    Refresh({"Needle one", "needle two", "NEEDLE three", "tail"});
    m_text->moveCursor(QTextCursor::End);
    m_tail->findChild<QLineEdit*>("m_logLineEdit")->setText("Needle");
    m_tail->findChild<QRadioButton*>("m_logCaseUp")->setChecked(true);
    // setChecked does not emit clicked(), so the handler is called by hand to take over the new
    // choice.
    m_tail->caseclick();
    // indexOf is case-sensitive by default. Going up from the end, the search passes "NEEDLE
    // three" and "needle two" before it reaches this position.
    const int expected = Plain().indexOf("Needle one");
    m_tail->searchclick();
    EXPECT_EQ(m_text->textCursor().selectedText(), "Needle");
    EXPECT_EQ(m_text->textCursor().selectionStart(), expected);
    m_tail->searchclick();
    EXPECT_EQ(m_text->textCursor().selectionStart(), expected) << "nothing further up";
}

// Long lines, as a package writes them as often as it may: the view keeps
// the newest of them up to its bound of characters, whether it took them
// shown or hidden, and lays out no more.
TEST_F(DevTail, TheViewKeepsItsNewestCharactersUpToItsBound)
{
    const QString body(8000, QLatin1Char('w'));
    // Each refresh brings 60 lines of over 8000 characters, about 480,000, so three come to more
    // than 1.4 million. The very last line must stay and the very first must be gone.
    for (int refresh = 0; refresh < 3; ++refresh)
        Refresh(Many(body + QStringLiteral(" shown %1 ").arg(refresh), 60));
    EXPECT_LE(m_text->document()->characterCount(), my_editText::kMaxChars + C_TDevTail::kBlockChars);
    EXPECT_TRUE(Plain().contains(body + QStringLiteral(" shown 2 59")));
    EXPECT_FALSE(Plain().contains(body + QStringLiteral(" shown 0 0")));

    // updatelog runs while the window is hidden; these lines have to push out the shown ones by
    // the time it is seen again.
    m_window.hide();
    for (int refresh = 0; refresh < 3; ++refresh)
        Refresh(Many(body + QStringLiteral(" hidden %1 ").arg(refresh), 60));
    m_window.show();
    m_tail->updatelog();
    EXPECT_LE(m_text->document()->characterCount(), my_editText::kMaxChars + C_TDevTail::kBlockChars);
    EXPECT_TRUE(Plain().contains(body + QStringLiteral(" hidden 2 59")));
    EXPECT_FALSE(Plain().contains(body + QStringLiteral(" shown 2 59")));
}

TEST_F(DevTail, CtrlFFocusesTheSearchField)
{
    // A widget has focus only inside the active window, so the key press waits for activation. It
    // is sent to the window, not to the tail, and the shortcut must work from there.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    QTest::keyClick(&m_window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(m_tail->findChild<QLineEdit*>("m_logLineEdit")->hasFocus());
}

} // namespace

namespace {

// Hidden, the tail wakes the window thread only now and then, yet a line
// logged meanwhile shows at the first poll once the tail is seen.
TEST(DevTailPace, HiddenItPollsSeldomAndShowsEveryLineOnceSeen)
{
    GetLogInterface()->TakeLastMessages();
    QWidget window;
    auto* tail = new C_TDevTail(&window);
    EXPECT_EQ(tail->PollMs(), C_TDevTail::kHiddenPollMs);
    GetLogInterface()->Warning(QStringLiteral("logged while hidden"), QStringLiteral("test#1"));

    window.show();
    EXPECT_EQ(tail->PollMs(), C_TDevTail::kShownPollMs);
    // qWaitFor runs the event loop, which lets the tail poll by itself; updatelog is not called
    // here.
    EXPECT_TRUE(QTest::qWaitFor(
        [tail] { return tail->Text()->toPlainText().contains(QStringLiteral("logged while hidden")); }, 5000));

    window.hide();
    EXPECT_EQ(tail->PollMs(), C_TDevTail::kHiddenPollMs);
}

} // namespace
