#include "zek/C_ZEKStringList.h"

#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

QString C_ZEKStringList::get(int position) const
{
    return position >= 1 && position <= size() ? at(position - 1) : QString();
}

void C_ZEKStringList::set(int position, const QString& text)
{
    if (position >= 1 && position <= size())
        (*this)[position - 1] = text;
}

void C_ZEKStringList::RegisterZEKClass()
{
    using Base = QList<QString>;
    using Access = ZEK::Private::ListAccess<QString>;
    ZEK::Class<C_ZEKStringList> binding("StringList");
    binding.constructor<C_ZEKStringList()>();
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKStringList, QString, int>(&C_ZEKStringList::get));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKStringList, void, int, const QString&>(&C_ZEKStringList::set));
    binding.inherits<Base>()
        .set("at", &Access::at)
        .set("takefirst", &Access::takeFirst)
        .set("append", &Base::push_back)
        .set("clear", &Base::clear)
        .set("empty", &Base::empty)
        .set("length", &Base::length)
        .set("size", &Base::size)
        .set("takelast", &Access::takeLast);
}
