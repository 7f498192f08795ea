#pragma once

#include <cstdlib>
#include <type_traits>

#include "zek/ZEKHybridBase.h"
#include "zek/ZEKWrappers.h"

// Registration: ZEK::Class<T, Policy>("Name") describes T to the default
// manager; set() binds members and functions, constructor<T(A...)>() makes T
// constructible from scripts, inherits<B>() declares a base. Every downward
// conversion checks the object's real class where the base is polymorphic;
// a non-polymorphic base is stepped down from only back to the class the
// instance was pushed as.
namespace ZEK {

template <class D, class B>
struct ClassConversor
{
    static void* convertToBase(void* object) { return static_cast<B*>(static_cast<D*>(object)); }
    static void* staticConvertToDerived(void* object)
    {
        if constexpr (std::is_polymorphic_v<B>)
            return dynamic_cast<D*>(static_cast<B*>(object));
        else
            return static_cast<D*>(static_cast<B*>(object));
    }
    static void* convertToDerived(void* object) { return dynamic_cast<D*>(static_cast<B*>(object)); }
};

template <class T, class B>
void ClassInfo::staticInheritsFrom()
{
    static_assert(std::is_base_of_v<B, T>, "B is no base of T");
    if (TypeID<T>::Hash() == TypeID<B>::Hash())
        std::abort(); // a class is never its own base
    using Conversor = ClassConversor<T, B>;
    m_manager->addConversion(TypeID<T>::Hash(), TypeID<B>::Hash(), &Conversor::convertToBase, Manager::Step::Up);
    if constexpr (std::is_polymorphic_v<B>) {
        m_manager->addConversion(TypeID<B>::Hash(), TypeID<T>::Hash(), &Conversor::convertToDerived,
                                 Manager::Step::CheckedDown);
    } else {
        m_manager->addConversion(TypeID<B>::Hash(), TypeID<T>::Hash(), &Conversor::staticConvertToDerived,
                                 Manager::Step::UncheckedDown);
    }
    addBase(m_manager->getOrCreateClass(TypeID<B>::Info()));
}

template <class T, class B>
void ClassInfo::dynamicInheritsFrom()
{
    static_assert(std::is_polymorphic_v<B>, "a dynamic base is polymorphic");
    staticInheritsFrom<T, B>();
}

class ClassBase
{
public:
    ClassInfo* classInfo() const { return m_class; }
    Manager* manager() const { return m_manager; }
    Object* lastObject() const { return m_last; }

    // The comment of parameter index of the last bound function.
    ClassBase& param(std::size_t index, const char* comment)
    {
        if (auto* function =
                m_last != nullptr ? static_cast<FuncCall*>(m_last->castTo(TypeID<FuncCall>::Hash())) : nullptr)
            function->setArgComment(index, comment);
        return *this;
    }

protected:
    ClassBase(Manager* manager, TypeInfoWrapper type)
        : m_manager(manager)
        , m_class(manager->getOrCreateClass(type))
    {
    }
    void store(const char* name, Object* object)
    {
        m_class->set(name, object);
        m_last = object;
    }

    Manager* m_manager;
    ClassInfo* m_class;
    Object* m_last = nullptr;
};

template <class T, class Policy = Instance::Default>
class Class : public ClassBase
{
public:
    explicit Class(const char* name, Manager* manager = Manager::defaultManager())
        : ClassBase(manager, TypeID<T>::Info())
    {
        m_class->setName(name);
        m_class->setInstanceFactory(new InstanceFactoryAdapter<T, Policy>());
    }

    // A member function; one declared by a base C of T makes C a static base.
    template <class C, class R, class... A>
    Class& set(const char* name, R (C::*method)(A...))
    {
        declareOwner<C>();
        store(name, new Private::FC_Method<C, R, A...>(method));
        return *this;
    }
    template <class C, class R, class... A>
    Class& set(const char* name, R (C::*method)(A...) const)
    {
        declareOwner<C>();
        store(name, new Private::FC_ConstMethod<C, R, A...>(method));
        return *this;
    }
    template <class R, class... A>
    Class& set(const char* name, R (*function)(A...))
    {
        store(name, new Private::FC_Function<R, A...>(function));
        return *this;
    }
    Class& set(const char* name, lua_CFunction function)
    {
        store(name, FuncCall::create(function));
        return *this;
    }

    template <class Signature>
    Class& constructor()
    {
        m_class->setConstructor(MakeConstructor(static_cast<Signature*>(nullptr)));
        return *this;
    }

    template <class B>
    Class& inherits()
    {
        m_class->staticInheritsFrom<T, B>();
        return *this;
    }
    template <class B>
    Class& dynamic_inherits()
    {
        m_class->dynamicInheritsFrom<T, B>();
        return *this;
    }

    // Lets scripts extend T (T derives from ZEK::Hybrid<T>).
    Class& hybrid()
    {
        m_class->dynamicInheritsFrom<T, HybridBase>();
        HybridBase::registerAsHybrid(m_class);
        return *this;
    }

private:
    template <class C>
    void declareOwner()
    {
        if constexpr (!std::is_same_v<C, T>)
            m_class->staticInheritsFrom<T, C>();
    }
    template <class... A>
    static FuncCall* MakeConstructor(T (*)(A...))
    {
        return new Private::FC_DefaultClassConstructor<T, A...>();
    }
};

} // namespace ZEK
