/*
 * Gives Lua numbered access to a list of script objects, turning the scripts' positions into QList
 * indexes. Registration ties get and set to the class's index and newindex hooks and adds the
 * named list calls beside them.
 */
#include "zek/C_ZEKSynchObjectHybridList.h"

#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

C_ZEKSynchObjectHybrid* C_ZEKSynchObjectHybridList::get(int position) const
{
    // With three objects, position 3 reads index 2, while 0 and 4 give null.
    return position >= 1 && position <= size() ? at(position - 1) : nullptr;
}

void C_ZEKSynchObjectHybridList::set(int position, C_ZEKSynchObjectHybrid* object)
{
    // Assignment only replaces an entry: with three objects, position 4 is dropped and the list
    // does not grow.
    if (position >= 1 && position <= size())
        (*this)[position - 1] = object;
}

void C_ZEKSynchObjectHybridList::RegisterZEKClass()
{
    using Base = QList<C_ZEKSynchObjectHybrid*>;
    using Access = ZEK::Private::ListAccess<C_ZEKSynchObjectHybrid*>;
    using Growth = ZEK::Private::S_TListGrowth<C_ZEKSynchObjectHybridList, C_ZEKSynchObjectHybrid*>;
    ZEK::Class<C_ZEKSynchObjectHybridList> binding("SynchObjectList");
    binding.constructor<C_ZEKSynchObjectHybridList()>();
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectHybridList, C_ZEKSynchObjectHybrid*, int>(
            &C_ZEKSynchObjectHybridList::get));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectHybridList, void, int, C_ZEKSynchObjectHybrid*>(
            &C_ZEKSynchObjectHybridList::set));
    // Scripts call these by the quoted names, so respelling one breaks them.
    binding.inherits<Base>()
        .set("at", &Access::at)
        .set("takefirst", &Growth::takeFirst)
        .set("append", &Growth::append)
        .set("clear", &Growth::clear)
        .set("empty", &Base::empty)
        .set("lenght", &Base::length)
        .set("size", &Base::size)
        .set("takelast", &Growth::takeLast);
}
