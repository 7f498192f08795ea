/*
 * Starts one logical relay and three media servers for a single participant and builds the JSON
 * join answer from their ports, so JoinAnswer needs a successful Start first.
 */
#include "support/C_TLoopbackJoinRoom.h"

bool C_TLoopbackJoinRoom::Start(const QByteArray& cryptKey, unsigned long long session, unsigned long long user)
{
    relay = std::make_unique<C_TLoopbackLogicalRelay>(cryptKey, session);
    relay->AddParticipant(QStringLiteral("st-1"), user, 0, true, QStringLiteral("Ann"));
    if (!relay->Start())
        return false;
    for (int i = 0; i < 3; ++i) {
        // The order of creation fixes the roles JoinAnswer gives: media[0] audio, media[1] video,
        // media[2] file. If one fails, those before it stay until Stop.
        media.push_back(std::make_unique<C_TLoopbackRoomServer>(cryptKey));
        media.back()->SetSession(C_TLoopbackRoomServer::eSession::Connect, session);
        media.back()->SetDescription(1, 1, user);
        if (!media.back()->Start())
            return false;
    }
    return true;
}

void C_TLoopbackJoinRoom::Stop()
{
    media.clear();
    relay.reset();
}

QByteArray C_TLoopbackJoinRoom::JoinAnswer(const QByteArray& cryptKey) const
{
    const auto server = [](const char* kind, unsigned short port) {
        // The port is written as a quoted string, not as a JSON number.
        return QByteArray(",\"") + kind + R"(":{"ip_address":"127.0.0.1","port":")" + QByteArray::number(port) + "\"}";
    };
    return R"({"token":"st-1","cryptkey":")" + cryptKey
           + R"(","session":{"key":"sk-loop","code":"C0DE","package_key":"pk-s"},"room":{"name":"Salon","kind":0})"
           + server("logical", relay->Port()) + server("audio", media[0]->Port()) + server("video", media[1]->Port())
           + server("file", media[2]->Port()) + "}";
}
