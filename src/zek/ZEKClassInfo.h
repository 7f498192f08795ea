#pragma once

#include "zek/ZEKInstance.h"
#include "zek/ZEKTable.h"

// The description of one bound class: its script name, its entries (methods
// and other objects, reached from scripts through the class table and every
// instance, which share one metatable), its base classes, its instance factory
// and its optional constructor and lookup hooks.
namespace ZEK {

class Manager;
class FuncCall;

class ClassInfo : public Namespace
{
public:
    ClassInfo(Manager* manager, TypeInfoWrapper type);
    ~ClassInfo() override;

    TypeInfoWrapper typeInfo() const override;
    void* castTo(TypeHash id) override;

    Manager* manager() const { return m_manager; }
    TypeInfoWrapper typeId() const { return m_type; }
    const String& name() const { return m_name; }
    // Moves the class to name in the manager's global namespace.
    void setName(std::string_view name);

    void setInstanceFactory(InstanceFactory* factory);
    InstanceFactory* instanceFactory() const { return m_factory; }

    void setConstructor(FuncCall* function);
    void setClass__index(FuncCall* function);
    void setClass__newindex(FuncCall* function);
    void setObject__index(FuncCall* function);
    void setObject__newindex(FuncCall* function);
    void set__eq(FuncCall* function);
    FuncCall* constructor() const;

    // Declares base (a different class) a base of this one.
    void addBase(ClassInfo* base);
    using Bases = Map<TypeHash, ClassInfo*>;
    const Bases& bases() const { return m_bases; }
    bool isSubClassOf(const ClassInfo* other) const;

    bool isHybrid() const { return m_hybrid; }
    void setHybrid(bool hybrid) { m_hybrid = hybrid; }

    // Base declarations with their conversions (ZEKClass.h): a static base is
    // left by a plain cast; a dynamic base also by a checked downward cast.
    template <class T, class B>
    void staticInheritsFrom();
    template <class T, class B>
    void dynamicInheritsFrom();

    // Pushing; each leaves one value or raises a Lua error.
    void push_ref(lua_State* L, void* object);
    void push_ptr(lua_State* L, void* object);
    void push_const_ptr(lua_State* L, const void* object);
    void push_copy(lua_State* L, const void* object);
    // Pushes this class's metatable, shared by the class table and its instances.
    void pushMetatable(lua_State* L);

    // The record of the instance at index, or null; the class table itself
    // raises "Expected object of type %s at #%d".
    InstanceBase* getInstance(lua_State* L, int index);
    // The object of the instance at index as this class (null when there is
    // none or it cannot be converted); get_ptr refuses read-only instances.
    void* get_ptr(lua_State* L, int index);
    const void* get_const_ptr(lua_State* L, int index);

    // The record of the binder instance at index, or null, without errors.
    static InstanceBase* instanceAt(lua_State* L, int index);
    // Whether the value at index is a class table (not an instance).
    static bool isClassTable(lua_State* L, int index);

protected:
    void fillMetatable(lua_State* L) override;
    int __index(lua_State* L) override;
    int __newindex(lua_State* L) override;
    int __call(lua_State* L) override;
    int __garbageCollector(lua_State* L) override;
    int __tostring(lua_State* L) override;
    int __eq(lua_State* L) override;

private:
    // Makes a new instance box at the top with a record from make(storage).
    template <class Make>
    void pushNewInstance(lua_State* L, Make make);
    void* convertFrom(InstanceBase* record, void* object);

    Manager* m_manager;
    TypeInfoWrapper m_type;
    String m_name;
    InstanceFactory* m_factory = nullptr;
    Bases m_bases;
    Ref<FuncCall> m_constructor;
    Ref<FuncCall> m_class__index;
    Ref<FuncCall> m_class__newindex;
    Ref<FuncCall> m_object__index;
    Ref<FuncCall> m_object__newindex;
    Ref<FuncCall> m_eq;
    bool m_hybrid = false;
    char m_metatableKey = 0; // its address keys the metatable in each registry
};

} // namespace ZEK
