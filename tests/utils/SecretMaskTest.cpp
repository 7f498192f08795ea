/*
 * Table-driven checks of how much of a secret stays readable once masked, and of which setting
 * names count as secret.
 */
#include "utils/SecretMask.h"

#include <gtest/gtest.h>

TEST(SecretMask, ShowsOnlyBothEnds)
{
    // Three characters stay at each end, so seven is the shortest length shown: "abcdefg" hides
    // just the "d", while six would be revealed whole.
    const struct
    {
        const char* secret;
        const char* shown;
    } rows[] = {
        {"abcdefghijklmnopxyz", "abc..xyz"}, {"abcdefg", "abc..efg"}, {"abcdef", ".."}, {"ab", ".."}, {"", ".."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MaskSecret(QString::fromLatin1(row.secret)), QString::fromLatin1(row.shown)) << row.secret;
}

TEST(SecretMask, NamesOfSecrets)
{
    // The telling part may sit inside a longer name, as in "CrashReportPWD"; an empty name is no
    // secret.
    const struct
    {
        const char* name;
        bool secret;
    } rows[] = {
        {"_proxy_password", true},
        {"Pswd", true},
        {"CrashReportPWD", true},
        {"auth_token", true},
        {"Authorization", true},
        {"x-api-key", true},
        {"ApiKey", true},
        {"client_secret", true},
        {"_proxy_host", false},
        {"ports", false},
        {"interface_size", false},
        {"_hosts#1_", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NamesSecret(QString::fromLatin1(row.name)), row.secret) << row.name;
}
