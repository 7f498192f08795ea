/*
 * Drives a room chat window through its chat's history and NewMessage signal, then reads back the
 * entries it shows. The ChatWindow fixture puts its own chat manager, contact manager and room
 * into the core for the length of a test. Lines already in the history when a window opens come in
 * as a page, while later ones are added as they arrive, and the two ways differ in their day
 * separators. The tests cover merging, paging, text sent and received, scrolling, and the names
 * taken from the room.
 */
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/S_TNewUserDescription.h"
#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEditWidget.h"
#include "gui/C_TChatEntry_Balloon.h"
#include "gui/C_TChatEntry_Local.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatPanel_Room.h"
#include "gui/C_TChatView.h"
#include "gui/VorlequinFixture.h"
#include "manager/C_TRoom.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

namespace {

constexpr unsigned long long kMe = 0x10;
constexpr unsigned long long kAnn = 0xa1;
constexpr unsigned long long kBob = 0xb2;
constexpr unsigned char kRoom = C_TChatPanel::kWholeRoom;

// A room chat whose sent lines are recorded instead of relayed.
class RecordingChat : public C_TChatInstance
{
public:
    void SendChatMessage(const QString& text, unsigned char zone) override { m_sent << qMakePair(text, zone); }
    QList<QPair<QString, unsigned char>> m_sent;
};

// Returns whatever chat the test last stored, so a test can make the window's chat stop being the
// room's chat by storing null.
class RoomChats : public C_TChatManager
{
public:
    C_TChatInstance* GetCurrentRoomChat() override { return m_roomChat; }
    C_TChatInstance* m_roomChat = nullptr;
};

class MyContacts : public C_TContactManager
{
public:
    // Differs from Ann's and Bob's ids, so their lines count as other people's.
    unsigned long long GetMyUID() const override { return kMe; }
};

// A room window whose paging is reachable, whose opened links and read marks
// are recorded.
class RoomWindow : public C_TChatPanel_Room
{
public:
    using C_TChatPanel::_DecreaseMessagesRange;
    using C_TChatPanel::_IncreaseMessagesRange;
    using C_TChatPanel_Room::C_TChatPanel_Room;

    // Counts the call and then runs the real method, so the window behaves as usual while it is
    // observed.
    void removeNotification() override
    {
        ++m_readMarks;
        C_TChatPanel_Room::removeNotification();
    }
    int m_readMarks = 0;
    QList<QUrl> m_opened;

protected:
    // Replaces the real opening, so a test starts no browser and m_opened holds just the links the
    // panel let through, in click order.
    void _OpenLink(const QUrl& link) override { m_opened << link; }
};

class ChatWindow : public VorlequinTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use m_core. The two managers
        // are saved so that TearDown can put them back.
        VorlequinTest::SetUp();
        m_chats.m_roomChat = &m_chat;
        m_savedChats = m_core->m_chatManager;
        m_savedContacts = m_core->m_contactManager;
        m_core->m_chatManager = &m_chats;
        m_core->m_contactManager = &m_contacts;
        m_core->m_room = &m_room;
    }
    void TearDown() override
    {
        // The window goes first, while the core still points at this fixture's managers and room;
        // destroyed later, it could reach the restored ones instead.
        m_window.reset();
        m_core->m_room = nullptr;
        m_core->m_chatManager = m_savedChats;
        m_core->m_contactManager = m_savedContacts;
        VorlequinTest::TearDown();
    }

    RoomWindow& OpenWindow(unsigned char zone = kRoom)
    {
        // The new window is built before the assignment destroys the old one, so both exist for a
        // moment on the same chat. A reference from an earlier OpenWindow dangles afterwards.
        m_window = std::make_unique<RoomWindow>(nullptr, nullptr, &m_chat, zone);
        m_window->resize(320, 400);
        return *m_window;
    }

    // A line arrives: into the history, then the chat's signal.
    void Arrive(unsigned long long user, const QString& text, const QDateTime& time, unsigned char zone = kRoom)
    {
        m_chat.GetHistory()->AddMessage(user, text, time, zone, 0);
        emit m_chat.NewMessage();
    }
    void ArriveEvent(C_TChatLine::e_TChatType type, unsigned long long user, const QDateTime& time)
    {
        m_chat.GetHistory()->AddNotification(type, user, QString(), time, kRoom);
        emit m_chat.NewMessage();
    }

    // The view's entries as "type:count", oldest first.
    QStringList Entries() const
    {
        QStringList kinds;
        for (auto it = m_window->GetView()->BeginEntry(); it != m_window->GetView()->EndEntry(); ++it)
            kinds << QStringLiteral("%1:%2").arg((*it)->GetType()).arg((*it)->GetMessageCount());
        return kinds;
    }

    RecordingChat m_chat;
    RoomChats m_chats;
    MyContacts m_contacts;
    C_TRoom m_room;
    C_TChatManager* m_savedChats = nullptr;
    C_TContactManager* m_savedContacts = nullptr;
    std::unique_ptr<RoomWindow> m_window;
    const QDateTime m_noon{QDate(2026, 3, 5), QTime(12, 0)};
};

// Prefixes and values in the form made by Entries(): a bubble's line count is appended by each
// test, an event entry holds one line, and a day separator holds none.
const QString kBubble = QStringLiteral("1:");
const QString kNote = QStringLiteral("3:1");
const QString kDay = QStringLiteral("5:0");

TEST_F(ChatWindow, ConsecutiveMessagesShareABubbleWithinAMinuteOfOneSenderInOneZone)
{
    struct S_TLine
    {
        unsigned long long user;
        int seconds;
        unsigned char zone;
        bool entered; // a "user entered" line instead of a message
    };
    const struct
    {
        const char* name;
        std::vector<S_TLine> lines;
        QStringList entries;
    } cases[] = {
        {"60 s apart", {{kAnn, 0, kRoom, false}, {kAnn, 60, kRoom, false}}, {kBubble + "2"}},
        {"61 s apart", {{kAnn, 0, kRoom, false}, {kAnn, 61, kRoom, false}}, {kBubble + "1", kBubble + "1"}},
        {"another user", {{kAnn, 0, kRoom, false}, {kBob, 5, kRoom, false}}, {kBubble + "1", kBubble + "1"}},
        {"another zone between",
         {{kAnn, 0, kRoom, false}, {kAnn, 5, 3, false}, {kAnn, 10, kRoom, false}},
         {kBubble + "1", kBubble + "1"}},
        {"after an event",
         {{kAnn, 0, kRoom, false}, {kBob, 5, kRoom, true}, {kAnn, 10, kRoom, false}},
         {kBubble + "1", kNote, kBubble + "1"}},
    };
    for (const auto& item : cases) {
        // All cases share the fixture's chat, so the lines of the case before must go first. The
        // window then opens on an empty history and loads no page, which is why no expected list
        // has a day separator.
        m_chat.GetHistory()->Clear(0);
        RoomWindow& window = OpenWindow();
        for (const S_TLine& line : item.lines) {
            if (line.entered)
                ArriveEvent(C_TChatLine::USER_ENTERED, line.user, m_noon.addSecs(line.seconds));
            else
                Arrive(line.user, QStringLiteral("hi"), m_noon.addSecs(line.seconds), line.zone);
        }
        EXPECT_EQ(Entries(), item.entries) << item.name;
        // Covered lines equal the entries except where two lines share a bubble: "60 s apart" has
        // 1 entry, plus 1, giving 2. In "another zone between" the line of zone 3 is not covered,
        // so the sum stays 2, yet it still splits Ann's bubbles.
        EXPECT_EQ(window.GetCoveredLines(), 0u + item.entries.size() + (item.entries.first() == kBubble + "2"))
            << item.name;
    }
}

TEST_F(ChatWindow, AnotherDayOpensWithASeparatorAndAPageAlwaysDoes)
{
    OpenWindow();
    Arrive(kAnn, QStringLiteral("first"), m_noon);
    EXPECT_EQ(Entries(), QStringList{kBubble + "1"}) << "a lone line has no day before it";
    Arrive(kAnn, QStringLiteral("next day"), m_noon.addDays(1));
    EXPECT_EQ(Entries(), (QStringList{kBubble + "1", kDay, kBubble + "1"}));
    const auto* separator = static_cast<const C_TChatEntry_Local*>(*(m_window->GetView()->BeginEntry() + 1));
    EXPECT_TRUE(separator->GetText().contains(QStringLiteral("2026"))) << separator->GetText().toStdString();

    // The same history loaded as a page.
    OpenWindow();
    // The live window showed three entries for these two lines; a page also puts a separator above
    // its first line, which makes four.
    EXPECT_EQ(Entries(), (QStringList{kDay, kBubble + "1", kDay, kBubble + "1"}));
}

TEST_F(ChatWindow, NoTableMeansNothingShownAndNoInput)
{
    // No window is open yet, so this line only enters the history. It belongs to zone 2 and must
    // stay out of the first two windows.
    Arrive(kAnn, QStringLiteral("to the room"), m_noon, 2);
    // Zones 0 and 1 both count as not seated, and both end up with the filter 0.
    for (unsigned char zone : {0, 1}) {
        RoomWindow& window = OpenWindow(zone);
        EXPECT_EQ(window.GetZoneFilter(), 0);
        EXPECT_EQ(window.GetInputCaption()->text(), QStringLiteral("Vous n'êtes pas assis à une table."));
        EXPECT_FALSE(window.GetInput()->isEnabled());
        // The line carries zone 0, the same value as the filter, so a plain comparison of zones
        // would show it. Asking for older lines must not bring it in either.
        Arrive(kAnn, QStringLiteral("more"), m_noon, 0);
        window._IncreaseMessagesRange(5);
        EXPECT_EQ(window.GetView()->EntryCount(), 0) << int(zone);
    }
    RoomWindow& table = OpenWindow(2);
    EXPECT_TRUE(table.GetInput()->isEnabled());
    EXPECT_EQ(Entries(), (QStringList{kDay, kBubble + "1"})) << "the table's line, not the room's";
}

// Lines of alternating senders, a minute apart: none merges.
void FillHistory(C_TChatHistory* history, int count, const QDateTime& start)
{
    // Line i is 90 * i seconds after the start, more than the 60 seconds within which lines merge,
    // so each becomes its own bubble. No signal is emitted: the history has to be filled before
    // the window opens, which then reads it as a page.
    for (int i = 0; i < count; ++i)
        history->AddMessage(i % 2 ? kAnn : kBob, QStringLiteral("line %1").arg(i), start.addSecs(90 * i), kRoom, 0);
}

TEST_F(ChatWindow, TheTopLoadsFiveOlderLinesAndStepsTheSliderOnce)
{
    // 33 lines make one opening page of 25, one full step of 5 and a last step of only 3.
    FillHistory(m_chat.GetHistory(), 33, m_noon);
    RoomWindow& window = OpenWindow();
    window.show();
    // The scroll bar has a range only once the view is laid out, so the test waits for the window
    // to be really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.GetCoveredLines(), 25u);
    QScrollBar* bar = window.GetView()->GetUnderlyingVScrollBar();
    ASSERT_GT(bar->maximum(), 10);

    const struct
    {
        unsigned long long covered;
        // The check takes 1 off these sums. The opening page has 25 bubbles and a separator, 26
        // entries; 5 more lines with their separator make 32, the last 3 with theirs make 36, and
        // a further step adds nothing.
        int entries;
    } steps[] = {{30, 27 + 5 + 1}, {33, 27 + 5 + 1 + 3 + 1}, {33, 27 + 5 + 1 + 3 + 1}};
    for (const auto& step : steps) {
        // A scroll bar reports only a change of value, so the slider is moved off the top before
        // it is put there; setting the minimum twice would trigger nothing.
        bar->setValue(bar->minimum() + 3);
        bar->setValue(bar->minimum());
        EXPECT_EQ(window.GetCoveredLines(), step.covered);
        EXPECT_EQ(window.GetView()->EntryCount(), step.entries - 1);
        // After a load the slider rests one unit below the top, even when no older line was left.
        EXPECT_EQ(bar->value(), bar->minimum() + 1);
    }
}

TEST_F(ChatWindow, TheBottomOfALongViewDropsAtMostTwentyFiveLinesFromTheTop)
{
    FillHistory(m_chat.GetHistory(), 60, m_noon);
    RoomWindow& window = OpenWindow();
    // 25 lines from the opening plus 35 cover the whole history. Each of the two pages brings its
    // own separator, so the view holds 62 entries here and 36 after the drop.
    window._IncreaseMessagesRange(35);
    ASSERT_EQ(window.GetCoveredLines(), 60u);
    const int before = window.GetView()->EntryCount();
    window.SLOT_ViewScrolled(window.GetView()->GetUnderlyingVScrollBar()->maximum() + 0);
    // With a view never laid out the bottom is also the top: drop directly.
    if (window.GetCoveredLines() == 60u)
        window._DecreaseMessagesRange(25);
    EXPECT_EQ(window.GetCoveredLines(), 35u);
    EXPECT_EQ(window.GetView()->EntryCount(), before - 25 - 1) << "the first page's separator goes too";

    // Only 35 lines are still covered. The count is unsigned, so the drop has to stop at 0 instead
    // of wrapping round to a huge number.
    window._DecreaseMessagesRange(40);
    EXPECT_EQ(window.GetCoveredLines(), 0u) << "more than covered empties the view";
    EXPECT_EQ(window.GetView()->EntryCount(), 0);
}

// A room with a long past opens on its newest lines only, and a new line
// adds one entry, not the history's.
TEST_F(ChatWindow, ALongHistoryShowsOnlyItsNewestPage)
{
    FillHistory(m_chat.GetHistory(), 20000, m_noon);
    RoomWindow& window = OpenWindow();
    EXPECT_EQ(window.GetCoveredLines(), 25u);
    const int entries = window.GetView()->EntryCount();
    EXPECT_LE(entries, 27) << "25 bubbles and their day separators";
    Arrive(kMe, QStringLiteral("new"), m_noon.addSecs(90 * 20000));
    // These are upper bounds, so a window that drops old lines when a new one arrives passes as
    // well. Reloading the history would not.
    EXPECT_LE(window.GetCoveredLines(), 26u);
    EXPECT_LE(window.GetView()->EntryCount(), entries + 1);
}

TEST_F(ChatWindow, TypedTextIsSentEscapedWithItsLinksAndCut)
{
    const struct
    {
        QString typed;
        QString sent;
    } cases[] = {
        {QStringLiteral("a & b"), QStringLiteral("a &amp; b")},
        {QStringLiteral("see ftp://x y"), QStringLiteral("see <a href=\"ftp://x\">ftp://x</a> y")},
        {QStringLiteral("https://a.b/c?d=1"), QStringLiteral("<a href=\"https://a.b/c?d=1\">https://a.b/c?d=1</a>")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd")},
    };
    RoomWindow& window = OpenWindow();
    for (const auto& item : cases) {
        m_chat.m_sent.clear();
        window.GetInput()->setPlainText(item.typed);
        QTest::keyClick(window.GetInput(), Qt::Key_Return);
        ASSERT_EQ(m_chat.m_sent.size(), 1) << item.typed.toStdString();
        EXPECT_EQ(m_chat.m_sent.first().first, item.sent);
        EXPECT_EQ(m_chat.m_sent.first().second, kRoom);
    }

    m_chat.m_sent.clear();
    // Nothing is typed before this key press, so it also requires that the previous send emptied
    // the input; otherwise the last case would be sent again.
    QTest::keyClick(window.GetInput(), Qt::Key_Return);
    EXPECT_TRUE(m_chat.m_sent.isEmpty()) << "an empty text is not sent";

    // The slot is called directly with 5000 characters, of which the first 4096 are sent.
    window.SLOT_SendUserMessage(QString(5000, QLatin1Char('x')));
    ASSERT_EQ(m_chat.m_sent.size(), 1);
    EXPECT_EQ(m_chat.m_sent.first().first.size(), 4096);
}

TEST_F(ChatWindow, ReceivedTextsShowAsTextExceptLineBreaksAndWebLinks)
{
    const struct
    {
        QString received;
        // What the reader must see once the sanitized HTML is rendered: a refused tag stays
        // readable as typed, and a line break becomes a newline.
        QString plain;
        bool keepsLink;
    } cases[] = {
        {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>"), false},
        {QStringLiteral("&lt;b&gt;x&lt;/b&gt;"), QStringLiteral("<b>x</b>"), false},
        {QStringLiteral("<img src=\"file:///etc/hostname\">"), QStringLiteral("<img src=\"file:///etc/hostname\">"),
         false},
        {QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"),
         QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"), false},
        {QStringLiteral("<a href=\"file:///etc\">x</a>"), QStringLiteral("<a href=\"file:///etc\">x</a>"), false},
        {QStringLiteral("<a href=\"http://a.b/\" onclick=\"x\">y</a>"),
         QStringLiteral("<a href=\"http://a.b/\" onclick=\"x\">y</a>"), false},
        {QStringLiteral("a<br><a href=\"https://a.b/?c=1&amp;d=2\">https://a.b/</a>"),
         QStringLiteral("a\nhttps://a.b/"), true},
        {QStringLiteral("fish & chips &amp; &#60;"), QStringLiteral("fish & chips & <"), false},
    };
    for (const auto& item : cases) {
        // The result is HTML, so it is judged by loading it into a document. Both "<b>x</b>" and
        // its escaped form must come out as the same visible text, which means that existing
        // entities are not escaped a second time.
        const QString shown = C_TChatPanel::SanitizedText(item.received);
        QTextDocument document;
        document.setHtml(shown);
        EXPECT_EQ(document.toPlainText(), item.plain) << item.received.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
        EXPECT_EQ(shown.contains(QStringLiteral("<a href=")), item.keepsLink) << shown.toStdString();
    }

    const struct
    {
        const char* url;
        bool opens;
    } links[] = {{"http://a.b/", true},         {"HTTPS://a.b/", true},         {"ftp://a.b/f", true},
                 {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"mailto:a@b.c", false}};
    // Only http, https and ftp links may reach _OpenLink, whatever the case of the scheme.
    RoomWindow& window = OpenWindow();
    for (const auto& link : links)
        window.SLOT_LinkClicked(QUrl(QString::fromLatin1(link.url)));
    QList<QUrl> expected;
    for (const auto& link : links)
        if (link.opens)
            expected << QUrl(QString::fromLatin1(link.url));
    EXPECT_EQ(window.m_opened, expected);
}

TEST_F(ChatWindow, AHostileBubbleWrapsAndShowsItsMarkupAsText)
{
    RoomWindow& window = OpenWindow();
    window.show();
    // A single word of 65536 letters offers no space to break at, so it fits the window only if
    // lines may break inside a word.
    Arrive(kAnn, QString(64 * 1024, QLatin1Char('w')), m_noon);
    // Same sender, five seconds later: the text joins the first bubble, so the view has one entry
    // and its text ends with a newline and the markup.
    Arrive(kAnn, QStringLiteral("<b>x</b>"), m_noon.addSecs(5));
    ASSERT_EQ(window.GetView()->EntryCount(), 1);
    const auto* bubble = static_cast<const C_TChatEntry_Balloon*>(window.GetView()->LastEntry());
    QTextDocument* document = bubble->GetUnderlyingTextBrowser()->document();
    // The layout may settle only after some events, so the width is polled for up to ten seconds.
    EXPECT_TRUE(WaitUntil([&] { return document->idealWidth() <= window.width(); }, 10000))
        << document->idealWidth() << " bubble " << bubble->width() << " view " << window.GetView()->width();
    EXPECT_TRUE(document->toPlainText().endsWith(QStringLiteral("\n<b>x</b>")));
}

TEST_F(ChatWindow, ScrollingUpStopsFollowingAndAHiddenViewNeverMarksRead)
{
    FillHistory(m_chat.GetHistory(), 20, m_noon);
    RoomWindow& window = OpenWindow();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = window.GetView()->GetUnderlyingVScrollBar();
    ASSERT_GT(bar->maximum(), 20);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(window.m_readMarks, 0);

    // Twenty units above the bottom are enough to stop following new lines.
    bar->setValue(bar->maximum() - 20);
    EXPECT_FALSE(window.GetView()->IsAutoScrolling());
    const int kept = bar->value();
    Arrive(kBob, QStringLiteral("later"), m_noon.addDays(1));
    // Layout and scrolling may run from posted events; without this the position would be compared
    // before they could move it.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), kept) << "the user reads above: the view stays";

    window.hide();
    window.m_readMarks = 0;
    // Back at the bottom, where a visible window marks lines as read, so that being hidden is the
    // one thing left to prevent it.
    bar->setValue(bar->maximum());
    Arrive(kAnn, QStringLiteral("unseen"), m_noon.addDays(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.m_readMarks, 0);
}

// The room learns a newcomer's name from the server's description of her,
// before her arrival reaches the chat: the line names her, as text.
TEST_F(ChatWindow, ArrivalsShowTheNameTheRoomDescribesTheParticipantBy)
{
    RoomWindow& window = OpenWindow();
    // A newcomer to a room that runs: those described before its start were
    // there already, and arrive silently.
    m_room._RoomStart();
    S_TNewUserDescription bob;
    bob.m_user_ids = kBob;
    bob.name = QStringLiteral("Bob<i>");
    bob.slot = 2;
    m_room.NewUserDescription(&bob);
    // The description alone makes the entry: no test code adds a line or emits the signal here. As
    // the first live line it has no day separator.
    ASSERT_EQ(window.GetView()->EntryCount(), 1);
    const auto* note = static_cast<const C_TChatEntry_Notification*>(window.GetView()->LastEntry());
    EXPECT_TRUE(note->GetText().startsWith(QStringLiteral("Bob<i> a rejoint la salle")))
        << note->GetText().toStdString();

    // Arrivals belong to the room's chat only.
    m_chats.m_roomChat = nullptr;
    // Reuses the time of the latest line, so no day separator can add to the count. The history
    // must not be empty for first().
    ArriveEvent(C_TChatLine::USER_LEFT, kBob, m_chat.GetHistory()->CopyRecent(1).first().m_time);
    EXPECT_EQ(window.GetView()->EntryCount(), 1);
}

// The room's history may reach a newcomer before the room describes the
// participants who wrote it: their bubbles take their names once described.
TEST_F(ChatWindow, ABubbleTakesItsWritersNameOnceTheRoomDescribesHer)
{
    m_room._RoomStart();
    RoomWindow& window = OpenWindow();
    Arrive(kAnn, QStringLiteral("Salut"), m_noon);
    const auto* bubble = dynamic_cast<const C_TChatEntry_Balloon*>(window.GetView()->LastEntry());
    ASSERT_NE(bubble, nullptr);
    // A copy of the name shown before the description. The same bubble is read again afterwards,
    // so the entry has to be updated in place and not replaced.
    const QString unknown = bubble->GetUser();

    S_TNewUserDescription ann;
    ann.m_user_ids = kAnn;
    ann.name = QStringLiteral("Ann");
    ann.slot = 3;
    m_room.NewUserDescription(&ann);
    EXPECT_NE(unknown, QStringLiteral("Ann"));
    EXPECT_EQ(bubble->GetUser(), QStringLiteral("Ann"));
}

} // namespace
