#pragma once

#include "global/S_TAcquireRequest.h"

// Takes the ownership of an item whatever its current owner; prints the name of
// the ordinary acquire request.
class S_TForceAcquire : public S_TAcquireRequest
{
public:
    S_TForceAcquire();
};
