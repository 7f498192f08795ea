#pragma once

#include <string>
#include <vector>

// One slot of a hook set and whether the start-up unit filled it.
struct S_THookSlot
{
    std::string set;
    std::string slot;
    bool installed = false;
};

// Every slot of every hook set listed in tests/manager/HookSets.txt, read as
// installed at the moment of the call (written by tools/hook-slots.py).
std::vector<S_THookSlot> InstalledHookSlots();

// The hook sets of src/ missing from tests/manager/HookSets.txt, and the
// entries of that list no header declares: one line each.
std::vector<std::string> UnregisteredHookSets();
