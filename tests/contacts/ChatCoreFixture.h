#pragma once

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactServer.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

// Script events posted, by type.
class ChatEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override { m_types << static_cast<int>(event.m_type); }
    int Count(int type) const { return m_types.count(type); }
    QList<int> m_types;
};

// A core with the program's wiring over temporary folders (the chats' save
// root is its "Save/"), a chat manager, a recording event queue, the process
// clock on 15 January 2020 at 14:03:22 local time, and the user standing in
// zone 2.
class ChatCoreFixture : public ::testing::Test
{
protected:
    static constexpr unsigned long long kMe = 0x100;

    ChatCoreFixture()
        : m_clock(NtpStamp(QDateTime(QDate(2020, 1, 15), QTime(14, 3, 22))))
    {
    }

    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        m_core->m_eventManager = &m_events;
        m_savedZone = C_TRoom::MyActionZone;
        C_TRoom::MyActionZone = 2;
        m_manager = std::make_unique<C_TChatManager>();
    }
    void TearDown() override
    {
        m_manager.reset();
        UnplugContactLink();
        C_TRoom::MyActionZone = m_savedZone;
        m_core->m_eventManager = nullptr;
        DestroyTempCore(m_savedMachine);
    }

    // The user's own contact-server link (never started), id kMe.
    void PlugContactLink()
    {
        m_link = std::make_unique<C_TContactServer>(QStringLiteral("me@corvale.local"));
        m_link->SetUserID(kMe);
        C_TContactServer::m_myContactInstance = m_link.get();
    }
    void UnplugContactLink() { m_link.reset(); }

    QString SaveRoot() const { return C_TPathManager::getInstance()->GetSavePath(); }

    static unsigned long long NtpStamp(const QDateTime& local)
    {
        return static_cast<unsigned long long>(local.toMSecsSinceEpoch()) + 2208988800000ULL;
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    ChatEvents m_events;
    TestClock m_clock;
    unsigned char m_savedZone = 1;
    std::unique_ptr<C_TContactServer> m_link;
    std::unique_ptr<C_TChatManager> m_manager;
};
