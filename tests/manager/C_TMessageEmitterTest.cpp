/*
 * Pins down how the emitter delivers a record to the receivers registered for its id, in the order
 * of their registration. The receivers write "name:id" into one journal owned by the fixture, so a
 * single comparison shows who was called and when. A receiver may also run an action inside its
 * call, which lets the tests change the registrations in the middle of a delivery. The emitter is
 * a singleton, created and destroyed around each test so that no registration passes on to the
 * next.
 */
#include "manager/C_TMessageEmitter.h"

#include "global/I_TMessageReceiver.h"
#include "global/S_TMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A record with no payload: the emitter reads only the id.
class BareMessage : public S_TMessage
{
public:
    explicit BareMessage(unsigned short id)
        : S_TMessage(id)
    {
    }
    // No payload is read, so the position comes back unchanged; for the same reason the size below
    // is that of the header alone.
    int ChildFromByte(const C_TByteArray&, int position) override { return position; }
    unsigned int ChildToByte(C_TByteArray&) override { return HeaderSize; }
    void ChildClone(S_TMessage*) override {}
};

// Records each call in a shared journal and runs an optional action inside it.
class Receiver : public I_TMessageReceiver
{
public:
    Receiver(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }
    // The journal line is written before the action runs, so a receiver that removes itself still
    // shows the call it is in.
    void ReceiveMessage(S_TMessage* message) override
    {
        m_journal.push_back(m_name + ":" + std::to_string(message->m_id));
        if (m_action)
            m_action();
    }
    std::function<void()> m_action;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

// The members are public because the case lambdas reach them through a MessageEmitterTest&, which
// a derived test class may not do with protected members of its base.
class MessageEmitterTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        I_TMessageEmitter::Create();
        m_emitter = dynamic_cast<C_TMessageEmitter*>(I_TMessageEmitter::getInstance());
        ASSERT_NE(m_emitter, nullptr);
    }
    void TearDown() override { I_TMessageEmitter::Destroy(); }

    // The record lives on the stack for this one call, so a receiver must not keep the pointer.
    void Emit(unsigned short id)
    {
        BareMessage message(id);
        m_emitter->Emit(&message);
    }

    C_TMessageEmitter* m_emitter = nullptr;
    // Declared before the receivers, which bind a reference to it and are destroyed before it.
    std::vector<std::string> m_journal;
    Receiver a{"a", m_journal};
    Receiver b{"b", m_journal};
    Receiver c{"c", m_journal};
};

using Journal = std::vector<std::string>;

TEST_F(MessageEmitterTest, SingletonLifecycle)
{
    I_TMessageEmitter* first = I_TMessageEmitter::getInstance();
    // A second Create() keeps the existing instance.
    I_TMessageEmitter::Create();
    EXPECT_EQ(I_TMessageEmitter::getInstance(), first);

    m_emitter->RegisterReceiver(&a, 100);
    // Destroyed while a is still registered: the next instance must start with no entries. The
    // second Destroy() finds no instance and must do nothing.
    I_TMessageEmitter::Destroy();
    EXPECT_EQ(I_TMessageEmitter::getInstance(), nullptr);
    I_TMessageEmitter::Destroy();

    I_TMessageEmitter::Create();
    // The old pointer dangles after Destroy(), so it is fetched again before use.
    m_emitter = dynamic_cast<C_TMessageEmitter*>(I_TMessageEmitter::getInstance());
    ASSERT_NE(m_emitter, nullptr);
    EXPECT_EQ(m_emitter->EntryCount(), 0u);
    Emit(100);
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(MessageEmitterTest, RegistrationRules)
{
    // Null is ignored and leaves no empty entry behind.
    m_emitter->RegisterReceiver(nullptr, 7);
    EXPECT_FALSE(m_emitter->HasEntry(7));

    m_emitter->RegisterReceiver(&a, 100);
    // The repeated registration is ignored: a is called once and keeps its first place.
    m_emitter->RegisterReceiver(&a, 100);
    m_emitter->RegisterReceiver(&b, 100);
    Emit(100);
    EXPECT_EQ(m_journal, (Journal{"a:100", "b:100"}));

    // Removed and registered again: now second.
    m_journal.clear();
    m_emitter->RemoveReceiver(&a);
    m_emitter->RegisterReceiver(&a, 100);
    Emit(100);
    EXPECT_EQ(m_journal, (Journal{"b:100", "a:100"}));

    // An unknown id reaches nobody and creates no entry.
    m_journal.clear();
    Emit(42);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_FALSE(m_emitter->HasEntry(42));
}

TEST_F(MessageEmitterTest, RemoveDropsEveryIdAndEmptyEntries)
{
    m_emitter->RegisterReceiver(&a, 100);
    m_emitter->RegisterReceiver(&a, 155);
    m_emitter->RegisterReceiver(&b, 155);
    // Id 100 loses its only receiver and with it its entry, while id 155 keeps b.
    m_emitter->RemoveReceiver(&a);
    EXPECT_FALSE(m_emitter->HasEntry(100));
    EXPECT_EQ(m_emitter->GetReceivers(155), (std::vector<I_TMessageReceiver*>{&b}));

    // Removing null or an unknown receiver changes nothing else.
    m_emitter->RemoveReceiver(nullptr);
    m_emitter->RemoveReceiver(&c);
    EXPECT_EQ(m_emitter->EntryCount(), 1u);

    // A registration stores the bits of a negative id unchanged.
    m_emitter->RegisterReceiver(&c, -1);
    EXPECT_TRUE(m_emitter->HasEntry(0xFFFFFFFFu));
}

TEST_F(MessageEmitterTest, ChangesDuringDeliveryTakeEffectAtOnce)
{
    // The function arrange runs once a and b are registered for id 9, in that order.
    struct Case
    {
        const char* what;
        std::function<void(MessageEmitterTest&)> arrange;
        Journal expected;
    };
    // The journals follow from stepping an index through the live list: a receiver appended at the
    // end is still reached, and one removed further on is not.
    const std::vector<Case> cases = {
        {"a registers c for the same id: c is appended and called",
         [](MessageEmitterTest& t) { t.a.m_action = [&t] { t.m_emitter->RegisterReceiver(&t.c, 9); }; },
         {"a:9", "b:9", "c:9"}},
        {"a removes itself: b takes its place and is skipped, c still runs",
         [](MessageEmitterTest& t) {
             // With [a, b, c], a at index 0 removes itself and leaves [b, c]. Delivery goes on at
             // index 1, which is now c, so b misses this record.
             t.m_emitter->RegisterReceiver(&t.c, 9);
             t.a.m_action = [&t] { t.m_emitter->RemoveReceiver(&t.a); };
         },
         {"a:9", "c:9"}},
        {"a removes c, later in the list: c is not called",
         [](MessageEmitterTest& t) {
             t.m_emitter->RegisterReceiver(&t.c, 9);
             t.a.m_action = [&t] { t.m_emitter->RemoveReceiver(&t.c); };
         },
         {"a:9", "b:9"}},
        {"b, the last, removes itself: delivery ends",
         [](MessageEmitterTest& t) { t.b.m_action = [&t] { t.m_emitter->RemoveReceiver(&t.b); }; },
         {"a:9", "b:9"}},
        {"a removes everyone: the entry disappears mid-delivery",
         [](MessageEmitterTest& t) {
             // When a returns, the entry for 9 is gone, so the emitter cannot rely on a list it
             // looked up before the call.
             t.a.m_action = [&t] {
                 t.m_emitter->RemoveReceiver(&t.a);
                 t.m_emitter->RemoveReceiver(&t.b);
             };
         },
         {"a:9"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // The previous row leaves registrations and actions behind. Both are dropped here, since a
        // row sets only the action it needs.
        I_TMessageEmitter::Destroy();
        I_TMessageEmitter::Create();
        m_emitter = dynamic_cast<C_TMessageEmitter*>(I_TMessageEmitter::getInstance());
        a.m_action = b.m_action = c.m_action = nullptr;
        m_journal.clear();
        m_emitter->RegisterReceiver(&a, 9);
        m_emitter->RegisterReceiver(&b, 9);
        row.arrange(*this);
        Emit(9);
        EXPECT_EQ(m_journal, row.expected);
    }
}

TEST_F(MessageEmitterTest, LastReceiverLeavingEmptiesTheId)
{
    a.m_action = [this] { m_emitter->RemoveReceiver(&a); };
    m_emitter->RegisterReceiver(&a, 44);
    // The first delivery empties the entry and drops it; the second finds none, so the journal
    // holds one line.
    Emit(44);
    Emit(44);
    EXPECT_EQ(m_journal, (Journal{"a:44"}));
    EXPECT_FALSE(m_emitter->HasEntry(44));
}

// Leaves the bus and deletes itself inside its call, as a component torn down
// by a record does.
class SelfDeletingReceiver : public I_TMessageReceiver
{
public:
    // Instances must come from new, since ReceiveMessage() ends by deleting the object.
    explicit SelfDeletingReceiver(std::vector<std::string>& journal)
        : m_journal(journal)
    {
    }
    void ReceiveMessage(S_TMessage* message) override
    {
        m_journal.push_back("t:" + std::to_string(message->m_id));
        // The removal has to come before the delete, or the bus would keep a dangling pointer. No
        // member may be used after the delete.
        I_TMessageEmitter::getInstance()->RemoveReceiver(this);
        delete this;
    }

private:
    std::vector<std::string>& m_journal;
};

TEST_F(MessageEmitterTest, ReceiverDeletedInsideItsCallIsNotTouchedAgain)
{
    m_emitter->RegisterReceiver(new SelfDeletingReceiver(m_journal), 5);
    m_emitter->RegisterReceiver(&a, 5);
    // The first receiver leaves index 0 and a slides into its place, so a is passed over this time
    // and is reached only by the next Emit().
    Emit(5);
    EXPECT_EQ(m_journal, (Journal{"t:5"}));
    Emit(5);
    EXPECT_EQ(m_journal, (Journal{"t:5", "a:5"}));
}

} // namespace
