#pragma once

// The global script functions on the client's services, for the bridge's
// registration table.
#include "zek/ScriptConfFunctions.h"
#include "zek/ScriptMeetingFunctions.h"
#include "zek/ScriptResourceFunctions.h"
#include "zek/ScriptSaveFunctions.h"
#include "zek/ScriptSystemFunctions.h"
