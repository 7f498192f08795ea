#include "renderer/C_TItemTextSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/SpriteRecorders.h"

#include <QFont>

#include <memory>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<C_TItemTextSprite> Text(QFont* font, const QString& text)
{
    auto sprite = std::make_unique<C_TItemTextSprite>();
    sprite->Init(4);
    sprite->setFont(font);
    sprite->setText(text);
    sprite->setSize(100.9, 20.9);
    sprite->setPosition(50, 50);
    return sprite;
}

} // namespace

TEST(ItemTextSpriteTest, DrawsInWholePixelsWithTheFormChosenByTheStyles)
{
    for (bool openGL : {true, false}) {
        C_TSpriteRendering rendering(openGL);
        QFont font(QStringLiteral("Sans"), 10);
        auto sprite = Text(&font, QStringLiteral("hello"));
        sprite->setWordWrap(true);
        const std::vector<S_TSpriteDrawCall>& calls = openGL ? rendering.m_gl.m_calls : rendering.m_soft.m_calls;
        struct S_TCase
        {
            bool underline, italic, bold, longForm;
        };
        for (const S_TCase& c : {S_TCase{false, false, false, false}, S_TCase{true, false, false, true},
                                 S_TCase{false, true, false, true}, S_TCase{false, false, true, true}}) {
            sprite->setUnderline(c.underline);
            sprite->setItalic(c.italic);
            sprite->setBold(c.bold);
            sprite->Update();
            sprite->Render();
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back().longForm, c.longForm) << openGL << c.underline << c.italic << c.bold;
            EXPECT_EQ(calls.back().box, QRectF(0, 0, 100, 20));
            EXPECT_EQ(calls.back().flags, int(Qt::AlignCenter) | int(Qt::TextWordWrap));
            EXPECT_EQ(calls.back().text, QStringLiteral("hello"));
        }
        EXPECT_FALSE(sprite->isLayoutDirty());
        EXPECT_FALSE(sprite->isClipPending());

        sprite->setBold(true);
        sprite->RenderinPixmap(&rendering.m_pixmap);
        ASSERT_EQ(rendering.m_pixmap.m_calls.size(), 1u);
        EXPECT_TRUE(rendering.m_pixmap.m_calls[0].longForm);
        EXPECT_EQ(rendering.m_pixmap.m_calls[0].font, &font);
    }
}

TEST(ItemTextSpriteTest, FastFontWhileMovingUnlessKeepFont)
{
    C_TSpriteRendering rendering(false);
    QFont font(QStringLiteral("Sans"), 10);
    auto sprite = Text(&font, QStringLiteral("moving"));
    ASSERT_NE(sprite->getFastFont(), nullptr);
    EXPECT_TRUE(sprite->getFastFont()->styleStrategy() & QFont::NoAntialias);
    const auto& calls = rendering.m_soft.m_calls;

    sprite->forceTransformDirty();
    sprite->Update();
    sprite->Render();
    EXPECT_EQ(calls.back().font, sprite->getFastFont());

    sprite->setKeepFont(true);
    sprite->forceTransformDirty();
    sprite->Update();
    sprite->Render();
    EXPECT_EQ(calls.back().font, &font);

    sprite->setKeepFont(false);
    sprite->Update(); // the first quiet tick settles it
    sprite->Render();
    EXPECT_EQ(calls.back().font, &font);
    // The pixmap path always takes the real font.
    sprite->forceTransformDirty();
    sprite->RenderinPixmap(&rendering.m_pixmap);
    EXPECT_EQ(rendering.m_pixmap.m_calls.back().font, &font);
}

TEST(ItemTextSpriteTest, HighlightNeedsAValidColourAndNeverReachesThePixmap)
{
    C_TSpriteRendering rendering(true);
    QFont font(QStringLiteral("Sans"), 10);
    auto sprite = Text(&font, QStringLiteral("lit"));
    const QColor colour(1, 2, 3);
    sprite->setColor(colour, false);
    sprite->setHighLight(true);
    EXPECT_FALSE(sprite->isHighLight());
    sprite->Update();
    sprite->Render();
    EXPECT_EQ(rendering.m_gl.m_calls.back().color, colour);

    sprite->setHighLightColor(QColor(9, 9, 9));
    EXPECT_TRUE(sprite->isHighLight());
    sprite->Update();
    sprite->Render();
    EXPECT_EQ(rendering.m_gl.m_calls.back().color, QColor(9, 9, 9));
    sprite->RenderinPixmap(&rendering.m_pixmap);
    EXPECT_EQ(rendering.m_pixmap.m_calls.back().color, colour);
}

TEST(ItemTextSpriteTest, NothingDrawnWithoutFontOrText)
{
    C_TSpriteRendering rendering(false);
    QFont font(QStringLiteral("Sans"), 10);
    auto empty = Text(&font, QString());
    empty->Update();
    empty->Render();
    EXPECT_FALSE(empty->isTransformDirty());
    EXPECT_FALSE(empty->isAppearanceDirty());
    EXPECT_FALSE(empty->isLayoutDirty());
    EXPECT_FALSE(empty->isClipPending());
    auto fontless = Text(nullptr, QStringLiteral("text"));
    fontless->Update();
    fontless->Render();
    fontless->RenderinPixmap(&rendering.m_pixmap);
    empty->RenderinPixmap(&rendering.m_pixmap);
    EXPECT_TRUE(rendering.m_soft.m_calls.empty());
    EXPECT_TRUE(rendering.m_pixmap.m_calls.empty());
    EXPECT_TRUE(fontless->isLayoutDirty());
}

TEST(ItemTextSpriteTest, FontSizeScaleNeedsAFont)
{
    QFont font(QStringLiteral("Sans"), 10);
    C_TItemTextSprite sprite;
    sprite.Init(4);
    sprite.setFontSize(24); // no font: nothing
    EXPECT_EQ(sprite.getFontScale(), 1);
    sprite.setFont(&font);
    sprite.RebuildText();
    EXPECT_FALSE(sprite.isLayoutDirty());
    sprite.setFontSize(24);
    EXPECT_EQ(sprite.getFontScale(), 2);
    EXPECT_TRUE(sprite.isLayoutDirty());
    sprite.setFontSize(5);
    EXPECT_EQ(sprite.getFontScale(), 0);
}

TEST(ItemTextSpriteTest, BoxTurnsAboutItsScaledPivot)
{
    C_TItemSpriteManager manager;
    manager.setTransform(QTransform::fromScale(2, 2), 2);
    auto sprite = std::make_unique<C_TItemTextSprite>();
    sprite->Init(4);
    sprite->setSize(40, 20);
    sprite->setPosition(100, 50);
    manager.addSprite(sprite.get());
    manager.Update();
    // Text space starts at the box's top-left corner: the box is centred on
    // the position, and the vertices run from that corner.
    EXPECT_EQ(sprite->TransformPoint(0, 0), QPointF(80, 40));
    EXPECT_EQ(sprite->getVertex(0), QPointF(160, 80));
    EXPECT_EQ(sprite->getVertex(2), QPointF(240, 120));

    // No-scale: position and pivot scale together by 1 / view scale.
    sprite->setNoscaleRender(true);
    sprite->setPivot(10, 0);
    manager.Update();
    EXPECT_EQ(sprite->TransformPoint(0, 0), QPointF(50 - 5 - 10, 25 - 5));
    EXPECT_NEAR(sprite->getVertex(1).x() - sprite->getVertex(0).x(), 40, 1e-9);
    manager.removeSprite(sprite.get(), false);
}
