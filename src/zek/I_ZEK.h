#pragma once

// The common base of the script service objects (resources, history, books).
class I_ZEK
{
public:
    virtual ~I_ZEK() = default;
};
