#pragma once

#include <memory>
#include <string>

#include "ScriptObjectFixture.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "synch/C_TLogicalSequencerClient.h"

// The real item table with the global script functions and constants set in
// a package's Lua state, a local participant whose session has a capacity and
// a logical client (so ownership, lock and announce requests go out and are
// recorded by id), and the global phase chosen per test.
namespace scriptitems {

class SessionServers : public itemtable::TestServersManager
{
public:
    static SessionServers* Install(signed char slot, unsigned int capacity, I_TSequencerClient* logical)
    {
        I_TServersManager::Destroy();
        auto* servers = new SessionServers(slot, capacity, logical);
        SetInstance(servers);
        return servers;
    }
    SessionServers(signed char slot, unsigned int capacity, I_TSequencerClient* logical)
        : TestServersManager(kUser, slot)
        , m_capacity(capacity)
        , m_logical(logical)
    {
    }
    unsigned int GetSessionMaxClient() const override { return m_capacity; }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        return kind == SERVER_LOGICAL ? m_logical : nullptr;
    }

private:
    unsigned int m_capacity;
    I_TSequencerClient* m_logical;
};

class ScriptItemFixture : public scriptobjects::ScriptObjectFixture
{
protected:
    static constexpr signed char kSlot = 1;
    static constexpr unsigned int kCapacity = 4;

    void SetUp() override;
    void TearDown() override;

    // Runs code with "$a", "$b", ... replaced by the ids given, then answers
    // the global "result" as text.
    std::string EvalWith(const std::string& code, std::initializer_list<unsigned int> ids);
    // A shared item below the root, owned by the local participant, its
    // announcement and changes already settled.
    I_TItem* Shared();
    // The ids of the records sent since the last clear.
    int Sent(unsigned short id) const { return m_client->Count(id); }

    FakeLink m_link;
    std::unique_ptr<C_TLogicalSequencerClient> m_logical;
    LogCapture m_log;
};

} // namespace scriptitems
