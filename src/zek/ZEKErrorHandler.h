#pragma once

#include <lua.hpp>

#include "zek/ZEKMemory.h"

// Turns a Lua error into a report while the failing stack still exists: the
// protected calls of the binder install process() as their message handler.
namespace ZEK {

class ErrorHandler : public Allocated
{
public:
    ErrorHandler() = default;
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;
    virtual ~ErrorHandler() = default;

    // lua_pcall of the function below its arguments with this handler;
    // returns Lua's status.
    int call(lua_State* L, int arguments, int results);
    // Pushes the message function (a closure over this handler).
    void pushMessageFunction(lua_State* L);

    // Walks the stack of L, then pushes end() as the error value.
    void process(lua_State* L);

protected:
    virtual void begin(const char* error);
    virtual const String& end() = 0;
    virtual void stackElement(int level);

    // The level being described; valid only while processing.
    const char* SE_name() const;
    const char* SE_nameWhat() const;
    const char* SE_what() const;
    const char* SE_source() const;
    const char* SE_shortSource() const;
    int SE_currentLine() const;
    int SE_numberOfUpvalues() const;
    int SE_lineDefined() const;
    int SE_lastLineDefined() const;

private:
    static int stackHandler(lua_State* L);

    lua_Debug m_debug{};
    lua_State* m_state = nullptr;
};

// "ZEK Exception: ", a rule, the error and one line per stack level.
class DefaultErrorHandler : public ErrorHandler
{
protected:
    void begin(const char* error) override;
    const String& end() override { return m_text; }
    void stackElement(int level) override;

private:
    String m_text;
};

} // namespace ZEK
