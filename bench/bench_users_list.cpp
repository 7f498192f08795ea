// One slot's change in the participants list, in a small and a full room.
//
// BM_SlotChanged/2 and BM_SlotChanged/120: a participant's slot changes
// (C_TUsersList::SLOT_SlotChanged: the slot's row, then the room's row) in a
// room where that many slots are taken, all filed under the room's row. The
// list touches one row and the zone rows, never the whole room, so the full
// room costs about what the small one does: the ratio of the second to the
// first stays near 1.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_users_list
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchRatios.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "gui/C_TUsersList.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "zek/C_ZEKUser.h"

namespace {

// A core in temporary folders whose room is the benchmark's.
class RoomCore
{
public:
    RoomCore()
    {
        m_savedMachine = qgetenv("CORVALE_MACHINE_DIR");
        qputenv("CORVALE_MACHINE_DIR", QFile::encodeName(m_machine.path()));
        C_TMain::m_confFolder = m_user.path();
        C_TMain::Create();
        m_core = C_TMain::getInstance();
        m_savedRoom = m_core->m_room;
        m_core->m_room = &m_room;
    }
    ~RoomCore()
    {
        m_core->m_room = m_savedRoom;
        C_TMain::Destroy();
        C_TPathManager::Destroy();
        C_TMain::m_confFolder.clear();
        qputenv("CORVALE_MACHINE_DIR", m_savedMachine);
    }
    RoomCore(const RoomCore&) = delete;
    RoomCore& operator=(const RoomCore&) = delete;

    // Slots 0 to count - 1 taken, every participant in the room's own zone.
    void Seat(int count)
    {
        for (int slot = 0; slot < count; ++slot) {
            S_TNewUserDescription user;
            user.slot = static_cast<unsigned char>(slot);
            user.m_user_ids = static_cast<unsigned long long>(slot) + 1;
            user.name = QStringLiteral("User %1").arg(slot);
            m_room.NewUserDescription(&user);
            m_room.GetUserBySlot(slot)->SetVideoShowZone(1);
        }
    }

    C_TRoom m_room;

private:
    QTemporaryDir m_user;
    QTemporaryDir m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    C_TRoom* m_savedRoom = nullptr;
};

void BM_SlotChanged(benchmark::State& state)
{
    RoomCore core;
    core.Seat(static_cast<int>(state.range(0)));
    C_TUsersList list(nullptr, nullptr);
    list.Init();
    list.SLOT_RoomStarted();
    C_ZEKUser* changing = core.m_room.GetUserBySlot(1);
    bool mic = false;
    for (auto _ : state) {
        // The microphone's icon changes with each pass: the row is really redrawn.
        changing->setMicEnabled(mic);
        mic = !mic;
        list.SLOT_SlotChanged(1);
    }
    benchmark::DoNotOptimize(list.UserRowCount());
    corvale_bench::Produced(state, list.UserRowCount() == state.range(0), "the list shows not every participant's row");
}
BENCHMARK(BM_SlotChanged)->Arg(2)->Arg(120)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return corvale_bench::RunWithRatios(argc, argv, {{"BM_SlotChanged/120", "BM_SlotChanged/2"}});
}
