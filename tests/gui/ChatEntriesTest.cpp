/*
 * Exercises chat entries on their own and then inside a view. The entry tests build each kind
 * directly and read back its picture size, line count, layout or text. The view test fills a
 * C_TChatView with named entries and compares two readings of their order, the view's own
 * iterators and the widget layout, since both have to change together on insertion and removal.
 * The last test sends enter and leave events to a button and samples a pixel of its icon.
 */
#include "gui/C_TButtonHoverWatcher.h"
#include "gui/C_TChatEntry_Balloon.h"
#include "gui/C_TChatEntry_Document.h"
#include "gui/C_TChatEntry_Local.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatEntry_UserBalloon.h"
#include "gui/C_TChatView.h"
#include "gui/VorlequinFixture.h"

#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(ChatEntries, ADocumentPictureIsAtMostOneHundredFiftyPixelsHigh)
{
    const struct
    {
        int height;
        // Each picture is twice as wide as it is high, so 151 makes 302x151, which must shrink to
        // 300x150, while 150 fits exactly and 20 stays 40x20 because small pictures are not
        // enlarged.
        QSize shown;
    } cases[] = {{150, QSize(300, 150)}, {151, QSize(300, 150)}, {300, QSize(300, 150)}, {20, QSize(40, 20)}};
    for (const auto& item : cases) {
        QPixmap picture(item.height * 2, item.height);
        picture.fill(Qt::blue);
        C_TChatEntry_Document entry(picture, QStringLiteral("doc"), 1, QDateTime::currentDateTime());
        EXPECT_EQ(entry.GetPixmap().size(), item.shown) << item.height;
    }
}

TEST(ChatEntries, BubblesCountTheLinesTheyHoldUntilTheirContentIsReplaced)
{
    C_TChatEntry_Balloon other(QStringLiteral("one"), 7);
    C_TChatEntry_UserBalloon mine(QStringLiteral("one"), 8);
    for (C_TChatEntry_BalloonBase* entry :
         {static_cast<C_TChatEntry_BalloonBase*>(&other), static_cast<C_TChatEntry_BalloonBase*>(&mine)}) {
        entry->AppendContent(QStringLiteral("two"), 1);
        // The second argument is the number of lines the text adds: the first line plus 1 plus 2
        // gives the 4 expected below, although there were only two appends.
        entry->AppendContent(QStringLiteral("three<br>four"), 2);
        EXPECT_EQ(entry->GetMessageCount(), 4u);
        EXPECT_EQ(entry->GetContent(), QStringLiteral("one<br>two<br>three<br>four"));
        entry->SetContent(QStringLiteral("new"));
        EXPECT_EQ(entry->GetMessageCount(), 1u);
    }
    EXPECT_EQ(other.GetOrigin(), C_TBubbleWidget::OriginLeft);
    EXPECT_EQ(mine.GetOrigin(), C_TBubbleWidget::OriginRight);
}

TEST(ChatEntries, TheBalloonHeaderComesAndGoesOnlyWhenItChanges)
{
    C_TChatEntry_Balloon plain(QStringLiteral("x"), 7);
    // Item count of a balloon without a header, the baseline for the headed balloon below, which
    // has two more.
    const int items = plain.layout()->count();
    plain.SetHeaderEnabled(false);
    EXPECT_EQ(plain.layout()->count(), items) << "no header to take away";

    QPixmap icon(64, 48);
    icon.fill(Qt::red);
    C_TChatEntry_Balloon headed(QStringLiteral("x"), 7, icon, QStringLiteral("Ann"));
    EXPECT_TRUE(headed.GetHeaderEnabled());
    EXPECT_EQ(headed.layout()->count(), items + 2);
    EXPECT_EQ(headed.GetUser(), QStringLiteral("Ann"));
    // The 64x48 icon is halved to 32x24, which keeps its proportions.
    EXPECT_EQ(headed.GetIcon().size(), QSize(32, 24));
    headed.SetHeaderEnabled(false);
    EXPECT_EQ(headed.layout()->count(), items);
}

TEST(ChatEntries, ANotificationWithADateShowsTheTimeWhateverTheFormat)
{
    const QDateTime date(QDate(2026, 3, 5), QTime(14, 5));
    for (int format : {0, 9, 10, 11}) {
        C_TChatEntry_Notification entry(QPixmap(), QStringLiteral("Bob arrived"), 3, date,
                                        static_cast<C_TDateWidget::Format>(format));
        EXPECT_EQ(entry.GetText(), QStringLiteral("Bob arrived - 14:05\n")) << format;
        EXPECT_EQ(entry.GetDate(), date);
    }
    C_TChatEntry_Notification uncoloured(3);
    C_TChatEntry_Local separator(QStringLiteral("day"));
    EXPECT_FALSE(uncoloured.GetTextColor().isValid());
    EXPECT_FALSE(separator.GetTextColor().isValid());
    EXPECT_EQ(separator.GetMessageCount(), 0u);
    EXPECT_EQ(separator.GetText(), QStringLiteral("day"));
}

QStringList Order(const C_TChatView& view)
{
    QStringList names;
    for (auto it = view.BeginEntry(); it != view.EndEntry(); ++it)
        names << (*it)->objectName();
    return names;
}

QStringList LayoutOrder(const C_TChatView& view)
{
    QStringList names;
    // The layout is reached through the first entry's parent, so the view must hold at least one
    // entry.
    const QLayout* entries = view.FirstEntry()->parentWidget()->layout();
    for (int i = 0; i < entries->count(); ++i)
        names << entries->itemAt(i)->widget()->objectName();
    return names;
}

C_TChatEntry* Named(const char* name)
{
    auto* entry = new C_TChatEntry_Local(QString::fromLatin1(name));
    entry->setObjectName(QString::fromLatin1(name));
    return entry;
}

TEST(ChatView, KeepsItsEntriesAndItsLayoutInTheSameOrder)
{
    C_TChatView view;
    view.AppendEntries({Named("q1"), Named("q2")});
    view.PrependEntries({Named("p1"), Named("p2"), Named("p3")});
    const QStringList expected{"p1", "p2", "p3", "q1", "q2"};
    EXPECT_EQ(Order(view), expected);
    EXPECT_EQ(LayoutOrder(view), expected);

    // An empty range must remove nothing, so all five entries stay.
    view.RemoveEntries(view.BeginEntry(), view.BeginEntry());
    EXPECT_EQ(view.EntryCount(), 5);
    // The end is exclusive: positions 1 and 2 go, p2 and p3, leaving p1, q1, q2. Removing the last
    // entry then drops q2, before f and b are put at the two ends.
    view.RemoveEntries(view.BeginEntry() + 1, view.BeginEntry() + 3);
    view.RemoveEntry(view.EndEntry() - 1);
    view.PushFrontEntry(Named("f"));
    view.PushBackEntry(Named("b"));
    const QStringList after{"f", "p1", "q1", "b"};
    EXPECT_EQ(Order(view), after);
    EXPECT_EQ(LayoutOrder(view), after);
}

TEST_F(VorlequinTest, CloseButtonShowsItsHoverPictureWhileThePointerIsOverIt)
{
    // A failed ASSERT_TRUE leaves only this lambda, not the test, which then goes on to the colour
    // checks.
    const auto write = [this](const char* name, QColor colour) {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(m_themeFolder.Path() + QString::fromLatin1(name)));
    };
    write("back_qt_ui.png", Qt::blue);
    write("back_qt_ui_over.png", Qt::red);
    QPushButton button;
    C_TButtonHoverWatcher watcher;
    button.installEventFilter(&watcher);
    const auto shownColour = [&button] { return button.icon().pixmap(8, 8).toImage().pixelColor(4, 4); };

    // The events are sent straight to the button, so neither a shown window nor a real pointer is
    // needed.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
}

} // namespace
