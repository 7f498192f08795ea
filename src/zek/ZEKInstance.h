#pragma once

#include <cstdint>
#include <type_traits>

#include "zek/ZEKMemory.h"

// Instances: what a script holds for a native object. Each instance is a Lua
// userdata holding one record (the box below); the record points to the
// object and to the class description it was pushed as. Who deletes the object
// is fixed by the record's kind and its class's policy:
//   reference, pointer, read-only pointer: never (the native owner does);
//   copy (Default policy): the copy, when Lua collects the instance;
//   pointer marked owned by a class call: Default and NoCopy policies only.
// Objects of classes that derive from ZEK::Tracked tell their instances when
// they die; such instances then hold no object.
namespace ZEK {

class ClassInfo;

// Liveness of a tracked object, shared with the records that point to it.
struct LivenessToken
{
    int refs = 1;
    bool alive = true;
};

// Base of bound classes whose objects native code may delete while scripts
// still hold them.
class Tracked
{
public:
    Tracked() = default;
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked();

    // The object's token, made on first use; the caller takes one reference.
    LivenessToken* acquireToken() const;
    static void releaseToken(LivenessToken* token);

private:
    mutable LivenessToken* m_token = nullptr;
};

class InstanceBase
{
public:
    enum Kind : std::uint32_t
    {
        Empty = 0,
        Copy = 0x20000, // also the owned mark
        Reference = 0x40000,
        Pointer = 0x80000,
        ConstPointer = 0x100000
    };

    InstanceBase(ClassInfo* classInfo, std::uint32_t kind);
    InstanceBase(const InstanceBase&) = delete;
    InstanceBase& operator=(const InstanceBase&) = delete;

    // The object for writing: null for a read-only or empty record, or when
    // the object died.
    void* objectPtr() const
    {
        if ((m_kind & ConstPointer) != 0)
            return nullptr;
        return constObjectPtr();
    }
    // The object for reading, or null.
    void* constObjectPtr() const
    {
        if (m_token != nullptr && !m_token->alive)
            return nullptr;
        return m_object;
    }
    virtual ~InstanceBase();

    std::uint32_t kind() const { return m_kind; }
    bool owned() const { return (m_kind & Copy) != 0; }
    void setOwned() { m_kind |= Copy; }
    ClassInfo* classInfo() const { return m_class; }

protected:
    void setObject(void* object, LivenessToken* token)
    {
        m_object = object;
        m_token = token;
    }
    void* rawObject() const { return m_object; }

private:
    std::uint32_t m_kind;
    ClassInfo* m_class; // counted
    void* m_object = nullptr;
    LivenessToken* m_token = nullptr;
};

// Room for one record inside an instance's userdata.
inline constexpr std::size_t kRecordStorage = 48;

// The userdata of an instance. The mark and exact size tell a binder instance
// from any other userdata a script may hand over.
struct InstanceBox
{
    static constexpr std::uint64_t kMark = 0x5A454B2D494E5354ull; // "ZEK-INST"
    std::uint64_t mark;
    InstanceBase* record; // null once collected
    // Lua aligns userdata for pointers and doubles only.
    alignas(void*) unsigned char storage[kRecordStorage];
};

// Makes the records of one class into the storage of a new box.
class InstanceFactory : public Allocated
{
public:
    virtual InstanceBase* makeReference(ClassInfo* classInfo, void* object, void* storage) = 0;
    virtual InstanceBase* makePointer(ClassInfo* classInfo, void* object, void* storage) = 0;
    virtual InstanceBase* makeConstPointer(ClassInfo* classInfo, const void* object, void* storage) = 0;
    virtual InstanceBase* makeCopy(ClassInfo* classInfo, const void* object, void* storage) = 0;
    virtual ~InstanceFactory() = default;
};

namespace Instance {

template <class T, bool deletes>
class Record : public InstanceBase
{
public:
    Record(ClassInfo* classInfo, std::uint32_t kind, T* object)
        : InstanceBase(classInfo, kind)
    {
        LivenessToken* token = nullptr;
        if constexpr (std::is_base_of_v<Tracked, T>) {
            if (object != nullptr)
                token = static_cast<const Tracked*>(object)->acquireToken();
        }
        setObject(object, token);
    }
    ~Record() override
    {
        T* object = static_cast<T*>(constObjectPtr());
        if constexpr (deletes) {
            if (owned() && object != nullptr)
                Delete(object);
        }
        (void)object;
    }
};

// Copies on push_copy; deletes what it owns.
struct Default
{
    template <class T>
    using Implementation = Record<T, true>;
    static constexpr bool copies = true;
};
// Never copies (a copy holds no object); deletes what it owns.
struct NoCopy
{
    template <class T>
    using Implementation = Record<T, true>;
    static constexpr bool copies = false;
};
// Never copies and never deletes.
struct NoCopyNoDestroy
{
    template <class T>
    using Implementation = Record<T, false>;
    static constexpr bool copies = false;
};

} // namespace Instance

template <class T, class Policy>
class InstanceFactoryAdapter : public InstanceFactory
{
    using Record = typename Policy::template Implementation<T>;
    static_assert(sizeof(Record) <= kRecordStorage, "record does not fit its box");
    static_assert(alignof(Record) <= alignof(InstanceBox), "record needs more alignment than its box");

public:
    InstanceBase* makeReference(ClassInfo* classInfo, void* object, void* storage) override
    {
        return new (storage) Record(classInfo, InstanceBase::Reference, static_cast<T*>(object));
    }
    InstanceBase* makePointer(ClassInfo* classInfo, void* object, void* storage) override
    {
        return new (storage) Record(classInfo, InstanceBase::Pointer, static_cast<T*>(object));
    }
    InstanceBase* makeConstPointer(ClassInfo* classInfo, const void* object, void* storage) override
    {
        return new (storage) Record(classInfo, InstanceBase::ConstPointer, static_cast<T*>(const_cast<void*>(object)));
    }
    InstanceBase* makeCopy(ClassInfo* classInfo, const void* object, void* storage) override
    {
        if constexpr (Policy::copies) {
            T* copy = New<T>(*static_cast<const T*>(object));
            if (copy != nullptr)
                return new (storage) Record(classInfo, InstanceBase::Copy, copy);
        }
        (void)object;
        return new (storage) Record(classInfo, InstanceBase::Empty, nullptr);
    }
};

} // namespace ZEK
