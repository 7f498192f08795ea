#pragma once

// Two participants share one board through a loopback logical server.
//
// The core object, the server manager, the message bus and the item-protocol
// client are one per process, so two participants cannot each own a set. Each
// participant here has what is really its own — a link to the server, its
// logical sequencer client, its item table, its main window and event queue,
// and, when a derived fixture gives it one, its package manager (with the
// package's script bridge and Lua state) — and the fixture switches the
// process-wide objects to a participant (Enter) before running that
// participant's core tick. Everything the tick runs is
// the production path: the link's framing and thread, the sequencer client's
// handshake and frame dispatch, the bus, the item-protocol client and the
// item table's announcements and updates. A participant may also open its
// file-server link (ConnectFileLink), which its tick then reads and flushes.

#include <functional>
#include <memory>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "file/C_TFileSequencerClient.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TMessage.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "items/ItemTableFixture.h"
#include "manager/C_TMain.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/I_TServersManager.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TLogicalSequencerClient.h"
#include "synch/C_TSequencerClientConnect.h"
#include "synch/I_TProperty.h"
#include "zek/I_TPackageManager.h"

namespace twoparticipants {

inline const QByteArray kKey = "00112233445566778899aabbccddeeff";
constexpr int kWaitMs = 3000;

// What one participant's process would hold on its own.
struct Participant
{
    QString token;
    unsigned long long user = 0;
    unsigned char slot = 0;
    std::unique_ptr<C_TThreadedNetworkClientTCP> link;
    std::unique_ptr<C_TLogicalSequencerClient> logical;
    std::unique_ptr<C_TItemManager> table;
    // The file server's link and its client, once opened.
    std::unique_ptr<C_TThreadedNetworkClientTCP> fileLink;
    std::unique_ptr<C_TFileSequencerClient> file;
    itemtable::RecordingGUI gui;
    itemtable::RecordingEvents events;
    // The participant's own package manager; without one the fixture's
    // started stand-in package is current.
    std::unique_ptr<I_TPackageManager> packages;
};

// The package manager of whichever participant is current: the calls the
// core and the scripts make go to the participant's own manager.
class ParticipantPackages : public I_TPackageManager
{
public:
    static ParticipantPackages* Install()
    {
        auto* packages = new ParticipantPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return Own() ? Own()->GetCurrentPackage() : &m_standIn; }
    bool IsPackageLoaded() override { return Own() && Own()->IsPackageLoaded(); }
    bool Update(bool send, bool scriptPaused) override { return !Own() || Own()->Update(send, scriptPaused); }

    Participant* current = nullptr;

private:
    I_TPackageManager* Own() const { return current ? current->packages.get() : nullptr; }
    itemtable::TestPackage m_standIn;
};

// The server manager of whichever participant is current: its user id, slot
// and session come from its link (set by the server's answers), its records
// go out through its logical client.
class ParticipantServers : public I_TServersManager
{
public:
    static ParticipantServers* Install()
    {
        auto* servers = new ParticipantServers();
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return Link() ? Link()->GetUserID() : 0; }
    signed char GetSlotID() const override { return Link() ? Link()->GetSlotID() : -1; }
    unsigned long long GetSessionIDValue() const override { return Link() ? Link()->GetSessionID() : 0; }
    I_TNetworkServer* GetServer(e_serverType kind) override
    {
        if (kind == SERVER_FILE)
            return current ? current->fileLink.get() : nullptr;
        return kind == SERVER_LOGICAL ? Link() : nullptr;
    }
    // The session's client capacity, which the room servers' session
    // description gives a real client.
    unsigned int GetSessionMaxClient() const override { return capacity; }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        if (current && kind == SERVER_FILE)
            return current->file.get();
        return current && kind == SERVER_LOGICAL ? current->logical.get() : nullptr;
    }
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override
    {
        I_TSequencerClient* client = GetSequencerClient(kind);
        return client && client->TSendMessage(message);
    }

    Participant* current = nullptr;
    unsigned int capacity = 1;

private:
    C_TThreadedNetworkClientTCP* Link() const { return current ? current->link.get() : nullptr; }
};

// Alice (slot 0, the session's creator) and Bob (slot 1) in one session.
// Derived fixtures make their own process-wide objects in BeforeParticipants,
// switch their per-participant objects in Entered and take them down in
// BeforeTeardown.
class TwoParticipantsBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        I_TMessageEmitter::Create();
        m_servers = ParticipantServers::Install();
        m_packages = ParticipantPackages::Install();
        itemtable::TestRendererView::Install();
        C_TClientSynchItem::Create();

        // The creator builds the table when the session description arrives:
        // here just the referencer, which every snapshot must hold. As a
        // client's core does, it announces its items and then says the
        // table is built, which the others' table requests wait for.
        C_TSequencerClientConnect::S_TSessionHooks hooks;
        hooks.createTable = [this]() -> S_TMessage* {
            BuildTable(*m_servers->current);
            return nullptr;
        };
        C_TSequencerClientConnect::SetSessionHooks(hooks);
        BeforeParticipants();

        ASSERT_TRUE(m_relay.Start());
        Prepare(m_a, QStringLiteral("token-alice-0001"), 0xA11CE, 0);
        Prepare(m_b, QStringLiteral("token-bob-0002"), 0xB0B, 1);
        m_relay.AddParticipant(m_a.token, m_a.user, m_a.slot, true);
        m_relay.AddParticipant(m_b.token, m_b.user, m_b.slot, false);
    }

    void TearDown() override
    {
        if (!m_core)
            return;
        for (Participant* p : {&m_a, &m_b}) {
            Enter(*p);
            // The link goes after its client, the table last, as the core's teardown does.
            if (p->file)
                p->file->Stop();
            p->file.reset();
            p->fileLink.reset();
            if (p->logical)
                p->logical->Stop();
            p->logical.reset();
            p->link.reset();
            // The items delete their script objects while the scripts' state still stands.
            p->table.reset();
            p->packages.reset();
        }
        // Work the links posted to the core still names this fixture.
        QCoreApplication::processEvents();
        if (m_servers)
            m_servers->current = nullptr;
        if (m_packages)
            m_packages->current = nullptr;
        m_core->m_itemManager = nullptr;
        m_core->m_adminGUI = nullptr;
        m_core->m_eventManager = nullptr;
        BeforeTeardown();
        C_TSequencerClientConnect::SetSessionHooks({});
        C_TClientSynchItem::Destroy();
        C_TRendererView2DM::Destroy();
        I_TPackageManager::Destroy();
        I_TServersManager::Destroy();
        I_TMessageEmitter::Destroy();
        DestroyTempCore(m_savedMachine);
    }

    // Process-wide objects of the derived fixture, made once the core and the
    // message bus stand.
    virtual void BeforeParticipants() {}
    // The participant's own objects the derived fixture adds to the core.
    virtual void Entered(Participant& /*p*/) {}
    // Clears them from the core before the process-wide objects go.
    virtual void BeforeTeardown() {}
    // The derived fixture's share of the participant's tick, before the
    // links are flushed.
    virtual void Ticked(Participant& /*p*/) {}
    // The resource table the participant's item table is made with.
    virtual I_TResourceManager* TableResources(Participant& /*p*/) { return &m_resources; }

    // The creator's table: the referencer, announced, then the end of its
    // creation (119).
    static void BuildTable(Participant& p)
    {
        p.table->CreateItem(C_TItemManager::kRoot, false, C_TItemManager::kReferencer);
        p.table->Update(true);
        C_TClientSynchItem::getInstance()->EndCreateTable(SERVER_LOGICAL);
    }

    // Makes the participant the one the process-wide objects serve.
    void Enter(Participant& p)
    {
        if (!m_servers)
            return;
        m_servers->current = &p;
        if (m_packages)
            m_packages->current = &p;
        m_core->m_itemManager = p.table.get();
        m_core->m_adminGUI = &p.gui;
        m_core->m_eventManager = &p.events;
        C_TClientSynchItem::getInstance()->SetItemTable(p.table.get());
        Entered(p);
    }

    void Prepare(Participant& p, const QString& token, unsigned long long user, unsigned char slot)
    {
        p.token = token;
        p.user = user;
        p.slot = slot;
        p.table = std::make_unique<C_TItemManager>(TableResources(p), nullptr);
        Enter(p);
        p.table->Init();
        p.link = std::make_unique<C_TThreadedNetworkClientTCP>();
        p.link->SetConnectTimeout(2000);
        p.link->SetIdleCheckInterval(3600 * 1000);
        p.link->Configure(C_TLoopbackRoomServer::Address(), {m_relay.Port()}, SERVER_LOGICAL);
        p.link->Start();
        p.link->SetCryptKey(kKey);
        p.logical = std::make_unique<C_TLogicalSequencerClient>(p.link.get());
    }

    // Connects and sends the session log-in; the answers arrive with the ticks.
    bool LogIn(Participant& p)
    {
        Enter(p);
        return p.link->Connect(false) && p.link->LogToSession(p.token, QStringLiteral("auth"));
    }

    // Opens the participant's file-server link and sends its log-in; the
    // answer arrives with the ticks.
    bool ConnectFileLink(Participant& p)
    {
        Enter(p);
        p.fileLink = std::make_unique<C_TThreadedNetworkClientTCP>();
        p.fileLink->SetConnectTimeout(2000);
        p.fileLink->SetIdleCheckInterval(3600 * 1000);
        p.fileLink->Configure(C_TLoopbackRoomServer::Address(), {m_relay.FilePort()}, SERVER_FILE);
        p.fileLink->Start();
        p.fileLink->SetCryptKey(kKey);
        p.file = std::make_unique<C_TFileSequencerClient>(p.fileLink.get());
        return p.fileLink->Connect(false) && p.fileLink->LogToSession(p.token, QStringLiteral("auth"));
    }

    // One core tick of the participant: read and dispatch what the servers
    // sent, announce and send the table's changes, flush the links. A
    // participant without its logical link is out of the session: no tick.
    void Tick(Participant& p)
    {
        if (!p.logical)
            return;
        Enter(p);
        p.logical->UpdateFrame(false);
        if (p.file)
            p.file->UpdateFrame(false);
        p.table->Update(true);
        Ticked(p);
        p.link->SendAll();
        if (p.fileLink)
            p.fileLink->SendAll();
    }

    // Ticks both participants until the condition holds (bounded).
    bool Until(const std::function<bool()>& condition)
    {
        return C_TLoopbackRoomServer::WaitUntil(
            [&] {
                Tick(m_a);
                Tick(m_b);
                return condition();
            },
            kWaitMs);
    }

    // Asked before the item exists too: ItemExists keeps the table's warning out.
    static I_TItem* Item(Participant& p, unsigned int id)
    {
        return p.table->ItemExists(id) ? p.table->GetClientItem(id) : nullptr;
    }

    // Both participants in the session, B with the table snapshot.
    void Join()
    {
        ASSERT_TRUE(LogIn(m_a));
        ASSERT_TRUE(Until([&] { return m_relay.HasItem(C_TItemManager::kReferencer); }));
        EXPECT_EQ(m_a.link->GetStatus(), I_TNetwork::eTabbled);
        EXPECT_EQ(m_a.link->GetUserID(), m_a.user);
        EXPECT_TRUE(m_a.logical->IsSessionCreator());

        ASSERT_TRUE(LogIn(m_b));
        ASSERT_TRUE(Until([&] { return Item(m_b, C_TItemManager::kReferencer) != nullptr; }));
        EXPECT_EQ(m_b.link->GetStatus(), I_TNetwork::eTabbled);
        EXPECT_EQ(m_b.link->GetUserID(), m_b.user);
        EXPECT_EQ(m_b.link->GetSlotID(), static_cast<signed char>(m_b.slot));
        EXPECT_FALSE(m_b.logical->IsSessionCreator());
        EXPECT_EQ(m_relay.Received(MSG_ASK_INIT_TABLE), 1);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    ParticipantServers* m_servers = nullptr;
    ParticipantPackages* m_packages = nullptr;
    I_TResourceManager m_resources;
    C_TLoopbackLogicalRelay m_relay{kKey};
    Participant m_a;
    Participant m_b;
};

} // namespace twoparticipants
