#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "synch/C_TCountedMap.h"
#include "synch/C_TNodePool.h"
#include "synch/C_TPoolAllocator.h"

namespace {

using PooledMap = std::map<int, std::string, std::less<int>, C_TPoolAllocator<std::pair<const int, std::string>>>;

const C_TNodePool& PoolOf(const PooledMap& map)
{
    return *map.get_allocator().Pool();
}

// Long enough to live on the heap: a node handed out twice, or given back to
// the wrong pool, shows up as a corrupted value (or under the sanitizers).
std::string Value(int key)
{
    return "value of key " + std::to_string(key) + " kept outside the node";
}

void Fill(PooledMap& map, int from, int count)
{
    for (int key = from; key < from + count; ++key)
        map.emplace(key, Value(key));
}

void ExpectIntact(const PooledMap& map, int from, int count)
{
    ASSERT_EQ(map.size(), static_cast<size_t>(count));
    int key = from;
    for (const auto& entry : map) {
        EXPECT_EQ(entry.first, key);
        EXPECT_EQ(entry.second, Value(key));
        ++key;
    }
}

} // namespace

// Nodes given back are handed out again before a new block is made; the
// blocks go back together once the last node is gone, and the map works on.
TEST(NodePool, NodesAreReusedAndBlocksReleasedWhenEmpty)
{
    PooledMap map;
    Fill(map, 0, 5000);
    const size_t blocks = PoolOf(map).Blocks();
    EXPECT_GT(blocks, 1u);
    EXPECT_EQ(PoolOf(map).LiveSlots(), 5000u);

    for (int key = 0; key < 5000; key += 2)
        map.erase(key);
    Fill(map, 5000, 2500);
    EXPECT_EQ(PoolOf(map).Blocks(), blocks);
    EXPECT_EQ(PoolOf(map).LiveSlots(), 5000u);
    for (int key = 1; key < 5000; key += 2)
        EXPECT_EQ(map.at(key), Value(key));

    while (!map.empty())
        map.erase(map.begin());
    EXPECT_EQ(PoolOf(map).LiveSlots(), 0u);
    EXPECT_EQ(PoolOf(map).Blocks(), 0u);
    Fill(map, 10, 3);
    ExpectIntact(map, 10, 3);
    map.clear();
    EXPECT_EQ(PoolOf(map).Blocks(), 0u);
}

// Nodes always go back to the pool they came from, however maps exchange
// them: a copy has its own pool, a swap or a move takes the pool along.
TEST(NodePool, NodesFollowTheirMapAcrossCopySwapAndMove)
{
    PooledMap first;
    Fill(first, 0, 100);
    PooledMap copy(first);
    EXPECT_NE(copy.get_allocator(), first.get_allocator());
    ExpectIntact(copy, 0, 100);
    first.clear();
    ExpectIntact(copy, 0, 100);
    EXPECT_EQ(PoolOf(copy).LiveSlots(), 100u);

    PooledMap second;
    Fill(second, 500, 40);
    const auto copyAllocator = copy.get_allocator();
    copy.swap(second);
    EXPECT_EQ(second.get_allocator(), copyAllocator);
    ExpectIntact(copy, 500, 40);
    ExpectIntact(second, 0, 100);
    EXPECT_EQ(PoolOf(second).LiveSlots(), 100u);
    EXPECT_EQ(PoolOf(copy).LiveSlots(), 40u);

    PooledMap moved;
    Fill(moved, 900, 7);
    moved = std::move(second);
    ExpectIntact(moved, 0, 100);
    EXPECT_EQ(PoolOf(moved).LiveSlots(), 100u);
    PooledMap built(std::move(moved));
    ExpectIntact(built, 0, 100);
    // A map left behind by a move still works.
    Fill(moved, 3, 2);
    ExpectIntact(moved, 3, 2);

    PooledMap assigned;
    assigned = copy;
    EXPECT_NE(assigned.get_allocator(), copy.get_allocator());
    copy.clear();
    ExpectIntact(assigned, 500, 40);
}

// The item maps count their changes the same way on pooled nodes.
TEST(NodePool, CountedMapCountsAndKeepsItsOrder)
{
    C_TCountedMap<unsigned int, std::unique_ptr<int>> map;
    for (unsigned int key : {30u, 10u, 20u})
        map.emplace(key, std::make_unique<int>(static_cast<int>(key)));
    EXPECT_EQ(map.Changes(), 3u);
    EXPECT_EQ(map.Replacements(), 0u);
    C_TCountedMap<unsigned int, std::unique_ptr<int>> other;
    other.emplace(5u, std::make_unique<int>(5));
    map.swap(other);
    EXPECT_EQ(map.Changes(), 4u);
    EXPECT_EQ(other.Replacements(), 1u);
    ASSERT_EQ(other.size(), 3u);
    unsigned int previous = 0;
    for (const auto& entry : other) {
        EXPECT_GT(entry.first, previous);
        EXPECT_EQ(*entry.second, static_cast<int>(entry.first));
        previous = entry.first;
    }
}

// A slot given back is out of bounds for the sanitizer until handed out again,
// as a freed heap block would be.
TEST(NodePool, ASlotUsedAfterItsReleaseIsReportedUnderTheSanitizer)
{
#ifndef CORVALE_POOL_SANITIZED
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    C_TNodePool pool;
    ASSERT_TRUE(pool.Serves(sizeof(long long) * 4));
    auto* kept = static_cast<volatile long long*>(pool.Allocate());
    auto* released = static_cast<volatile long long*>(pool.Allocate());
    kept[3] = 1;
    released[3] = 2;
    pool.Release(const_cast<long long*>(released));
    EXPECT_EQ(kept[3], 1);
    EXPECT_DEATH(released[3] = 3, "use-after-poison");
    // Handed out again, the slot is the caller's once more.
    auto* again = static_cast<volatile long long*>(pool.Allocate());
    again[3] = 4;
    EXPECT_EQ(again[3], 4);
    pool.Release(const_cast<long long*>(again));
    pool.Release(const_cast<long long*>(kept));
#endif
}
