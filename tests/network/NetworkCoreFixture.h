#pragma once

#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThreadPool>

#include <gtest/gtest.h>

// Records the core messages sent to the main window, from any thread.
class RecordingAdminGUI : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int id, long long value, const QString& text) override
    {
        QMutexLocker lock(&m_mutex);
        m_messages << QStringLiteral("%1/%2/%3").arg(id).arg(value).arg(text);
    }
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override
    {
        ReceiveCoreMessage(id, value, text);
    }
    QStringList Messages()
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    QStringList WithId(int id)
    {
        QStringList found;
        for (const QString& message : Messages())
            if (message.startsWith(QString::number(id) + QLatin1Char('/')))
                found << message;
        return found;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_messages.clear();
    }

private:
    QMutex m_mutex;
    QStringList m_messages;
};

// A core with fresh configuration folders, a network state, the bitrate
// regulator and a recording main window; all gone after each test.
class NetworkCoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        // The program's wiring points the connectivity checker at the
        // deployment's backend hosts; tests reach only loopback peers, so a
        // test that needs a probe installs its own ping URL.
        C_TNetworkManager::SetBackendHooks({});
        m_core->m_networkState = new C_TNetworkState;
        m_core->m_adminGUI = &m_gui;
        C_TBandwitdthManager::Create();
        m_bw = C_TBandwitdthManager::getInstance();
    }

    void TearDown() override
    {
        // A failed port's probe runs on a pool worker: what it records
        // belongs to this test's core, not to the next one's.
        QThreadPool::globalInstance()->waitForDone(30000);
        QCoreApplication::processEvents();
        C_TBandwitdthManager::Destroy();
        m_core->m_adminGUI = nullptr;
        delete m_core->m_networkState;
        m_core->m_networkState = nullptr;
        DestroyTempCore(m_savedMachine);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    C_TBandwitdthManager* m_bw = nullptr;
    RecordingAdminGUI m_gui;
};
