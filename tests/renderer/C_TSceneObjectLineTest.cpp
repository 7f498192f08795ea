// Straight lines drawn with a pointer on a board object, and link lines
// between two objects, in a real scene driven by its tick.
#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemLinkLineSprite.h"
#include "renderer/C_TItemStabilineSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectLinkLine.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "resources/C_TTexture.h"
#include "support/TestScene.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// A 1280 x 800 board whose scene maps the screen point (640, 400) to the
// scene's origin at scale 1, and the input state for the pointer.
class C_TSceneObjectLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        C_TInput::Create();
        m_scene = MakeTestScene(&m_display, 52);
        m_texture = new C_TTexture(16, 16);
        m_texture->takeUse();
    }
    void TearDown() override
    {
        m_scene.reset();
        if (m_texture->dropUse() <= 1)
            delete m_texture;
        C_TInput::Destroy();
        C_TScene::SetHooks({});
    }
    // An image object of that size centred at (x, y) in its parent's frame.
    C_TSceneObjectImage* Board(double x, double y, int width, int height, C_TSceneObject* parent = nullptr)
    {
        auto* image = new C_TSceneObjectImage(m_scene.get(), nullptr);
        EXPECT_TRUE(image->Init(m_texture, nullptr, width, height));
        image->SetSize(width, height);
        image->getSprite()->setSize(width, height);
        if (parent)
            image->setForceLinkedTo(parent, true);
        image->setForcePosition(x, y);
        return image;
    }
    C_TSceneObjectStabiline* Line(C_TSceneObject* parent, float weight)
    {
        auto* line = new C_TSceneObjectStabiline(m_scene.get(), nullptr);
        line->Init(0, 0, false, false);
        line->SetWeight(weight);
        if (parent)
            line->setForceLinkedTo(parent, true);
        return line;
    }
    // Pointer 0 down at the scene point (x, y).
    void Pointer(int x, int y, bool down = true)
    {
        s_TTouch* touch = C_TInput::getInstance()->getTouch(0);
        touch->m_x = 640 + x;
        touch->m_y = 400 + y;
        touch->m_down = down;
    }
    void Tick() { m_scene->Update(30); }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
    C_TTexture* m_texture = nullptr;
};

} // namespace

TEST_F(C_TSceneObjectLineTest, AStrokeSnapsToTheColumnOrRowOfThePointer)
{
    C_TSceneObjectImage* board = Board(0, 0, 400, 400);
    C_TSceneObjectStabiline* line = Line(board, 2);
    Tick();
    struct S_TCase
    {
        int x, y;
        QPointF start;
    };
    const S_TCase cases[] = {
        {40, 10, {0, 10}}, {10, 40, {10, 0}}, {30, 30, {0, 0}}, {15, 15, {0, 0}}, {-40, -15, {0, -15}},
    };
    for (const S_TCase& c : cases) {
        Pointer(0, 0);
        line->Draw(true, 0);
        Pointer(c.x, c.y);
        Tick();
        const C_TItemStabilineSprite* sprite = line->getLineSprite();
        EXPECT_EQ(QPointF(sprite->GetStartX(), sprite->GetStartY()), c.start) << c.x << "," << c.y;
        EXPECT_EQ(QPointF(sprite->GetEndX(), sprite->GetEndY()), QPointF(c.x, c.y)) << c.x << "," << c.y;
        line->Draw(false, 0);
        EXPECT_FALSE(line->isPenDown(0));
    }
}

TEST_F(C_TSceneObjectLineTest, AStrokeMovesOnlyWhileThePointerIsDownOverTheParent)
{
    C_TSceneObjectImage* board = Board(0, 0, 400, 400);
    C_TSceneObjectStabiline* line = Line(board, 2);
    Tick();
    Pointer(20, 20);
    line->Draw(true, 0);
    Pointer(100, 20);
    Tick();
    ASSERT_EQ(line->getLineSprite()->GetEndX(), 100);
    for (const QPoint& away : {QPoint(300, 20), QPoint(100, -250)}) {
        Pointer(away.x(), away.y());
        Tick();
        EXPECT_EQ(line->getLineSprite()->GetEndX(), 100) << "outside the parent";
    }
    Pointer(120, 20, false);
    Tick();
    EXPECT_EQ(line->getLineSprite()->GetEndX(), 100) << "pointer up";

    // Without a parent a stroke keeps its start at the origin and never moves.
    C_TSceneObjectStabiline* loose = Line(nullptr, 2);
    Pointer(50, 50);
    loose->Draw(true, 0);
    Pointer(80, 50);
    Tick();
    EXPECT_EQ(QPointF(loose->getLineSprite()->GetEndX(), loose->getLineSprite()->GetEndY()), QPointF(0, 0));
    EXPECT_EQ(loose->getLineSprite()->GetStartX(), 0);
}

TEST_F(C_TSceneObjectLineTest, AResizedParentStretchesTheLineAndItsWidth)
{
    C_TSceneObjectImage* board = Board(0, 0, 400, 400);
    C_TSceneObjectStabiline* line = Line(board, 2);
    EXPECT_EQ(line->getOriginRatio(), QPointF(1, 1)) << "the parent's ratio when linked";
    line->setLine(0, 10, 40, 10);
    Tick();
    board->SetSize(800, 400);
    Tick();
    const C_TItemStabilineSprite* sprite = line->getLineSprite();
    EXPECT_EQ(line->getScale(), QPointF(2, 1));
    EXPECT_DOUBLE_EQ(sprite->getScaleX(), 2);
    EXPECT_DOUBLE_EQ(sprite->getWeightScale(), 1.25);

    // A parent that does not rescale its children leaves the sprite alone.
    board->setResizeChildren(false);
    board->SetSize(400, 400);
    Tick();
    EXPECT_EQ(line->getScale(), QPointF(1, 1));
    EXPECT_DOUBLE_EQ(sprite->getScaleX(), 2);
}

TEST_F(C_TSceneObjectLineTest, ALineIsHitWithinItsWeightOnScreen)
{
    C_TSceneObjectImage* board = Board(0, 0, 400, 400);
    C_TSceneObjectStabiline* line = Line(board, 2);
    line->setLine(0, 10, 40, 10);
    Tick();
    EXPECT_EQ(line->HitTest(660, 411, 0), line);
    EXPECT_EQ(line->HitTest(660, 412, 0), nullptr) << "2 pixels off: the weight is the radius, exclusive";
    EXPECT_EQ(line->HitTest(660, 413, 1), nullptr);
    EXPECT_EQ(line->HitTest(660, 412, 1), line);
    EXPECT_EQ(line->HitTest(690, 410, 3), nullptr) << "beyond the end";
}

TEST_F(C_TSceneObjectLineTest, ALinkLineRunsBetweenItsEndsAboveBoth)
{
    C_TSceneObjectImage* first = Board(-200, 0, 100, 100);
    C_TSceneObjectImage* container = Board(0, 0, 10, 10);
    C_TSceneObjectImage* second = Board(200, 0, 100, 100, container);
    first->setForceLayer(3);
    second->setForceLayer(7);
    auto* link = new C_TSceneObjectLinkLine(m_scene.get(), nullptr);
    link->Init(false, false);
    link->setForceLinkedTo(first, true);
    link->setAnchor(second);
    link->SetWeight(2);
    Tick();
    Tick();
    C_TItemLinkLineSprite* sprite = link->getLineSprite();
    ASSERT_TRUE(sprite->areEndsValid());
    EXPECT_EQ(QPointF(sprite->GetStartX(), sprite->GetStartY()), QPointF(-150, 0));
    EXPECT_EQ(QPointF(sprite->GetEndX(), sprite->GetEndY()), QPointF(150, 0));
    EXPECT_EQ(sprite->getLayer(), second->getLayer() + C_TSceneObjectLinkLine::kLayerAboveEnds);
    EXPECT_TRUE(sprite->isVisible());

    EXPECT_EQ(link->HitTest(640, 401, 0), link);
    EXPECT_EQ(link->HitTest(640, 403, 0), nullptr);

    // Hidden with an ancestor of its anchor, shown again with it.
    container->setVisible(false);
    Tick();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(link->UpdateVisual());
    container->setVisible(true);
    Tick();
    EXPECT_TRUE(sprite->isVisible());

    // An inactive anchor hides it too; a line never anchors to itself.
    second->setActive(false);
    Tick();
    EXPECT_FALSE(sprite->isVisible());
    link->setAnchor(link);
    EXPECT_EQ(link->getAnchor(), nullptr);
    EXPECT_EQ(sprite->getAnchor(), nullptr);
}
