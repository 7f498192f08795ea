/*
 * Builds a list of plain package pointers beside the shared pointers that own them, and binds it
 * for scripts. Script indexing goes through get and set, which turn a position into a list index
 * and turn away what lies outside. Append, clear and the take calls are bound to the growth
 * helpers instead of the base list's own methods.
 */
#include "zek/C_ZEKPackageList.h"

#include "zek/C_ZEKPackage.h"
#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

C_ZEKPackageList::C_ZEKPackageList(const std::vector<std::shared_ptr<C_ZEKPackage>>& packages)
    : m_kept(packages)
{
    // m_kept was filled by the initialiser, so the owners are in place before their plain pointers
    // are appended.
    reserve(static_cast<int>(packages.size()));
    for (const std::shared_ptr<C_ZEKPackage>& package : packages)
        append(package.get());
}

C_ZEKPackage* C_ZEKPackageList::get(int position) const
{
    // In a list of three, position 1 reads index 0 and position 3 index 2; positions 0 and 4 give
    // null.
    return position >= 1 && position <= size() ? at(position - 1) : nullptr;
}

void C_ZEKPackageList::set(int position, C_ZEKPackage* package)
{
    // Only an existing entry is replaced: writing at size() + 1 does not append.
    if (position >= 1 && position <= size())
        (*this)[position - 1] = package;
}

void C_ZEKPackageList::RegisterZEKClass()
{
    using Base = QList<C_ZEKPackage*>;
    using Access = ZEK::Private::ListAccess<C_ZEKPackage*>;
    using Growth = ZEK::Private::S_TListGrowth<C_ZEKPackageList, C_ZEKPackage*>;
    ZEK::Class<C_ZEKPackageList> binding("PackageList");
    binding.constructor<C_ZEKPackageList()>();
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKPackageList, C_ZEKPackage*, int>(&C_ZEKPackageList::get));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKPackageList, void, int, C_ZEKPackage*>(&C_ZEKPackageList::set));
    binding.inherits<Base>()
        .set("at", &Access::at)
        .set("takefirst", &Growth::takeFirst)
        .set("append", &Growth::append)
        .set("clear", &Growth::clear)
        .set("empty", &Base::empty)
        .set("length", &Base::length)
        .set("size", &Base::size)
        .set("takelast", &Growth::takeLast)
        .set("contains", &Base::contains);
}
