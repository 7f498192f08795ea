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

// Whether the renderer repaints where the sprite is or was.
bool Repainted(const C_TItemSprite* sprite)
{
    const QRect& now = sprite->getScreenRect();
    const QRect& before = sprite->getPrevScreenRect();
    return C_TItemSprite::RendererWillBeDraw(now) || (before != now && C_TItemSprite::RendererWillBeDraw(before));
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

void C_TItemSpriteManager::DirtyChildTransforms()
{
    for (C_TItemSprite* sprite : m_sprites)
        sprite->forceTransformDirty();
}

void C_TItemSpriteManager::addSprite(C_TItemSprite* sprite)
{
    if (!sprite)
        return;
    SortedInsertSprite(m_sprites, sprite, m_compare);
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
    m_sprites.erase(std::remove(m_sprites.begin(), m_sprites.end(), sprite), m_sprites.end());
    if (sprite->isListed() && sprite->getManager() == this) {
        m_changed.erase(std::remove(m_changed.begin(), m_changed.end(), sprite), m_changed.end());
        sprite->setListed(false);
    }
    if (sprite->getManager() == this)
        sprite->setManager(nullptr);
    if (destroy)
        delete sprite;
}

void C_TItemSpriteManager::ListChanged(C_TItemSprite* sprite)
{
    if (!sprite || sprite->isListed())
        return;
    sprite->setListed(true);
    m_changed.push_back(sprite);
}

void C_TItemSpriteManager::ReSort()
{
    std::vector<C_TItemSprite*> old;
    old.swap(m_sprites);
    for (C_TItemSprite* sprite : old)
        SortedInsertSprite(m_sprites, sprite, m_compare);
    m_needsReSort = false;
}

void C_TItemSpriteManager::Update()
{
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
    if (m_clipConstraint.width() > 0) {
        if (C_TItemSprite::OpenGLInUse()) {
            if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
                renderer->SetClipConstraint(m_clipConstraint);
        } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
            renderer->SetClipConstraint(m_clipConstraint);
        }
    }
    // A sprite off the list has nothing to rebuild: it is drawn only where
    // the renderer repaints.
    for (C_TItemSprite* sprite : m_sprites)
        if (sprite->isListed() || Repainted(sprite))
            sprite->Render();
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
    for (C_TItemSprite* sprite : m_sprites)
        sprite->RenderinPixmap(pixmap);
}

void C_TItemSpriteManager::PaintGlobalSpritesToPixmap(C_TRendererPixmap* pixmap)
{
    for (C_TItemSprite* sprite : m_sprites)
        if (!C_TSynchCommonManager::IsLocal(sprite->getItemId()))
            sprite->RenderinPixmap(pixmap);
}

void C_TItemSpriteManager::Release()
{
    for (C_TItemSprite* sprite : m_changed)
        sprite->setListed(false);
    m_changed.clear();
    std::vector<C_TItemSprite*> sprites;
    sprites.swap(m_sprites);
    // A sprite added twice is deleted once.
    std::sort(sprites.begin(), sprites.end());
    sprites.erase(std::unique(sprites.begin(), sprites.end()), sprites.end());
    for (C_TItemSprite* sprite : sprites)
        sprite->setManager(nullptr);
    for (C_TItemSprite* sprite : sprites)
        delete sprite;
}
