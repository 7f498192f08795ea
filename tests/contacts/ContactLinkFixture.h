#pragma once

#include "network/NetworkCoreFixture.h"

#include "contacts/C_TContactManager.h"
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "manager/C_TMain.h"
#include "support/C_TLoopbackContactRelay.h"
#include "support/WaitUntil.h"

#include <QHostAddress>

#include <memory>

// The user's contact link against a loopback contact server, on a core with
// the program's wiring and a contact table: ann (0xa1) is the user, bob
// (0xb2) and cid (0xc3) are other accounts. The link is pumped as the core
// tick pumps it, inside the bounded waits.
class ContactLinkFixture : public NetworkCoreFixture
{
protected:
    static constexpr unsigned long long kAnn = 0xa1;
    static constexpr unsigned long long kBob = 0xb2;
    static constexpr unsigned long long kCid = 0xc3;

    void SetUp() override
    {
        NetworkCoreFixture::SetUp();
        m_core->m_contactManager = new C_TContactManager;
        m_relay.AddAccount(QStringLiteral("tok-ann"), kAnn, QStringLiteral("ann@x.org"));
        m_relay.AddAccount(QStringLiteral("tok-bob"), kBob, QStringLiteral("bob@x.org"));
        m_relay.AddAccount(QStringLiteral("tok-cid"), kCid, QStringLiteral("cid@x.org"));
        ASSERT_TRUE(m_relay.Start());
    }

    void TearDown() override
    {
        C_TContactServer::DestroyAll();
        delete m_core->m_contactManager;
        m_core->m_contactManager = nullptr;
        NetworkCoreFixture::TearDown();
    }

    // The own link, connected and logged in with the token; the relay
    // answers the log-in.
    C_TContactServer* Join(const QString& token = QStringLiteral("tok-ann"))
    {
        C_TContactServer* link = C_TContactServer::CreateMyContactServer(
            QStringLiteral("ann@x.org"), QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
            C_TList<unsigned short>(QList<unsigned short>{m_relay.Port()}));
        link->SetOwner(QStringLiteral("Ann"), QStringLiteral("00000000000000a1"));
        if (!link->Connect(false) || !link->LogToSession(token, QString()))
            return nullptr;
        return link;
    }

    // Pumps the link as the tick does until the condition holds (bounded).
    static bool Pump(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return WaitUntil(
            [&] {
                C_TContactServer::UpdateReadAll();
                C_TContactServer::UpdateSendAll();
                return condition();
            },
            timeoutMs);
    }

    C_TLoopbackContactRelay m_relay;
};
