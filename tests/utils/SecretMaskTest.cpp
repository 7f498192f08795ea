#include "utils/SecretMask.h"

#include <gtest/gtest.h>

TEST(SecretMask, ShowsOnlyBothEnds)
{
    const struct
    {
        const char* secret;
        const char* shown;
    } rows[] = {
        {"abcdefghijklmnopxyz", "abc..xyz"},
        {"abcdefg", "abc..efg"},
        {"abcdef", ".."},
        {"ab", ".."},
        {"", ".."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MaskSecret(QString::fromLatin1(row.secret)), QString::fromLatin1(row.shown)) << row.secret;
}
