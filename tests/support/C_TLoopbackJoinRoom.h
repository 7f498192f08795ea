#pragma once

#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackRoomServer.h"

#include <QByteArray>

#include <memory>
#include <vector>

// The servers of one room that a single participant joins by code: the
// logical relay, where the participant is the creator in slot 0, and the
// audio, video and file servers (media[0..2]), which seat the participant in
// the session and describe it. A test may replace the relay before it joins.
class C_TLoopbackJoinRoom
{
public:
    bool Start(const QByteArray& cryptKey, unsigned long long session, unsigned long long user);
    void Stop();

    // What the backend answers to the join: the participant's token "st-1",
    // the room "Salon" and the addresses of these servers.
    QByteArray JoinAnswer(const QByteArray& cryptKey) const;

    std::unique_ptr<C_TLoopbackLogicalRelay> relay;
    std::vector<std::unique_ptr<C_TLoopbackRoomServer>> media;
};
