#pragma once

// The room model of the current meeting. Only the local user's action zone is
// here so far.
class C_TRoom
{
public:
    // The local user's action zone, passed to CanAcquire.
    inline static unsigned char MyActionZone = 1;
};
