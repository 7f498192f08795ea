#include "zek/C_ZEKULong32List.h"

#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

unsigned int C_ZEKULong32List::get(int position) const
{
    return position >= 1 && position <= size() ? at(position - 1) : 0U;
}

void C_ZEKULong32List::set(int position, unsigned int number)
{
    if (position >= 1 && position <= size())
        (*this)[position - 1] = number;
}

void C_ZEKULong32List::removeAt(int position)
{
    if (position >= 1 && position <= size())
        QList<unsigned int>::removeAt(position - 1);
}

void C_ZEKULong32List::insert(int position, unsigned int number)
{
    if (position >= 1 && position <= size())
        QList<unsigned int>::insert(position - 1, number);
}

void C_ZEKULong32List::RegisterZEKClass()
{
    using Base = QList<unsigned int>;
    using Access = ZEK::Private::ListAccess<unsigned int>;
    ZEK::Class<C_ZEKULong32List> binding("ULong32List");
    binding.constructor<C_ZEKULong32List()>();
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKULong32List, unsigned int, int>(&C_ZEKULong32List::get));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKULong32List, void, int, unsigned int>(&C_ZEKULong32List::set));
    binding.inherits<Base>()
        .set("at", &Access::at)
        .set("append", &Base::push_back)
        .set("clear", &Base::clear)
        .set("empty", &Base::empty)
        .set("removeAt", static_cast<void (C_ZEKULong32List::*)(int)>(&C_ZEKULong32List::removeAt))
        .set("insert", static_cast<void (C_ZEKULong32List::*)(int, unsigned int)>(&C_ZEKULong32List::insert))
        .set("length", &Base::length)
        .set("size", &Base::size)
        .set("takefirst", &Access::takeFirst)
        .set("takelast", &Access::takeLast)
        .set("contains", &Base::contains);
}
