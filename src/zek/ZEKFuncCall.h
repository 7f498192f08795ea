#pragma once

#include <vector>

#include "zek/ZEKObject.h"

// A native function that scripts may call: a Lua closure that forwards to
// invoke(). The wrapper templates (ZEKWrappers.h) check the arguments and
// convert values; LuaCFunction publishes a lua_CFunction that reads the stack
// itself.
namespace ZEK {

class FuncCall : public Object
{
public:
    struct Parameter
    {
        TypeInfoWrapper type;
        String comment;
    };
    using Parameters = std::vector<Parameter, Allocator<Parameter>>;

    FuncCall() = default;

    TypeInfoWrapper typeInfo() const override;
    void* castTo(TypeHash id) override;

    virtual int invoke(lua_State* L) = 0;
    // Runs the function with every value of the running C function's stack
    // as its arguments, as a Lua call of its closure would, without making
    // that call; its results are left on top, their number answered. A
    // metamethod forwarding to a native hook saves a call frame this way.
    virtual int callInPlace(lua_State* L) { return invoke(L); }
    // Whether invoke makes a new object that the calling instance may own.
    virtual bool constructsNew() const { return false; }

    static FuncCall* create(lua_CFunction function);

    void setArgComment(std::size_t index, const char* comment);
    const Parameters& parameters() const { return m_parameters; }
    TypeInfoWrapper result() const { return m_result; }

protected:
    void pushImplementation(lua_State* L) override;
    static int _call(lua_State* L);

    template <class... A>
    void addParameters()
    {
        (m_parameters.push_back(Parameter{TypeID<A>::Info(), String()}), ...);
    }
    void setResult(TypeInfoWrapper type) { m_result = type; }

private:
    Parameters m_parameters;
    TypeInfoWrapper m_result;
};

class LuaCFunction : public FuncCall
{
public:
    explicit LuaCFunction(lua_CFunction function)
        : m_function(function)
    {
    }
    int invoke(lua_State* L) override;
    // Through a real call: the function may read its own upvalues.
    int callInPlace(lua_State* L) override;

protected:
    void pushImplementation(lua_State* L) override;

private:
    lua_CFunction m_function;
};

} // namespace ZEK
