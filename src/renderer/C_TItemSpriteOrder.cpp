/*
 * Decides which of two sprites is drawn first and places a sprite in a list by such a decision.
 * compareSprite tries its keys from strongest to weakest and returns at the first that differs.
 * SortedInsertSprite asks the comparison it is given once per halving step until a slot is found.
 */
#include "renderer/C_TItemSpriteOrder.h"

#include "renderer/C_TItemSprite.h"

#include <functional>

int compareSprite(void* a, void* b, bool ignoreIdentity)
{
    if (!a)
        return -2;
    if (!b)
        return 2;
    const auto* sa = static_cast<const C_TItemSprite*>(a);
    const auto* sb = static_cast<const C_TItemSprite*>(b);
    if (sa->getLayer() != sb->getLayer())
        return sa->getLayer() < sb->getLayer() ? -1 : 1;
    if (sa->getParent() == sb)
        return 1;
    if (sb->getParent() == sa)
        return -1;
    if (sa->is3DIso() != sb->is3DIso())
        return sa->is3DIso() ? 1 : -1;
    if (sa->isSortX() != sb->isSortX())
        return sa->isSortX() ? 1 : -1;
    // Both flags are equal by now, so testing sa covers the pair.
    if (sa->is3DIso()) {
        const double ya = sa->getFinalTransform().dy();
        const double yb = sb->getFinalTransform().dy();
        if (ya != yb)
            return ya < yb ? -1 : 1;
    }
    if (sa->isSortX()) {
        const double xa = sa->getPosX();
        const double xb = sb->getPosX();
        if (xa != xb)
            return xa < xb ? -1 : 1;
    }
    if (ignoreIdentity)
        return 0;
    if (sa->getItemId() != sb->getItemId())
        return sa->getItemId() < sb->getItemId() ? -1 : 1;
    if (sa == sb)
        return 0;
    // std::less orders unrelated pointers, which the built-in < does not promise.
    return std::less<const C_TItemSprite*>()(sa, sb) ? -1 : 1;
}

void SortedInsertSprite(std::vector<C_TItemSprite*>& list, C_TItemSprite* sprite, SpriteCompareFunction compare)
{
    if (list.empty()) {
        list.push_back(sprite);
        return;
    }
    int lo = 0;
    int hi = static_cast<int>(list.size()) - 1;
    // lo <= hi holds at each pass, so mid is a valid index. With three sprites that all compare
    // lower, mid is 1, then 2, which equals hi, and the sprite goes in at 3.
    while (true) {
        const int mid = lo + (hi - lo) / 2;
        const int result = compare(sprite, list[static_cast<size_t>(mid)], false);
        int at = -1;
        if (result < 0) {
            if (mid == lo)
                at = lo;
            else
                hi = mid - 1;
        } else if (result == 0) {
            at = mid;
        } else {
            if (mid == hi)
                at = hi + 1;
            else
                lo = mid + 1;
        }
        if (at >= 0) {
            list.insert(list.begin() + at, sprite);
            return;
        }
    }
}
