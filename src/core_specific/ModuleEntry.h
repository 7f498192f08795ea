#pragma once

// The two functions a module library exports, with C linkage, for the
// application to find it by. The application calls the start function once,
// right after it loaded the library, with its one interface object; the
// module registers its callbacks there (I_AppInterface::RegisterCallBack)
// and answers whether it runs. The stop function is called once, before the
// application's parts go; after it the module may no longer use the
// interface. Both run on the GUI thread.

namespace dllcommon {
class I_AppInterface;
}

extern "C" {
using T_CorvaleModuleStart = bool (*)(dllcommon::I_AppInterface* application);
using T_CorvaleModuleStop = void (*)();
}

inline constexpr const char* kCorvaleModuleStart = "corvale_module_start";
inline constexpr const char* kCorvaleModuleStop = "corvale_module_stop";
