#include "utils/C_TIdSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

// Random inserts and removals over a few small id ranges (long probe runs,
// clashing homes, wrap-around at the table's end) and the edge ids, checked
// step by step against std::set.
TEST(C_TIdSet, FollowsAnOrderedSetThroughInsertsAndRemovals)
{
    std::mt19937 random(79);
    const unsigned int bases[] = {0U, 0x333333U, 0x1833331BU, ~0U - 300U};
    C_TIdSet set;
    std::set<unsigned int> reference;
    for (int step = 0; step < 40000; ++step) {
        const unsigned int id = bases[random() % 4] + static_cast<unsigned int>(random() % 300);
        if (random() % 3 == 0) {
            ASSERT_EQ(set.remove(id), reference.erase(id) == 1) << step << " " << id;
        } else {
            ASSERT_EQ(set.insert(id), reference.insert(id).second) << step << " " << id;
        }
        ASSERT_EQ(set.size(), reference.size()) << step;
        const unsigned int probe = bases[random() % 4] + static_cast<unsigned int>(random() % 300);
        ASSERT_EQ(set.contains(probe), reference.count(probe) == 1) << step << " " << probe;
    }
    for (unsigned int base : bases)
        for (unsigned int id = base; id < base + 300U && id >= base; ++id)
            ASSERT_EQ(set.contains(id), reference.count(id) == 1) << id;
}

// Children made one after the other take ids that mostly grow: the bitmap's
// road. Stragglers below its start, ids far ahead of it, ids taken before the
// bitmap grew over them and ids removed and taken again are all members once.
TEST(C_TIdSet, GrowingIdsWithStragglersFollowAnOrderedSet)
{
    const struct
    {
        const char* what;
        unsigned int start;
        unsigned int jump; // the most a new id lies past the last one
    } cases[] = {{"consecutive", 1000U, 1U},
                 {"small gaps", 0x18333300U, 5U},
                 {"gaps of a word", 7U, 70U},
                 {"up to the largest id", ~0U - 20000U, 2U}};
    for (const auto& c : cases) {
        std::mt19937 random(11);
        C_TIdSet set;
        std::set<unsigned int> reference;
        unsigned int next = c.start;
        for (int step = 0; step < 20000; ++step) {
            unsigned int id = next;
            const unsigned int roll = random() % 20;
            if (roll == 0)
                id = c.start - 1 - random() % 500; // below the bitmap
            else if (roll == 1)
                id = next + 5000 + random() % 100000; // far ahead, for the table
            else if (roll < 6 && !reference.empty())
                id = *reference.lower_bound(c.start + random() % (next - c.start + 1)); // held already, or the last
            else if (next < ~0U - c.jump)
                next += 1 + random() % c.jump;
            if (id >= c.start && id > next && roll != 1)
                id = next;
            if (random() % 4 == 0)
                ASSERT_EQ(set.remove(id), reference.erase(id) == 1) << c.what << " " << step << " " << id;
            else
                ASSERT_EQ(set.insert(id), reference.insert(id).second) << c.what << " " << step << " " << id;
            ASSERT_EQ(set.size(), reference.size()) << c.what << " " << step;
            const unsigned int probe = c.start - 600 + static_cast<unsigned int>(random() % (next - c.start + 700));
            ASSERT_EQ(set.contains(probe), reference.count(probe) == 1) << c.what << " " << step << " " << probe;
        }
        for (const unsigned int id : reference)
            ASSERT_TRUE(set.contains(id)) << c.what << " " << id;
        for (const unsigned int id : reference)
            ASSERT_TRUE(set.remove(id)) << c.what << " " << id;
        EXPECT_TRUE(set.isEmpty()) << c.what;
    }

    // An id the table took before the bitmap reached it, then the bitmap
    // grown over it: held once, removed once, taken again.
    C_TIdSet set;
    EXPECT_TRUE(set.insert(0));
    EXPECT_TRUE(set.insert(200));
    for (unsigned int id = 1; id < 200; ++id)
        ASSERT_TRUE(set.insert(id)) << id;
    EXPECT_FALSE(set.insert(200));
    EXPECT_EQ(set.size(), 201U);
    EXPECT_TRUE(set.remove(200));
    EXPECT_FALSE(set.contains(200));
    EXPECT_FALSE(set.remove(200));
    EXPECT_TRUE(set.insert(200));
    EXPECT_TRUE(set.contains(200));
    EXPECT_EQ(set.size(), 201U);
}

// The id that marks a free slot and zero are ids like any other.
TEST(C_TIdSet, EdgeIdsAndClear)
{
    C_TIdSet set;
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.remove(~0U));
    EXPECT_TRUE(set.insert(~0U));
    EXPECT_FALSE(set.insert(~0U));
    EXPECT_TRUE(set.insert(0));
    EXPECT_TRUE(set.contains(~0U));
    EXPECT_TRUE(set.contains(0));
    EXPECT_FALSE(set.contains(1));
    EXPECT_EQ(set.size(), 2U);
    EXPECT_TRUE(set.remove(~0U));
    EXPECT_FALSE(set.contains(~0U));
    EXPECT_EQ(set.size(), 1U);
    set.clear();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_FALSE(set.contains(0));
    EXPECT_TRUE(set.insert(0));
}
