/*
 * Pins down the exact names and hashes ZEK::TypeID produces, so a compiler or code change that
 * alters either one fails here. The hash function is checked first on fixed bytes, then the
 * spelling of names, and last that a type's id is the hash of its name.
 */
#include "zek/ZEKTypeID.h"

#include <QList>

#include <gtest/gtest.h>

#include <cstring>

// Declared but not defined here, so TypeID has to accept incomplete types; applying sizeof or
// typeid to the class itself would not compile.
class C_ZEKPackage;
class C_ZEKSprite;

namespace {

TEST(ZEKTypeID, HashOfKnownText)
{
    // The expected number is a literal, so a changed algorithm fails even though ids and names
    // would still agree with each other in the last test.
    EXPECT_EQ(ZEK::HashTypeName("abc"), 82874720u);
    EXPECT_EQ(ZEK::HashTypeName(""), 0u);
}

TEST(ZEKTypeID, HashXorsBytesAsSignedValues)
{
    // A byte above 127 is sign-extended before the xor: the high bits show.
    const char text[] = {'\xE9', 0};
    // The byte 0xE9 is -23 as a signed char; without sign extension the result would be 233.
    EXPECT_EQ(ZEK::HashTypeName(text), static_cast<ZEK::TypeHash>(static_cast<std::int64_t>(-23)));
}

TEST(ZEKTypeID, NamesAreSpelledTheSameByEveryCompiler)
{
    struct Case
    {
        const char* actual;
        const char* expected;
    };
    // Only the outermost template closes with "> >" before ::Name, while the part after "T ="
    // closes with ">>"; pointers and references have a space before the sign. QList<QList<long>>
    // shows both closings in one string.
    const Case cases[] = {
        {ZEK::TypeID<C_ZEKPackage*>::Name(),
         "static const char *ZEK::TypeID<C_ZEKPackage *>::Name() [T = C_ZEKPackage *]"},
        {ZEK::TypeID<QList<unsigned int>>::Name(),
         "static const char *ZEK::TypeID<QList<unsigned int> >::Name() [T = QList<unsigned int>]"},
        {ZEK::TypeID<C_ZEKSprite>::Name(), "static const char *ZEK::TypeID<C_ZEKSprite>::Name() [T = C_ZEKSprite]"},
        {ZEK::TypeID<unsigned int>::Name(), "static const char *ZEK::TypeID<unsigned int>::Name() [T = unsigned int]"},
        {ZEK::TypeID<unsigned long long>::Name(),
         "static const char *ZEK::TypeID<unsigned long long>::Name() [T = unsigned long long]"},
        {ZEK::TypeID<const C_ZEKSprite&>::Name(),
         "static const char *ZEK::TypeID<const C_ZEKSprite &>::Name() [T = const C_ZEKSprite &]"},
        {ZEK::TypeID<const char*>::Name(), "static const char *ZEK::TypeID<const char *>::Name() [T = const char *]"},
        {ZEK::TypeID<C_ZEKSprite**>::Name(),
         "static const char *ZEK::TypeID<C_ZEKSprite **>::Name() [T = C_ZEKSprite **]"},
        {ZEK::TypeID<QList<unsigned long long>>::Name(),
         "static const char *ZEK::TypeID<QList<unsigned long long> >::Name() [T = QList<unsigned long long>]"},
        {ZEK::TypeID<QList<QList<long>>>::Name(),
         "static const char *ZEK::TypeID<QList<QList<long>> >::Name() [T = QList<QList<long>>]"},
        {ZEK::TypeID<QList<C_ZEKPackage*>>::Name(),
         "static const char *ZEK::TypeID<QList<C_ZEKPackage *> >::Name() [T = QList<C_ZEKPackage *>]"},
    };
    // Compares characters, not addresses, and prints both strings on a mismatch, which identifies
    // the failing case.
    for (const Case& c : cases)
        EXPECT_STREQ(c.actual, c.expected);
}

TEST(ZEKTypeID, IdsAreCachedAndDistinguishPointers)
{
    EXPECT_EQ(ZEK::TypeID<C_ZEKPackage*>::Hash(), ZEK::HashTypeName(ZEK::TypeID<C_ZEKPackage*>::Name()));
    // The cached field is read after the line above has called Hash for this type, so the check
    // does not depend on when the field is filled.
    EXPECT_EQ(ZEK::TypeID<C_ZEKPackage*>::hash_, ZEK::TypeID<C_ZEKPackage*>::Hash());
    EXPECT_NE(ZEK::TypeID<C_ZEKPackage*>::Hash(), ZEK::TypeID<C_ZEKPackage>::Hash());
    EXPECT_EQ(ZEK::TypeID<C_ZEKPackage>::Info(), ZEK::TypeID<C_ZEKPackage>::Info());
    // A default wrapper is invalid yet still carries a printable name.
    EXPECT_FALSE(ZEK::TypeInfoWrapper().valid());
    EXPECT_STREQ(ZEK::TypeInfoWrapper().name, "Invalid");
}

} // namespace
