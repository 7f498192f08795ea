// The sprite manager's change list: a tick rebuilds and reports only the
// sprites that changed, and draws them with whatever else lies where the
// renderer repaints, in drawing order.
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TItemBitmapStreamSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Repaints the rectangles reported this frame, like the screen renderers
// out of full redraw, and records which textures it drew in which order.
class C_TRegionRenderer : public C_TRenderer2DQtSoft
{
public:
    static C_TRegionRenderer* Install()
    {
        auto* renderer = new C_TRegionRenderer;
        SetInstance(renderer);
        return renderer;
    }
    bool WillBeDraw(const QRect& rect) const override { return m_region.intersects(rect); }
    QRect RepaintBounds() const override { return m_region.boundingRect(); }
    void AddItemClipping(const QRect& rect) override
    {
        m_region += rect;
        m_reported.push_back(rect);
    }
    void SetClipConstraint(const QRect&) override {}
    void drawPixmap(const QTransform&, const QColor&, const QRectF&, const QRectF&, const C_TTexture* texture) override
    {
        m_drawn.push_back(texture);
    }
    void EndFrame()
    {
        m_region = QRegion();
        m_reported.clear();
        m_drawn.clear();
    }

    QRegion m_region;
    std::vector<QRect> m_reported;
    std::vector<const C_TTexture*> m_drawn;
};

class C_TChangeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_renderer = C_TRegionRenderer::Install();
        m_manager.setClipRect(QRect(0, 0, 2000, 2000));
    }
    void TearDown() override
    {
        for (auto& sprite : m_sprites)
            m_manager.removeSprite(sprite.get(), false);
        m_sprites.clear();
        for (C_TTexture* texture : m_textures) {
            I_TResourceManager neutral;
            neutral.TextureToDelete(texture, nullptr);
        }
        C_TRenderer2DQtSoft::Destroy();
    }
    // A 20 x 20 bitmap at (x, y) with a texture of its own, listed.
    C_TItemBitmapSprite* Add(double x, double y, int layer)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::green);
        auto* texture = new C_TTexture(QPixmap::fromImage(image), true);
        texture->takeUse();
        m_textures.push_back(texture);
        auto sprite = std::make_unique<C_TItemBitmapSprite>();
        sprite->Init(4);
        sprite->setItemId(static_cast<unsigned int>(m_sprites.size() + 1));
        sprite->setLayer(layer);
        sprite->setImage(texture, nullptr);
        sprite->setSrcRect(0, 0, 4, 4);
        sprite->setSize(20, 20);
        sprite->setPosition(x, y);
        C_TItemBitmapSprite* added = sprite.get();
        m_manager.addSprite(added);
        m_sprites.push_back(std::move(sprite));
        return added;
    }
    void Tick()
    {
        m_renderer->EndFrame();
        m_manager.Update();
        m_manager.Render();
    }
    // Ticks until nothing is left on the change list (a moved sprite settles
    // one tick after its move).
    void Settle()
    {
        for (int i = 0; i < 4 && !m_manager.getChangedSprites().empty(); ++i)
            Tick();
        ASSERT_TRUE(m_manager.getChangedSprites().empty());
    }
    const C_TTexture* TextureOf(C_TItemBitmapSprite* sprite) { return sprite->getImage(); }

    C_TRegionRenderer* m_renderer = nullptr;
    C_TItemSpriteManager m_manager;
    std::vector<std::unique_ptr<C_TItemSprite>> m_sprites;
    std::vector<C_TTexture*> m_textures;
};

} // namespace

TEST_F(C_TChangeListTest, AQuietTickReportsAndDrawsNothing)
{
    Add(100, 100, 0);
    Add(300, 100, 0);
    Tick();
    EXPECT_EQ(m_renderer->m_drawn.size(), 2u) << "first frame: everything";
    Settle();
    Tick();
    EXPECT_TRUE(m_renderer->m_reported.empty());
    EXPECT_TRUE(m_renderer->m_drawn.empty());
}

TEST_F(C_TChangeListTest, AMovedSpriteRedrawsWhatItCrossesInDrawingOrder)
{
    C_TItemBitmapSprite* below = Add(100, 100, 0);
    C_TItemBitmapSprite* mover = Add(300, 100, 1);
    C_TItemBitmapSprite* above = Add(110, 100, 2);
    C_TItemBitmapSprite* far = Add(800, 800, 0);
    Settle();

    const QRect before = mover->getScreenRect();
    mover->setPosition(105, 100);
    ASSERT_EQ(m_manager.getChangedSprites(), std::vector<C_TItemSprite*>{mover});
    Tick();
    // Its old and new places are repainted; what lies under and over the new
    // one is drawn again around it, in order; the far one is left alone.
    EXPECT_NE(std::find(m_renderer->m_reported.begin(), m_renderer->m_reported.end(), before),
              m_renderer->m_reported.end());
    EXPECT_NE(std::find(m_renderer->m_reported.begin(), m_renderer->m_reported.end(), mover->getScreenRect()),
              m_renderer->m_reported.end());
    EXPECT_EQ(m_renderer->m_drawn,
              (std::vector<const C_TTexture*>{TextureOf(below), TextureOf(mover), TextureOf(above)}));
    EXPECT_FALSE(far->isListed());
    Settle();
}

TEST_F(C_TChangeListTest, FollowersOfAMovedSpriteMoveWithIt)
{
    C_TItemBitmapSprite* parent = Add(100, 100, 0);
    C_TItemBitmapSprite* child = Add(0, 0, 1);
    child->setLinkedTo(parent);
    Settle();

    const QRect childBefore = child->getScreenRect();
    parent->setPosition(400, 100);
    Tick();
    EXPECT_EQ(child->getScreenRect(), childBefore.translated(300, 0));
    EXPECT_NE(std::find(m_renderer->m_reported.begin(), m_renderer->m_reported.end(), child->getScreenRect()),
              m_renderer->m_reported.end());
    EXPECT_NE(std::find(m_renderer->m_drawn.begin(), m_renderer->m_drawn.end(), TextureOf(child)),
              m_renderer->m_drawn.end());

    // Hiding the parent hides the follower and clears both once.
    Settle();
    parent->setVisible(false);
    Tick();
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(m_manager.getClearRects().empty()) << "handed to the renderer, then emptied by Render";
    Settle();
    Tick();
    EXPECT_TRUE(m_renderer->m_reported.empty());
}

TEST_F(C_TChangeListTest, AViewChangeRebuildsEverySprite)
{
    C_TItemBitmapSprite* a = Add(100, 100, 0);
    C_TItemBitmapSprite* b = Add(600, 100, 0);
    Settle();
    m_manager.setTransform(QTransform::fromTranslate(10, 0), 1);
    EXPECT_EQ(m_manager.getChangedSprites().size(), 2u);
    const QRect aBefore = a->getScreenRect();
    Tick();
    EXPECT_EQ(a->getScreenRect(), aBefore.translated(10, 0));
    EXPECT_EQ(m_renderer->m_drawn.size(), 2u);
    EXPECT_TRUE(b->isListed()) << "settles a tick later";
    Settle();
}

TEST_F(C_TChangeListTest, ARemovedOrReleasedSpriteLeavesTheList)
{
    C_TItemBitmapSprite* sprite = Add(100, 100, 0);
    EXPECT_TRUE(sprite->isListed());
    m_manager.removeSprite(sprite, false);
    EXPECT_FALSE(sprite->isListed());
    EXPECT_TRUE(m_manager.getChangedSprites().empty());

    m_manager.addSprite(sprite);
    EXPECT_TRUE(sprite->isListed());
    auto owned = std::make_unique<C_TItemSpriteManager>();
    auto* loose = new C_TItemBitmapSprite;
    loose->Init(4);
    owned->addSprite(loose);
    owned->Release();
    EXPECT_TRUE(owned->getChangedSprites().empty());
}

TEST_F(C_TChangeListTest, StreamsStayListedForTheirFrames)
{
    auto stream = std::make_unique<C_TItemBitmapStreamSprite>();
    stream->Init(4);
    stream->setSize(20, 20);
    m_manager.addSprite(stream.get());
    Add(100, 100, 0);
    // The bitmap settles; the stream never does.
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(m_manager.getChangedSprites(), std::vector<C_TItemSprite*>{stream.get()});
    m_manager.removeSprite(stream.get(), false);
}

TEST_F(C_TChangeListTest, AFrameThatRepaintsNothingVisitsOnlyTheListed)
{
    Add(100, 100, 2);
    C_TItemBitmapSprite* marked = Add(300, 100, 1);
    for (int i = 0; i < 40; ++i)
        Add(20.0 * i, 600, 1);
    Settle();
    // Listed with nothing to clear: the frame repaints nothing, draws
    // nothing, and the sprite leaves the list.
    marked->MarkChanged();
    ASSERT_EQ(m_manager.getChangedSprites(), std::vector<C_TItemSprite*>{marked});
    Tick();
    EXPECT_TRUE(m_renderer->m_reported.empty());
    EXPECT_TRUE(m_renderer->m_drawn.empty());
    EXPECT_TRUE(m_manager.getChangedSprites().empty());
    // Moved, it is drawn where it went, with what lies under it.
    marked->setPosition(110, 100);
    Tick();
    EXPECT_EQ(m_renderer->m_drawn.size(), 2u);
}
