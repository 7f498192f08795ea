#include "video/C_TVideoManager.h"

std::atomic<bool> C_TVideoManager::m_cpu_slow{false};
std::atomic<bool> C_TVideoManager::m_cpu_very_slow{false};
