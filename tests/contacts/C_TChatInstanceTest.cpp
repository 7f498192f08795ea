/*
 * Drives a chat through its public calls and checks what comes out: Qt signals caught by spies,
 * lines in its history, messages queued on the contact link, and captured log text. The tests run
 * on a shared fixture that supplies the save folder, the event record and the link, and they build
 * their own chats so that one case's members and history don't reach the next. A spy counts only
 * what is emitted after it is attached, so set-up calls come before the spies wherever their
 * signals must not count. Replaced hooks belong to the class, not to one chat, and have to be put
 * back before the test returns.
 */
#include "contacts/C_TChatInstance.h"

#include "contacts/ChatCoreFixture.h"
#include "support/LogCapture.h"
#include "utils/C_TDatetime.h"
#include "zek/S_TEvent.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

QList<C_TChatLine::e_TChatType> Types(const C_TChatInstance& chat)
{
    QList<C_TChatLine::e_TChatType> types;
    for (const C_TChatLine& line : chat.GetHistory()->CopyRecent(1000))
        types.prepend(line.m_type);
    return types;
}

using ChatInstance = ChatCoreFixture;

TEST_F(ChatInstance, SetMembersAnnouncesOnlyWhoCameAndWent)
{
    // Going from {1, 2, 3} to {1, 2, 4} gives two lines, 4 entering and then 3 leaving, but a
    // single MemberChanged for the whole update. The same set in another order emits nothing and
    // leaves the stored order at {1, 2, 3}. The owner has no special standing here: a list without
    // 1 removes it like any other member.
    const struct
    {
        const char* name;
        QList<unsigned long long> wanted;
        int newMessages;
        int memberChanges;
        QList<unsigned long long> members;
        QList<C_TChatLine::e_TChatType> lines; // oldest first
    } cases[] = {
        {"the same members in another order", {3, 2, 1}, 0, 0, {1, 2, 3}, {}},
        {"one member replaced", {1, 2, 4}, 2, 1, {1, 2, 4}, {C_TChatLine::USER_ENTERED, C_TChatLine::USER_LEFT}},
        {"a list without the owner", {2, 3}, 1, 1, {2, 3}, {C_TChatLine::USER_LEFT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_TChatInstance chat(1);
        chat.AddMember(2);
        chat.AddMember(3);
        // Adding 2 and 3 may leave lines of its own. The history is emptied, and the spies
        // attached only afterwards, so that the counts belong to SetMembers alone.
        chat.GetHistory()->Clear(0);
        QSignalSpy newMessages(&chat, &C_TChatInstance::NewMessage);
        QSignalSpy memberChanges(&chat, &C_TChatInstance::MemberChanged);
        chat.SetMembers(c.wanted);
        EXPECT_EQ(newMessages.count(), c.newMessages);
        EXPECT_EQ(memberChanges.count(), c.memberChanges);
        EXPECT_EQ(chat.GetMembers(), c.members);
        EXPECT_EQ(Types(chat), c.lines);
    }
}

TEST_F(ChatInstance, AddingAKnownMemberChangesNothing)
{
    C_TChatInstance chat(1);
    QSignalSpy memberChanges(&chat, &C_TChatInstance::MemberChanged);
    // The owner is a member from construction, so adding 1 is a duplicate, and 9 was never in the
    // chat; neither call may emit a signal or leave a line.
    chat.AddMember(1);
    chat.RemoveMember(9);
    EXPECT_EQ(memberChanges.count(), 0);
    EXPECT_EQ(chat.GetHistory()->Count(), 0);
}

// Someone already in the room joins the members with no line and no new
// message: nothing tells the user of an arrival. A departure later is told.
TEST_F(ChatInstance, APresentMemberJoinsWithoutANotice)
{
    C_TChatInstance chat(1);
    QSignalSpy memberChanges(&chat, &C_TChatInstance::MemberChanged);
    QSignalSpy newMessages(&chat, &C_TChatInstance::NewMessage);
    chat.AddPresentMember(5);
    chat.AddPresentMember(5);
    EXPECT_EQ(chat.GetMembers(), QList<unsigned long long>({1, 5})) << "the owner, then the one present";
    EXPECT_EQ(memberChanges.count(), 1);
    EXPECT_EQ(newMessages.count(), 0);
    EXPECT_EQ(chat.GetHistory()->Count(), 0);
    chat.RemoveMember(5);
    EXPECT_EQ(Types(chat), QList<C_TChatLine::e_TChatType>({C_TChatLine::USER_LEFT}));
}

TEST_F(ChatInstance, AMessageOfAnotherZoneIsStoredSilently)
{
    const struct
    {
        unsigned char zone;
        int shown;
    } cases[] = {{4, 0}, {2, 1}, {255, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        C_TChatInstance chat(1);
        // The event record lives in the fixture and outlasts the loop's chats; without this reset,
        // the event of the zone 2 case would be counted again for zone 255.
        m_events.m_types.clear();
        QSignalSpy newMessages(&chat, &C_TChatInstance::NewMessage);
        C_TDatetime when(QDateTime(QDate(2020, 1, 15), QTime(13, 3, 22), Qt::UTC));
        // Changes the label only: the clock still reads 13:03:22, now called local. AddMessage
        // takes the object by reference and marks it UTC again, so on a machine one hour ahead of
        // UTC the stored line reads 14:03:22.
        when.setTimeSpec(Qt::LocalTime);
        chat.AddMessage(7, QStringLiteral("hi"), when, c.zone);
        EXPECT_EQ(chat.GetHistory()->Count(), 1);
        EXPECT_EQ(chat.GetHistory()->CopyRecent(1).at(0).m_zone, c.zone);
        EXPECT_EQ(newMessages.count(), c.shown);
        EXPECT_EQ(m_events.Count(S_TEvent::ChatPrivateReceive), c.shown);
        // The caller's time is marked UTC; the line holds its local copy.
        EXPECT_EQ(when.timeSpec(), Qt::UTC);
        EXPECT_EQ(chat.GetHistory()->CopyRecent(1).at(0).m_time, when.toLocalTime());
    }
}

TEST_F(ChatInstance, AnInvitationSplitsAtItsFirstHash)
{
    // Only the first hash separates, so a link may contain others: "a#b#c" gives session "a" and
    // link "b#c". With no hash the whole text is the session and the link is empty. The history
    // line keeps the text unsplit.
    const struct
    {
        const char* text;
        const char* session;
        const char* link;
    } cases[] = {{"a#b#c", "a", "b#c"}, {"salon#https://x", "salon", "https://x"}, {"alone", "alone", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        C_TChatInstance chat(1);
        QSignalSpy newMessages(&chat, &C_TChatInstance::NewMessage);
        C_TDatetime when(QDateTime::currentDateTimeUtc());
        chat.UserInviteToMeeting(5, QString::fromUtf8(c.text), when);
        EXPECT_EQ(chat.GetInviteSession(), QString::fromUtf8(c.session));
        EXPECT_EQ(chat.GetInviteLink(), QString::fromUtf8(c.link));
        EXPECT_EQ(chat.GetInviter(), 5u);
        EXPECT_EQ(Types(chat), QList<C_TChatLine::e_TChatType>{C_TChatLine::INVITATION_RECEIVED});
        EXPECT_EQ(chat.GetHistory()->CopyRecent(1).at(0).m_msg, QString::fromUtf8(c.text));
        EXPECT_EQ(newMessages.count(), 1);
    }
}

TEST_F(ChatInstance, JoiningAMeetingFollowsTheStatusTable)
{
    // Kept so that the last statement can restore it. The replacement hook refers to a local
    // variable of this test and must not outlive it.
    const C_TChatInstance::S_THooks wiring = C_TChatInstance::GetHooks();
    bool own = false;
    C_TChatInstance::S_THooks hooks = wiring;
    hooks.inOwnMeeting = [&own] { return own; };
    C_TChatInstance::SetHooks(hooks);

    // Status 1 is the user's own meeting, 2 another room, 0 none. Repeats differ: joining one's
    // own meeting twice emits 1 once, while joining another room twice emits 2 both times.
    const struct
    {
        const char* name;
        QList<bool> joins; // true: the user's own meeting
        QList<int> emitted;
        int status;
        const char* warning;
    } cases[] = {
        {"own meeting", {true}, {1}, 1, nullptr},
        {"another room", {false}, {2}, 2, nullptr},
        {"twice in my room", {true, true}, {1}, 1, "two times in my room ???"},
        {"mine then another", {true, false}, {1, 2}, 2, "(was in my room then in another room)"},
        {"another then mine", {false, true}, {2, 1}, 1, "(was in another room then in my room)"},
        {"twice in another room", {false, false}, {2, 2}, 2, "two times in another room ???"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_TChatInstance chat(1);
        QSignalSpy status(&chat, &C_TChatInstance::StatusRoomChanged);
        QSignalSpy entered(&chat, &C_TChatInstance::EnterMeeting);
        LogCapture log;
        for (const bool mine : c.joins) {
            // Set before the join, because the hook reads this variable when the chat asks whether
            // the meeting is the user's own.
            own = mine;
            chat.JoinAMeeting(QStringLiteral("SALON1"));
        }
        QList<int> emitted;
        for (const QList<QVariant>& arguments : status)
            emitted << arguments.at(0).toInt();
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(chat.GetRoomStatus(), c.status);
        // EnterMeeting follows every join, even a repeated one that emits no new status.
        EXPECT_EQ(entered.count(), c.joins.size());
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(QString::fromUtf8(c.warning))) << log.Text().toStdString();
        }

        chat.LeaveAMeeting();
        EXPECT_EQ(chat.GetRoomStatus(), 0);
        EXPECT_EQ(status.last().at(0).toInt(), 0);
    }
    C_TChatInstance::SetHooks(wiring);
}

TEST_F(ChatInstance, LoadAutoReadsEveryMonthFromJanuary2015ToThisMonth)
{
    const auto write = [this](const QString& month, const QString& text) {
        const QString path = SaveRoot() + month + QStringLiteral("/chat_2a.txt");
        QDir().mkpath(SaveRoot() + month);
        QFile file(path);
        // A failed assertion here leaves only the lambda, not the test, which then goes on without
        // that month's file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[{\"msg\":\"%1\",\"time\":\"2015.01.01 10:00:00\"}]").arg(text).toUtf8());
    };
    // The two outer months must stay unread: December 2014 lies before the first month loaded, and
    // February 2020 after the one the test expects as current.
    write(QStringLiteral("2014/12"), QStringLiteral("too old"));
    write(QStringLiteral("2015/01"), QStringLiteral("first"));
    write(QStringLiteral("2019/11"), QStringLiteral("november"));
    write(QStringLiteral("2020/01"), QStringLiteral("january"));
    write(QStringLiteral("2020/02"), QStringLiteral("future"));

    C_TChatInstance chat(1);
    // The other's id names the file, in hexadecimal: 0x2a reads chat_2a.txt. It has to be set
    // before LoadAuto.
    chat.SetOther(0x2a);
    EXPECT_TRUE(chat.LoadAuto());
    QStringList texts;
    for (const C_TChatLine& line : chat.GetHistory()->CopyRecent(10))
        texts << line.m_msg;
    // The files all carry the same time text, so this order comes from the months being read
    // oldest to newest, not from sorting the lines by time.
    EXPECT_EQ(texts, (QStringList{"january", "november", "first"}));
    // November lies before December 2019.
    EXPECT_TRUE(chat.HasMore());

    // Loaded, the chat writes its messages to this month's file.
    C_TDatetime when(QDateTime::currentDateTimeUtc());
    // The message bears the present time, yet it is looked for in 2020/01: the loaded month picks
    // the file, not the time of the line.
    chat.AddMessage(0x2a, QStringLiteral("new"), when, 255);
    QFile month(SaveRoot() + QStringLiteral("2020/01/chat_2a.txt"));
    ASSERT_TRUE(month.open(QIODevice::ReadOnly));
    EXPECT_TRUE(month.readAll().contains("\"new\""));

    // Without November, nothing older than last month remains.
    ASSERT_TRUE(QFile::remove(SaveRoot() + QStringLiteral("2019/11/chat_2a.txt")));
    ASSERT_TRUE(QFile::remove(SaveRoot() + QStringLiteral("2015/01/chat_2a.txt")));
    // LoadAuto skips this month, but it is still older than last month, so it goes too before
    // HasMore is expected to find nothing.
    ASSERT_TRUE(QFile::remove(SaveRoot() + QStringLiteral("2014/12/chat_2a.txt")));
    C_TChatInstance fresh(1);
    fresh.SetOther(0x2a);
    fresh.LoadAuto();
    EXPECT_FALSE(fresh.HasMore());
}

TEST_F(ChatInstance, AnEndedChatOrOneWithoutLinkSendsAndRecordsNothing)
{
    // Must run before the link is plugged in: with no link the message is dropped without even a
    // local line.
    C_TChatInstance alone(1);
    alone.SendChatMessage(QStringLiteral("lost"), 255);
    EXPECT_EQ(alone.GetHistory()->Count(), 0);

    PlugContactLink();
    C_TChatInstance chat(kMe);
    chat.SendChatMessage(QStringLiteral("kept"), 255);
    ASSERT_EQ(chat.GetHistory()->Count(), 1);
    // A sent message is recorded at once under the user's own id, besides being queued.
    EXPECT_EQ(chat.GetHistory()->CopyRecent(1).at(0).m_uid, kMe);
    EXPECT_EQ(m_link->QueuedCount(), 1);
    chat.End();
    EXPECT_TRUE(chat.IsEnded());
    chat.SendChatMessage(QStringLiteral("after the end"), 255);
    EXPECT_EQ(chat.GetHistory()->Count(), 1);
    EXPECT_EQ(m_link->QueuedCount(), 1);
}

TEST_F(ChatInstance, RemovalsAndInvitationsGoOutOnlyWhenTheyCan)
{
    PlugContactLink();
    C_TChatInstance chat(kMe);
    chat.AddMember(0xb);
    // An empty list is not worth a message; nothing is queued.
    chat.SendRemoveMembers({});
    EXPECT_EQ(m_link->QueuedCount(), 0);
    chat.SendRemoveMembers({0xb});
    EXPECT_EQ(m_link->QueuedCount(), 1);

    // Outside a room there is nothing to invite to; without a room-server
    // session the invitation is not even tried.
    EXPECT_FALSE(chat.SendInvite());
    // The queue is still at 1 after the join below, so neither this call, the refused invitation
    // nor the merging of members put anything on the contact link.
    chat.SendUpdateMembers();
    C_TChatInstance other(kMe);
    other.AddMember(0xc);
    chat.JoinMembersFromAnotherChat(&other);
    // The merge keeps the existing order, adds 0xc at the end and does not repeat kMe, a member of
    // both chats.
    EXPECT_EQ(chat.GetMembers(), (QList<unsigned long long>{kMe, 0xb, 0xc}));
    EXPECT_EQ(m_link->QueuedCount(), 1);

    chat.End();
    chat.SendRemoveMembers({0xb});
    EXPECT_EQ(m_link->QueuedCount(), 1);
}

TEST_F(ChatInstance, ChatsMadeInOneMillisecondHaveDifferentIds)
{
    C_TChatInstance first(1);
    C_TChatInstance second(1);
    // Asks for exactly one more, not just a different id, so the two chats have to be built back
    // to back.
    EXPECT_EQ(second.GetChatID(), first.GetChatID() + 1);
}

} // namespace
