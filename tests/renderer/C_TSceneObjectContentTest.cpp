#include <QFont>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "renderer/C_TSceneObjectText.h"
#include "resources/C_TTexture.h"
#include "support/TestScene.h"

namespace {

// Image and text objects in an active, visible scene on a 1280 × 800 board.
class C_TSceneObjectContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_scene = MakeTestScene(&m_display, 52);
        // The test holds a use of the texture, as the resource table does.
        m_texture = new C_TTexture(64, 32);
        m_texture->takeUse();
    }

    void TearDown() override
    {
        m_scene.reset();
        if (m_texture->dropUse() <= 1)
            delete m_texture;
        C_TScene::SetHooks({});
    }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
    C_TTexture* m_texture = nullptr;
};

TEST_F(C_TSceneObjectContentTest, ASecondPortionHandsTheOldSpriteBack)
{
    auto* image = new C_TSceneObjectImage(m_scene.get(), nullptr);
    ASSERT_TRUE(image->InitPortion(m_texture, nullptr, 0, 0, 32, 32));
    ASSERT_TRUE(image->InitPortion(m_texture, nullptr, 32, 0, 32, 32));
    EXPECT_EQ(m_scene->getSpriteManager()->getSprites().size(), 1u);
    EXPECT_FALSE(image->Init(m_texture, nullptr, 64, 32)) << "Init refuses an object that has a sprite";
    EXPECT_EQ(image->getNaturalWidth(), 32);
}

TEST_F(C_TSceneObjectContentTest, SetImageKeepsTheSizeUnlessAdjusted)
{
    auto* image = new C_TSceneObjectImage(m_scene.get(), nullptr);
    ASSERT_TRUE(image->Init(m_texture, nullptr, 64, 32));
    image->SetImage(m_texture, nullptr, 20, 10);
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getNaturalWidth(), 20);
    image->setAdjustToBitmap(true);
    image->SetImage(m_texture, nullptr, 20, 10);
    EXPECT_EQ(image->getWidth(), 20);
}

TEST_F(C_TSceneObjectContentTest, TheSpriteDrawsAtTheObjectsSize)
{
    auto* image = new C_TSceneObjectImage(m_scene.get(), nullptr);
    ASSERT_TRUE(image->Init(m_texture, nullptr, 64, 32));
    const C_TItemSprite* sprite = image->getSprite();
    EXPECT_EQ(sprite->getWidth(), 64);
    EXPECT_EQ(sprite->getHeight(), 32);
    // The item's size property, and an image swapped without adjusting.
    image->SetSize(20, 10);
    image->SetImage(m_texture, nullptr, 64, 32);
    EXPECT_EQ(sprite->getWidth(), 20);
    EXPECT_EQ(sprite->getHeight(), 10);
    // A refused size leaves both as they are.
    image->SetSize(std::nan(""), 5);
    EXPECT_EQ(image->getWidth(), 20);
    EXPECT_EQ(sprite->getWidth(), 20);
}

TEST_F(C_TSceneObjectContentTest, SmallTextsDisappearWhenZoomedOut)
{
    QFont font;
    font.setPixelSize(8);
    auto* text = new C_TSceneObjectText(m_scene.get(), nullptr);
    ASSERT_TRUE(text->Init(&font, QSizeF(100, 20), QStringLiteral("hello")));
    C_TCamera* camera = m_scene->getCamera();
    struct Case
    {
        double scale;
        bool shown;
    };
    for (const Case& c : {Case{0.6, false}, Case{0.7, true}, Case{1.0, true}}) {
        ASSERT_TRUE(camera->setScale(c.scale));
        EXPECT_TRUE(text->UpdateVisual());
        EXPECT_EQ(text->getSprite()->isVisible(), c.shown) << c.scale;
    }
}

// A picture without a size of its own takes its bitmap's; a script's
// size, a text box or a layer's size is what is drawn and hit. Strokes
// keep the size their points give them.
TEST_F(C_TSceneObjectContentTest, AnObjectsSizeIsWhatItsSpriteIsDrawnAndHitAt)
{
    auto* image = new C_TSceneObjectImage(m_scene.get(), nullptr);
    ASSERT_TRUE(image->Init(m_texture, nullptr, 64, 32));
    image->SetSize(40, 30);
    QFont font;
    font.setPixelSize(12);
    auto* text = new C_TSceneObjectText(m_scene.get(), nullptr);
    ASSERT_TRUE(text->Init(&font, QSizeF(100, 20), QStringLiteral("hello")));
    text->SetSize(150, 40);
    auto* layer = new C_TSceneObject(m_scene.get(), nullptr);
    layer->CreateDummySprite(0, 0);
    layer->SetSize(30, 30);
    layer->setForcePosition(200, 0);
    auto* stroke = new C_TSceneObjectStabiline(m_scene.get(), nullptr);
    stroke->Init(0, 0, false, false);
    const QSizeF strokeSize(stroke->getSprite()->getWidth(), stroke->getSprite()->getHeight());
    stroke->SetSize(5, 5);

    struct Case
    {
        C_TSceneObject* object;
        QSizeF drawn;
    };
    for (const Case& c : {Case{image, QSizeF(40, 30)}, Case{text, QSizeF(150, 40)}, Case{layer, QSizeF(30, 30)},
                          Case{stroke, strokeSize}}) {
        EXPECT_EQ(QSizeF(c.object->getSprite()->getWidth(), c.object->getSprite()->getHeight()), c.drawn)
            << c.object->getSprite()->getKind();
    }
    // The layer at scene (200, 0), board pixel (840, 400): hit 14 px off its
    // centre, missed 16 px off.
    m_scene->Update(30);
    EXPECT_EQ(layer->HitTest(854, 386, 0), layer);
    EXPECT_EQ(layer->HitTest(856, 400, 0), nullptr);
}

} // namespace
