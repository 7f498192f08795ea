#include "global/S_TForceAcquire.h"

S_TForceAcquire::S_TForceAcquire()
    : S_TAcquireRequest(MSG_FORCE_ACQUIRE)
{
}
