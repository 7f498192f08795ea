/*
 * Supplies only the id; the fields and log text are inherited.
 */
#include "global/S_TAskAcquire.h"

S_TAskAcquire::S_TAskAcquire()
    : S_TAcquireRequest(MSG_ASK_ACQUIRE)
{
}
