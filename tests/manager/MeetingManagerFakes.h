/*
 * Stands in for five managers of C_TMain by swapping its manager pointers, so the order of calls
 * across managers can be checked in one list. Each override appends a text and does nothing else,
 * without passing the call on to the base class. Install saves the core's pointers before
 * overwriting them, and Remove, also run by the destructor, writes them back. The core must
 * therefore still exist when Remove runs after an Install.
 */
#pragma once

#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "manager/C_TMain.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"

#include <QStringList>

// The chat, contact, audio, video and bitmap stream managers of a meeting, recording into
// one shared list ("chat:leave", "audio:start", ...) in the order the core
// calls them. Install puts them into the core, Remove gives the core's own back.
class MeetingManagers
{
public:
    class Chat : public C_TChatManager
    {
    public:
        explicit Chat(QStringList& calls)
            : m_calls(calls)
        {
        }
        void LeaveAMeeting() override { m_calls << QStringLiteral("chat:leave"); }
        QStringList& m_calls;
    };
    class Contacts : public C_TContactManager
    {
    public:
        explicit Contacts(QStringList& calls)
            : m_calls(calls)
        {
        }
        void Reset() override { m_calls << QStringLiteral("contacts:reset"); }
        QStringList& m_calls;
    };
    class Audio : public C_TAudioManager
    {
    public:
        explicit Audio(QStringList& calls)
            : m_calls(calls)
        {
        }
        // The flag becomes 1 or 0 in the text: ReInitConf(true) is recorded as "audio:conf:1".
        void ReInitConf(bool reset) override { m_calls << QStringLiteral("audio:conf:%1").arg(reset); }
        void CreateRoomAdditioner(int participants) override
        {
            m_calls << QStringLiteral("audio:mixer:%1").arg(participants);
        }
        void Start() override { m_calls << QStringLiteral("audio:start"); }
        void Stop() override { m_calls << QStringLiteral("audio:stop"); }
        void Reset() override { m_calls << QStringLiteral("audio:reset"); }
        QStringList& m_calls;
    };
    class Video : public C_TVideoManager
    {
    public:
        explicit Video(QStringList& calls)
            : m_calls(calls)
        {
        }
        // The answer is 0 on every call, so a test cannot tell two webcam ids apart.
        unsigned int CreateMyWebcamResId() override
        {
            m_calls << QStringLiteral("video:webcam");
            return 0;
        }
        void StopAll() override { m_calls << QStringLiteral("video:stop"); }
        void Reset() override { m_calls << QStringLiteral("video:reset"); }
        QStringList& m_calls;
    };
    class BitmapStreams : public C_TBitmapStreamManager
    {
    public:
        explicit BitmapStreams(QStringList& calls)
            : m_calls(calls)
        {
        }
        void StopAll() override { m_calls << QStringLiteral("streams:stop"); }
        QStringList& m_calls;
    };

    // Call Remove before installing again: a second Install in a row would save the fakes as the
    // core's own managers, and the real pointers would be lost.
    void Install(C_TMain* core)
    {
        m_core = core;
        // The values fill S_TSaved by position, so their order has to follow its fields.
        m_saved = {core->m_chatManager, core->m_contactManager, core->m_audioManager, core->m_videoManager,
                   core->m_bitmapStreamManager};
        core->m_chatManager = &m_chat;
        core->m_contactManager = &m_contacts;
        core->m_audioManager = &m_audio;
        core->m_videoManager = &m_video;
        core->m_bitmapStreamManager = &m_streams;
    }
    void Remove()
    {
        // Without an Install, or after an earlier Remove, there is nothing to give back; this lets
        // the destructor follow an explicit Remove.
        if (m_core == nullptr)
            return;
        m_core->m_chatManager = m_saved.chat;
        m_core->m_contactManager = m_saved.contacts;
        m_core->m_audioManager = m_saved.audio;
        m_core->m_videoManager = m_saved.video;
        m_core->m_bitmapStreamManager = m_saved.streams;
        m_core = nullptr;
    }
    // The destructor's body runs before the members are destroyed, so the core stops pointing at
    // the fakes while they still exist.
    ~MeetingManagers() { Remove(); }

    // The calls whose text starts with one of the prefixes, in order.
    QStringList Calls(const QStringList& prefixes) const
    {
        QStringList found;
        for (const QString& call : m_calls)
            for (const QString& prefix : prefixes)
                if (call.startsWith(prefix)) {
                    found << call;
                    // One match is enough: with the prefixes "audio:" and "audio:st",
                    // "audio:start" is listed once, not twice. An empty prefix list gives an empty
                    // result.
                    break;
                }
        return found;
    }

    // Declared ahead of the fakes, which hold references to it: it is built before them and
    // destroyed after them. Tests may clear it between steps.
    QStringList m_calls;

private:
    struct S_TSaved
    {
        C_TChatManager* chat = nullptr;
        C_TContactManager* contacts = nullptr;
        C_TAudioManager* audio = nullptr;
        C_TVideoManager* video = nullptr;
        C_TBitmapStreamManager* streams = nullptr;
    };
    C_TMain* m_core = nullptr;
    S_TSaved m_saved;
    Chat m_chat{m_calls};
    Contacts m_contacts{m_calls};
    Audio m_audio{m_calls};
    Video m_video{m_calls};
    BitmapStreams m_streams{m_calls};
};
