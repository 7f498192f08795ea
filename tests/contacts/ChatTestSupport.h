#pragma once

#include "contacts/C_TChatHistory.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <QDateTime>

// The chats' save root in a temporary folder and the process clock at a
// chosen local time, both put back when the fixture ends.
class ChatFilesFixture
{
public:
    ChatFilesFixture()
        : m_clock(NtpStamp(QDateTime(QDate(2020, 1, 15), QTime(14, 3, 22))))
    {
        C_TChatHistory::S_THooks hooks;
        const QString root = m_save.Path();
        hooks.saveRoot = [root] { return root; };
        C_TChatHistory::SetHooks(hooks);
    }
    ~ChatFilesFixture() { C_TChatHistory::SetHooks({}); }
    ChatFilesFixture(const ChatFilesFixture&) = delete;
    ChatFilesFixture& operator=(const ChatFilesFixture&) = delete;

    // A local time as the process clock counts it (milliseconds since 1900).
    static unsigned long long NtpStamp(const QDateTime& local)
    {
        return static_cast<unsigned long long>(local.toMSecsSinceEpoch()) + 2208988800000ULL;
    }

    TempFolder m_save;
    TestClock m_clock;
};
