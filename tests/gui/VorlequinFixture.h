#pragma once

#include "gui/Vorlequin.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "zek/C_TEventManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Theme files from a test folder: "<folder>/<name>" for pictures, the folder
// itself as the theme.
class FolderTheme : public C_TCustoResMgr
{
public:
    explicit FolderTheme(const QString& folder)
        : m_folder(folder)
    {
    }
    QString GetResPath(const QString& name) const override { return m_folder + name; }
    QString GetThemePath() const override { return m_folder; }

private:
    QString m_folder;
};

// Script events posted by the window, by type.
class RecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override { m_types.append(static_cast<int>(event.m_type)); }
    QList<int> m_types;
};

// The real core over temporary folders with a theme folder and a recorder of
// script events; the window is made by the test (MakeWindow) once the theme
// holds what the test needs.
class VorlequinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI")).clear();
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        m_theme = std::make_unique<FolderTheme>(m_themeFolder.Path());
        m_core->m_custoManager = m_theme.get();
        m_savedEvents = m_core->m_eventManager;
        m_core->m_eventManager = &m_events;
    }

    void TearDown() override
    {
        m_window.reset();
        m_core->m_adminGUI = nullptr;
        m_core->m_custoManager = nullptr;
        m_core->m_eventManager = m_savedEvents;
        m_core->m_uiActions.clear();
        DestroyTempCore(m_savedMachine);
        QSettings(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI")).clear();
    }

    Vorlequin& MakeWindow()
    {
        m_window = std::make_unique<Vorlequin>();
        return *m_window;
    }

    // The UI actions the window handed to the core, taken.
    QList<C_TByteArray> TakeActions()
    {
        QList<C_TByteArray> actions;
        actions.swap(m_core->m_uiActions);
        return actions;
    }

    TempFolder m_user;
    TempFolder m_machine;
    TempFolder m_themeFolder;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    std::unique_ptr<FolderTheme> m_theme;
    RecordingEvents m_events;
    C_TEventManager* m_savedEvents = nullptr;
    std::unique_ptr<Vorlequin> m_window;
};
