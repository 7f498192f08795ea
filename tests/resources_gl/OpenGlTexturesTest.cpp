/*
 * Runs the texture classes against a real OpenGL context and reads the results back as pixels. The
 * fixture forces C_TMain::openGLOK on and makes an offscreen context current for each test;
 * PlainImage supplies single-colour images, so one sampled pixel tells which upload a texture
 * holds. Order matters in the tests that step a buffer ring, because an image shows up one update
 * after it was given. The last test watches how C_TResourceManager borrows the context to delete a
 * texture.
 */
#include "manager/C_TMain.h"
#include "resources/C_TDynamicPBOTexture.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"
#include "utils/InstanceCounters.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>

#include <memory>

#include <gtest/gtest.h>

namespace {

QImage PlainImage(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// An OpenGL context on an offscreen surface (Mesa under a virtual X display);
// the tests skip where the platform has no OpenGL.
class OpenGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before anything can skip: TearDown runs after a skipped SetUp too and puts this
        // value back.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = true;
        m_surface.create();
        if (!m_context.create() || !m_context.makeCurrent(&m_surface))
            GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
        m_gl = m_context.functions();
    }
    void TearDown() override
    {
        if (QOpenGLContext::currentContext())
            m_context.doneCurrent();
        C_TMain::openGLOK = m_savedOpenGL;
    }
    // The pixel (x, y) of level 0 of the texture, read through a framebuffer.
    QColor Pixel(QOpenGLTexture* texture, int x, int y)
    {
        GLuint framebuffer = 0;
        m_gl->glGenFramebuffers(1, &framebuffer);
        m_gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Level 0 becomes the colour buffer, so glReadPixels reads texels directly; y counts from
        // the texture's first row.
        m_gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->textureId(), 0);
        uchar rgba[4] = {0, 0, 0, 0};
        m_gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        m_gl->glBindFramebuffer(GL_FRAMEBUFFER, m_context.defaultFramebufferObject());
        m_gl->glDeleteFramebuffers(1, &framebuffer);
        return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    // Declared before the context and so destroyed after it, as members go in reverse order.
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    QOpenGLFunctions* m_gl = nullptr;
    bool m_savedOpenGL = false;
};

} // namespace

TEST_F(OpenGlTest, TextureIsMadeOnceAndAgainWhenDirty)
{
    C_TTexture texture(QPixmap::fromImage(PlainImage(8, 4, QColor(200, 10, 20))), true);
    QOpenGLTexture* first = texture.GetOpenGlTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(texture.GetOpenGlTexture(), first);
    EXPECT_EQ(first->width(), 8);
    EXPECT_EQ(first->minificationFilter(), QOpenGLTexture::Nearest);
    EXPECT_EQ(first->magnificationFilter(), QOpenGLTexture::Nearest);
    EXPECT_EQ(Pixel(first, 7, 3), QColor(200, 10, 20));

    texture.fill(QColor(0, 0, 255));
    // The pixmap changed under an existing OpenGL texture; the flag is what the next
    // GetOpenGlTexture is expected to act on and clear.
    texture.SetDirty();
    QOpenGLTexture* second = texture.GetOpenGlTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(texture.IsDirty());
    EXPECT_EQ(Pixel(second, 0, 0), QColor(0, 0, 255));
}

TEST_F(OpenGlTest, MipmappedTexturesFilterThroughTheirLevels)
{
    C_TTexture texture(QPixmap::fromImage(PlainImage(512, 256, Qt::green)), true);
    texture.CreateMipmaps();
    QOpenGLTexture* gl = texture.GetOpenGlTexture();
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->minificationFilter(), QOpenGLTexture::LinearMipMapLinear);
    // Eight levels, not the ten of a full chain: level 7 is 512 >> 7 = 4 by 256 >> 7 = 2 texels.
    EXPECT_EQ(gl->mipLevels(), 8);
    EXPECT_EQ(gl->mipBaseLevel(), 0);
    EXPECT_EQ(m_gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlTest, RingShowsTheImageOfTheStepBefore)
{
    C_TDynamicPBOTexture ring;
    ring.init(2, 4, 4);
    ASSERT_EQ(ring.count(), 2);
    EXPECT_EQ(ring.width(), 4) << "both buffers made";

    // Red goes in and slot 1 shows; green goes in and slot 0 shows red; blue goes in and slot 1
    // shows green: each shown image is one update old.
    ring.update(PlainImage(4, 4, Qt::red));
    EXPECT_EQ(ring.frame(), 1);
    EXPECT_EQ(Pixel(ring.getTexture(), 0, 0), QColor(0, 0, 0, 0)) << "slot 1, from a buffer not yet written";
    ring.update(PlainImage(4, 4, Qt::green));
    EXPECT_EQ(Pixel(ring.getTexture(), 3, 3), QColor(Qt::red)) << "slot 0 with the first image";
    ring.update(PlainImage(4, 4, Qt::blue));
    EXPECT_EQ(Pixel(ring.getTexture(), 1, 1), QColor(Qt::green));

    LogCapture log;
    // Size and pixel format change together; yellow must still come out as yellow one update
    // later, in the new size.
    ring.update(PlainImage(6, 2, Qt::yellow).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(log.Count(QStringLiteral("C_TDynamicPBOTexture::update changing texture resolution")), 1);
    EXPECT_EQ(ring.width(), 6);
    EXPECT_EQ(ring.getTexture()->width(), 6);
    ring.update(PlainImage(6, 2, Qt::white));
    EXPECT_EQ(Pixel(ring.getTexture(), 5, 1), QColor(Qt::yellow));
    EXPECT_EQ(log.Count(QStringLiteral("C_TDynamicPBOTexture")), 1) << log.Text().toStdString();
}

TEST_F(OpenGlTest, StreamTextureMakesItsRingAtTheFirstDraw)
{
    C_TResourceVideoStream stream(nullptr);
    stream.UpdateFromPixmap(QPixmap::fromImage(PlainImage(4, 2, Qt::red)));
    C_TTexture* texture = stream.GetImage();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetPbo(), nullptr);
    // The ring object exists but holds no buffers until the first UpdatePbo, made with the context
    // current.
    EXPECT_EQ(texture->GetPbo()->count(), 0);
    texture->UpdatePbo();
    EXPECT_EQ(texture->GetPbo()->count(), 2);
    EXPECT_EQ(texture->GetOpenGlTexture(), texture->GetPbo()->getTexture());
    // No new pixmap is needed: the second step brings the red image from its buffer into the shown
    // texture.
    texture->UpdatePbo();
    EXPECT_EQ(Pixel(texture->GetOpenGlTexture(), 0, 0), QColor(Qt::red));
}

TEST_F(OpenGlTest, DeferredDeletionMakesTheRendererContextCurrent)
{
    // Made minus deleted gives the textures alive now; the same difference later proves the
    // deferred one is gone.
    const int textures = NewCounts().value("C_TTexture") - DeleteCounts().value("C_TTexture");
    C_TResourceManager table;
    int madeCurrent = 0;
    int done = 0;
    table.SetRenderContextHooks(
        [&] {
            ++madeCurrent;
            return m_context.makeCurrent(&m_surface);
        },
        [&] {
            ++done;
            m_context.doneCurrent();
        });
    auto* texture = new C_TTexture(QPixmap::fromImage(PlainImage(4, 4, Qt::red)), true);
    texture->takeUse();
    ASSERT_NE(texture->GetOpenGlTexture(), nullptr);
    // Released on purpose, so that the manager has to call the hook before deleting the OpenGL
    // objects.
    m_context.doneCurrent();

    table.TextureToDelete(texture, nullptr);
    table.Update(true);
    EXPECT_EQ(madeCurrent, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(NewCounts().value("C_TTexture") - DeleteCounts().value("C_TTexture"), textures);

    // Without OpenGL objects the context is left alone.
    auto* plain = new C_TTexture(false);
    // This texture was never asked for an OpenGL texture, so madeCurrent stays at the 1 of the
    // first deletion.
    table.TextureToDelete(plain, nullptr);
    table.Update(true);
    EXPECT_EQ(madeCurrent, 1);
}
