#pragma once

#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A program a suite's tests run beside the clients (xclip, pdftotext), and
// what the test says when the machine lacks it.
struct S_TNeededTool
{
    QString program;
    std::string missing;
};

// xclip, which holds a pasted file on the clipboard, and mutool, which the
// client reads a pasted PDF's pages with.
inline const std::vector<S_TNeededTool> kPasteTools = {{QStringLiteral("xclip"), "xclip is not installed"},
                                                       {QStringLiteral("mutool"), "mutool is not installed"}};

// The start every meeting test shares: skipped without a display to drive
// clients on, or without one of the suite's tools, then corvale-localserver in
// a data folder of its own, started or the test skipped (failed under CI).
// The tests seat their participants: Ann and Bob at SALON1's sample table
// through SeatAnnAndBob, anyone else through Enter with m_server.
class C_TMeetingFixture : public ::testing::Test
{
protected:
    // The suite's tools, looked for before the server starts, and the
    // server's arguments beyond its data folder ("--home-package").
    explicit C_TMeetingFixture(std::vector<S_TNeededTool> tools = {}, QStringList serverArguments = {})
        : m_tools(std::move(tools))
        , m_serverArguments(std::move(serverArguments))
    {
    }
    void SetUp() override;

    // Ann's client, then Bob's, enter SALON1 and wait for their tables to
    // start; both windows are then placed at the screen's corner. With a
    // `shownLine`, each client's window has logged it too (the room's chat
    // shown, say), Ann's first.
    ::testing::AssertionResult SeatAnnAndBob(const QString& shownLine = QString());
    // The end of a meeting both sat through: neither client logged an error
    // that no step explains, and both still run.
    void ExpectBothWellAndRunning();

    // In this order, so that the clients end first, then the server, then
    // its folder goes.
    TempFolder m_data;
    LocalServerProcess m_server;
    std::unique_ptr<SeatedClient> m_ann;
    std::unique_ptr<SeatedClient> m_bob;

private:
    std::vector<S_TNeededTool> m_tools;
    QStringList m_serverArguments;
};
