#include "gui/C_TContactWidget.h"
#include "gui/VorlequinFixture.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

TEST_F(VorlequinTest, AContactRowShortensNicksBeyondThirtyTwoCharacters)
{
    const struct
    {
        int length;
        QString shown;
    } cases[] = {
        {32, QString(32, QLatin1Char('n'))},
        {33, QString(31, QLatin1Char('n')) + QStringLiteral("...")},
        {1, QStringLiteral("n")},
    };
    for (const auto& item : cases) {
        C_TContactWidget row(true, QIcon(), QString(item.length, QLatin1Char('n')));
        EXPECT_EQ(row.text(), item.shown) << item.length;
        EXPECT_EQ(row.getNick().size(), item.length) << "the whole nick is kept";
    }
}

TEST_F(VorlequinTest, AContactRowStatusSetsItsStyleTooltipAndActions)
{
    const struct
    {
        int status;
        const char* property;
        const char* line;
        bool actions;
    } cases[] = {
        {1, "online", "TTR_Online", true},
        {2, "offline", "TTR_Offline", true},
        {3, "busy", "TTR_Busy", true},
        {4, "unknown", "TTR_Not_accepted", false},
        {0, "unknown", "TTR_Not_accepted", true},
        {9, "unknown", "TTR_Not_accepted", true},
    };
    for (const auto& item : cases) {
        C_TContactWidget row(true, QIcon(), QStringLiteral("Ann"));
        row.setName(QStringLiteral("ann@corvale.local"));
        row.setStatus(item.status);
        EXPECT_EQ(row.property("status").toString(), QLatin1String(item.property)) << item.status;
        EXPECT_EQ(row.toolTip(), QStringLiteral("Ann (ann@corvale.local)\n") + QLatin1String(item.line));
        EXPECT_EQ(row.GetChatAction()->isEnabled(), item.actions) << item.status;
        EXPECT_EQ(row.GetInviteAction()->isEnabled(), item.actions) << item.status;
    }

    C_TContactWidget chat(false, QIcon(), QStringLiteral("Room"));
    chat.setToolTip(QStringLiteral("kept"));
    chat.setStatus(5);
    EXPECT_EQ(chat.property("status").toString(), QStringLiteral("room"));
    EXPECT_EQ(chat.toolTip(), QStringLiteral("kept"));

    m_core->m_externalGuest = true;
    C_TContactWidget guest(true, QIcon(), QStringLiteral("Ann"));
    m_core->m_externalGuest = false;
    QStringList texts;
    for (QAction* action : guest.GetMenu()->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Discuter"), QStringLiteral("Gerer")}));
}

TEST_F(VorlequinTest, OnlyAPrivateChatRowGetsACloseButtonInPlaceOfItsMenu)
{
    for (const char* name : {"Room", "Table"}) {
        C_TContactWidget row(false, QIcon(), QString::fromLatin1(name));
        row.setName(QString::fromLatin1(name));
        EXPECT_NE(row.GetMenu(), nullptr) << name;
        EXPECT_EQ(row.GetCloseButton(), nullptr) << name;
    }
    C_TContactWidget row(false, QIcon(), QStringLiteral("Bob"));
    row.setName(QStringLiteral("bob@corvale.local"));
    row.resize(240, 37);
    row.show();
    EXPECT_EQ(row.GetMenu(), nullptr);
    ASSERT_NE(row.GetCloseButton(), nullptr);
    EXPECT_EQ(row.GetCloseButton()->pos(), QPoint(240 - 32, (37 - 22) / 2));
    QSignalSpy closed(&row, &C_TContactWidget::onClose);
    row.GetCloseButton()->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("bob@corvale.local"));
}

TEST_F(VorlequinTest, TheUnreadBadgeMovesLeftOfTheCloseButton)
{
    QImage badge(30, 30, QImage::Format_ARGB32);
    badge.fill(Qt::red);
    ASSERT_TRUE(badge.save(m_themeFolder.Path() + QStringLiteral("notif.png")));
    C_TContactWidget room(false, QIcon(), QStringLiteral("Room"));
    room.setName(QStringLiteral("Room"));
    C_TContactWidget bob(false, QIcon(), QStringLiteral("Bob"));
    bob.setName(QStringLiteral("bob@corvale.local"));
    for (C_TContactWidget* row : {&room, &bob}) {
        row->resize(240, 37);
        EXPECT_TRUE(row->BadgeRect().isEmpty());
        for (int i = 0; i < 4; ++i)
            row->AddNotifications();
        EXPECT_EQ(row->GetNotificationCount(), 4);
    }
    EXPECT_EQ(bob.BadgeRect().x(), room.BadgeRect().x() - 32);
    bob.RemoveNotifications();
    EXPECT_TRUE(bob.BadgeRect().isEmpty());
}

TEST_F(VorlequinTest, AContactRowReportsOnlyAClickThatStartedAndEndedOnIt)
{
    C_TContactWidget row(false, QIcon(), QStringLiteral("Room"));
    row.setName(QStringLiteral("Room"));
    row.resize(240, 37);
    QSignalSpy chats(&row, &C_TContactWidget::onChat);
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(chats.count(), 0) << "no press before";
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    EXPECT_EQ(chats.count(), 0) << "released outside";
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(12, 10));
    ASSERT_EQ(chats.count(), 1);
    EXPECT_EQ(chats.first().first().toString(), QStringLiteral("Room"));
}

// The columns of a row's picture that hold anything but the row's own
// background, between two columns.
QVector<int> InkColumns(const QImage& picture, int from, int to)
{
    QVector<int> columns;
    const QRgb background = picture.pixel(1, 1);
    for (int x = qMax(0, from); x < qMin(to, picture.width()); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != background) {
                columns.append(x);
                break;
            }
    return columns;
}

// A long name fills the row: a contact row's menu arrow lies at its right
// end apart from the name, and a chat row, which has no menu, draws none
// over its name.
TEST_F(VorlequinTest, ARowsMenuArrowKeepsApartFromItsName)
{
    const QString name = QString(32, QLatin1Char('m'));
    for (const bool contact : {true, false}) {
        C_TContactWidget row(contact, QIcon(), name);
        row.setName(QStringLiteral("someone@corvale.local"));
        row.resize(300, 37);
        const QImage picture = row.grab().toImage();
        const QRect arrow = row.MenuArrowRect();
        if (!contact) {
            EXPECT_TRUE(arrow.isEmpty());
            continue;
        }
        ASSERT_FALSE(arrow.isEmpty());
        EXPECT_LE(arrow.right(), row.width() - 1);
        EXPECT_FALSE(InkColumns(picture, arrow.left(), arrow.right() + 1).isEmpty()) << "the arrow is drawn";
        const QVector<int> text = InkColumns(picture, 0, arrow.left());
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LT(text.last(), arrow.left() - 2) << "the name runs to the arrow";
    }
}

} // namespace
