// A texture's OpenGL names die with the context they were made in: the
// texture lets them go when that context is destroyed and makes them again in
// whichever context is current at its next draw.
#include "manager/C_TMain.h"
#include "resources/C_TDynamicPBOTexture.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>

#include <memory>

#include <gtest/gtest.h>

namespace {

QPixmap Plain(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Counts Qt's own warnings about textures it could not destroy (deleted
// without a current context, or in a context that is not theirs).
class C_TQtWarnings
{
public:
    C_TQtWarnings()
        : m_previous(qInstallMessageHandler(&C_TQtWarnings::Handler))
    {
        s_count = 0;
    }
    ~C_TQtWarnings() { qInstallMessageHandler(m_previous); }
    int Count() const { return s_count; }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.contains(QStringLiteral("has not been destroyed")) || text.contains(QStringLiteral("current context")))
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous;
};

class C_TTextureContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = true;
        m_surface.create();
        m_first = std::make_unique<QOpenGLContext>();
        if (!m_first->create() || !m_first->makeCurrent(&m_surface))
            GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
        ASSERT_TRUE(m_second.create());
    }
    void TearDown() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext())
            current->doneCurrent();
        C_TMain::openGLOK = m_savedOpenGL;
    }
    // The pixel (0, 0) of level 0 of the texture, in the current context.
    static QColor FirstPixel(QOpenGLTexture* texture)
    {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->textureId(), 0);
        uchar rgba[4] = {0, 0, 0, 0};
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, QOpenGLContext::currentContext()->defaultFramebufferObject());
        gl->glDeleteFramebuffers(1, &framebuffer);
        return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    QOffscreenSurface m_surface;
    std::unique_ptr<QOpenGLContext> m_first;
    QOpenGLContext m_second;
    bool m_savedOpenGL = false;
};

} // namespace

TEST_F(C_TTextureContextTest, NamesGoWithTheirContextAndComeBackInTheNextOne)
{
    C_TQtWarnings warnings;
    C_TTexture texture(Plain(4, 4, QColor(10, 200, 30)), true);
    ASSERT_NE(texture.GetOpenGlTexture(), nullptr);
    EXPECT_EQ(texture.GetOpenGlContext(), m_first.get());

    // Destroyed while current: the names are destroyed in it.
    m_first.reset();
    EXPECT_FALSE(texture.HasOpenGlObjects());
    EXPECT_EQ(texture.GetOpenGlContext(), nullptr);

    ASSERT_TRUE(m_second.makeCurrent(&m_surface));
    QOpenGLTexture* again = texture.GetOpenGlTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isCreated());
    EXPECT_EQ(texture.GetOpenGlContext(), &m_second);
    EXPECT_EQ(FirstPixel(again), QColor(10, 200, 30));
    EXPECT_EQ(warnings.Count(), 0);
}

TEST_F(C_TTextureContextTest, AContextDestroyedWhileAnotherIsCurrentLeavesThatOneCurrent)
{
    C_TQtWarnings warnings;
    C_TTexture texture(Plain(2, 2, Qt::red), true);
    C_TTexture stream(Plain(2, 2, Qt::blue), true);
    stream.CreatePbo();
    ASSERT_NE(texture.GetOpenGlTexture(), nullptr);
    stream.UpdatePbo();
    ASSERT_TRUE(stream.HasOpenGlObjects());

    ASSERT_TRUE(m_second.makeCurrent(&m_surface));
    m_first.reset();
    EXPECT_EQ(QOpenGLContext::currentContext(), &m_second);
    EXPECT_FALSE(texture.HasOpenGlObjects());
    EXPECT_FALSE(stream.HasOpenGlObjects());
    EXPECT_EQ(warnings.Count(), 0);

    // The ring fills again in the context now current.
    stream.UpdatePbo();
    stream.UpdatePbo();
    ASSERT_NE(stream.GetOpenGlTexture(), nullptr);
    EXPECT_EQ(FirstPixel(stream.GetOpenGlTexture()), QColor(Qt::blue));
    EXPECT_EQ(stream.GetOpenGlContext(), &m_second);
}

TEST_F(C_TTextureContextTest, ADeletedTextureIsNoLongerWatched)
{
    C_TQtWarnings warnings;
    LogCapture log;
    {
        C_TTexture texture(Plain(2, 2, Qt::red), true);
        ASSERT_NE(texture.GetOpenGlTexture(), nullptr);
    }
    auto kept = std::make_unique<C_TTexture>(Plain(2, 2, Qt::green), true);
    ASSERT_NE(kept->GetOpenGlTexture(), nullptr);
    kept.reset();
    // Nothing left to drop: the context's end touches no deleted texture.
    m_first.reset();
    EXPECT_EQ(warnings.Count(), 0);
    EXPECT_FALSE(log.Contains(QStringLiteral("C_TTexture")));
}
