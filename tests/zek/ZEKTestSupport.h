#pragma once

#include <lua.hpp>

#include <QString>

#include <string>

#include "zek/ZEK.h"

// A Lua state with the binder installed, and the small bound classes the
// binder tests share. Every class counts its destructions, so a test sees
// exactly who deleted what.
namespace ZekTest {

class LuaState
{
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* get() const { return m_L; }
    operator lua_State*() const { return m_L; }

    // Runs code; the error text, or empty on success.
    std::string Run(const std::string& code);
    // Runs code that must succeed, then the global "result" as text.
    std::string Eval(const std::string& code);
    void Collect() { lua_gc(m_L, LUA_GCCOLLECT, 0); }
    void Close();

private:
    lua_State* m_L;
};

// Default policy: copyable.
class Vec
{
public:
    Vec() = default;
    Vec(double x, double y)
        : m_x(x)
        , m_y(y)
    {
    }
    Vec(const Vec&) = default;
    ~Vec() { ++destroyedVec; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    Vec* Self() { return this; }
    Vec* Null() { return nullptr; }
    double Sum(const Vec& other) const { return m_x + other.m_x; }
    Vec Doubled() const { return Vec(m_x * 2, m_y * 2); }

    static inline int destroyedVec = 0;

private:
    double m_x = 0;
    double m_y = 0;
    QString m_name;
};

// NoCopy policy.
class Handle
{
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    ~Handle() { ++destroyedHandle; }
    int Value() const { return 7; }
    static inline int destroyedHandle = 0;
};

// NoCopyNoDestroy policy.
class Pinned
{
public:
    Pinned()
    {
        ++made;
        last = this;
    }
    Pinned(const Pinned&) = delete;
    ~Pinned() { ++destroyedPinned; }
    int Value() const { return 9; }
    static inline int made = 0;
    static inline int destroyedPinned = 0;
    static inline Pinned* last = nullptr;
};

// Two siblings of one polymorphic base.
class Resource
{
public:
    virtual ~Resource() = default;
    virtual int Kind() const { return 0; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

private:
    int m_id = 0;
};
class Bitmap : public Resource
{
public:
    int Kind() const override { return 1; }
    int Width() const { return 640; }
};
class Font : public Resource
{
public:
    int Kind() const override { return 2; }
    int Size() const { return 12; }
};

// A non-polymorphic base and its derived class.
struct PlainBase
{
    int base = 1;
    int Base() const { return base; }
};
struct PlainDerived : PlainBase
{
    int derived = 2;
    int Derived() const { return derived; }
};

// Objects whose deletion their instances notice.
class Scene : public ZEK::Tracked
{
public:
    int Index() const { return 3; }
};

// A hybrid class scripts extend.
class Widget : public ZEK::Hybrid<Widget>
{
public:
    Widget() = default;
    ~Widget() override { ++destroyedWidget; }
    int Native() const { return 5; }
    bool Click(int button, float x, float y) { return callMethod("OnClick", button, x, y); }
    bool Lock(const QString& who) { return callMethod("OnLock", who); }
    bool Create() { return callMethod("OnCreate"); }
    static inline int destroyedWidget = 0;
};

// Registers the classes above and the free functions of "Test" (again on
// every call, as every new package state does).
void RegisterTestClasses();

} // namespace ZekTest
