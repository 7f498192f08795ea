#include "renderer/C_TItemSpriteManager.h"

#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "synch/C_TSynchCommonManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Parent chains are built by the sprites and never cycle; the bound only
// guards the walk against a corrupted one.
constexpr int kMaxParentDepth = 4096;

// Every manager's passes share one count, so a tree reached from two
// managers in one tick is updated once.
unsigned int NextTick()
{
    static unsigned int tick = 0;
    return ++tick;
}

// Whether the renderer repaints where the sprite is or was; bounds holds all
// it repaints.
bool Repainted(const C_TItemSprite* sprite, const QRect& bounds)
{
    const QRect& now = sprite->getScreenRect();
    const QRect& before = sprite->getPrevScreenRect();
    const auto outside = [&bounds](const QRect& rect) { return !rect.isEmpty() && !rect.intersects(bounds); };
    if (outside(now) && outside(before))
        return false;
    return C_TItemSprite::RendererWillBeDraw(now) || (before != now && C_TItemSprite::RendererWillBeDraw(before));
}

// Whether compareSprite orders the sprite strictly against every other such
// sprite: a sprite under a parent is ordered by its parent first, which
// need not agree with the keys, and a key that is not a number compares
// neither way.
bool TotallyOrdered(const C_TItemSprite* sprite)
{
    return sprite->getParent() == nullptr && (!sprite->is3DIso() || std::isfinite(sprite->getFinalTransform().dy()))
           && (!sprite->isSortX() || std::isfinite(sprite->getPosX()));
}

bool FiniteTransform(const QTransform& t)
{
    const double values[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}
} // namespace

C_TItemSpriteManager::C_TItemSpriteManager() = default;

C_TItemSpriteManager::~C_TItemSpriteManager()
{
    Release();
}

void C_TItemSpriteManager::Init()
{
    m_compare = compareSprite;
}

void C_TItemSpriteManager::setTransform(const QTransform& transform, double scale)
{
    if (!FiniteTransform(transform))
        return;
    m_transform = transform;
    m_scale = (scale == 0 || !std::isfinite(scale)) ? 1.0 : scale;
    m_transformChanged = true;
    DirtyChildTransforms();
}

void C_TItemSpriteManager::Sweep() const
{
    if (m_removed.empty())
        return;
    const auto removed = [this](const C_TItemSprite* sprite) { return m_removed.count(sprite) != 0; };
    std::size_t kept = 0;
    std::size_t sortedKept = 0;
    for (std::size_t i = 0; i < m_sprites.size(); ++i) {
        if (removed(m_sprites[i]))
            continue;
        if (i < m_sortedCount)
            ++sortedKept;
        m_sprites[kept++] = m_sprites[i];
    }
    m_sprites.resize(kept);
    m_sortedCount = sortedKept;
    m_changed.erase(std::remove_if(m_changed.begin(), m_changed.end(), removed), m_changed.end());
    m_removed.clear();
    m_renumber = true;
}

void C_TItemSpriteManager::Settle() const
{
    Sweep();
    if (m_sortedCount >= m_sprites.size())
        return;
    m_renumber = true;
    const bool strict = m_compare == compareSprite && std::all_of(m_sprites.begin(), m_sprites.end(), TotallyOrdered);
    const auto before = [](C_TItemSprite* a, C_TItemSprite* b) { return compareSprite(a, b, false) < 0; };
    if (strict && m_needsReSort) {
        // The re-sort at the end of the next Update places them: under a
        // strict order, where they were does not change where they go.
    } else if (strict) {
        // The sorted inserts of the added sprites, in one merge: under a
        // strict order, the same list.
        const auto middle = m_sprites.begin() + static_cast<std::ptrdiff_t>(m_sortedCount);
        std::sort(middle, m_sprites.end(), before);
        std::inplace_merge(m_sprites.begin(), middle, m_sprites.end(), before);
    } else {
        std::vector<C_TItemSprite*> added(m_sprites.begin() + static_cast<std::ptrdiff_t>(m_sortedCount),
                                          m_sprites.end());
        m_sprites.resize(m_sortedCount);
        for (C_TItemSprite* sprite : added)
            SortedInsertSprite(m_sprites, sprite, m_compare);
    }
    m_sortedCount = m_sprites.size();
}

void C_TItemSpriteManager::DirtyChildTransforms()
{
    Sweep();
    for (C_TItemSprite* sprite : m_sprites)
        sprite->forceTransformDirty();
}

void C_TItemSpriteManager::addSprite(C_TItemSprite* sprite)
{
    if (!sprite)
        return;
    // Placed in drawing order when the list is next read: a board adds
    // thousands of sprites at once.
    Sweep();
    m_sprites.push_back(sprite);
    m_renumber = true;
    sprite->setManager(this);
    sprite->setTransformDirty();
}

void C_TItemSpriteManager::removeSprite(C_TItemSprite* sprite, bool destroy)
{
    if (!sprite)
        return;
    for (const QRect& rect : {sprite->getScreenRect(), sprite->getPrevScreenRect()})
        if (rect.width() > 0)
            m_clearRects.push_back(rect);
    m_removed.insert(sprite);
    if (sprite->isListed() && sprite->getManager() == this)
        sprite->setListed(false);
    if (sprite->getManager() == this)
        sprite->setManager(nullptr);
    if (destroy)
        delete sprite;
}

void C_TItemSpriteManager::ListChanged(C_TItemSprite* sprite)
{
    if (!sprite || sprite->isListed())
        return;
    Sweep();
    sprite->setListed(true);
    m_changed.push_back(sprite);
}

void C_TItemSpriteManager::ReSort()
{
    Settle();
    m_needsReSort = false;
    m_renumber = true;
    // Where the drawing order is a strict total order, sorted inserts in any
    // order end in the one sorted list: a sort builds it without moving the
    // list once per sprite.
    if (m_compare == compareSprite && std::all_of(m_sprites.begin(), m_sprites.end(), TotallyOrdered)) {
        std::sort(m_sprites.begin(), m_sprites.end(),
                  [](C_TItemSprite* a, C_TItemSprite* b) { return compareSprite(a, b, false) < 0; });
        m_sortedCount = m_sprites.size();
        return;
    }
    std::vector<C_TItemSprite*> old;
    old.swap(m_sprites);
    for (C_TItemSprite* sprite : old)
        SortedInsertSprite(m_sprites, sprite, m_compare);
    m_sortedCount = m_sprites.size();
    m_renumber = true;
}

std::vector<C_TItemSprite*> C_TItemSpriteManager::ListedInDrawingOrder()
{
    std::vector<C_TItemSprite*> listed;
    // A number may be stale (the list changed, or another manager numbered
    // the sprite): one miss renumbers and looks again. A listed sprite that
    // is not in the drawing list (a child drawn by its parent) is not drawn
    // from here.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_renumber) {
            for (std::size_t i = 0; i < m_sprites.size(); ++i)
                m_sprites[i]->setDrawIndex(i);
            m_renumber = false;
        }
        listed.clear();
        bool missed = false;
        for (C_TItemSprite* sprite : m_changed) {
            const std::size_t index = sprite->getDrawIndex();
            if (index < m_sprites.size() && m_sprites[index] == sprite)
                listed.push_back(sprite);
            else
                missed = true;
        }
        if (!missed || attempt == 1)
            break;
        m_renumber = true;
    }
    std::sort(listed.begin(), listed.end(),
              [](const C_TItemSprite* a, const C_TItemSprite* b) { return a->getDrawIndex() < b->getDrawIndex(); });
    return listed;
}

void C_TItemSpriteManager::Update()
{
    Settle();
    m_transformChanged = false;
    const unsigned int tick = NextTick();
    // A sprite updates its children: each listed sprite's tree is updated
    // once from its root. Updates may list more sprites (followers of a moved
    // sprite); the index walk takes them in.
    for (size_t i = 0; i < m_changed.size(); ++i) {
        C_TItemSprite* root = m_changed[i];
        for (int depth = 0; root->getParent() && depth < kMaxParentDepth; ++depth)
            root = root->getParent();
        if (root->getUpdateStamp() == tick || !root->getManager())
            continue;
        root->setUpdateStamp(tick);
        root->Update();
    }
    for (size_t i = 0; i < m_changed.size(); ++i)
        m_changed[i]->UpdateClipping();
    if (C_TItemSprite::OpenGLInUse()) {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
            for (const QRect& rect : m_clearRects)
                renderer->AddItemClipping(rect);
    } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
        for (const QRect& rect : m_clearRects)
            renderer->AddItemClipping(rect);
    }
    if (m_needsReSort)
        ReSort();
}

void C_TItemSpriteManager::Render()
{
    Settle();
    if (m_clipConstraint.width() > 0) {
        if (C_TItemSprite::OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
                renderer->SetClipConstraint(m_clipConstraint);
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            renderer->SetClipConstraint(m_clipConstraint);
        }
    }
    // A sprite off the list has nothing to rebuild: it is drawn only where
    // the renderer repaints. A frame that repaints nothing draws the listed
    // sprites alone, in drawing order, without walking the others.
    const QRect bounds = C_TItemSprite::RendererRepaintBounds();
    if (!bounds.isEmpty()) {
        // Most sprites are only looked at: their fields are fetched a few
        // sprites ahead, so a large board waits on memory once, not per sprite.
        constexpr std::size_t kAhead = 12;
        const std::size_t count = m_sprites.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count)
                __builtin_prefetch(m_sprites[i + kAhead]->DrawCheckAddress());
            C_TItemSprite* sprite = m_sprites[i];
            if (sprite->isListed() || Repainted(sprite, bounds))
                sprite->Render();
        }
    } else if (!m_changed.empty()) {
        for (C_TItemSprite* sprite : ListedInDrawingOrder())
            sprite->Render();
    }
    m_clearRects.clear();
    const auto settled = std::remove_if(m_changed.begin(), m_changed.end(), [this](C_TItemSprite* sprite) {
        if (sprite->getManager() == this && sprite->NeedsTick())
            return false;
        sprite->setListed(false);
        return true;
    });
    m_changed.erase(settled, m_changed.end());
}

void C_TItemSpriteManager::PaintAllSpritesToPixmap(C_TRendererPixmap* pixmap)
{
    Settle();
    for (C_TItemSprite* sprite : m_sprites)
        sprite->RenderinPixmap(pixmap);
}

void C_TItemSpriteManager::PaintGlobalSpritesToPixmap(C_TRendererPixmap* pixmap)
{
    Settle();
    for (C_TItemSprite* sprite : m_sprites)
        if (!C_TSynchCommonManager::IsLocal(sprite->getItemId()))
            sprite->RenderinPixmap(pixmap);
}

void C_TItemSpriteManager::Release()
{
    Sweep();
    for (C_TItemSprite* sprite : m_changed)
        sprite->setListed(false);
    m_changed.clear();
    std::vector<C_TItemSprite*> sprites;
    sprites.swap(m_sprites);
    m_sortedCount = 0;
    m_renumber = true;
    // A sprite added twice is deleted once.
    std::sort(sprites.begin(), sprites.end());
    sprites.erase(std::unique(sprites.begin(), sprites.end()), sprites.end());
    for (C_TItemSprite* sprite : sprites)
        sprite->setManager(nullptr);
    for (C_TItemSprite* sprite : sprites)
        delete sprite;
}
