#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include "global/S_TMessage.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/I_TAdminGUI.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/I_TResourceManager.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "synch/C_TClientSynchItem.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

namespace itemtable {

// Core messages to the main window, as "id/value".
class RecordingGUI : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int id, long long value, const QString&) override
    {
        // The text is dropped: id 12 with value 3 is kept as "12/3".
        messages << QStringLiteral("%1/%2").arg(id).arg(value);
    }
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override
    {
        // Recorded at once, in the same list, so call order is kept across both entry points.
        ReceiveCoreMessage(id, value, text);
    }
    QStringList messages;
};

// Script events, queued and dispatched, as they were posted.
class RecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override { queued.append(event); }
    bool SendEvent(const S_TEvent& event) override
    {
        sent.append(event);
        // The answer is false for every event, and no script runs.
        return false;
    }
    int Queued(S_TEvent::eventsType type) const
    {
        int count = 0;
        for (const S_TEvent& event : queued)
            count += event.m_type == type ? 1 : 0;
        return count;
    }
    QList<S_TEvent> queued;
    QList<S_TEvent> sent;
};

class TestPackage : public I_TPackage
{
public:
    bool IsStarted() override { return started; }
    bool started = true;
};

class TestPackageManager : public I_TPackageManager
{
public:
    // The singleton holds the object until TearDown destroys it; the returned pointer lets a test
    // change the package's started flag.
    static TestPackageManager* Install()
    {
        auto* manager = new TestPackageManager();
        SetInstance(manager);
        return manager;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    TestPackage package;
};

// The local participant; adds the room item and its own user item the way
// the session does while the table builds its system items.
class TestServersManager : public I_TServersManager
{
public:
    static constexpr unsigned long long kUser = 0xA11CE;
    static constexpr signed char kSlot = 2;

    static void Install(unsigned long long user = kUser, signed char slot = kSlot)
    {
        SetInstance(new TestServersManager(user, slot));
    }
    TestServersManager(unsigned long long user, signed char slot)
        : m_user(user)
        , m_slot(slot)
    {
    }
    unsigned long long GetUserID() const override { return m_user; }
    signed char GetSlotID() const override { return m_slot; }
    void CreateItems() override
    {
        // The table is found through the core, so m_itemManager must be set before Init for these
        // items to be made.
        C_TItemManager* table = C_TMain::getInstance() ? C_TMain::getInstance()->m_itemManager : nullptr;
        if (!table)
            return;
        // With the default slot 2 the ids are 20 and 102. The cast makes a negative slot wrap, so
        // slot -1 gives 99.
        for (unsigned int id : {20U, 100U + static_cast<unsigned int>(m_slot)}) {
            auto* item = new C_TItem(table, id);
            table->AddItem(static_cast<I_TSynchItem*>(item));
            item->SetParentID(1);
        }
    }

private:
    unsigned long long m_user;
    signed char m_slot;
};

class TestRendererView : public C_TRendererView2DM
{
public:
    static void Install() { SetInstance(new TestRendererView()); }
    void GetViewportSize(unsigned int& width, unsigned int& height) override
    {
        width = 1280;
        height = 720;
    }
};

// The item-protocol client with its link replaced by a recorder: every record
// it would send is kept as wire bytes.
class RecordingClient : public C_TClientSynchItem
{
public:
    static RecordingClient* Install()
    {
        auto* client = new RecordingClient();
        SetInstance(client);
        return client;
    }
    // The id is noted before the base class decides, so an add it turns down is listed too. Null
    // is not listed but is still passed on.
    bool AddItem(I_TSynchItem* item, bool resource) override
    {
        if (item)
            added.append(item->GetID());
        return C_TClientSynchItem::AddItem(item, resource);
    }
    bool TryToChange(I_TSynchItem* snapshot) override
    {
        if (snapshot)
            restored.append({snapshot->GetID(), snapshot->GetParentID()});
        return C_TClientSynchItem::TryToChange(snapshot);
    }
    QList<unsigned short> Ids() const
    {
        QList<unsigned short> ids;
        for (const auto& record : sent)
            ids.append(record.first);
        return ids;
    }
    int Count(unsigned short id) const { return Ids().count(id); }

    QList<QPair<unsigned short, C_TByteArray>> sent;
    QList<unsigned int> added;
    QList<QPair<unsigned int, unsigned int>> restored; // (id, parent) of each snapshot

protected:
    // The sender is filled in before the message is serialised, with 0 when no servers manager is
    // installed. Bytes are stored rather than the message, so later changes to it do not alter the
    // record. Returning true reports a successful send.
    bool Send(S_TMessage* message) override
    {
        message->m_sender = I_TServersManager::getInstance() ? I_TServersManager::getInstance()->GetUserID() : 0;
        sent.append({message->m_id, message->ToByte()});
        return true;
    }
};

// A table whose room links report the status the test chooses.
class TestItemTable : public C_TItemManager
{
public:
    explicit TestItemTable(I_TResourceManager* resources)
        : C_TItemManager(resources, nullptr)
    {
    }
    // Shut runs here, while this class's overrides and members still exist; from the base
    // destructor, virtual calls would no longer reach them.
    ~TestItemTable() override { Shut(); }
    int status = I_TNetwork::eDisconnected;
    // Runs before the update pass visits each item (a script's stand-in).
    std::function<void(I_TItem*)> beforeVisit;
    QList<unsigned int> visited;

    // The visit is listed before the hook runs, so the hook's own effects come after it in the
    // order. The hook must leave the visited item alive, because the same pointer goes to the base
    // class afterwards.
    void UpdateOneItem(I_TItem* item) override
    {
        if (item)
            visited.append(item->GetID());
        if (beforeVisit)
            beforeVisit(item);
        C_TItemManager::UpdateOneItem(item);
    }

protected:
    int NetworkStatus() const override { return status; }
};

// A core with a recording GUI and event queue, a local participant, a started
// package, a render view, a recording item-protocol client and an initialised
// item table installed as the core's table.
class ItemTableFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        m_core->m_adminGUI = &m_gui;
        m_core->m_eventManager = &m_events;
        TestServersManager::Install();
        m_packages = TestPackageManager::Install();
        TestRendererView::Install();
        m_client = RecordingClient::Install();
        m_table = std::make_unique<TestItemTable>(&m_resources);
        m_core->m_itemManager = m_table.get();
        m_table->Init();
        // Drops what Init itself produced, so a test's counts start from zero.
        m_client->sent.clear();
        m_client->added.clear();
        m_events.queued.clear();
        m_events.sent.clear();
        m_gui.messages.clear();
    }

    void TearDown() override
    {
        // The table goes first, since its destructor shuts it down and the core, client and other
        // singletons are still in place then.
        m_table.reset();
        m_core->m_itemManager = nullptr;
        // The GUI and event queue are members of the fixture, so the core lets go of them before
        // it is destroyed.
        m_core->m_adminGUI = nullptr;
        m_core->m_eventManager = nullptr;
        C_TClientSynchItem::Destroy();
        C_TRendererView2DM::Destroy();
        I_TPackageManager::Destroy();
        I_TServersManager::Destroy();
        DestroyTempCore(m_savedMachine);
    }

    // A new user-global board item below the root, announced and settled.
    I_TItem* Settled(unsigned short flagToKeep = C_TItemManager::FLAG_KEEP_OWNERSHIP)
    {
        I_TItem* item = m_table->CreateItem(1, false, 0);
        // Passing 0 leaves the flags as CreateItem set them.
        if (item && flagToKeep)
            item->SetFlag(flagToKeep, true);
        m_table->Update(false);
        // Cleared after the update, so that a later changed mark comes from the test's own edits.
        if (item)
            item->SetItemChanged(false);
        // Empties the whole list, including records of earlier items; check those before settling
        // another.
        m_client->sent.clear();
        return item;
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    RecordingGUI m_gui;
    RecordingEvents m_events;
    // Declared before m_table, so it outlives the table that was given its address.
    I_TResourceManager m_resources;
    TestPackageManager* m_packages = nullptr;
    RecordingClient* m_client = nullptr;
    std::unique_ptr<TestItemTable> m_table;
};

} // namespace itemtable
