/*
 * Drives the chat widgets with synthetic key and mouse events and checks what they emit, show and
 * paint. A spy is connected before the input is sent, so a test reads back what the widget
 * reported in the order it was reported. Sizes are read right after a text is set, and bubble
 * shapes are judged from the pixels of a grabbed image. The tests build their own widgets; the
 * application's style sheet is the one shared thing that is changed, and it is put back.
 */
#include "gui/C_TBubbleWidget.h"
#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEditWidget.h"
#include "gui/C_TClickableLabel.h"
#include "gui/C_TDateWidget.h"
#include "support/TextContrast.h"

#include <QApplication>

#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The texts the input sent, in order.
QStringList SentTexts(const QSignalSpy& spy)
{
    QStringList texts;
    // A spy holds one argument list per emission, so index 0 needs a signal with at least one
    // parameter; an empty text still gives an entry.
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

TEST(ChatEditWidget, ReturnAndEnterSendWhateverTheModifiersAndNeverBreakTheLine)
{
    struct S_TCase
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const S_TCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Return, Qt::ControlModifier},
    };
    for (const S_TCase& item : cases) {
        C_TChatEditWidget edit;
        QSignalSpy sent(&edit, &C_TChatEditWidget::ContentSent);
        QTest::keyClicks(&edit, QStringLiteral("hi"));
        QTest::keyClick(&edit, item.key, item.modifiers);
        EXPECT_EQ(SentTexts(sent), QStringList{QStringLiteral("hi")}) << item.key << " " << item.modifiers;
        EXPECT_EQ(edit.toPlainText(), QString()) << "sent and cleared, no line break left";
    }
}

TEST(ChatEditWidget, SendsEmptyAndEscapedTexts)
{
    C_TChatEditWidget edit;
    QSignalSpy sent(&edit, &C_TChatEditWidget::ContentSent);
    // Nothing has been typed yet: this Return sends an empty text instead of being swallowed,
    // hence the empty first entry expected below.
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("<&"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(SentTexts(sent), (QStringList{QString(), QStringLiteral("&lt;&amp;")}));
}

TEST(ChatEditWidget, DropsTheCharactersBeyondTheLimitAtTheCursor)
{
    C_TChatEditWidget edit;
    edit.setPlainText(QString(C_TChatEditWidget::kMaxCharacters, QLatin1Char('a')));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("b"));
    EXPECT_EQ(edit.toPlainText(), QString(C_TChatEditWidget::kMaxCharacters, QLatin1Char('a')));

    // 100 characters pasted in the middle of 1000: only the first 24 fit.
    edit.setPlainText(QString(1000, QLatin1Char('a')));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(500);
    edit.setTextCursor(cursor);
    QString pasted;
    for (int i = 0; i < 100; ++i)
        pasted += QChar(QLatin1Char('A' + i % 26));
    edit.insertPlainText(pasted);
    // 500 + 24 + 500 = 1024, so these figures hold for a limit of 1024 characters. The excess is
    // cut from the end of the insertion; the text behind the cursor stays whole.
    const QString expected = QString(500, QLatin1Char('a')) + pasted.left(24) + QString(500, QLatin1Char('a'));
    EXPECT_EQ(edit.toPlainText(), expected);
    EXPECT_EQ(edit.textCursor().position(), 524);
}

TEST(ChatEditWidget, PastedTextEndingWithALineBreakIsSentWhole)
{
    C_TChatEditWidget edit;
    QSignalSpy sent(&edit, &C_TChatEditWidget::ContentSent);
    QTest::keyClicks(&edit, QStringLiteral("x "));
    // No key event is involved here, so the sending has to come from the line break that ends the
    // inserted text. The break and the space typed before it both stay in what is sent.
    edit.insertPlainText(QStringLiteral("a<b\n"));
    EXPECT_EQ(SentTexts(sent), QStringList{QStringLiteral("x a&lt;b\n")});
    EXPECT_EQ(edit.toPlainText(), QString());
}

TEST(ChatEditWidget, GrowsWithItsText)
{
    C_TChatEditWidget edit;
    edit.resize(200, 40);
    const int oneLine = edit.sizeHint().height();
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    // The margins count once in a hint, so three lines exceed twice the one-line hint as long as
    // the margins are smaller than a line.
    EXPECT_GT(edit.sizeHint().height(), oneLine * 2);
}

TEST(ChatContentBrowser, IsExactlyAsHighAsItsTextAndNeverScrolls)
{
    C_TChatContentBrowser browser;
    browser.resize(200, 10);
    browser.setHtml(QStringLiteral("one"));
    const int oneLine = browser.height();
    browser.setHtml(QStringLiteral("one<br>two"));
    // Subtracting two heights cancels the frame and the margins and leaves a bare line.
    const int lineHeight = browser.height() - oneLine;
    EXPECT_GT(lineHeight, 5);
    browser.setHtml(QStringLiteral("one<br>two<br>three"));
    EXPECT_NEAR(browser.height() - oneLine, 2 * lineHeight, 1);
    EXPECT_EQ(browser.sizeHint().height(), browser.height());
    EXPECT_EQ(browser.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(browser.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(browser.openLinks()) << "links go to the owner, never opened by the browser";
}

TEST(ChatContentBrowser, AClickSelectingNoTextIsReported)
{
    C_TChatContentBrowser browser;
    browser.resize(200, 40);
    browser.setHtml(QStringLiteral("some words to select"));
    browser.show();
    QSignalSpy clicked(&browser, &C_TChatContentBrowser::clicked);
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);

    QTextCursor cursor = browser.textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    browser.setTextCursor(cursor);
    // Sent without a press, because a press would clear the selection before the release is
    // handled. The count stays at 1 from the click above.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(browser.viewport(), &release);
    EXPECT_EQ(clicked.count(), 1) << "the end of a selection is no click";
}

TEST(ClickableLabel, ReportsThePressItself)
{
    C_TClickableLabel label;
    QSignalSpy clicked(&label, &C_TClickableLabel::clicked);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DateWidget, RendersItsFormats)
{
    const QDateTime date(QDate(2026, 3, 5), QTime(9, 5));
    C_TDateWidget label(date, C_TDateWidget::FormatNone);
    EXPECT_EQ(label.text(), QString());
    label.SetFormat(C_TDateWidget::FormatTime);
    EXPECT_EQ(label.text(), QStringLiteral("9:05"));
    label.SetFormat(C_TDateWidget::FormatDayAndTime);
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("5 "))) << label.text().toStdString();
    EXPECT_TRUE(label.text().endsWith(QStringLiteral(" - 9:05"))) << label.text().toStdString();
    // The month's name depends on the locale, so just its presence is checked: day, separator and
    // time alone make 9 characters.
    EXPECT_GT(label.text().size(), QStringLiteral("5  - 9:05").size()) << "the month's name";
    label.SetFormat(static_cast<C_TDateWidget::Format>(Qt::ISODate));
    EXPECT_EQ(label.text(), QStringLiteral("2026-03-05T09:05:00"));

    // The same format again renders nothing anew.
    label.setText(QStringLiteral("kept"));
    // setText went past the widget's own formatting; a new rendering would replace the marker with
    // the date.
    label.SetFormat(static_cast<C_TDateWidget::Format>(Qt::ISODate));
    EXPECT_EQ(label.text(), QStringLiteral("kept"));
}

// The rows, within the columns [left, right), where the bubble's colour shows.
int PaintedRows(const QImage& image, int left, int right)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The alpha test leaves out faint edge pixels, and the green test leaves out white and
            // light grey, which are as strong in green as in red.
            if (qAlpha(pixel) > 128 && qRed(pixel) > 128 && qGreen(pixel) < 100) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(BubbleWidget, TheTailGrowsWithTheHeightUpToEightPixels)
{
    struct S_TCase
    {
        int height;
        int tail;
    };
    // The tail is the height less 10, held between 0 and 8: 11 gives 1, 18 gives 8 and 40 still
    // gives 8.
    const S_TCase cases[] = {{10, 0}, {11, 1}, {14, 4}, {18, 8}, {40, 8}};
    for (const S_TCase& item : cases) {
        for (C_TBubbleWidget::Origin origin : {C_TBubbleWidget::OriginLeft, C_TBubbleWidget::OriginRight}) {
            C_TBubbleWidget bubble;
            bubble.SetOrigin(origin);
            bubble.SetBubbleColor(Qt::red);
            bubble.setFixedSize(60, item.height);
            const QImage image = bubble.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const bool left = origin == C_TBubbleWidget::OriginLeft;
            // The strip is the outer ten columns on the tail's side, 0 to 9 or 50 to 59 of 60. A
            // wider strip would reach the body and count its rows as well.
            EXPECT_EQ(PaintedRows(image, left ? 0 : 50, left ? 10 : 60), item.tail)
                << "height " << item.height << " origin " << origin;
        }
    }
}

TEST(BubbleWidget, TheTailSitsBelowTheTopOnTheLeftAndAboveTheBottomOnTheRight)
{
    C_TBubbleWidget bubble;
    bubble.SetBubbleColor(Qt::red);
    bubble.setFixedSize(60, 30);
    QImage image = bubble.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Column 8 lies in the tail's strip: row 4 is still empty and row 6 is painted, so the tail
    // starts between them. No origin was set, so left is the default.
    EXPECT_LT(qAlpha(image.pixel(8, 4)), 128);
    EXPECT_GT(qAlpha(image.pixel(8, 6)), 128);
    EXPECT_EQ(bubble.contentsMargins(), QMargins(16, 4, 6, 4));

    bubble.SetOrigin(C_TBubbleWidget::OriginRight);
    EXPECT_EQ(bubble.contentsMargins(), QMargins(6, 4, 16, 4));
    image = bubble.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // These are the left side's points turned about the image's centre: 59 - 8 = 51, 29 - 4 = 25
    // and 29 - 6 = 23.
    EXPECT_LT(qAlpha(image.pixel(51, 25)), 128);
    EXPECT_GT(qAlpha(image.pixel(51, 23)), 128);
}

TEST(BubbleWidget, TheDateLabelHidesWithoutChangingItsFormat)
{
    const QDateTime date(QDate(2026, 3, 5), QTime(14, 7));
    C_TBubbleWidget bubble(QStringLiteral("hello"), date, C_TDateWidget::FormatTime);
    // isHidden asks about the label itself; isVisible would be false in either state, as the
    // bubble is not shown.
    EXPECT_FALSE(bubble.GetDateLabel()->isHidden());
    EXPECT_EQ(bubble.GetDateLabel()->text(), QStringLiteral("14:07"));

    bubble.SetDateFormat(C_TDateWidget::FormatNone);
    EXPECT_TRUE(bubble.GetDateLabel()->isHidden());
    // FormatNone hides the label without being stored, so the getter still returns the format set
    // before it.
    EXPECT_EQ(bubble.GetDateFormat(), C_TDateWidget::FormatTime);

    bubble.SetDateFormat(C_TDateWidget::FormatDayAndTime);
    EXPECT_FALSE(bubble.GetDateLabel()->isHidden());
    EXPECT_TRUE(bubble.GetDateLabel()->text().endsWith(QStringLiteral(" - 14:07")));

    C_TBubbleWidget undated(QStringLiteral("x"));
    EXPECT_FALSE(undated.GetDateLabel()->isHidden()) << "visible but empty";
    EXPECT_EQ(undated.GetDateLabel()->text(), QString());
}

// The time reads in the bubble's text colour under a style sheet that gives
// every widget the window's light text, the colour of an incoming bubble.
TEST(BubbleWidget, TheTimeReadsOnALightBubbleUnderTheWindowsStyle)
{
    // The style sheet is application-wide and would reach later tests. The EXPECT below does not
    // leave the test when it fails, so the last line still restores it.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { color: #e9eef2; font-size: 14px; }"));
    const QDateTime date(QDate(2026, 3, 5), QTime(14, 7));
    C_TBubbleWidget bubble(QStringLiteral("hello"), date, C_TDateWidget::FormatTime);
    bubble.SetBubbleColor(QColor(QStringLiteral("#e9eef2")));
    bubble.SetTextColor(QColor(QStringLiteral("#1f2630")));
    bubble.resize(160, 60);
    bubble.show();
    QCoreApplication::processEvents();
    const QLabel* time = bubble.GetDateLabel();
    const QImage picture = bubble.grab(time->geometry()).toImage();
    EXPECT_GE(TextContrast(picture, 6), 4.5);
    qApp->setStyleSheet(before);
}

TEST(BubbleWidget, AppendedContentFollowsTheFirst)
{
    C_TBubbleWidget bubble(QStringLiteral("one"));
    bubble.AppendContent(QStringLiteral("<br>two &amp; three"));
    EXPECT_EQ(bubble.GetContent(), QStringLiteral("one<br>two &amp; three"));
    EXPECT_EQ(bubble.GetUnderlyingTextBrowser()->toPlainText(), QStringLiteral("one\ntwo & three"));

    bubble.SetTextColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(bubble.GetUnderlyingTextBrowser()->styleSheet(), QStringLiteral("color:#123456"));
    // The browser takes the colour through a style sheet, the label through its palette. The
    // bubble was not shown, so the inactive colour group is the one read.
    EXPECT_EQ(bubble.GetDateLabel()->palette().color(QPalette::Inactive, bubble.GetDateLabel()->foregroundRole()),
              QColor(0x12, 0x34, 0x56));
}

} // namespace
