#include "manager/C_TSave.h"

QString C_TSave::m_saveFolder;
