#include "contacts/C_TContactServer.h"
