#pragma once

#include "zek/ZEKTable.h"

// A script subclass of a hybrid class: a table of script methods (kept in its
// per-state cache, names never split) whose call constructs an object of the
// hybrid class and gives it these methods before the class's own.
namespace ZEK {

class ClassInfo;

class InternalHybridSubclass : public Table
{
public:
    explicit InternalHybridSubclass(ClassInfo* base);
    ~InternalHybridSubclass() override;

    ClassInfo* base() const { return m_base; }

protected:
    int __newindex(lua_State* L) override;
    int __call(lua_State* L) override;

private:
    ClassInfo* m_base; // counted
};

} // namespace ZEK
