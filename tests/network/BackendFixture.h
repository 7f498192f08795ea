#pragma once

#include "network/C_TBESwitch.h"
#include "network/C_THttp.h"
#include "network/C_TNetworkManager.h"
#include "network/NetworkCoreFixture.h"
#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "utils/C_Utils.h"

#include <QSslConfiguration>

#include <memory>

// The core fixture plus a connectivity checker that reports the network up
// (not started: tests decide when it goes down and comes back), the backend
// host table at its defaults and a seeded random generator.
class BackendCoreFixture : public NetworkCoreFixture
{
protected:
    void SetUp() override
    {
        NetworkCoreFixture::SetUp();
        C_TNetworkManager::SetConfigurationSource([] {
            return QList<C_TNetworkManager::S_TNetworkConf>{{QStringLiteral("eth0"), true}};
        });
        m_checker = std::make_unique<C_TNetworkManager>();
        m_checker->ResetOK();
        m_core->m_networkManager = m_checker.get();
        C_TBESwitch::ResetToDefaults();
        C_THttp::ResetFirstRequest();
        SetRandomSeed(7);
    }

    void TearDown() override
    {
        m_core->m_networkManager = nullptr;
        m_checker.reset();
        C_TNetworkManager::SetConfigurationSource({});
        C_TBESwitch::ResetToDefaults();
        NetworkCoreFixture::TearDown();
    }

    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return C_TLoopbackPeer::WaitUntil(condition, timeoutMs);
    }

    std::unique_ptr<C_TNetworkManager> m_checker;
};

// Two loopback backend hosts whose authority the client trusts through the
// shared TLS configuration, installed as the host table.
class BackendPeersFixture : public BackendCoreFixture
{
protected:
    void SetUp() override
    {
        BackendCoreFixture::SetUp();
        QString reason;
        if (!m_certificates.Make(m_certFolder.Path(), &reason))
            GTEST_SKIP() << reason.toStdString();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates({m_certificates.m_authority});
        C_TNetworkManager::SetSslConfiguration(tls);
        m_first = std::make_unique<C_TLoopbackBackend>(m_certificates);
        m_second = std::make_unique<C_TLoopbackBackend>(m_certificates);
        ASSERT_TRUE(m_first->Start());
        ASSERT_TRUE(m_second->Start());
        ASSERT_TRUE(C_TBESwitch::InitHosts({m_first->Host(), m_second->Host()}, {m_first->Host(), m_second->Host()}));
    }

    void TearDown() override
    {
        // Replies still queued for deletion go before the peers.
        QCoreApplication::processEvents();
        m_first.reset();
        m_second.reset();
        C_TNetworkManager::SetSslConfiguration(QSslConfiguration::defaultConfiguration());
        BackendCoreFixture::TearDown();
    }

    // The peer that serves the current API host, and the other one.
    C_TLoopbackBackend& Current() { return C_TBESwitch::GetAPIHost() == m_first->Host() ? *m_first : *m_second; }
    C_TLoopbackBackend& Other() { return &Current() == m_first.get() ? *m_second : *m_first; }

    static C_TLoopbackBackend::S_TAnswer Answer(int status, const QByteArray& body = QByteArray(),
                                                C_TLoopbackBackend::eMode mode = C_TLoopbackBackend::eMode::Answer,
                                                int delayMs = 0)
    {
        C_TLoopbackBackend::S_TAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.mode = mode;
        answer.delayMs = delayMs;
        return answer;
    }

    TempFolder m_certFolder;
    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TLoopbackBackend> m_first;
    std::unique_ptr<C_TLoopbackBackend> m_second;
};
