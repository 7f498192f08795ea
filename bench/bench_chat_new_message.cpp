// A new line in the room chat's window, with a short and a long history.
//
// BM_NewMessage/10 and BM_NewMessage/10000: one message arrives (into the
// history, then C_TChatPanel::SLOT_NewMessage makes its bubble) in a room
// chat whose history already holds that many lines. The window reads the two
// newest lines only, so the long history costs no more than the short one:
// the ratio of the second to the first stays near 1.
//
// The window's event loop runs after each line, as it does in the client: the
// layout and the other events the new bubble posts are handled inside the
// timing, and none piles up for the next line to wade through.
//
// Every few hundred lines the view is emptied outside the timing, so that the
// bubbles do not pile up.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_chat_new_message
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchRatios.h"
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "gui/C_TChatPanel_Room.h"
#include "gui/C_TChatView.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"

namespace {

constexpr int kClearEvery = 200;

class RoomChats : public C_TChatManager
{
public:
    C_TChatInstance* GetCurrentRoomChat() override { return &m_chat; }
    C_TChatInstance m_chat;
};

// A core in temporary folders with the room chat's managers.
class ChatCore
{
public:
    ChatCore()
    {
        m_savedMachine = qgetenv("CORVALE_MACHINE_DIR");
        qputenv("CORVALE_MACHINE_DIR", QFile::encodeName(m_machine.path()));
        C_TMain::m_confFolder = m_user.path();
        C_TMain::Create();
        m_core = C_TMain::getInstance();
        m_savedChats = m_core->m_chatManager;
        m_savedContacts = m_core->m_contactManager;
        m_core->m_chatManager = &m_chats;
        m_core->m_contactManager = &m_contacts;
    }
    ~ChatCore()
    {
        m_core->m_chatManager = m_savedChats;
        m_core->m_contactManager = m_savedContacts;
        C_TMain::Destroy();
        C_TPathManager::Destroy();
        C_TMain::m_confFolder.clear();
        qputenv("CORVALE_MACHINE_DIR", m_savedMachine);
    }
    ChatCore(const ChatCore&) = delete;
    ChatCore& operator=(const ChatCore&) = delete;

    RoomChats m_chats;

private:
    QTemporaryDir m_user;
    QTemporaryDir m_machine;
    QByteArray m_savedMachine;
    C_TContactManager m_contacts;
    C_TMain* m_core = nullptr;
    C_TChatManager* m_savedChats = nullptr;
    C_TContactManager* m_savedContacts = nullptr;
};

void BM_NewMessage(benchmark::State& state)
{
    ChatCore core;
    C_TChatInstance& chat = core.m_chats.m_chat;
    const QDateTime start(QDate(2026, 3, 5), QTime(9, 0));
    const int history = static_cast<int>(state.range(0));
    for (int i = 0; i < history; ++i)
        chat.GetHistory()->AddMessage(0xa0 + i % 2, QStringLiteral("older line %1").arg(i), start, 255, 0);

    C_TChatPanel_Room window(nullptr, nullptr, &chat, C_TChatPanel::kWholeRoom);
    window.resize(360, 600);
    int added = 0;
    bool shown = true;
    for (auto _ : state) {
        // Alternating senders: each line makes a bubble of its own.
        chat.GetHistory()->AddMessage(0xb0 + added % 2, QStringLiteral("hello there"), start.addSecs(added), 255, 0);
        window.SLOT_NewMessage();
        QCoreApplication::sendPostedEvents();
        if (++added % kClearEvery == 0) {
            state.PauseTiming();
            shown = window.GetView()->EntryCount() >= kClearEvery && shown;
            window.GetView()->RemoveAllEntries();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            state.ResumeTiming();
        }
    }
    // Each line since the view was last emptied has its bubble.
    shown = window.GetView()->EntryCount() >= added % kClearEvery && shown;
    corvale_bench::Produced(state, shown, "the window made no bubble for each new line");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewMessage)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_NewMessage/10000", "BM_NewMessage/10"}});
}
