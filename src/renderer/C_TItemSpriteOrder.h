#pragma once

#include <vector>

class C_TItemSprite;

// The drawing order of sprites, shared by a scene's sprite list and by each
// sprite's list of children.

// Negative when a is drawn before (below) b. Keys, first decisive one wins:
// null first (-2 / 2), lower layer, parent before child, plain before 3-D
// iso, plain before sort-by-x, two iso sprites by screen y, two sort-by-x
// sprites by x; with ignoreIdentity the answer stops there (0); then item id
// and address.
//
// The parent key makes the relation intransitive (a parent, its child and a
// third sprite with ids in between can form a cycle), so no standard sort may
// use it: lists are built by SortedInsertSprite only.
int compareSprite(void* a, void* b, bool ignoreIdentity);

using SpriteCompareFunction = int (*)(void*, void*, bool);

// Inserts by bisection over [0, count - 1]: after every sprite met that
// compares lower, before every one that compares higher, before an equal one.
void SortedInsertSprite(std::vector<C_TItemSprite*>& list, C_TItemSprite* sprite, SpriteCompareFunction compare);
