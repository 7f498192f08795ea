#include "resources/C_TTexture.h"
#include "manager/C_TMain.h"
#include "utils/InstanceCounters.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Renderer choice for one test; the flag is process-wide.
class RendererFlag
{
public:
    explicit RendererFlag(bool openGL)
        : m_saved(C_TMain::openGLOK)
    {
        C_TMain::openGLOK = openGL;
    }
    ~RendererFlag() { C_TMain::openGLOK = m_saved; }

private:
    bool m_saved;
};

} // namespace

TEST(TextureTest, SoftwareMipmapsAreFractionsOfTheSize)
{
    RendererFlag software(false);
    QPixmap pixmap(100, 60);
    pixmap.fill(Qt::blue);
    C_TTexture texture(pixmap, true);
    double out = 7.0;
    EXPECT_EQ(texture.GetMipmap(0.01, out), &texture) << "no mipmaps yet";
    EXPECT_EQ(out, 7.0);

    texture.CreateMipmaps();
    ASSERT_TRUE(texture.IsMipmapped());
    struct S_TCase
    {
        double scale;
        double fraction; // 0: the texture itself, out value untouched
        QSize size;
    };
    const S_TCase cases[] = {
        {0.05, 0.1, {10, 6}},
        {0.10714668035507202, 0.1, {10, 6}},
        {0.11, 0.125, {13, 8}},
        {0.15, 1.0 / 6.0, {17, 10}},
        {0.2, 0.25, {25, 15}},
        {0.75, 0.5, {50, 30}},
        {0.7501875758171082, 0.5, {50, 30}},
        {0.76, 0.0, {100, 60}},
        {2.0, 0.0, {100, 60}},
    };
    for (const S_TCase& c : cases) {
        out = 7.0;
        C_TTexture* picked = texture.GetMipmap(c.scale, out);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->size(), c.size) << c.scale;
        if (c.fraction == 0.0) {
            EXPECT_EQ(picked, &texture) << c.scale;
            EXPECT_EQ(out, 7.0) << c.scale;
        } else {
            EXPECT_DOUBLE_EQ(out, c.fraction) << c.scale;
        }
    }
}

TEST(TextureTest, OpenGlRendererGetsNoSoftwareMipmap)
{
    RendererFlag openGL(true);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const int textures = NewCounts().value(QStringLiteral("C_TTexture"));
    C_TTexture texture(pixmap, true);
    texture.CreateMipmaps();
    EXPECT_TRUE(texture.IsMipmapped());
    EXPECT_EQ(NewCounts().value(QStringLiteral("C_TTexture")), textures + 1) << "no copies are made";
    double out = 3.0;
    EXPECT_EQ(texture.GetMipmap(0.1, out), nullptr);
    EXPECT_EQ(out, 3.0);
}

TEST(TextureTest, ConstructorsAndCounters)
{
    const int made = NewCounts().value(QStringLiteral("C_TTexture"));
    const int gone = DeleteCounts().value(QStringLiteral("C_TTexture"));
    {
        C_TTexture empty(false);
        C_TTexture page(32, 16);
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::transparent);
        C_TTexture copy(pixmap, true);
        EXPECT_TRUE(empty.isNull());
        EXPECT_FALSE(empty.IsFullResolution());
        EXPECT_EQ(page.size(), QSize(32, 16));
        EXPECT_TRUE(copy.HasAlpha());
        EXPECT_EQ(copy.GetImage().size(), QSize(4, 4));
        EXPECT_EQ(copy.useCount(), 0);
        copy.takeUse();
        EXPECT_EQ(copy.dropUse(), 1);
        EXPECT_EQ(copy.useCount(), 0);
    }
    EXPECT_EQ(NewCounts().value(QStringLiteral("C_TTexture")), made + 3);
    EXPECT_EQ(DeleteCounts().value(QStringLiteral("C_TTexture")), gone + 3);
}
