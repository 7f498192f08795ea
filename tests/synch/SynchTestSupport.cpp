/*
 * Defines CountedItem's live counter once, as its header only declares it.
 */
#include "SynchTestSupport.h"

int synchtest::CountedItem::s_alive = 0;
