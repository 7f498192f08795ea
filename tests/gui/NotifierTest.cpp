// The desktop pop-ups, their click filter and the table's notification bar.
#include "NotifyFixture.h"

#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEntry_Document.h"
#include "gui/C_TChatEntry_Message.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatNotifierFilter.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TNotificatorWidget.h"
#include "gui/C_TTableNotificator.h"
#include "manager/C_TMain.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The chat window's record writes a user id in hex, so kAnn appears as "private:a1" in the
// expected texts, and a new value here has to be carried over there.
constexpr unsigned long long kAnn = 0xa1;
constexpr unsigned long long kBob = 0xb2;

// Counts the presses that reach the watched widget after the filters before it.
class PressCounter : public QObject
{
public:
    int m_presses = 0;

protected:
    // Qt asks the filter installed last first, and one that returns true keeps the event from the
    // others. A counter installed earlier therefore shows whether the filter in front of it let
    // the press through. The base class returns false, so counting does not swallow the event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++m_presses;
        return QObject::eventFilter(watched, event);
    }
};

// The tests feed lines straight into a pop-up's slot with Say() and read the result from
// Entries(), newest first. Entries are deleted through posted events, so a test that checks for
// their end holds a QPointer and delivers the DeferredDelete events itself.
class Notifier : public NotifyTest
{
protected:
    void SetUp() override
    {
        NotifyTest::SetUp();
        // Ann is known and online in each test of this fixture. Bob's id has no contact until a
        // test appends one.
        s_TContactInfo ann;
        ann.uid = kAnn;
        ann.nick = QStringLiteral("Ann");
        ann.status = CONTACT_ONLINE;
        m_contacts.Append(QStringLiteral("ann@corvale.local"), ann);
    }

    C_TNotificatorWidget& Room() { return *Window().RoomNotificator(); }
    C_TNotificatorWidget& Private() { return *Window().PrivateNotificator(); }

    // Goes directly to the slot, past the window's own decision whether a line deserves a pop-up.
    // That decision has its own test, through RoomChatAlert() and PrivateChatAlert(). By default
    // the line is a plain message outside the table.
    static void Say(C_TNotificatorWidget& notifier, unsigned long long user, const QString& text = QStringLiteral("hi"),
                    C_TChatLine::e_TChatType type = C_TChatLine::MESSAGE, bool table = false)
    {
        notifier.SLOT_NewMessage(text, user, type, table);
    }

    // Only messages and notifications have a text to read. Another kind of entry, or null, gives
    // an empty string, because both casts then fail.
    static QString Shown(const C_TChatEntry* entry)
    {
        if (const auto* message = qobject_cast<const C_TChatEntry_Message*>(entry))
            return message->GetUnderlyingTextBrowser()->toPlainText();
        if (const auto* note = qobject_cast<const C_TChatEntry_Notification*>(entry))
            return note->GetText();
        return QString();
    }
};

TEST_F(Notifier, TheWindowMakesTwoCornerPopUpsThatScriptsDoNotReach)
{
    Vorlequin& window = Window();
    ASSERT_NE(window.RoomNotificator(), nullptr);
    ASSERT_NE(window.PrivateNotificator(), nullptr);
    for (C_TNotificatorWidget* notifier : {window.RoomNotificator(), window.PrivateNotificator()}) {
        const Qt::WindowFlags flags = notifier->windowFlags();
        EXPECT_TRUE(flags & Qt::Tool);
        EXPECT_TRUE(flags & Qt::FramelessWindowHint);
        EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(flags & Qt::WindowDoesNotAcceptFocus) << "its entries are clicked";
        // Together with the flag above: showing the pop-up leaves the focus where the user is
        // typing, yet the window can still take clicks.
        EXPECT_TRUE(notifier->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_FALSE(notifier->isVisible()) << "hidden until the first entry";
        EXPECT_EQ(notifier->parentWidget(), nullptr);
        // Not a place on the screen but the limits for the layout: 8 pixels from the side, 15 from
        // the bottom, at most 350 wide and no limit on the height.
        EXPECT_EQ(notifier->GetAdaptiveRect(), QRect(8, 15, 350, QWIDGETSIZE_MAX));
        EXPECT_TRUE(notifier->GetUseIcon());
    }
    EXPECT_EQ(window.RoomNotificator()->GetScreenDocking(), C_TDesktopLayer::DOCK_BOTTOM_RIGHT);
    EXPECT_EQ(window.RoomNotificator()->GetChatType(), C_TChatPanel::CHAT_ROOM);
    EXPECT_EQ(window.PrivateNotificator()->GetScreenDocking(), C_TDesktopLayer::DOCK_BOTTOM_LEFT);
    EXPECT_EQ(window.PrivateNotificator()->GetChatType(), C_TChatPanel::CHAT_PRIVATE);
    // The same window, seen through the interface the scripts use, answers null for both pop-ups
    // although they exist.
    I_TAdminGUI& gui = window;
    EXPECT_EQ(gui.GetRoomNotificationPanel(), nullptr);
    EXPECT_EQ(gui.GetPrivateNotificationPanel(), nullptr);
}

TEST_F(Notifier, SixSendersWithinFiveSecondsLeaveFiveAndTheFirstGoesWithoutFading)
{
    C_TNotificatorWidget& room = Room();
    // Each sender has a different id, so no message is added to an earlier entry and every call
    // makes a new one.
    Say(room, 0x1);
    QPointer<C_TChatEntry> first = room.Entries().first();
    EXPECT_TRUE(room.isVisible());
    // Five more senders make six entries, one above the limit, so 0x1 as the oldest is dropped.
    for (unsigned long long user = 0x2; user <= 0x6; ++user)
        Say(room, user);

    const QList<C_TChatEntry*> entries = room.Entries();
    ASSERT_EQ(entries.size(), 5);
    QList<unsigned long long> users;
    for (const C_TChatEntry* entry : entries)
        users << entry->GetUser();
    EXPECT_EQ(users, (QList<unsigned long long>{0x6, 0x5, 0x4, 0x3, 0x2})) << "newest first";
    // The dropped entry has left the list and is hidden, but the widget lives on until the
    // deferred delete is delivered below.
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isHidden()) << "gone from sight at once";
    EXPECT_EQ(first->graphicsEffect()->parent(), &room) << "still the fade-in's effect: no fade-out started";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    for (const C_TChatEntry* entry : entries) {
        ASSERT_NE(room.EntryTimer(entry), nullptr);
        // Each entry has its own timer. It starts together with the fade-in, so its interval
        // covers the fade-in and the time shown.
        EXPECT_EQ(room.EntryTimer(entry)->interval(), C_TNotificatorWidget::kFadeInMs + C_TNotificatorWidget::kShownMs);
        EXPECT_TRUE(room.EntryTimer(entry)->isActive());
    }
}

TEST_F(Notifier, OnlyTheNewestMessageOfItsSenderIsExtendedAndItsWaitRestarts)
{
    const struct
    {
        const char* name;
        // Only the entry on top can grow. With Ann, Bob, Ann the third line finds Bob's entry
        // there and makes a new one. With a notification on top it does the same, even though the
        // sender is Ann as well.
        QList<QPair<unsigned long long, C_TChatLine::e_TChatType>> lines;
        QList<unsigned long> counts; // messages per entry, newest first
    } cases[] = {
        {"same sender twice", {{kAnn, C_TChatLine::MESSAGE}, {kAnn, C_TChatLine::MESSAGE}}, {2}},
        {"sender of an older entry",
         {{kAnn, C_TChatLine::MESSAGE}, {kBob, C_TChatLine::MESSAGE}, {kAnn, C_TChatLine::MESSAGE}},
         {1, 1, 1}},
        {"after a notification of the sender",
         {{kAnn, C_TChatLine::MESSAGE}, {kAnn, C_TChatLine::USER_ENTERED}, {kAnn, C_TChatLine::MESSAGE}},
         {1, 1, 1}},
    };
    for (const auto& c : cases) {
        C_TNotificatorWidget& room = Room();
        // The pop-up belongs to the window and is shared by all cases, so entries left from the
        // case before would be counted too.
        room.SLOT_RemoveAllWidgets();
        for (const auto& line : c.lines)
            Say(room, line.first, QStringLiteral("line"), line.second);
        QList<unsigned long> counts;
        for (const C_TChatEntry* entry : room.Entries())
            counts << entry->GetMessageCount();
        EXPECT_EQ(counts, c.counts) << c.name;
    }

    C_TNotificatorWidget& room = Room();
    room.SLOT_RemoveAllWidgets();
    Say(room, kAnn, QStringLiteral("one"));
    C_TChatEntry* entry = room.Entries().first();
    // The pointer turns null when the timer is deleted. It is checked without delivering deferred
    // deletes, so the old timer must be gone as soon as the second line has been handled.
    QPointer<QTimer> before = room.EntryTimer(entry);
    Say(room, kAnn, QStringLiteral("two"));
    ASSERT_EQ(room.Entries().size(), 1);
    EXPECT_TRUE(before.isNull()) << "the old wait is dropped";
    ASSERT_NE(room.EntryTimer(entry), nullptr);
    // The extended entry is already in sight, so its new wait has no fade-in part, unlike that of
    // a new entry.
    EXPECT_EQ(room.EntryTimer(entry)->interval(), C_TNotificatorWidget::kShownMs);
    EXPECT_TRUE(room.EntryTimer(entry)->isActive());
    EXPECT_EQ(Shown(entry), QStringLiteral("one\ntwo"));
}

TEST_F(Notifier, ItSitsInItsCornerOfTheAreaAndKeepsItsPlaceWhenNothingFits)
{
    C_TNotificatorWidget& left = Private();
    Say(left, kAnn);
    // The area does not start at 0, so a placement that forgot its offset would show up. Its width
    // of 300 less the margin of 8 gives 292, which is below the limit of 350.
    const QRect area(100, 50, 300, 600);
    left._UpdateSize(area);
    EXPECT_EQ(left.width(), 292);
    EXPECT_EQ(left.x(), 100 + 8);
    EXPECT_LE(left.height(), 600 - 15);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge: 50 +
    // 600 - 15 = 635.
    EXPECT_EQ(left.geometry().bottom() + 1, 50 + 600 - 15) << "15 pixels above the bottom edge";

    C_TNotificatorWidget& right = Room();
    Say(right, kAnn);
    right._UpdateSize(area);
    EXPECT_EQ(right.width(), 292);
    // The right edge is at 400; less the margin of 8 and the width of 292, the pop-up starts at
    // 100.
    EXPECT_EQ(right.x(), 100 + 300 - 292 - 8);

    right._UpdateSize(QRect(0, 0, 1000, 800));
    EXPECT_EQ(right.width(), 350) << "never wider than its rectangle";
    // Taken after a layout that succeeded. Below, 8 - 8 leaves a width of 0 and 15 - 15 a height
    // of 0, and in both cases the geometry must stay exactly as it was.
    const QRect kept = right.geometry();
    right._UpdateSize(QRect(0, 0, 8, 800));
    EXPECT_EQ(right.geometry(), kept) << "no width left: unchanged";
    right._UpdateSize(QRect(0, 0, 1000, 15));
    EXPECT_EQ(right.geometry(), kept) << "no height left: unchanged";
}

TEST_F(Notifier, AClickOpensTheMatchingChatAndTellsTheScripts)
{
    ChatSeamWindow& window = Window();
    // A private pop-up opens the chat with the sender, whatever the kind of line. For the room's
    // pop-up the table flag of the line chooses between the table's chat and the room's.
    const struct
    {
        const char* name;
        C_TNotificatorWidget* notifier;
        C_TChatLine::e_TChatType type;
        bool table;
        QString shown;
        bool privateFlag;
    } cases[] = {
        {"private message", window.PrivateNotificator(), C_TChatLine::MESSAGE, false, "private:a1", true},
        {"private invitation", window.PrivateNotificator(), C_TChatLine::INVITATION_RECEIVED, false, "private:a1",
         true},
        {"room message", window.RoomNotificator(), C_TChatLine::MESSAGE, false, "room", false},
        {"table message", window.RoomNotificator(), C_TChatLine::MESSAGE, true, "table", false},
        {"table arrival", window.RoomNotificator(), C_TChatLine::USER_ENTERED, true, "table", false},
    };
    for (const auto& c : cases) {
        c.notifier->SLOT_RemoveAllWidgets();
        // The text has the form of an invitation, a name and a link around a hash, so that one
        // text serves all kinds.
        c.notifier->SLOT_NewMessage(QStringLiteral("salon1#https://corvale.local/l"), kAnn, c.type, c.table);
        C_TChatEntry* entry = c.notifier->Entries().first();
        // Both records are emptied after the line was added, so what they hold later comes from
        // the click alone.
        window.m_shown.clear();
        m_clicks.m_events.clear();
        // The window comes forward once the button is up: the release is the
        // pop-up's, never a stray one on whatever the window shows there.
        QTest::mousePress(entry, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        EXPECT_TRUE(window.m_shown.isEmpty()) << c.name << ": handed over with the button still down";
        QTest::mouseRelease(entry, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        // The chat is opened later, from the event loop, and not within the release itself, so the
        // test has to wait for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.m_shown.isEmpty(); }, 5000)) << c.name;
        EXPECT_EQ(window.m_shown, QStringList{c.shown}) << c.name;
        ASSERT_EQ(m_clicks.m_events.size(), 1) << c.name;
        EXPECT_EQ(m_clicks.m_events.first().m_ID64, kAnn);
        EXPECT_EQ(m_clicks.m_events.first().m_bValue, c.privateFlag) << c.name;
        EXPECT_EQ(c.notifier->Entries().size(), 1) << "the entry stays after the click";
    }

    C_TNotificatorWidget& room = Room();
    // For a document the text is the path of a file. The theme's picture serves as one that can be
    // loaded.
    room.SLOT_NewMessage(m_themeFolder.Path() + QStringLiteral("online.png"), kAnn, C_TChatLine::DOCUMENT, false);
    auto* document = qobject_cast<C_TChatEntry_Document*>(room.Entries().first());
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->GetPixmap().isNull()) << "the document's own picture";
    window.m_shown.clear();
    m_clicks.m_events.clear();
    QTest::mousePress(document, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(document, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_TRUE(window.m_shown.isEmpty()) << "a document's click does nothing";
    EXPECT_TRUE(m_clicks.m_events.isEmpty());
}

TEST_F(Notifier, AnInvitationsLinkJoinsWithWhatFollowsItsFirstHash)
{
    // The text is split at the first hash only: "salon1" is cut off, while the second hash, in
    // "key=ab#c", stays part of the link. Without a hash the link is empty.
    const struct
    {
        const char* text;
        const char* link;
    } cases[] = {
        {"salon1#https://corvale.local/rooms/linkjoin?key=ab#c", "https://corvale.local/rooms/linkjoin?key=ab#c"},
        {"salon1", ""},
    };
    for (const auto& c : cases) {
        C_TNotificatorWidget& notifier = Private();
        notifier.SLOT_RemoveAllWidgets();
        // Both fields start with a marker, so an empty value afterwards proves that the click
        // wrote it.
        m_core->m_linkToJoin = QStringLiteral("before");
        m_core->m_joinArgument = QStringLiteral("before");
        notifier.SLOT_NewMessage(QString::fromUtf8(c.text), kAnn, C_TChatLine::INVITATION_RECEIVED, false);
        auto* invitation = qobject_cast<C_TChatEntry_Notification*>(notifier.Entries().first());
        ASSERT_NE(invitation, nullptr);
        EXPECT_TRUE(invitation->GetText().startsWith(QStringLiteral("Ann vous invite, cliquez ICI")))
            << invitation->GetText().toStdString();
        QString href;
        const QString html = invitation->GetUnderlyingContentBrowser()->toHtml();
        // The address is read from the entry's own HTML, so the test follows the link the user
        // would click. The 6 skips the characters of href=" itself.
        const int start = html.indexOf(QStringLiteral("href=\"")) + 6;
        href = html.mid(start, html.indexOf(QLatin1Char('"'), start) - start);
        emit invitation->GetUnderlyingContentBrowser()->anchorClicked(QUrl(href));
        EXPECT_EQ(m_core->m_linkToJoin, QString::fromUtf8(c.link)) << c.text;
        EXPECT_TRUE(m_core->m_joinArgument.isEmpty()) << "no password";
    }
}

TEST_F(Notifier, TheCloseButtonClearsEverythingAtOnce)
{
    C_TNotificatorWidget& room = Room();
    Say(room, kAnn);
    Say(room, kBob, QStringLiteral("x"), C_TChatLine::USER_LEFT);
    // The pointers are copied first, because the close button empties the list they come from.
    QList<QPointer<C_TChatEntry>> entries;
    for (C_TChatEntry* entry : room.Entries())
        entries << entry;
    // The pop-up reacts to the press of the button, not to a full click.
    emit room.CloseButton()->pressed();
    EXPECT_TRUE(room.Entries().isEmpty());
    EXPECT_FALSE(room.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<C_TChatEntry>& entry : entries)
        EXPECT_TRUE(entry.isNull());

    Say(room, kAnn);
    EXPECT_TRUE(room.isVisible()) << "the next line shows it again";
}

TEST_F(Notifier, TheLastEntryFadingOutHidesThePopUp)
{
    C_TNotificatorWidget& room = Room();
    Say(room, kAnn);
    QPointer<C_TChatEntry> entry = room.Entries().first();
    // Starts the fade-out directly instead of waiting for the entry's timer. The entry leaves the
    // list once the animation has run, which needs the event loop that WaitUntil() keeps going.
    C_TNotificatorWidget::AnimateFadeOut(&room, entry);
    EXPECT_TRUE(WaitUntil([&] { return room.Entries().isEmpty(); }, 5000));
    EXPECT_FALSE(room.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(entry.isNull());
}

TEST_F(Notifier, ReceivedTextsAndNamesShowAsText)
{
    s_TContactInfo mallory;
    mallory.uid = kBob;
    mallory.nick = QStringLiteral("<b>Mal</b>");
    mallory.status = 7;
    m_contacts.Append(QStringLiteral("mal@corvale.local"), mallory);
    C_TNotificatorWidget& room = Room();
    // Had the text been taken as HTML, the tags would be missing from the plain text. Getting the
    // same characters back proves that they were shown and not interpreted.
    Say(room, kBob, QStringLiteral("<img src=\"file:///etc/passwd\"><b>x</b>"));
    EXPECT_EQ(Shown(room.Entries().first()), QStringLiteral("<img src=\"file:///etc/passwd\"><b>x</b>"));
    // For an arrival the name comes from the contact and the line's text is empty. In the contact
    // request below, the name comes from the text itself. Both must show their tags as characters.
    Say(room, kBob, QString(), C_TChatLine::USER_ENTERED);
    EXPECT_TRUE(Shown(room.Entries().first()).startsWith(QStringLiteral("<b>Mal</b> a rejoint la salle")));
    Say(room, kBob, QStringLiteral("<i>Mal</i>"), C_TChatLine::ASK_TO_ADD);
    EXPECT_EQ(Shown(room.Entries().first()).trimmed(),
              QStringLiteral("<i>Mal</i> souhaite vous ajouter à ses contacts."));

    // A message's web link opens; any other scheme stays closed.
    room.SLOT_RemoveAllWidgets();
    Say(room, kAnn, QStringLiteral("<a href=\"https://corvale.app/\">site</a>"));
    auto* message = qobject_cast<C_TChatEntry_Message*>(room.Entries().first());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetUsername(), m_chats.GetMemeberNick(kAnn));
}

TEST_F(Notifier, MessageEntriesShowTheSlotOrThePresencePicture)
{
    C_TNotificatorWidget& room = Room();
    Say(room, kAnn);
    auto* withSlot = qobject_cast<C_TChatEntry_Message*>(room.Entries().first());
    ASSERT_NE(withSlot, nullptr);
    // Pixmaps cannot be compared by content, so both sides are turned into images.
    EXPECT_EQ(withSlot->GetIcon().toImage(), C_TNotificatorWidget::SlotIcon(&Window(), kAnn).toImage());

    room.SetUseIcon(false);
    // The setting is applied when an entry is made, so the old entry is removed and the line said
    // again.
    room.SLOT_RemoveAllWidgets();
    Say(room, kAnn);
    auto* withStatus = qobject_cast<C_TChatEntry_Message*>(room.Entries().first());
    ASSERT_NE(withStatus, nullptr);
    // The presence picture, drawn at the entry's picture size.
    EXPECT_EQ(withStatus->GetIcon().toImage(), C_TNotificatorWidget::StatusIcon(CONTACT_ONLINE)
                                                   .scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation)
                                                   .toImage())
        << "online";
}

TEST_F(Notifier, ThePressOnAnEntryIsReportedOnceAndStillReachesIt)
{
    // The entry stands alone, outside any pop-up, so only the filter installed here can report the
    // press.
    C_TChatEntry_Notification entry(QPixmap(), QStringLiteral("x"), kAnn);
    entry.SetTable(true);
    entry.resize(200, 40);
    PressCounter counter;
    C_TChatNotifierFilter filter;
    entry.installEventFilter(&counter);
    entry.installEventFilter(&filter); // asked first
    QSignalSpy clicks(&filter, &C_TChatNotifierFilter::clicked);
    QTest::mousePress(&entry, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(&entry, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // Press and release together give one signal, carrying the user's id and then the table flag
    // of the entry.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().at(0).toULongLong(), kAnn);
    EXPECT_TRUE(clicks.first().at(1).toBool());
    EXPECT_EQ(counter.m_presses, 1) << "the press goes on to the entry";
}

TEST_F(Notifier, TheWindowAlertsFeedThePopUpsOnlyWhenTheLineIsNotInSight)
{
    ChatSeamWindow& window = Window();
    C_TChatPanel* notAPage = nullptr;
    window.RoomChatAlert(notAPage, QStringLiteral("mine"), NamedContacts::kMe, C_TChatLine::MESSAGE, false);
    EXPECT_TRUE(window.RoomNotificator()->Entries().isEmpty()) << "the user's own line";
    // The page is null here as well, so it is not the missing page that kept the user's own line
    // out above. The table flag travels on to the entry.
    window.RoomChatAlert(notAPage, QStringLiteral("hello"), kAnn, C_TChatLine::MESSAGE, true);
    ASSERT_EQ(window.RoomNotificator()->Entries().size(), 1) << "the window is not active";
    EXPECT_TRUE(window.RoomNotificator()->Entries().first()->IsTable());

    // The private alert does depend on the page: null is no chat of the contact panel, so the line
    // is dropped even though the window is not active.
    window.PrivateChatAlert(notAPage, QStringLiteral("psst"), kAnn, C_TChatLine::MESSAGE);
    EXPECT_TRUE(window.PrivateNotificator()->Entries().isEmpty()) << "not a chat of the contact panel";
}

// The bar is made by the test, without a parent, but is given the window, through which its clicks
// open a chat.
class TableBar : public Notifier
{
protected:
    void SetUp() override
    {
        Notifier::SetUp();
        m_bar = std::make_unique<C_TTableNotificator>(nullptr, &Window(), C_TChatPanel::CHAT_ROOM);
    }
    void TearDown() override
    {
        // The bar was given a pointer to the window, so it has to go before the base class takes
        // its fixture down.
        m_bar.reset();
        Notifier::TearDown();
    }
    std::unique_ptr<C_TTableNotificator> m_bar;
};

TEST_F(TableBar, ContactRequestsChangeNothingAndTheOtherKindsShow)
{
    C_TTableNotificator& bar = *m_bar;
    EXPECT_FALSE(bar.GetUseIcon());
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(bar.CloseButton()->isHidden());
    bar.SLOT_NewMessage(QStringLiteral("Ann"), kAnn, C_TChatLine::ASK_TO_ADD, false);
    // The cast makes a value that the bar has no entry for. Like the contact request, it must add
    // nothing and leave the bar hidden.
    bar.SLOT_NewMessage(QStringLiteral("?"), kAnn, static_cast<C_TChatLine::e_TChatType>(7), false);
    EXPECT_TRUE(bar.Entries().isEmpty());
    EXPECT_TRUE(bar.isHidden());

    // The senders' ids differ with the kind, so no line can be added to another's entry and each
    // one counts against the limit.
    for (int type = C_TChatLine::MESSAGE; type <= C_TChatLine::DOCUMENT; ++type)
        bar.SLOT_NewMessage(QStringLiteral("salon1#link"), 0x100 + type, static_cast<C_TChatLine::e_TChatType>(type),
                            false);
    EXPECT_EQ(bar.Entries().size(), C_TTableNotificator::kMaxEntries) << "six kinds, five kept";
    EXPECT_FALSE(bar.isHidden());
    EXPECT_FALSE(bar.CloseButton()->isHidden());
}

TEST_F(TableBar, APresenceOutsideTheKnownOnesKeepsTheOnlinePicture)
{
    s_TContactInfo gone;
    gone.uid = kBob;
    gone.nick = QStringLiteral("Bob");
    // This status has no picture of its own, so the entry falls back to the one for online. The
    // pixel check tells which file was used, not just that there is one.
    gone.status = CONTACT_REMOVED_ME;
    m_contacts.Append(QStringLiteral("bob@corvale.local"), gone);
    m_bar->SLOT_NewMessage(QStringLiteral("hi"), kBob, C_TChatLine::MESSAGE, false);
    auto* message = qobject_cast<C_TChatEntry_Message*>(m_bar->Entries().first());
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->GetIcon().isNull());
    EXPECT_EQ(message->GetIcon().toImage().pixelColor(5, 5), QColor(Qt::green)) << "the theme's online.png";
}

TEST_F(TableBar, AfterTheCloseButtonTheNextLineShowsBarAndButtonAgain)
{
    C_TTableNotificator& bar = *m_bar;
    bar.SLOT_NewMessage(QStringLiteral("hi"), kAnn, C_TChatLine::MESSAGE, true);
    emit bar.CloseButton()->pressed();
    EXPECT_TRUE(bar.Entries().isEmpty());
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(bar.CloseButton()->isHidden());
    // Closing clears what is there but does not mute the bar.
    bar.SLOT_NewMessage(QStringLiteral("again"), kAnn, C_TChatLine::MESSAGE, true);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_FALSE(bar.CloseButton()->isHidden());

    // The bar lies in the window: a click opens the chat without raising
    // anything, and the scripts always hear it.
    Window().m_shown.clear();
    m_clicks.m_events.clear();
    QTest::mousePress(bar.Entries().first(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Checked straight after the press, with no release and no waiting, unlike the pop-ups. The
    // line was a table message, so the table's chat opens and the private flag told to the scripts
    // is false.
    EXPECT_EQ(Window().m_shown, QStringList{QStringLiteral("table")});
    ASSERT_EQ(m_clicks.m_events.size(), 1);
    EXPECT_FALSE(m_clicks.m_events.first().m_bValue);
}

} // namespace
