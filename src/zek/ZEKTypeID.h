#pragma once

#include <cstdint>
#include <type_traits>

#include "zek/ZEKMemory.h"

// Identity of the native types the binder handles. Every type T has a text,
// "static const char *ZEK::TypeID<T>::Name() [T = T]" with T written the way
// clang writes it ("C_ZEKPackage *", "unsigned long long", "QList<unsigned int>"),
// built here from parts so that gcc and clang give the same text, and a type
// id: a hash of that text, computed once per type. Type ids never leave the
// process; they only have to be equal for equal texts within one run.
namespace ZEK {

using TypeHash = std::uint64_t;

// The hash of a type-name text (31-bit multiply, signed-byte xor).
TypeHash HashTypeName(const char* text);

// A type id with its text; equal when the ids are equal. Id 0 is no type.
struct TypeInfoWrapper
{
    TypeHash id = 0;
    const char* name = "Invalid";

    bool operator==(const TypeInfoWrapper& other) const { return id == other.id; }
    bool operator!=(const TypeInfoWrapper& other) const { return id != other.id; }
    bool valid() const { return id != 0; }
};

namespace Private {

// The compiler's own signature text of Spelling<T>::raw(); the type is cut
// out of it and brought to one spelling.
String NormalizeTypeSpelling(const char* prettyFunction);
String TypeIdText(const String& spelling);

template <class T, class Enable = void>
struct Spelling
{
    static const char* raw() { return __PRETTY_FUNCTION__; }
    static String text() { return NormalizeTypeSpelling(raw()); }
};

#define ZEK_FUNDAMENTAL_SPELLING(type, spelled)                                                                        \
    template <>                                                                                                        \
    struct Spelling<type, void>                                                                                        \
    {                                                                                                                  \
        static String text() { return spelled; }                                                                       \
    };
ZEK_FUNDAMENTAL_SPELLING(void, "void")
ZEK_FUNDAMENTAL_SPELLING(bool, "bool")
ZEK_FUNDAMENTAL_SPELLING(char, "char")
ZEK_FUNDAMENTAL_SPELLING(signed char, "signed char")
ZEK_FUNDAMENTAL_SPELLING(unsigned char, "unsigned char")
ZEK_FUNDAMENTAL_SPELLING(short, "short")
ZEK_FUNDAMENTAL_SPELLING(unsigned short, "unsigned short")
ZEK_FUNDAMENTAL_SPELLING(int, "int")
ZEK_FUNDAMENTAL_SPELLING(unsigned int, "unsigned int")
ZEK_FUNDAMENTAL_SPELLING(long, "long")
ZEK_FUNDAMENTAL_SPELLING(unsigned long, "unsigned long")
ZEK_FUNDAMENTAL_SPELLING(long long, "long long")
ZEK_FUNDAMENTAL_SPELLING(unsigned long long, "unsigned long long")
ZEK_FUNDAMENTAL_SPELLING(float, "float")
ZEK_FUNDAMENTAL_SPELLING(double, "double")
ZEK_FUNDAMENTAL_SPELLING(long double, "long double")
#undef ZEK_FUNDAMENTAL_SPELLING

inline String AppendDeclarator(String base, const char* declarator)
{
    const char last = base.empty() ? ' ' : base.back();
    if (last != '*' && last != '&')
        base += ' ';
    base += declarator;
    return base;
}

template <class T>
struct Spelling<T*, void>
{
    static String text() { return AppendDeclarator(Spelling<T>::text(), "*"); }
};
template <class T>
struct Spelling<T&, void>
{
    static String text() { return AppendDeclarator(Spelling<T>::text(), "&"); }
};
template <class T>
struct Spelling<T&&, void>
{
    static String text() { return AppendDeclarator(Spelling<T>::text(), "&&"); }
};
template <class T>
struct Spelling<const T, std::enable_if_t<!std::is_array_v<T>>>
{
    static String text()
    {
        if constexpr (std::is_pointer_v<T>)
            return Spelling<T>::text() + "const";
        else
            return String("const ") + Spelling<T>::text();
    }
};

} // namespace Private

template <class T>
struct TypeID
{
    // The type-name text, built once.
    static const char* Name()
    {
        static const String text = Private::TypeIdText(Private::Spelling<T>::text());
        return text.c_str();
    }
    // The type id; 0 in hash_ means not computed yet.
    static TypeHash Hash()
    {
        if (hash_ == 0)
            hash_ = HashTypeName(Name());
        return hash_;
    }
    static TypeInfoWrapper Info() { return TypeInfoWrapper{Hash(), Name()}; }

    static inline TypeHash hash_ = 0;
};

} // namespace ZEK
