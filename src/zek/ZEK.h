#pragma once

// The script binder: everything a registration or a hybrid class needs.
#include "zek/ZEKClass.h"
#include "zek/ZEKErrorHandler.h"
#include "zek/ZEKHybrid.h"
#include "zek/ZEKInternalHybridSubclass.h"
#include "zek/ZEKManager.h"
