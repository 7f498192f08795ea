#pragma once

#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/I_TAdminGUI.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QStringList>

#include <gtest/gtest.h>

// Records the core messages the core sends to the main window.
class RecordingGUI : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int id, long long value, const QString& text) override
    {
        m_messages << QStringLiteral("%1/%2/%3").arg(id).arg(value).arg(text);
    }
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override
    {
        ReceiveCoreMessage(id, value, text);
    }
    void ShowVorlequinUI(bool maximised) override { m_messages << QStringLiteral("show/%1").arg(maximised); }
    void HideVorlequinUI() override { m_messages << QStringLiteral("hide"); }
    void Stop() override { m_messages << QStringLiteral("stop"); }
    void RestartApp() override { ++m_restarts; }
    // The window the core rescales (none by default).
    QWidget* GetMainWidget() override { return m_mainWidget; }
    QStringList m_messages;
    QWidget* m_mainWidget = nullptr;
    int m_restarts = 0;
};

// A core object whose user data folder and machine-wide folder are fresh
// temporary folders; the core and its path manager are gone after each test.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
    }

    void TearDown() override { DestroyTempCore(m_savedMachine); }

    QString UserConfPath() const { return m_user.File(QStringLiteral("vorl.client.conf")); }
    QString CommonConfPath() const { return m_machine.File(QStringLiteral("vorl.common.conf")); }

    // Reads a configuration file the way the store writes it (enciphered).
    static C_TConfFile ReadConf(const QString& path)
    {
        C_TConfFile conf;
        conf.SetFile(path);
        conf.Load(true);
        return conf;
    }
    static bool WriteConf(const QString& path, const QList<QPair<QString, QString>>& entries)
    {
        C_TConfFile conf;
        conf.SetFile(path);
        for (const auto& entry : entries)
            conf[entry.first] = entry.second;
        return conf.Save(true);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
};
