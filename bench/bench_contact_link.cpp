// The contact link's two pumps run on every core tick and in every long
// wait of the GUI thread; on an idle link (logged in, nothing received,
// nothing queued) the pair must cost about one hand-off of received bytes
// from the socket thread (ReadMessageTCP), its reference: goal within 1.5x.
#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include "contacts/C_TContactServer.h"
#include "global/S_TServerConnect.h"
#include "utils/C_TByteArray.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A contact server that accepts the log-in and then stays silent.
struct S_TIdleServer
{
    QTcpServer server;
    QTcpSocket* peer = nullptr;
};

S_TIdleServer* g_server = nullptr;
C_TContactServer* g_link = nullptr;

bool Until(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

C_TContactServer* IdleLink()
{
    if (g_link != nullptr)
        return g_link;
    g_server = new S_TIdleServer;
    if (!g_server->server.listen(QHostAddress::LocalHost, 0))
        return nullptr;
    C_TContactServer* link = C_TContactServer::CreateMyContactServer(
        QStringLiteral("bench@x.org"), QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
        C_TList<unsigned short>(QList<unsigned short>{g_server->server.serverPort()}));
    link->SetOwner(QStringLiteral("Bench"), QStringLiteral("00000000000000a1"));
    if (!link->Connect(false) || !Until([] { return g_server->server.hasPendingConnections(); }))
        return nullptr;
    g_server->peer = g_server->server.nextPendingConnection();
    S_TServerConnect accepted;
    accepted.m_error_id = 0;
    g_server->peer->write(accepted.ToByte());
    if (!Until([link] {
            C_TContactServer::UpdateReadAll();
            return link->GetStatus() == I_TNetwork::eLogged;
        }))
        return nullptr;
    g_link = link;
    return link;
}

void BM_IdlePumps(benchmark::State& state)
{
    if (IdleLink() == nullptr) {
        state.SkipWithError("no idle contact link");
        return;
    }
    for (auto _ : state) {
        C_TContactServer::UpdateReadAll();
        C_TContactServer::UpdateSendAll();
    }
    // Idle pumps keep the link: one that dropped it would time nothing.
    corvale_bench::Produced(state, g_link->GetStatus() == I_TNetwork::eLogged, "the pumps lost the idle link");
}
BENCHMARK(BM_IdlePumps);

void BM_ReadMessageTCP(benchmark::State& state)
{
    C_TContactServer* link = IdleLink();
    if (link == nullptr) {
        state.SkipWithError("no idle contact link");
        return;
    }
    C_TByteArray bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(link->ReadMessageTCP(bytes));
    corvale_bench::Produced(state, link->GetStatus() == I_TNetwork::eLogged, "the reads lost the idle link");
}
BENCHMARK(BM_ReadMessageTCP);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int result = corvale_bench::RunWithRatios(argc, argv, {{"BM_IdlePumps", "BM_ReadMessageTCP", 1.5}});
    C_TContactServer::DestroyAll();
    delete g_server;
    return result;
}
