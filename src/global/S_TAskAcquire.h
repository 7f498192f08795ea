#pragma once

#include "global/S_TAcquireRequest.h"

// Asks the logical server for the ownership of items (which it may refuse),
// dated by the last frame received and the time since it arrived.
class S_TAskAcquire : public S_TAcquireRequest
{
public:
    S_TAskAcquire();
};
