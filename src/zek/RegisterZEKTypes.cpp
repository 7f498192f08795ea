#include "zek/RegisterZEKTypes.h"

#include <iterator>

namespace {

S_TZEKRegistrationHooks _hooks;

void RegisterRoom()
{
    if (_hooks.room)
        _hooks.room();
}

// One row per registration, in the order scripts and tests rely on; a class
// appears here once its owner exists.
using RegistrationRow = void (*)();
constexpr RegistrationRow kRegistrations[] = {
    &RegisterRoom,
};

}  // namespace

void SetZEKRegistrationHooks(const S_TZEKRegistrationHooks& hooks)
{
    _hooks = hooks;
}

void RegisterZEKTypes()
{
    for (const RegistrationRow row : kRegistrations)
        row();
}
