#pragma once

#include "utils/C_TByteArray.h"

// What every object that travels as bytes offers: items, frames and item
// tables. The protocol records carry such objects without knowing their kind,
// so the four operations below are all they may rely on.
// Serialize() writes exactly SerializeSize() bytes; Deserialize() either loads
// the whole object and returns true, or leaves it as it was and returns false.
class I_TSerialize
{
public:
    virtual C_TByteArray Serialize() const = 0;
    virtual unsigned int SerializeSize() const = 0;
    virtual bool Deserialize(const C_TByteArray& bytes) = 0;
    // A new heap copy; the caller owns it.
    virtual I_TSerialize* Clone() const = 0;
    virtual ~I_TSerialize() = default;
};
