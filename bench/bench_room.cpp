// The room's per-tick synchronisation against the least it must do.
//
// BM_SynchQuietRoom: C_TRoom::SynchTheRoom over 120 occupied slots whose
// records carry no mark (the room every 30 ms while nobody changes anything).
//
// BM_ReadOneMarkPerRecord: a plain loop over 120 participant records reading
// one mark of each, the least a tick must do to learn that nothing changed.
//
// BM_SynchAllRightsMarked: the same room with a master whose 119 other
// participants all have new rights: one rights record built per slot, with
// its signal (no server client, no event queue: what the room itself costs).
//
// Run pinned to one core: taskset -c 2 build/release/bench/bench_room
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <array>
#include <memory>

#include "BenchRatios.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionDescription.h"
#include "manager/C_TRoom.h"
#include "network/I_TServersManager.h"
#include "zek/C_ZEKUser.h"

namespace {

// The local participant sits in slot 0; no server links.
class LocalSlotZero : public I_TServersManager
{
public:
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    static void Install() { SetInstance(new LocalSlotZero); }
};

// A started room with all 120 slots described.
std::unique_ptr<C_TRoom> FullRoom()
{
    auto room = std::make_unique<C_TRoom>();
    for (int slot = 0; slot < C_TRoom::kSlotCount; ++slot) {
        S_TNewUserDescription user;
        user.slot = static_cast<unsigned char>(slot);
        user.m_user_ids = static_cast<unsigned long long>(slot) + 1;
        user.name = QStringLiteral("User");
        room->NewUserDescription(&user);
    }
    room->_RoomStart();
    return room;
}

void BM_SynchQuietRoom(benchmark::State& state)
{
    std::unique_ptr<C_TRoom> room = FullRoom();
    for (auto _ : state)
        room->SynchTheRoom();
    // A room not started returns at once, timing nothing.
    corvale_bench::Produced(state, room->IsStarted(), "the room did not start");
}
BENCHMARK(BM_SynchQuietRoom);

void BM_ReadOneMarkPerRecord(benchmark::State& state)
{
    std::array<std::unique_ptr<C_ZEKUser>, C_TRoom::kSlotCount> records;
    for (auto& record : records)
        record = std::make_unique<C_ZEKUser>();
    records.back()->SetSpeaking(true);
    int found = 0;
    for (auto _ : state) {
        int marked = 0;
        for (const auto& record : records)
            marked += record->IsSpeakingChanged() ? 1 : 0;
        benchmark::DoNotOptimize(marked);
        found = marked;
    }
    corvale_bench::Produced(state, found == 1, "the one speaking mark was not found");
}
BENCHMARK(BM_ReadOneMarkPerRecord);

void BM_SynchAllRightsMarked(benchmark::State& state)
{
    LocalSlotZero::Install();
    std::unique_ptr<C_TRoom> room = FullRoom();
    room->GetUserBySlot(0)->setMasterFlag(true);
    bool mic = false;
    bool sent = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (int slot = 1; slot < C_TRoom::kSlotCount; ++slot)
            room->GetUserBySlot(slot)->setMicEnabled(mic);
        mic = !mic;
        const C_ZEKUser* last = room->GetUserBySlot(C_TRoom::kSlotCount - 1);
        sent = last->IsRightsChanged() && sent;
        state.ResumeTiming();
        room->SynchTheRoom();
        sent = !last->IsRightsChanged() && sent;
    }
    corvale_bench::Produced(state, sent, "the master's room sent not every participant's rights");
    room.reset();
    I_TServersManager::Destroy();
}
BENCHMARK(BM_SynchAllRightsMarked);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return corvale_bench::RunWithRatios(
        argc, argv,
        {{"BM_SynchQuietRoom", "BM_ReadOneMarkPerRecord"}, {"BM_SynchAllRightsMarked", "BM_ReadOneMarkPerRecord"}});
}
