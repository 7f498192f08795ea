/*
 * Checks the drawing order that compareSprite defines and the list that C_TItemSpriteManager keeps
 * in that order. The manager holds raw pointers: removeSprite with false hands a sprite back
 * alive, while Release deletes what is listed. Changes to layer or sort flags just request a new
 * sort, which the next Update carries out along with hiding followers and refreshing screen
 * rectangles. Removal queues the rectangles a sprite covered, and Render empties that queue. The
 * last tests compare the list with a plain vector filled by SortedInsertSprite.
 */
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TItemDummySprite.h"
#include "renderer/C_TItemSpriteOrder.h"

#include <QTransform>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The caller owns the sprite. A test that adds it to a manager must either remove it with false
// before the pointer goes out of scope, or let Release delete it and give up the pointer.
std::unique_ptr<C_TItemDummySprite> MakeSprite(unsigned int id, int layer = 0)
{
    auto sprite = std::make_unique<C_TItemDummySprite>();
    sprite->Init(4);
    sprite->setItemId(id);
    sprite->setLayer(layer);
    sprite->setSize(10, 10);
    return sprite;
}

std::vector<unsigned int> Ids(const std::vector<C_TItemSprite*>& list)
{
    std::vector<unsigned int> ids;
    for (const C_TItemSprite* s : list)
        ids.push_back(s->getItemId());
    return ids;
}

} // namespace

TEST(SpriteOrderTest, RuleTable)
{
    // Each row builds a and b from scratch and names the expected sign.
    struct S_TCase
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; what a
        // row needs is set on a and b.
        void (*setup)(C_TItemDummySprite& a, C_TItemDummySprite& b);
        bool ignoreIdentity;
        int expected; // sign, or exact -2 / 2 for nulls
    };
    const S_TCase cases[] = {
        {"lower layer first", [](C_TItemDummySprite& a, C_TItemDummySprite& b) { a.setLayer(1), b.setLayer(2); }, false,
         -1},
        {"layer wins over id",
         [](C_TItemDummySprite& a, C_TItemDummySprite& b) {
             // The ids alone would put a first, 1 before 9; the higher layer moves it behind b.
             a.setLayer(3), b.setLayer(2), a.setItemId(1), b.setItemId(9);
         },
         false, 1},
        {"parent before child whatever the ids",
         [](C_TItemDummySprite& a, C_TItemDummySprite& b) {
             a.setItemId(9), b.setItemId(1);
             a.setLinkedTo(&b);
         },
         false, 1},
        {"iso after plain",
         [](C_TItemDummySprite& a, C_TItemDummySprite& b) { a.Set3DIso(true), a.setItemId(1), b.setItemId(2); }, false,
         1},
        {"sort-by-x after plain", [](C_TItemDummySprite& a, C_TItemDummySprite&) { a.SetSortX(true); }, false, 1},
        {"two iso sprites by screen y",
         [](C_TItemDummySprite& a, C_TItemDummySprite& b) {
             // Both are updated after the move because this rule reads the place on the screen.
             // The sort-by-x rows compare without an Update.
             a.Set3DIso(true), b.Set3DIso(true), a.setPosition(0, 50), b.setPosition(0, 20);
             a.Update(), b.Update();
         },
         false, 1},
        {"two sort-by-x sprites by x",
         [](C_TItemDummySprite& a, C_TItemDummySprite& b) {
             // 5 before 7 puts a first, although its id of 9 would put it last.
             a.SetSortX(true), b.SetSortX(true), a.setPosition(5, 0), b.setPosition(7, 0);
             a.setItemId(9), b.setItemId(1);
         },
         false, -1},
        {"same x with ignoreIdentity: equal",
         [](C_TItemDummySprite& a, C_TItemDummySprite& b) {
             // The y values and the ids differ on purpose: with identity ignored, x alone counts
             // and the result is 0.
             a.SetSortX(true), b.SetSortX(true), a.setPosition(5, 0), b.setPosition(5, 9);
             a.setItemId(1), b.setItemId(2);
         },
         true, 0},
        {"item id", [](C_TItemDummySprite& a, C_TItemDummySprite& b) { a.setItemId(2), b.setItemId(1); }, false, 1},
    };
    for (const S_TCase& c : cases) {
        C_TItemDummySprite a;
        C_TItemDummySprite b;
        a.Init(4);
        b.Init(4);
        c.setup(a, b);
        const int result = compareSprite(&a, &b, c.ignoreIdentity);
        // Reduced to its sign, since the rows state a direction and not a size.
        const int sign = (result > 0) - (result < 0);
        EXPECT_EQ(sign, c.expected) << c.name;
        // Swapping the arguments must turn the sign round, and 0 must stay 0. An order without
        // this property would make the place of a sprite depend on which side it is compared from.
        const int reverse = compareSprite(&b, &a, c.ignoreIdentity);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.expected) << c.name << " (reversed)";
        // In the parent row a is linked to b, and b is destroyed first because it is declared
        // last. The link is cut while both exist.
        a.setLinkedTo(nullptr);
    }
}

TEST(SpriteOrderTest, NullsAndIdentity)
{
    C_TItemDummySprite a;
    C_TItemDummySprite b;
    a.Init(4);
    b.Init(4);
    EXPECT_EQ(compareSprite(nullptr, &a, false), -2);
    EXPECT_EQ(compareSprite(&a, nullptr, false), 2);
    EXPECT_EQ(compareSprite(&a, &a, false), 0);
    // Same layer and id: the address decides, in a stable direction.
    const int ab = compareSprite(&a, &b, false);
    EXPECT_NE(ab, 0);
    EXPECT_EQ(compareSprite(&b, &a, false), -ab);
    // std::less gives a total order even for pointers to unrelated objects, for which a plain <
    // has no specified result.
    EXPECT_EQ(ab < 0, std::less<C_TItemSprite*>()(&a, &b));
}

TEST(SpriteOrderTest, SortedInsertPlacesAfterLowerAndBeforeHigher)
{
    std::vector<std::unique_ptr<C_TItemDummySprite>> owned;
    std::vector<C_TItemSprite*> list;
    for (unsigned int id : {50u, 10u, 30u, 20u, 40u, 60u, 5u}) {
        owned.push_back(MakeSprite(id));
        SortedInsertSprite(list, owned.back().get(), compareSprite);
    }
    EXPECT_EQ(Ids(list), (std::vector<unsigned int>{5, 10, 20, 30, 40, 50, 60}));

    // An equal key (ignoring identity) lands before the equal element.
    auto equalCompare = [](void*, void*, bool) { return 0; };
    auto extra = MakeSprite(99);
    SortedInsertSprite(list, extra.get(), equalCompare);
    // Index 3 is the middle of the seven elements, where a search by halving looks first. The new
    // sprite takes that place and the equal one moves behind it, so equal keys do not end up in
    // order of arrival.
    EXPECT_EQ(list[3], extra.get());
}

TEST(SpriteManagerTest, AddSortsAndOwnsNothingUntilRelease)
{
    C_TItemSpriteManager manager;
    manager.Init();
    std::vector<std::unique_ptr<C_TItemDummySprite>> owned;
    for (auto [id, layer] : std::vector<std::pair<unsigned int, int>>{{3, 1}, {1, 2}, {2, 1}, {4, 0}}) {
        owned.push_back(MakeSprite(id, layer));
        manager.addSprite(owned.back().get());
        EXPECT_EQ(owned.back()->getManager(), &manager);
        EXPECT_TRUE(owned.back()->isTransformDirty());
    }
    // Layers 0, 1, 1, 2 come first, and within layer 1 the id puts 2 before 3, though 3 was added
    // earlier.
    EXPECT_EQ(Ids(manager.getSprites()), (std::vector<unsigned int>{4, 2, 3, 1}));
    for (auto& sprite : owned)
        manager.removeSprite(sprite.get(), false);
    EXPECT_TRUE(manager.getSprites().empty());
    EXPECT_EQ(owned[0]->getManager(), nullptr);
}

TEST(SpriteManagerTest, LayerChangeReSortsAtTheNextUpdate)
{
    C_TItemSpriteManager manager;
    std::vector<std::unique_ptr<C_TItemDummySprite>> owned;
    for (unsigned int id : {1u, 2u, 3u}) {
        owned.push_back(MakeSprite(id));
        manager.addSprite(owned.back().get());
    }
    // Sprite 1 now belongs last, but the list keeps its old order until Update, so setters can be
    // called while the list is being used.
    owned[0]->setLayer(5);
    EXPECT_TRUE(manager.isReSortRequested());
    // A position change alone never re-sorts; the layer change waits for Update.
    EXPECT_EQ(Ids(manager.getSprites()), (std::vector<unsigned int>{1, 2, 3}));
    manager.Update();
    EXPECT_EQ(Ids(manager.getSprites()), (std::vector<unsigned int>{2, 3, 1}));
    EXPECT_FALSE(manager.isReSortRequested());

    // Sort-by-x and iso flags ask too; a sprite in no manager only stores.
    owned[1]->SetSortX(true);
    EXPECT_TRUE(manager.isReSortRequested());
    manager.Update();
    // Sprite 1 stays last through its layer 5. Of the two left in layer 0, sprite 2 now sorts by x
    // and so comes after the plain sprite 3.
    EXPECT_EQ(Ids(manager.getSprites()), (std::vector<unsigned int>{3, 2, 1}));
    auto loose = MakeSprite(7);
    loose->Set3DIso(true);
    EXPECT_TRUE(loose->is3DIso());
    for (auto& sprite : owned)
        manager.removeSprite(sprite.get(), false);
}

TEST(SpriteManagerTest, ChildAlwaysFollowsItsParentAfterReSort)
{
    C_TItemSpriteManager manager;
    auto parent = MakeSprite(30);
    auto child = MakeSprite(10);
    auto third = MakeSprite(20);
    child->setLinkedTo(parent.get());
    for (C_TItemSprite* s : {static_cast<C_TItemSprite*>(child.get()), static_cast<C_TItemSprite*>(third.get()),
                             static_cast<C_TItemSprite*>(parent.get())})
        manager.addSprite(s);
    // By id alone the order would be 10, 20, 30, with the child ahead of its parent; the link has
    // to override that.
    manager.ReSort();
    const auto& list = manager.getSprites();
    const auto at = [&list](C_TItemSprite* s) { return std::find(list.begin(), list.end(), s) - list.begin(); };
    EXPECT_LT(at(parent.get()), at(child.get()));
    // Release has deleted the three sprites, so the smart pointers must let go without deleting
    // them again.
    manager.Release();
    child.release();
    parent.release();
    third.release();
}

TEST(SpriteManagerTest, RemoveQueuesRectanglesEvenOfAnAbsentSprite)
{
    C_TItemSpriteManager manager;
    manager.setTransform(QTransform(), 1);
    auto listed = MakeSprite(1);
    listed->setPosition(100, 100);
    manager.addSprite(listed.get());
    manager.Update();
    const QRect covered = listed->getScreenRect();
    ASSERT_GT(covered.width(), 0);
    manager.Render(); // draws nothing: the dummy clears its marks; clear list emptied

    // Absent from the list: its rectangles still go to the clear list and it
    // is deleted when asked.
    auto* absent = MakeSprite(2).release();
    // Gives the sprite a manager without listing it, so that Update can work out a screen
    // rectangle while the list does not contain it.
    absent->setManager(&manager);
    absent->setPosition(10, 10);
    absent->Update();
    // Copied now, because removeSprite with true deletes the sprite and it cannot be asked
    // afterwards.
    const QRect absentRect = absent->getScreenRect();
    manager.removeSprite(absent, true);
    ASSERT_EQ(manager.getClearRects().size(), 1u);
    EXPECT_EQ(manager.getClearRects()[0], absentRect);

    // A listed sprite leaves every occurrence and keeps living.
    manager.addSprite(listed.get());
    // The sprite was still listed from the start of the test, so the second addSprite made two
    // entries. A single removal must take out both, or the list would keep a pointer to a sprite
    // that its owner later deletes.
    manager.removeSprite(listed.get(), false);
    EXPECT_TRUE(manager.getSprites().empty());
    EXPECT_EQ(manager.getClearRects().back(), covered);
    manager.Render();
    EXPECT_TRUE(manager.getClearRects().empty());
}

TEST(SpriteManagerTest, SetTransformStoresScaleAndDirtiesEverySprite)
{
    C_TItemSpriteManager manager;
    auto sprite = MakeSprite(1);
    manager.addSprite(sprite.get());
    manager.Update();
    // Update leaves the sprite's dirty flag to Render, so the sprite is rendered once to start the
    // cases from a clean state.
    sprite->Render();
    EXPECT_FALSE(sprite->isTransformDirty());

    struct S_TCase
    {
        double given;
        double stored;
    };
    // A scale of 0 or NaN is replaced by 1, while the transform passed with it is still taken
    // over.
    for (const S_TCase& c : {S_TCase{0, 1}, S_TCase{2.5, 2.5}, S_TCase{std::numeric_limits<double>::quiet_NaN(), 1}}) {
        manager.setTransform(QTransform::fromScale(2, 2), c.given);
        EXPECT_EQ(manager.getScale(), c.stored) << c.given;
        EXPECT_TRUE(manager.isTransformChanged());
        EXPECT_TRUE(sprite->isTransformDirty());
        EXPECT_TRUE(sprite->isMoving());
        manager.Update();
        EXPECT_FALSE(manager.isTransformChanged());
    }
    // A transform with a non-finite entry is refused.
    manager.setTransform(QTransform(std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0), 1);
    // The refused call leaves the transform of the last case in place.
    EXPECT_EQ(manager.getTransform(), QTransform::fromScale(2, 2));
    manager.removeSprite(sprite.get(), false);
}

TEST(SpriteManagerTest, ReleaseDeletesAndEmpties)
{
    auto manager = std::make_unique<C_TItemSpriteManager>();
    auto* a = MakeSprite(1).release();
    auto* b = MakeSprite(2).release();
    b->setLinkedTo(a);
    manager->addSprite(a);
    manager->addSprite(b);
    manager->addSprite(b); // listed twice, deleted once
    manager->Release();
    EXPECT_TRUE(manager->getSprites().empty());
    // A second Release finds an empty list and has nothing to delete.
    manager->Release();
}

TEST(SpriteManagerTest, UpdateHidesFollowersOfAHiddenSprite)
{
    C_TItemSpriteManager manager;
    auto parent = MakeSprite(1);
    auto child = MakeSprite(2);
    child->setLinkedTo(parent.get());
    manager.addSprite(parent.get());
    manager.addSprite(child.get());
    manager.Update();
    EXPECT_TRUE(child->isVisible());
    parent->setVisible(false);
    // Followers are hidden during Update, not by setVisible on the parent. The step works one way:
    // the child has a visibility of its own, and showing the parent does not restore it.
    manager.Update();
    EXPECT_FALSE(child->isVisible());
    // Showing it again does not show the follower by itself.
    parent->setVisible(true);
    manager.Update();
    EXPECT_FALSE(child->isVisible());
    manager.removeSprite(child.get(), false);
    manager.removeSprite(parent.get(), false);
}

// A board adds and drops sprites by the thousand: the list settles them in
// batches, and must end where one sorted insert per sprite, in the same
// order of calls, would have put them, layers, sort-by-x and iso included.
TEST(SpriteManagerTest, BatchesKeepTheOrderOfSortedInserts)
{
    C_TItemSpriteManager manager;
    std::vector<std::unique_ptr<C_TItemDummySprite>> owned;
    std::vector<C_TItemSprite*> reference;
    unsigned int seed = 7;
    // A fixed seed makes each run use the same numbers. The unsigned product wraps round by
    // definition, and the shift takes the upper bits, giving values from 0 to 999.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
    const auto add = [&](unsigned int id) {
        // Layer, position and sort flag are set before addSprite, so both lists place the sprite
        // by its final keys and no new sort is requested in between.
        owned.push_back(MakeSprite(id, static_cast<int>(next() % 7)));
        C_TItemDummySprite* sprite = owned.back().get();
        // The order in which the two next() calls run is unspecified, so x and y may be swapped
        // between compilers. The test does not mind, as both lists hold the same sprite.
        sprite->setPosAngle(static_cast<double>(next()), static_cast<double>(next()), 0);
        sprite->SetSortX(id % 5 == 0);
        manager.addSprite(sprite);
        SortedInsertSprite(reference, sprite, compareSprite);
    };
    // 300 sprites share ids from 0 to 49, so many agree in layer and id and are told apart by
    // address.
    for (unsigned int id = 1; id <= 300; ++id)
        add(next() % 50);
    ASSERT_EQ(manager.getSprites(), reference);

    // Every third one leaves, others come, before the list is read again.
    for (size_t i = 0; i < owned.size(); i += 3) {
        // The list is not read between these removals and the additions below, so both are still
        // pending together when the comparison asks for it.
        manager.removeSprite(owned[i].get(), false);
        reference.erase(std::find(reference.begin(), reference.end(), owned[i].get()));
    }
    for (unsigned int id = 301; id <= 400; ++id)
        add(id);
    EXPECT_EQ(manager.getSprites(), reference);
    for (auto& sprite : owned)
        manager.removeSprite(sprite.get(), false);
    EXPECT_TRUE(manager.getSprites().empty());
}

// A sprite under a parent is ordered by its parent first, which need not
// agree with the keys: the list then places added sprites one by one.
TEST(SpriteManagerTest, LinkedSpritesStillTakeTheirSortedInsertPlaces)
{
    C_TItemSpriteManager manager;
    std::vector<std::unique_ptr<C_TItemDummySprite>> owned;
    std::vector<C_TItemSprite*> reference;
    for (unsigned int id : {5u, 1u, 9u, 3u, 7u}) {
        // Sprite 3 is linked to the first one added, id 5. Its id would place it between 1 and 5,
        // but as a child it must come after its parent. Sprite 7 arrives later and has to find its
        // place in a list that is no longer ordered by id.
        owned.push_back(MakeSprite(id));
        if (id == 3u)
            owned.back()->setLinkedTo(owned.front().get());
        manager.addSprite(owned.back().get());
        SortedInsertSprite(reference, owned.back().get(), compareSprite);
    }
    EXPECT_EQ(manager.getSprites(), reference);
    for (auto& sprite : owned)
        manager.removeSprite(sprite.get(), false);
}
