// Private chats between two accounts, each with its own link to the loopback
// contact server: what one types reaches the other's copy of the chat.

#include "contacts/ContactLinkFixture.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "global/RecordIds.h"
#include "global/S_TAddContact.h"
#include "network/C_TVorlBE.h"

#include <QDateTime>

#include <memory>

namespace {

class PrivateChatLink : public ContactLinkFixture
{
protected:
    void SetUp() override
    {
        ContactLinkFixture::SetUp();
        m_chats = std::make_unique<C_TChatManager>();
    }
    void TearDown() override
    {
        m_bob.reset();
        m_chats.reset();
        ContactLinkFixture::TearDown();
    }

    // Ann's link as the program connects it: its chat records reach her chats.
    C_TContactServer* JoinAnn()
    {
        C_TContactServer* link = Join();
        if (link == nullptr)
            return nullptr;
        link->SetContactStatus(CONTACT_ONLINE);
        QObject::connect(
            link, &C_TContactServer::ContactChatReceived, link,
            [this](unsigned long long chatId, unsigned long long owner, unsigned long long sender,
                   const QList<unsigned long long>& recipients, int action, const QString& text,
                   const QDateTime& sent) {
                m_chats->ContactMessage(chatId, owner, sender, recipients, action, text, sent);
            },
            Qt::DirectConnection);
        return link;
    }

    // Bob's link, another client's: only its records are looked at.
    bool JoinBob()
    {
        m_bob = std::make_unique<C_TContactServer>(QStringLiteral("bob@x.org"));
        const C_TVorlBE* backend = C_TVorlBE::getInstance();
        m_bob->Configure(QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
                         C_TList<unsigned short>(QList<unsigned short>{m_relay.Port()}),
                         backend != nullptr ? backend->m_contactCryptKey : QString());
        m_bob->Start();
        m_bob->SetOwner(QStringLiteral("Bob"), QStringLiteral("00000000000000b2"));
        m_bob->SetContactStatus(CONTACT_ONLINE);
        QObject::connect(
            m_bob.get(), &C_TContactServer::ContactChatReceived, m_bob.get(),
            [this](unsigned long long chatId, unsigned long long owner, unsigned long long sender,
                   const QList<unsigned long long>& recipients, int action, const QString& text, const QDateTime&) {
                m_bobHeard.append({chatId, owner, sender, recipients, action, text});
            },
            Qt::DirectConnection);
        return m_bob->Connect(false) && m_bob->LogToSession(QStringLiteral("tok-bob"), QString());
    }

    // Pumps both links until the condition holds (bounded).
    bool PumpBoth(const std::function<bool()>& condition)
    {
        return Pump([&] {
            m_bob->ProcessReadMessages();
            m_bob->ProcessTSendMessages();
            return condition();
        });
    }

    struct S_THeard
    {
        unsigned long long chatId;
        unsigned long long owner;
        unsigned long long sender;
        QList<unsigned long long> recipients;
        int action;
        QString text;
    };

    std::unique_ptr<C_TChatManager> m_chats;
    std::unique_ptr<C_TContactServer> m_bob;
    QList<S_THeard> m_bobHeard;
};

TEST_F(PrivateChatLink, ALineTypedInAPrivateChatReachesTheOtherSide)
{
    C_TContactServer* ann = JoinAnn();
    ASSERT_NE(ann, nullptr);
    ASSERT_TRUE(JoinBob());
    ASSERT_TRUE(
        PumpBoth([&] { return ann->GetStatus() == I_TNetwork::eLogged && m_bob->GetStatus() == I_TNetwork::eLogged; }));

    C_TChatInstance* chat = m_chats->CreateNewChat(kBob, QStringLiteral("Bob"), false);
    ASSERT_NE(chat, nullptr);
    chat->SendChatMessage(QStringLiteral("hello from Ann"), 255);
    ASSERT_TRUE(PumpBoth([&] { return !m_bobHeard.isEmpty(); }));
    const S_THeard heard = m_bobHeard.first();
    EXPECT_EQ(heard.action, C_TChatInstance::kActionText);
    EXPECT_EQ(heard.text, QStringLiteral("hello from Ann"));
    EXPECT_EQ(heard.sender, kAnn);
    EXPECT_EQ(heard.chatId, chat->GetChatID());
    EXPECT_EQ(heard.owner, kAnn);
    EXPECT_EQ(chat->GetOwner(), kAnn);
    EXPECT_EQ(heard.recipients, chat->GetMembers());

    // Bob answers in the same chat: Ann's copy holds both lines, his last.
    m_bob->SendContactMessage({kAnn}, heard.chatId, heard.owner, C_TChatInstance::kActionText,
                              QStringLiteral("hi Ann"));
    ASSERT_TRUE(PumpBoth([&] { return chat->GetHistory()->Count() == 2; }));
    const C_TChatLine answer = chat->GetHistory()->CopyRecent(1).at(0);
    EXPECT_EQ(answer.m_uid, kBob);
    EXPECT_EQ(answer.m_msg, QStringLiteral("hi Ann"));
    EXPECT_EQ(m_chats->Chats().size(), 1);

    // Ann removes Bob: his copy of the chat ends.
    chat->SendRemoveMembers({kBob});
    ASSERT_TRUE(PumpBoth([&] { return m_bobHeard.size() == 2; }));
    EXPECT_EQ(m_bobHeard.at(1).action, C_TChatInstance::kActionEnd);
    EXPECT_EQ(m_bobHeard.at(1).recipients, QList<unsigned long long>{kBob});
    EXPECT_EQ(m_bobHeard.at(1).chatId, chat->GetChatID());
}

// Bob asks to become Ann's contact: his request waits for her answer in a
// chat with him instead of making him a contact at once; her refusal leaves
// her table as it was and reaches him through the contact server.
TEST_F(PrivateChatLink, AStrangersRequestWaitsInAChatAndARefusalReachesHim)
{
    C_TContactServer* ann = JoinAnn();
    ASSERT_NE(ann, nullptr);
    ASSERT_TRUE(JoinBob());
    ASSERT_TRUE(
        PumpBoth([&] { return ann->GetStatus() == I_TNetwork::eLogged && m_bob->GetStatus() == I_TNetwork::eLogged; }));
    C_TContactManager& table = *m_core->m_contactManager;
    const QString bob = QStringLiteral("bob@x.org");

    m_bob->SendAddContact(kAnn, true, false);
    ASSERT_TRUE(PumpBoth([&] { return m_chats->FindDuoChat(kBob) != nullptr; }));
    const C_TChatInstance* chat = m_chats->FindDuoChat(kBob);
    ASSERT_EQ(chat->GetHistory()->Count(), 1);
    const C_TChatLine request = chat->GetHistory()->CopyRecent(1).at(0);
    EXPECT_EQ(request.m_type, C_TChatLine::ASK_TO_ADD);
    EXPECT_EQ(request.m_uid, kBob);
    EXPECT_EQ(request.m_msg, bob);
    EXPECT_FALSE(table.Exists(bob));
    EXPECT_EQ(table.PendingAutoAdds() + table.PendingAdds(), 0) << "nobody is added before the answer";
    EXPECT_EQ(table.GetContactNick(kBob, false), bob) << "the chat names the requester by his address";

    table.Refuse(bob);
    table.Update();
    ASSERT_TRUE(PumpBoth([&] { return m_relay.ReceivedFrom(kAnn, MSG_REMOVE_CONTACT) == 1; }));
    EXPECT_FALSE(table.Exists(bob));

    // A request from somebody who is already a contact confirms, and asks nothing.
    s_TContactInfo cid;
    cid.uid = kCid;
    table.Append(QStringLiteral("cid@x.org"), cid);
    auto again = std::make_unique<S_TAddContact>();
    again->m_sender = kCid;
    again->m_uid = kAnn;
    again->m_contactName = QStringLiteral("cid@x.org");
    again->m_flag1 = true;
    again->m_flag2 = false;
    ASSERT_TRUE(m_relay.WriteRaw(kAnn, m_relay.Frame(again.get())));
    ASSERT_TRUE(Pump([&] { return !table.GetContact(QStringLiteral("cid@x.org")).pending; }));
    EXPECT_EQ(m_chats->FindDuoChat(kCid), nullptr);
}

} // namespace
