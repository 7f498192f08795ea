#pragma once

#include <unordered_set>
#include <vector>

#include <QRect>
#include <QTransform>

#include "renderer/C_TItemSpriteOrder.h"

class C_TItemSprite;
class C_TRendererPixmap;

// The sprites of one scene in drawing order. Carries the scene's view
// transform to the sprites, updates them once per core tick, collects the
// screen rectangles to clear, re-sorts when an ordering key changed and draws
// in list order, on screen or into an off-screen pixmap. GUI thread only.
//
// The list does not own its sprites (their scene objects do): an owner
// removes its sprite (removeSprite(sprite, false)) before deleting it.
// Release deletes whatever is still listed.
//
// A tick touches what changed: sprites put themselves on a change list when
// marked; Update rebuilds the trees of listed sprites, reports their
// rectangles and Render draws the listed ones and the others the renderer
// repaints, in drawing order. A Render drops from the list whatever has
// nothing left to do.
class C_TItemSpriteManager
{
public:
    C_TItemSpriteManager();
    C_TItemSpriteManager(const C_TItemSpriteManager&) = delete;
    C_TItemSpriteManager& operator=(const C_TItemSpriteManager&) = delete;
    ~C_TItemSpriteManager();

    void Init();
    // A scale of 0 (or not finite) is stored as 1; a transform with an entry
    // that is not finite is refused.
    void setTransform(const QTransform& transform, double scale);
    const QTransform& getTransform() const { return m_transform; }
    double getScale() const { return m_scale; }
    bool isTransformChanged() const { return m_transformChanged; }
    void DirtyChildTransforms();

    // Drawing is clipped to the rectangle when its width is positive.
    void setClipRect(const QRect& rect) { m_clipConstraint = rect; }
    const QRect& getClipRect() const { return m_clipConstraint; }

    void addSprite(C_TItemSprite* sprite);
    // Queues the sprite's two screen rectangles for clearing (listed or not),
    // drops every occurrence of it and deletes it when destroy is set.
    void removeSprite(C_TItemSprite* sprite, bool destroy);
    void addClippingToClearRect(const QRect& rect) { m_clearRects.push_back(rect); }
    const std::vector<QRect>& getClearRects() const { return m_clearRects; }

    // A sprite's layer, sort-by-x or 3-D iso flag changed: the list is
    // rebuilt at the end of the next Update.
    void RequestReSort() { m_needsReSort = true; }
    bool isReSortRequested() const { return m_needsReSort; }
    // Rebuilds the list by sorted inserts in the former order.
    void ReSort();

    void Update();
    void Render();
    void PaintAllSpritesToPixmap(C_TRendererPixmap* pixmap);
    // Only the sprites of items that are not local to this client.
    void PaintGlobalSpritesToPixmap(C_TRendererPixmap* pixmap);
    // Deletes every listed sprite and empties the list.
    void Release();

    const std::vector<C_TItemSprite*>& getSprites() const
    {
        Settle();
        return m_sprites;
    }
    // Called by a sprite at its first mark.
    void ListChanged(C_TItemSprite* sprite);
    const std::vector<C_TItemSprite*>& getChangedSprites() const
    {
        Sweep();
        return m_changed;
    }
    void setComparison(SpriteCompareFunction compare) { m_compare = compare ? compare : compareSprite; }

private:
    // Takes the removed sprites out of both lists, keeping the others' order.
    void Sweep() const;
    // Sweeps, then places the added sprites in drawing order.
    void Settle() const;
    // The listed sprites of the drawing list, in its order, found through
    // their numbers (renumbered after the list changed).
    std::vector<C_TItemSprite*> ListedInDrawingOrder();

    QTransform m_transform;
    // The lists are swept of removed sprites before anything reads them or
    // adds to them (so a new sprite at a freed address is never mistaken for
    // the removed one); a board leaving removes thousands at once.
    mutable std::vector<C_TItemSprite*> m_sprites;
    mutable std::unordered_set<const C_TItemSprite*> m_removed;
    SpriteCompareFunction m_compare = compareSprite;
    QRect m_clipConstraint;
    bool m_transformChanged = false;
    std::vector<QRect> m_clearRects;
    bool m_needsReSort = false;
    double m_scale = 1.0;
    mutable std::vector<C_TItemSprite*> m_changed;
    // The drawing list changed since its sprites were numbered.
    mutable bool m_renumber = true;
    // The first m_sortedCount sprites are in drawing order; those after them
    // were added since.
    mutable std::size_t m_sortedCount = 0;
};
