/*
 * A list of unsigned numbers that scripts index from 1, on top of a QList that counts from 0.
 * Positions outside the list are ignored or read as 0. Insertions and removals from Lua also keep
 * the list's memory charge in step with its size.
 */
#include "zek/C_ZEKULong32List.h"

#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

unsigned int C_ZEKULong32List::get(int position) const
{
    // With three elements, get(1) reads index 0 and get(4) gives 0, which looks the same as a
    // stored 0.
    return position >= 1 && position <= size() ? at(position - 1) : 0U;
}

void C_ZEKULong32List::set(int position, unsigned int number)
{
    // Replaces existing elements only; assigning past the end does not grow the list.
    if (position >= 1 && position <= size())
        (*this)[position - 1] = number;
}

void C_ZEKULong32List::removeAt(int position)
{
    // The base is named explicitly, as a plain removeAt would call this method again.
    if (position >= 1 && position <= size())
        QList<unsigned int>::removeAt(position - 1);
}

void C_ZEKULong32List::insert(int position, unsigned int number)
{
    // Inserts before an existing element, so an empty list or position size + 1 stays unchanged.
    if (position >= 1 && position <= size())
        QList<unsigned int>::insert(position - 1, number);
}

namespace {

using Growth = ZEK::Private::S_TListGrowth<C_ZEKULong32List, unsigned int>;

} // namespace

int C_ZEKULong32List::LuaInsert(lua_State* L)
{
    C_ZEKULong32List* list = Growth::object(L);
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 2);
    const long long bytes = Growth::SlotBytes();
    // Checked before inserting, so a refusal leaves the list as it was.
    if (!C_TListCharge::Fits(L, bytes))
        return C_TScriptLimits::RefuseMade(L, "insert");
    const int size = list->size();
    ZEK::Private::CallWithArguments<void, int, unsigned int>(
        L, 2, [list](int position, unsigned int number) { list->insert(position, number); },
        std::index_sequence<0, 1>{});
    // An ignored position adds nothing and must not be charged.
    if (list->size() > size)
        list->Charge().Charge(L, bytes);
    return 0;
}

int C_ZEKULong32List::LuaRemoveAt(lua_State* L)
{
    C_ZEKULong32List* list = Growth::object(L);
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, 1);
    const int size = list->size();
    ZEK::Private::CallWithArguments<void, int>(
        L, 2, [list](int position) { list->removeAt(position); }, std::index_sequence<0>{});
    // Only a real removal gives its slot back.
    if (list->size() < size)
        list->Charge().GiveBack(Growth::SlotBytes());
    return 0;
}

void C_ZEKULong32List::RegisterZEKClass()
{
    using Base = QList<unsigned int>;
    using Access = ZEK::Private::ListAccess<unsigned int>;
    ZEK::Class<C_ZEKULong32List> binding("ULong32List");
    binding.constructor<C_ZEKULong32List()>();
    // Square brackets in scripts go through get and set, and so follow their range rules.
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKULong32List, unsigned int, int>(&C_ZEKULong32List::get));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKULong32List, void, int, unsigned int>(&C_ZEKULong32List::set));
    binding.inherits<Base>()
        .set("at", &Access::at)
        .set("append", &Growth::append)
        .set("clear", &Growth::clear)
        .set("empty", &Base::empty)
        .set("removeAt", &C_ZEKULong32List::LuaRemoveAt)
        .set("insert", &C_ZEKULong32List::LuaInsert)
        .set("length", &Base::length)
        .set("size", &Base::size)
        .set("takefirst", &Growth::takeFirst)
        .set("takelast", &Growth::takeLast)
        .set("contains", &Base::contains);
}
