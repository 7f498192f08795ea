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
