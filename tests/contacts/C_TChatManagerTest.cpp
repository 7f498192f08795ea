/*
 * Drives a chat manager through its public calls and checks which chat each call finds, makes,
 * announces or ends. Chats are looked up by chat id together with owner, the room chat having id
 * 0, while a two-member chat is matched by its members. Contact records, a serialized room
 * snapshot and presence changes from a contact table are fed in, and the results are read back
 * from the chat's history, its signals and the captured log. CreateNewChat needs PlugContactLink
 * first, and hooks are shared statically, so a test that replaces them puts the old ones back.
 */
#include "contacts/C_TChatManager.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TContactManager.h"
#include "contacts/C_TRoomChat.h"
#include "contacts/ChatCoreFixture.h"
#include "global/S_TAllChat.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchChat.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

namespace {

using ChatManager = ChatCoreFixture;

TEST_F(ChatManager, TheRoomChatIsFoundOnlyWithItsOwnOwner)
{
    m_manager->JoinAMeeting(QStringLiteral("SALON1"), 7);
    C_TChatInstance* room = m_manager->GetCurrentRoomChat();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsRoomChat());
    // Id 0 alone is not enough to find the room chat: owner 7 matches the join above, owner 8 gets
    // null.
    EXPECT_EQ(m_manager->FindChat(0, 7), room);
    EXPECT_EQ(m_manager->FindChat(0, 8), nullptr);

    // Left, it stays found (its window still shows it) until the next room.
    QSignalSpy ended(room, &C_TChatInstance::EndOfChat);
    m_manager->LeaveAMeeting();
    // The count is read with no event loop run in between, so EndOfChat has to be emitted inside
    // LeaveAMeeting itself.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(room->IsEnded());
    EXPECT_EQ(m_manager->FindChat(0, 7), room);
    m_manager->JoinAMeeting(QStringLiteral("SALON2"), 7);
    EXPECT_NE(m_manager->GetCurrentRoomChat(), nullptr);
    EXPECT_FALSE(m_manager->GetCurrentRoomChat()->IsEnded());
}

TEST_F(ChatManager, AContactMessageForTwoMembersJoinsTheExistingPrivateChat)
{
    PlugContactLink();
    QSignalSpy announced(m_manager.get(), &C_TChatManager::NewChat);
    C_TChatInstance* duo = m_manager->CreateNewChat(0xb, QStringLiteral("Bob"), false);
    ASSERT_NE(duo, nullptr);
    EXPECT_EQ(duo->GetMembers(), (QList<unsigned long long>{kMe, 0xb}));
    EXPECT_EQ(duo->GetDuoOtherUID(), 0xbu);

    // For two members the incoming id 12345 plays no part: the pair decides, in either order, and
    // the chat already open is returned. Matching by id would open a second window for the same
    // person.
    EXPECT_EQ(m_manager->AddChat(12345, 0xb, {kMe, 0xb}), duo);
    EXPECT_EQ(m_manager->AddChat(12345, 0xb, {0xb, kMe}), duo);
    EXPECT_EQ(announced.count(), 0);

    // Three members make a group chat, announced without a name.
    C_TChatInstance* group = m_manager->AddChat(777, 0xb, {0xb, 0xc, kMe});
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group, duo);
    EXPECT_EQ(group->GetChatID(), 777u);
    // With three members there is no single other person, so the answer is 0, where the duo above
    // gave 0xb.
    EXPECT_EQ(group->GetDuoOtherUID(), 0u);
    EXPECT_EQ(group->GetMembers(), (QList<unsigned long long>{0xb, 0xc, kMe}));
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toLongLong(), 777);
    EXPECT_TRUE(announced.at(0).at(2).toString().isEmpty());
}

TEST_F(ChatManager, ChatsSharingAnIdAreToldApartByTheirOwner)
{
    C_TChatInstance* first = m_manager->AddChat(42, 1, {1, 2, 3});
    C_TChatInstance* second = m_manager->AddChat(42, 2, {1, 2, 3});
    EXPECT_EQ(m_manager->FindChat(42, 1), first);
    EXPECT_EQ(m_manager->FindChat(42, 2), second);
    // The guarded pointer turns null when the object is destroyed; the raw pointer would dangle
    // and could not show the deletion.
    const QPointer<C_TChatInstance> ended(first);
    first->End();
    // End takes the chat out of the lookup at once, while the object itself lives until its
    // deferred deletion is processed.
    EXPECT_EQ(m_manager->FindChat(42, 1), nullptr);
    EXPECT_EQ(m_manager->FindChat(42, 2), second);
    // Ended without a window to show it, the chat goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ended.isNull());
    EXPECT_EQ(m_manager->FindChat(42, 2), second);
}

TEST_F(ChatManager, ContactRecordsReachTheirChats)
{
    const QDateTime sent = QDateTime::fromMSecsSinceEpoch(1579097002000LL, Qt::UTC);
    // A line for an unknown chat makes it with the recipients first.
    m_manager->ContactMessage(900, 0xb, 0xb, {0xb, 0xc, kMe}, 0, QStringLiteral("hello"), sent);
    C_TChatInstance* chat = m_manager->FindChat(900, 0xb);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetMembers(), (QList<unsigned long long>{0xb, 0xc, kMe}));
    EXPECT_EQ(chat->GetHistory()->Count(), 1);
    // The second argument is the owner and the third the speaker: 0xc speaks here, yet the line
    // lands in the chat owned by 0xb.
    m_manager->ContactMessage(900, 0xb, 0xc, {0xb, 0xc, kMe}, 0, QStringLiteral("again"), sent);
    EXPECT_EQ(m_manager->FindChat(900, 0xb), chat);
    EXPECT_EQ(chat->GetHistory()->Count(), 2);

    // Nicknames of the recipients, an unknown action, then the end.
    m_manager->ContactMessage(900, 0xb, 0xb, {0xb, 0xc}, 3, QStringLiteral("Bob#|:|~Cleo"), sent);
    // The text is split at the separator and matched to the recipients by position, so the second
    // part, Cleo, goes to 0xc.
    EXPECT_EQ(m_manager->GetMemeberNick(0xc), QStringLiteral("Cleo"));
    m_manager->ContactMessage(900, 0xb, 0xb, {0xb}, 9, QStringLiteral("?"), sent);
    EXPECT_EQ(chat->GetHistory()->Count(), 2);
    // The recipients differ from the chat's members here; id 900 and owner 0xb are enough to end
    // it. The chat pointer must not be used after this call.
    m_manager->ContactMessage(900, 0xb, 0xb, {0xb}, 4, QString(), sent);
    EXPECT_EQ(m_manager->FindChat(900, 0xb), nullptr);
    // The end of a chat never known makes none.
    m_manager->ContactMessage(901, 0xb, 0xb, {0xb, kMe}, 4, QString(), sent);
    EXPECT_EQ(m_manager->FindChat(901, 0xb), nullptr);
}

TEST_F(ChatManager, WithoutAContactLinkNoChatIsOpened)
{
    EXPECT_EQ(m_manager->CreateNewChat(0xb, QStringLiteral("Bob"), true), nullptr);
    EXPECT_EQ(m_manager->FindDuoChat(0xb), nullptr);
    PlugContactLink();
    // With uid 0 there is no other person, and the chat opens with the user as its only member.
    C_TChatInstance* alone = m_manager->CreateNewChat(0, QString(), true);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetMembers(), QList<unsigned long long>{kMe});
}

TEST_F(ChatManager, MemberNicknamesComeInTheOrderOfTheUsers)
{
    const struct
    {
        const char* name;
        QString nicks;
        // An empty expected nickname, first or second, stands for UnknownNick in the checks below.
        QString first;
        QString second;
        bool rejected;
    } cases[] = {
        {"a nickname and an empty part", QStringLiteral("Ann#|:|~"), QStringLiteral("Ann"), QString(), false},
        {"two nicknames", QStringLiteral("Ann#|:|~Bob"), QStringLiteral("Ann"), QStringLiteral("Bob"), false},
        {"one part for two users", QStringLiteral("Ann"), QString(), QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own manager: with a shared one, Ann and Bob from the second case
        // would still be known in the third, which expects both to be unknown.
        C_TChatManager manager;
        LogCapture log;
        // "Ann#|:|~" splits into "Ann" and an empty part, two parts for two users, so it is
        // accepted and user 2 stays unknown. "Ann" alone is one part for two users: the whole list
        // is rejected, and not even user 1 gets a nickname.
        manager.SetMembersNick({1, 2}, c.nicks);
        EXPECT_EQ(log.Contains(QStringLiteral("C_TChatManager::SetMembersNick() Bad list size")), c.rejected);
        const QString unknown = C_TChatManager::UnknownNick();
        EXPECT_EQ(manager.GetMemeberNick(1), c.first.isEmpty() ? unknown : c.first);
        EXPECT_EQ(manager.GetMemeberNick(2), c.second.isEmpty() ? unknown : c.second);
    }
}

TEST_F(ChatManager, TheRoomsChatSnapshotFillsTheRoomChat)
{
    C_TSynchChat synch;
    synch.AddMessage(0xa, 1579097002000ULL, 255, C_TByteArray(QByteArray("hello")));
    synch.AddMessage(0xb, 1579097003000ULL, 3, C_TByteArray(QByteArray("zone three")));
    S_TAllChat snapshot;
    snapshot.m_buff = synch.Serialize();
    QSignalSpy announced(m_manager.get(), &C_TChatManager::NewChat);
    EXPECT_TRUE(m_manager->LoadRoomChatFromServer(&snapshot));
    C_TChatInstance* room = m_manager->GetCurrentRoomChat();
    ASSERT_NE(room, nullptr);
    const QList<C_TChatLine> lines = room->GetHistory()->CopyRecent(10);
    // The snapshot holds the lines in the order they were said; the newest
    // comes first in the history.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).m_zone, 3);
    EXPECT_EQ(lines.at(1).m_msg, QStringLiteral("hello"));
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toLongLong(), 0);

    // Bytes that do not read still leave a fresh room chat.
    S_TAllChat broken;
    // The explicit length of 2 keeps the zero byte, at which a length measured from the string
    // would stop.
    broken.m_buff = C_TByteArray(QByteArray("\x05\x00", 2));
    LogCapture log;
    EXPECT_FALSE(m_manager->LoadRoomChatFromServer(&broken));
    EXPECT_TRUE(log.Contains(QStringLiteral("deserialize format error")));
    ASSERT_NE(m_manager->GetCurrentRoomChat(), nullptr);
    // Zero lines also shows that the two from the first snapshot are not carried over.
    EXPECT_EQ(m_manager->GetCurrentRoomChat()->GetHistory()->Count(), 0);
}

TEST_F(ChatManager, TheNameTheUserKnowsComesBeforeAMemberNickname)
{
    // The hooks belong to the class, not to one manager, so they outlive this test unless restored
    // at its end. The checks in between are EXPECT, which goes on after a failure and so still
    // reaches the restore.
    const C_TChatManager::S_THooks wiring = C_TChatManager::GetHooks();
    C_TChatManager::S_THooks hooks;
    // An empty answer means the user has no name for that uid: 1 gives Annie over Ann, 2 falls
    // back to the nickname Bob, and 3 has neither.
    hooks.userNick = [](unsigned long long uid) { return uid == 1 ? QStringLiteral("Annie") : QString(); };
    C_TChatManager::SetHooks(hooks);
    m_manager->SetMembersNick({1, 2}, QStringLiteral("Ann#|:|~Bob"));
    EXPECT_EQ(m_manager->GetMemeberNick(1), QStringLiteral("Annie"));
    EXPECT_EQ(m_manager->GetMemeberNick(2), QStringLiteral("Bob"));
    EXPECT_EQ(m_manager->GetMemeberNick(3), C_TChatManager::UnknownNick());
    C_TChatManager::SetHooks(wiring);
}

// The contact table tells the chats whenever a member's presence changes,
// so their windows refresh it; nothing is sent to anybody for it.
TEST_F(ChatManager, PresenceChangesOfAMemberReachItsChats)
{
    PlugContactLink();
    C_TChatInstance* chat = m_manager->CreateNewChat(0xb, QStringLiteral("Bob"), false);
    ASSERT_NE(chat, nullptr);
    // The table is never handed to the chat manager; its changes reach the chat through the wiring
    // already in place.
    C_TContactManager table;
    s_TContactInfo bob;
    bob.uid = 0xb;
    bob.pending = false;
    table.Append(QStringLiteral("bob@x.org"), bob);
    QSignalSpy changed(chat, &C_TChatInstance::MemberChanged);

    // The order of the cases matters, as each starts from the status the previous one left. The
    // first ResetContactStatus takes the contact offline and refreshes once; the second finds
    // nothing to change and refreshes nothing.
    const struct
    {
        const char* name;
        std::function<void()> change;
        int refreshes;
    } cases[] = {
        {"comes online", [&] { table.SetContactStatus(0xb, CONTACT_ONLINE); }, 1},
        {"enters a meeting", [&] { table.SetContactStatus(0xb, CONTACT_IN_MEETING); }, 1},
        {"leaves the meeting", [&] { table.SetContactStatus(0xb, CONTACT_ONLINE); }, 1},
        {"the link drops", [&] { table.ResetContactStatus(); }, 1},
        {"already offline", [&] { table.ResetContactStatus(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the spy makes each count cover one change only, not the sum so far.
        changed.clear();
        c.change();
        EXPECT_EQ(changed.count(), c.refreshes);
    }
    EXPECT_EQ(m_link->QueuedCount(), 0);
}

} // namespace
