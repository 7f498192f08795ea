/*
 * Gives scripts a text list and keeps the bytes it holds booked with their package. Script reads
 * by position go through get, and writes through LuaSet, which tests the bound first, then stores
 * the text and settles the difference. The named methods that change the list come from the growth
 * helper, while those that only read it go to the Qt list or its access helper.
 */
#include "zek/C_ZEKStringList.h"

#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

QString C_ZEKStringList::get(int position) const
{
    // Position 1 is index 0: in a list of three, 1 to 3 are read, while 0 and 4 give an empty
    // text. The caller cannot tell that from a stored empty text.
    return position >= 1 && position <= size() ? at(position - 1) : QString();
}

void C_ZEKStringList::set(int position, const QString& text)
{
    // Books nothing in Charge(), unlike LuaSet, which scripts use.
    if (position >= 1 && position <= size())
        (*this)[position - 1] = text;
}

int C_ZEKStringList::LuaSet(lua_State* L)
{
    using Growth = ZEK::Private::S_TListGrowth<C_ZEKStringList, QString>;
    C_ZEKStringList* list = Growth::object(L);
    // Pads missing arguments with nil and drops extra ones, so that places 2 and 3 exist.
    lua_settop(L, 3);
    // The position converts as every number argument of the binder does.
    int position = 0;
    ZEK::Private::CallWithArguments<void, int>(
        L, 2, [&position](int given) { position = given; }, std::index_sequence<0>{});
    if (position < 1 || position > list->size())
        return 0;
    // Only the net growth has to fit: 140 bytes over an old text of 100 ask for 40.
    const long long held = Growth::ElementBytes(list->at(position - 1));
    if (!C_TListCharge::Fits(L, Growth::IncomingBytes(L, 3) - held))
        return C_TScriptLimits::RefuseMade(L, "StringList");
    long long bytes = 0;
    ZEK::Private::CallWithArguments<void, const QString&>(
        L, 3,
        [list, position, &bytes](const QString& text) {
            (*list)[position - 1] = text;
            // Measured on the converted text that was stored, so the settlement below matches what
            // the list now holds.
            bytes = Growth::ElementBytes(text);
        },
        std::index_sequence<0>{});
    // Going from 100 to 140 bytes charges 40; going from 100 to 60 gives 40 back.
    if (bytes > held)
        list->Charge().Charge(L, bytes - held);
    else
        list->Charge().GiveBack(held - bytes);
    return 0;
}

void C_ZEKStringList::RegisterZEKClass()
{
    using Base = QList<QString>;
    using Access = ZEK::Private::ListAccess<QString>;
    using Growth = ZEK::Private::S_TListGrowth<C_ZEKStringList, QString>;
    ZEK::Class<C_ZEKStringList> binding("StringList");
    binding.constructor<C_ZEKStringList()>();
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKStringList, QString, int>(&C_ZEKStringList::get));
    binding.classInfo()->setObject__newindex(ZEK::FuncCall::create(&C_ZEKStringList::LuaSet));
    binding.inherits<Base>()
        .set("at", &Access::at)
        .set("takefirst", &Growth::takeFirst)
        .set("append", &Growth::append)
        .set("clear", &Growth::clear)
        .set("empty", &Base::empty)
        .set("length", &Base::length)
        .set("size", &Base::size)
        .set("takelast", &Growth::takeLast);
}
