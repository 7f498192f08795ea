#pragma once

// The room model of the current meeting: the local user's action zone.
class C_TRoom
{
public:
    // The local user's action zone, passed to CanAcquire.
    inline static unsigned char MyActionZone = 1;
};
