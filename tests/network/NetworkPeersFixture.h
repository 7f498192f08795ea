#pragma once

#include "network/C_TNetworkManager.h"
#include "network/C_TProxyManager.h"
#include "network/NetworkCoreFixture.h"
#include "support/C_TPingServers.h"
#include "support/SkipOrFailWithoutTool.h"

#include <QNetworkProxy>
#include <QSslConfiguration>

#include <memory>

// The core fixture plus an HTTPS ping server whose authority the probes
// trust, and the backend's ping URL pointed at it.
class NetworkPeersFixture : public NetworkCoreFixture
{
protected:
    void SetUp() override
    {
        NetworkCoreFixture::SetUp();
        QString reason;
        if (!m_certificates.Make(m_certFolder.Path(), &reason))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates({m_certificates.m_authority});
        C_TNetworkManager::SetSslConfiguration(tls);
        // Only a probe that succeeds waits this long (the failing peers answer
        // or refuse at once, the silent one sets its own): room for a TLS
        // handshake through a proxy on a loaded machine.
        C_TNetworkManager::SetDownloadTimeout(10000);
        m_ping = std::make_unique<C_TPingHttpsServer>(m_certificates);
        ASSERT_TRUE(m_ping->Start());
        C_TNetworkManager::S_TBackendHooks hooks;
        const QString url = m_ping->PingUrl();
        hooks.pingUrl = [url] { return url; };
        C_TNetworkManager::SetBackendHooks(hooks);
    }

    void TearDown() override
    {
        C_TNetworkManager::SetBackendHooks({});
        C_TNetworkManager::SetDownloadTimeout(15000);
        C_TNetworkManager::SetSslConfiguration(QSslConfiguration::defaultConfiguration());
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        m_ping.reset();
        NetworkCoreFixture::TearDown();
    }

    TempFolder m_certFolder;
    C_TTestCertificates m_certificates;
    std::unique_ptr<C_TPingHttpsServer> m_ping;
};
