#include "renderer/C_TRenderer2DQt.h"

#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TRendererText.h"
#include "resources/C_TTexture.h"
#include "utils/LogMacros.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLTexture>
#include <QTransform>

namespace {

const char kVertexSource[] = "in vec4 posAttr;\n"
                             "uniform vec4 colAttr;\n"
                             "out vec4 col;\n"
                             "in vec2 texCoord;\n"
                             "out vec2 texc;\n"
                             "uniform mat4 matrix;\n"
                             "void main() {\n"
                             "   col = colAttr;\n"
                             "   gl_Position = matrix * posAttr;\n"
                             "   texc = texCoord;\n"
                             "}\n";

// A white tint multiplies (alpha only when opaque white); any other tint
// overlays the texture.
const char kFragmentSource[] =
    "in vec4 col;\n"
    "in vec2 texc;\n"
    "uniform sampler2D sampler;\n"
    "out vec4 colorOut;\n"
    "float overlay(float bg, float fg) {\n"
    "    return bg < 0.5 ? 2.0 * bg * fg : 1.0 - 2.0 * (1.0 - bg) * (1.0 - fg);\n"
    "}\n"
    "vec4 blendOverlay(vec4 bg, vec4 fg) {\n"
    "    if (fg.r == 1.0 && fg.g == 1.0 && fg.b == 1.0)\n"
    "        return bg * fg;\n"
    "    return vec4(overlay(bg.r, fg.r), overlay(bg.g, fg.g), overlay(bg.b, fg.b), bg.a * fg.a);\n"
    "}\n"
    "void main() {\n"
    "    colorOut = blendOverlay(texture(sampler, texc), col);\n"
    "}\n";

const char kClipFragmentSource[] = "in vec4 col;\n"
                                   "uniform sampler2D sampler;\n"
                                   "in vec2 texc;\n"
                                   "out vec4 colorOut;\n"
                                   "void main() {\n"
                                   "    colorOut = vec4(1,0.5,0.5,1);\n"
                                   "}\n";

const char kLineVertexSource[] =
    "uniform mat4 uMVPMatrix;in vec4 vPosition;void main() {  gl_Position = uMVPMatrix * vPosition;}";

const char kSplineFragmentSourceEs[] = "uniform vec4 vColor;\n"
                                       "out vec4 colorOut;\n"
                                       "void main() {  colorOut = vColor;}";

const char kSplineFragmentSource[] = "in VertexData{\n"
                                     "\tvec2 mTexCoord;\n"
                                     "\tvec4 mColor;\n"
                                     "} VertexIn;\n"
                                     "out vec4 colorOut;\n"
                                     "void main() {  colorOut = VertexIn.mColor;}";

// Each segment with its two neighbours becomes a ribbon of the thickness
// with mitred joints; a sharp turn at the start gets a triangle that closes
// the gap, a sharp turn at the end a square end.
const char kSplineGeometrySource[] =
    "layout(lines_adjacency) in;\n"
    "layout(triangle_strip, max_vertices = 7) out;\n"
    "uniform vec4 vColor;\n"
    "uniform float Thickness;\n"
    "uniform vec2 Viewport;\n"
    "float MiterLimit = 0.1;\n"
    "out VertexData{\n"
    "\tvec2 mTexCoord;\n"
    "\tvec4 mColor;\n"
    "} VertexOut;\n"
    "vec2 toScreenSpace(vec4 v) { return vec2(v.xy / v.w) * Viewport; }\n"
    "float toZValue(vec4 v) { return v.z / v.w; }\n"
    "void emitAt(vec2 p, float z, vec2 tex) {\n"
    "\tVertexOut.mTexCoord = tex;\n"
    "\tVertexOut.mColor = vColor;\n"
    "\tgl_Position = vec4(p / Viewport, z, 1.0);\n"
    "\tEmitVertex();\n"
    "}\n"
    "void main() {\n"
    "\tvec2 p0 = toScreenSpace(gl_in[0].gl_Position);\n"
    "\tvec2 p1 = toScreenSpace(gl_in[1].gl_Position);\n"
    "\tvec2 p2 = toScreenSpace(gl_in[2].gl_Position);\n"
    "\tvec2 p3 = toScreenSpace(gl_in[3].gl_Position);\n"
    "\tfloat z1 = toZValue(gl_in[1].gl_Position);\n"
    "\tfloat z2 = toZValue(gl_in[2].gl_Position);\n"
    "\tvec2 area = Viewport * 4.0;\n"
    "\tif (p1.x < -area.x || p1.x > area.x || p1.y < -area.y || p1.y > area.y) return;\n"
    "\tif (p2.x < -area.x || p2.x > area.x || p2.y < -area.y || p2.y > area.y) return;\n"
    "\tvec2 v0 = normalize(p1 - p0);\n"
    "\tvec2 v1 = normalize(p2 - p1);\n"
    "\tvec2 v2 = normalize(p3 - p2);\n"
    "\tvec2 n0 = vec2(-v0.y, v0.x);\n"
    "\tvec2 n1 = vec2(-v1.y, v1.x);\n"
    "\tvec2 n2 = vec2(-v2.y, v2.x);\n"
    "\tvec2 miter_a = normalize(n0 + n1);\n"
    "\tvec2 miter_b = normalize(n1 + n2);\n"
    "\tfloat an1 = dot(miter_a, n1);\n"
    "\tfloat bn1 = dot(miter_b, n2);\n"
    "\tif (an1 == 0.0) an1 = 1.0;\n"
    "\tif (bn1 == 0.0) bn1 = 1.0;\n"
    "\tfloat length_a = Thickness / an1;\n"
    "\tfloat length_b = Thickness / bn1;\n"
    "\tif (dot(v0, v1) < -MiterLimit) {\n"
    "\t\tmiter_a = n1;\n"
    "\t\tlength_a = Thickness;\n"
    "\t\tif (dot(v0, n1) > 0.0) {\n"
    "\t\t\temitAt(p1 + Thickness * n0, z1, vec2(0.0, 0.0));\n"
    "\t\t\temitAt(p1 + Thickness * n1, z1, vec2(0.0, 0.0));\n"
    "\t\t\temitAt(p1, z1, vec2(0.0, 0.5));\n"
    "\t\t} else {\n"
    "\t\t\temitAt(p1 - Thickness * n1, z1, vec2(0.0, 1.0));\n"
    "\t\t\temitAt(p1 - Thickness * n0, z1, vec2(0.0, 1.0));\n"
    "\t\t\temitAt(p1, z1, vec2(0.0, 0.5));\n"
    "\t\t}\n"
    "\t\tEndPrimitive();\n"
    "\t}\n"
    "\tif (dot(v1, v2) < -MiterLimit) {\n"
    "\t\tmiter_b = n1;\n"
    "\t\tlength_b = Thickness;\n"
    "\t}\n"
    "\temitAt(p1 + length_a * miter_a, z1, vec2(0.0, 0.0));\n"
    "\temitAt(p1 - length_a * miter_a, z1, vec2(0.0, 1.0));\n"
    "\temitAt(p2 + length_b * miter_b, z2, vec2(0.0, 0.0));\n"
    "\temitAt(p2 - length_b * miter_b, z2, vec2(0.0, 1.0));\n"
    "\tEndPrimitive();\n"
    "}\n";

QVector4D ColourVector(const QColor& colour)
{
    return QVector4D(static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
                     static_cast<float>(colour.blueF()), static_cast<float>(colour.alphaF()));
}

bool IsOpenGLES()
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr && context->isOpenGLES();
}

} // namespace

C_TRenderer2DQt::C_TRenderer2DQt(QWidget* parent)
    : QOpenGLWidget(parent, Qt::WindowOverridesSystemGestures)
    , m_vbo(QOpenGLBuffer::VertexBuffer)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_StaticContents);
    setAutoFillBackground(false);
    grabGesture(Qt::TapGesture);
    grabGesture(Qt::TapAndHoldGesture);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::SwipeGesture);
    setFocusPolicy(Qt::StrongFocus);
    // The framebuffer keeps what the last frames drew: a frame redraws only
    // what changed.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    m_vbo.setUsagePattern(QOpenGLBuffer::DynamicDraw);
}

C_TRenderer2DQt::~C_TRenderer2DQt()
{
    // The widget may go with the window that holds it: the singleton must
    // not keep answering it.
    if (m_instance == this)
        m_instance = nullptr;
    if (m_painter != nullptr && m_painter->isActive())
        m_painter->end();
    // OpenGL objects go while the widget's context is current.
    makeCurrent();
    DeleteGlObjects();
    doneCurrent();
}

void C_TRenderer2DQt::DeleteGlObjects()
{
    if (m_vbo.isCreated())
        m_vbo.destroy();
    if (m_vao.isCreated())
        m_vao.destroy();
    m_programSpline.reset();
    m_programClip.reset();
    m_program.reset();
    m_shaderSplineGeometry.reset();
    m_shaderSplineFragment.reset();
    m_shaderLineVertex.reset();
    m_shaderClipFragment.reset();
    m_shaderFragment.reset();
    m_shaderVertex.reset();
}

void C_TRenderer2DQt::Create(QWidget* parent)
{
    if (m_instance == nullptr)
        m_instance = new C_TRenderer2DQt(parent);
}

void C_TRenderer2DQt::Destroy()
{
    delete m_instance;
    m_instance = nullptr;
}

void C_TRenderer2DQt::SetInstance(C_TRenderer2DQt* instance)
{
    if (m_instance != instance)
        delete m_instance;
    m_instance = instance;
}

bool C_TRenderer2DQt::Init()
{
    m_painter = std::make_unique<QPainter>();
    return true;
}

bool C_TRenderer2DQt::Release()
{
    if (m_painter != nullptr && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    return true;
}

void C_TRenderer2DQt::Begin(double scale)
{
    if (m_painter == nullptr || m_painter->isActive() || !m_painter->begin(this))
        return;
    m_nativePainting = false;
    m_scale = scale;
    // What is reported from here on is the next frame's.
    m_frameRect = FrameRect();
    m_unpainted = QRect();
    m_inFrame = true;
    ClearClipConstraint();
    m_currentGeometry = geometry();
    SwitchToOpenGlRender();
    glGetError();
    // Within the scissor: the rest of the framebuffer stays as it was.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void C_TRenderer2DQt::End()
{
    if (m_painter != nullptr && m_painter->isActive()) {
        LeaveNativePainting();
        m_painter->end();
    }
    m_inFrame = false;
    // A frame ending with no redraw pending leaves the next frames to what
    // the sprites report: an idle board is not painted again.
    m_fullRedraw = m_redrawRequested;
    m_redrawRequested = false;
}

void C_TRenderer2DQt::ResetItemsClipping()
{
    m_dirtyRegion = QRegion(0, 0, 0, 0);
}

void C_TRenderer2DQt::AddItemClipping(const QRect& r)
{
    m_unpainted |= r & rect();
    if (!r.intersects(m_currentGeometry))
        return;
    m_dirtyRegion += m_currentGeometry & r;
}

QRect C_TRenderer2DQt::FrameRect() const
{
    if (m_inFrame)
        return m_frameRect;
    return m_fullRedraw ? rect() : m_unpainted;
}

bool C_TRenderer2DQt::WillBeDraw(const QRect& r) const
{
    return m_fullRedraw || FrameRect().intersects(r);
}

QRect C_TRenderer2DQt::RepaintBounds() const
{
    return m_fullRedraw ? QRect(QPoint(-(1 << 29), -(1 << 29)), QPoint(1 << 29, 1 << 29)) : FrameRect();
}

void C_TRenderer2DQt::LeaveNativePainting()
{
    if (!m_nativePainting)
        return;
    m_nativePainting = false;
    m_painter->endNativePainting();
}

void C_TRenderer2DQt::SetClipConstraint(const QRect& r)
{
    if (m_painter == nullptr || !m_painter->isActive())
        return;
    LeaveNativePainting();
    m_painter->resetTransform();
    m_painter->setClipRect(r, m_fullRedraw ? Qt::ReplaceClip : Qt::IntersectClip);
}

void C_TRenderer2DQt::ClearClipConstraint()
{
    if (m_painter == nullptr || !m_painter->isActive())
        return;
    LeaveNativePainting();
    m_painter->resetTransform();
    if (m_fullRedraw)
        m_painter->setClipRegion(QRegion(), Qt::NoClip);
    else
        m_painter->setClipRect(FrameRect(), Qt::ReplaceClip);
}

void C_TRenderer2DQt::SwitchToQtRender()
{
    if (m_painter != nullptr && m_painter->isActive())
        LeaveNativePainting();
}

void C_TRenderer2DQt::SwitchToOpenGlRender()
{
    if (m_nativePainting || m_painter == nullptr || !m_painter->isActive())
        return;
    m_nativePainting = true;
    m_painter->beginNativePainting();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ScissorToFrame();
}

void C_TRenderer2DQt::ScissorToFrame()
{
    const QRect frame = FrameRect();
    if (m_fullRedraw || frame.contains(rect())) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Framebuffer pixels, counted from the bottom row.
    const qreal ratio = devicePixelRatioF();
    const int bottom = qRound(height() * ratio);
    glEnable(GL_SCISSOR_TEST);
    glScissor(qRound(frame.x() * ratio), bottom - qRound((frame.y() + frame.height()) * ratio),
              qRound(frame.width() * ratio), qRound(frame.height() * ratio));
}

void C_TRenderer2DQt::ComputeCurrentGeometry()
{
    m_currentGeometry = geometry();
}

void C_TRenderer2DQt::RequestRedraw()
{
    m_redrawRequested = true;
}

void C_TRenderer2DQt::ScheduleFrame(bool viewUpdated)
{
    if (m_fullRedraw || m_redrawRequested)
        update();
    else if (viewUpdated && !m_unpainted.isEmpty())
        update(m_unpainted);
}

const C_TTexture* C_TRenderer2DQt::GetMipmap(const C_TTexture* texture, const QTransform& transform,
                                             double& factor) const
{
    factor = 1.0;
    if (texture == nullptr || !texture->IsMipmapped())
        return texture;
    const double length = QLineF(transform.map(QPointF(0, 0)), transform.map(QPointF(0, 1))).length();
    // Choosing a reduced copy leaves the texture as it is.
    const C_TTexture* chosen = const_cast<C_TTexture*>(texture)->GetMipmap(length, factor);
    return chosen != nullptr ? chosen : texture;
}

void C_TRenderer2DQt::programPixmap(const QTransform& transform, const QColor& colour, QOpenGLTexture* glTexture)
{
    if (m_smoothPixmap) {
        m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, true);
    } else {
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    SwitchToOpenGlRender();
    m_program->bind();
    glTexture->bind();
    m_program->setUniformValue("sampler", 0);
    m_program->setUniformValue(m_matrixUniform, m_projection * QMatrix4x4(transform));
    m_program->setUniformValue(m_colAttr, ColourVector(colour));
}

void C_TRenderer2DQt::drawPixmap(const QTransform& transform, const QColor& colour, C_TTexture* texture,
                                 QOpenGLVertexArrayObject* vertexArray)
{
    if (m_painter == nullptr || !m_painter->isActive() || texture == nullptr || vertexArray == nullptr
        || m_program == nullptr || !m_program->isLinked())
        return;
    texture->UpdatePbo();
    QOpenGLTexture* glTexture = texture->GetOpenGlTexture();
    if (glTexture == nullptr)
        return;
    programPixmap(transform, colour, glTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    vertexArray->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    vertexArray->release();
    glTexture->release();
    m_program->release();
}

void C_TRenderer2DQt::drawPixmap9(const QTransform& transform, const QColor& colour, C_TTexture* texture,
                                  QOpenGLVertexArrayObject* vertexArray, QOpenGLBuffer* indexBuffer)
{
    if (m_painter == nullptr || !m_painter->isActive() || texture == nullptr || vertexArray == nullptr
        || indexBuffer == nullptr || m_program == nullptr || !m_program->isLinked())
        return;
    QOpenGLTexture* glTexture = texture->GetOpenGlTexture();
    if (glTexture == nullptr)
        return;
    programPixmap(transform, colour, glTexture);
    vertexArray->bind();
    indexBuffer->bind();
    glDrawElements(GL_TRIANGLES, 54, GL_UNSIGNED_INT, nullptr);
    glTexture->release();
    vertexArray->release();
    m_program->release();
}

void C_TRenderer2DQt::drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                               const QString& text, int flags, bool shadow, QRect& out)
{
    if (m_painter == nullptr || !m_painter->isActive() || font == nullptr)
        return;
    LeaveNativePainting();
    m_painter->setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform, true);
    m_painter->setTransform(transform);
    m_painter->setFont(*font);
    const bool translucent = colour.alpha() < 250;
    if (translucent)
        m_painter->setOpacity(colour.alpha() / 255.0);
    if (shadow) {
        const int d = C_TRendererText::ShadowOffset(font->pointSize());
        m_painter->setPen(QColor(Qt::black));
        m_painter->drawText(rect.translated(d, d), flags, text);
    }
    // The colour's alpha acts once: through the opacity below 250, not at all from 250 on.
    QRectF bounds;
    m_painter->setPen(QColor(colour.rgb()));
    m_painter->drawText(rect, flags, text, &bounds);
    if (translucent)
        m_painter->setOpacity(1.0);
    out = C_TRendererText::CoveredRect(transform, bounds);
}

void C_TRenderer2DQt::drawText(const QTransform& transform, const QColor& colour, const QFont* font, const QRectF& rect,
                               const QString& text, int flags, bool shadow, QRect& out, bool underline, bool italic,
                               bool bold)
{
    if (font == nullptr)
        return;
    QFont styled(*font);
    styled.setUnderline(underline);
    if (bold)
        styled.setWeight(QFont::Bold);
    if (italic)
        styled.setStyle(QFont::StyleItalic);
    drawText(transform, colour, &styled, rect, text, flags, shadow, out);
}

void C_TRenderer2DQt::drawPath(const QTransform& transform, const QColor& colour, QOpenGLVertexArrayObject* vertexArray,
                               QOpenGLBuffer* vertexBuffer, float thickness, bool smooth, int first, int count)
{
    if (m_painter == nullptr || !m_painter->isActive() || vertexArray == nullptr || vertexBuffer == nullptr
        || m_programSpline == nullptr || !m_programSpline->isLinked())
        return;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    m_painter->setRenderHint(QPainter::Antialiasing, smooth);
    SwitchToOpenGlRender();
    m_programSpline->bind();
    m_programSpline->setUniformValue(m_thicknessUniform, static_cast<float>(thickness * m_scale));
    m_programSpline->setUniformValue(
        m_viewportUniform, QVector2D(static_cast<float>(m_viewportWidth), static_cast<float>(m_viewportHeight)));
    m_programSpline->setUniformValue(m_mvpUniform, m_projection * QMatrix4x4(transform));
    m_programSpline->setUniformValue(m_vColorUniform, ColourVector(colour));
    vertexArray->bind();
    vertexBuffer->bind();
    m_programSpline->enableAttributeArray(m_vPositionAttr);
    m_programSpline->setAttributeBuffer(m_vPositionAttr, GL_FLOAT, 0, 2, 0);
    const int vertices = vertexBuffer->size() / 8;
    if (count < 0)
        count = vertices - first;
    if (first >= 0 && count >= 4 && count <= vertices - first)
        glDrawArrays(GL_LINE_STRIP_ADJACENCY, first, count);
    vertexBuffer->release();
    vertexArray->release();
    m_programSpline->release();
}

void C_TRenderer2DQt::DrawClippingRect()
{
    const QRegion region = m_dirtyRegion;
    if (region.rectCount() == 0 || m_programClip == nullptr || !m_programClip->isLinked() || !m_vbo.isCreated())
        return;
    m_programClip->bind();
    m_programClip->setUniformValue("sampler", 0);
    m_programClip->setUniformValue(m_matrixUniform, m_projection);
    m_programClip->setUniformValue(m_colAttr, QVector4D(1, 1, 1, 1));
    m_vao.bind();
    m_vbo.bind();
    for (const QRect& rect : region) {
        const float points[8] = {static_cast<float>(rect.left()),  static_cast<float>(rect.top()),
                                 static_cast<float>(rect.left()),  static_cast<float>(rect.bottom()),
                                 static_cast<float>(rect.right()), static_cast<float>(rect.top()),
                                 static_cast<float>(rect.right()), static_cast<float>(rect.bottom())};
        m_vbo.write(0, points, sizeof(points));
        m_programClip->enableAttributeArray(m_posAttr);
        m_programClip->setAttributeBuffer(m_posAttr, GL_FLOAT, 0, 2, 0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    m_vbo.release();
    m_vao.release();
    m_programClip->release();
}

QByteArray C_TRenderer2DQt::versionedShaderCode(const char* source)
{
    QByteArray code = IsOpenGLES() ? QByteArrayLiteral("#version 300 es\nprecision highp float;\n")
                                   : QByteArrayLiteral("#version 330 core\n");
    code.append(source);
    return code;
}

const char* C_TRenderer2DQt::ShaderSource(e_TShader shader) const
{
    switch (shader) {
    case e_TShader::Vertex: return kVertexSource;
    case e_TShader::Fragment: return kFragmentSource;
    case e_TShader::ClipFragment: return kClipFragmentSource;
    case e_TShader::LineVertex: return kLineVertexSource;
    case e_TShader::SplineFragment: return IsOpenGLES() ? kSplineFragmentSourceEs : kSplineFragmentSource;
    case e_TShader::SplineGeometry: return kSplineGeometrySource;
    }
    return "";
}

std::unique_ptr<QOpenGLShader> C_TRenderer2DQt::CompileShader(e_TShader shader, const char* label)
{
    QOpenGLShader::ShaderType type = QOpenGLShader::Vertex;
    if (shader == e_TShader::Fragment || shader == e_TShader::ClipFragment || shader == e_TShader::SplineFragment)
        type = QOpenGLShader::Fragment;
    else if (shader == e_TShader::SplineGeometry)
        type = QOpenGLShader::Geometry;
    auto compiled = std::make_unique<QOpenGLShader>(type);
    if (!compiled->compileSourceCode(versionedShaderCode(ShaderSource(shader))))
        LOG_ERROR(QStringLiteral("C_TRenderer2DQt::initializeGL()  ") + QLatin1String(label) + QStringLiteral(" : ")
                  + compiled->log());
    return compiled;
}

void C_TRenderer2DQt::LinkProgram(QOpenGLShaderProgram* program, const char* label)
{
    if (!program->link())
        LOG_ERROR(QStringLiteral("C_TRenderer2DQt::initializeGL()  ") + QLatin1String(label)
                  + QStringLiteral(" link error : ") + program->log());
}

void C_TRenderer2DQt::initializeGL()
{
    initializeOpenGLFunctions();
    LOG1(QStringLiteral("OpenGL : ") + QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VERSION))));

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // A context made again (the widget moved to another window) starts afresh,
    // on a framebuffer that holds nothing yet.
    DeleteGlObjects();
    m_fullRedraw = true;

    m_shaderVertex = CompileShader(e_TShader::Vertex, "m_shaderVertex");
    m_shaderFragment = CompileShader(e_TShader::Fragment, "m_shaderFragment");
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShader(m_shaderVertex.get());
    m_program->addShader(m_shaderFragment.get());
    LinkProgram(m_program.get(), "m_program");

    m_shaderClipFragment = CompileShader(e_TShader::ClipFragment, "m_shaderFragment");
    m_programClip = std::make_unique<QOpenGLShaderProgram>();
    m_programClip->addShader(m_shaderVertex.get());
    m_programClip->addShader(m_shaderClipFragment.get());
    LinkProgram(m_programClip.get(), "m_programClip");

    m_posAttr = m_program->attributeLocation("posAttr");
    m_texCoordAttr = m_program->attributeLocation("texCoord");
    m_colAttr = m_program->uniformLocation("colAttr");
    m_matrixUniform = m_program->uniformLocation("matrix");

    m_shaderLineVertex = CompileShader(e_TShader::LineVertex, "m_shaderLineVertex");
    m_shaderSplineFragment = CompileShader(e_TShader::SplineFragment, "m_shaderSplineFragment");
    if (!IsOpenGLES())
        m_shaderSplineGeometry = CompileShader(e_TShader::SplineGeometry, "m_shaderSplineGeometry");
    m_programSpline = std::make_unique<QOpenGLShaderProgram>();
    m_programSpline->addShader(m_shaderLineVertex.get());
    if (m_shaderSplineGeometry != nullptr)
        m_programSpline->addShader(m_shaderSplineGeometry.get());
    m_programSpline->addShader(m_shaderSplineFragment.get());
    LinkProgram(m_programSpline.get(), "m_programSpline");
    m_vPositionAttr = m_programSpline->attributeLocation("vPosition");
    m_vColorUniform = m_programSpline->uniformLocation("vColor");
    m_mvpUniform = m_programSpline->uniformLocation("uMVPMatrix");
    m_thicknessUniform = m_programSpline->uniformLocation("Thickness");
    m_viewportUniform = m_programSpline->uniformLocation("Viewport");

    m_vao.create();
    m_vao.bind();
    m_vbo.create();
    m_vbo.bind();
    const float zeros[8] = {};
    m_vbo.allocate(zeros, sizeof(zeros));
    m_vbo.release();
    m_vao.release();
}

void C_TRenderer2DQt::resizeGL(int w, int h)
{
    m_viewportWidth = w;
    m_viewportHeight = h;
    // A new size is a new framebuffer: nothing of the last frames is in it.
    m_fullRedraw = true;
    m_projection.setToIdentity();
    m_projection.ortho(0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, 0.0f, 100.0f);
}

void C_TRenderer2DQt::paintGL()
{
    C_TBoardEvents::Render();
}

void C_TRenderer2DQt::dialogBoxCloseMessageSlot(int id, int button)
{
    C_TBoardEvents::DialogBoxClosed(id, button);
}

bool C_TRenderer2DQt::event(QEvent* event)
{
    if (C_TBoardEvents::Event(event))
        return true;
    // The OpenGL widget's own handling stays: it makes the context again when
    // the widget moves to another window.
    return QOpenGLWidget::event(event);
}

void C_TRenderer2DQt::resizeEvent(QResizeEvent* event)
{
    m_redrawRequested = true;
    QOpenGLWidget::resizeEvent(event);
}

void C_TRenderer2DQt::moveEvent(QMoveEvent* /*event*/)
{
}

void C_TRenderer2DQt::focusInEvent(QFocusEvent* /*event*/)
{
}

void C_TRenderer2DQt::focusOutEvent(QFocusEvent* /*event*/)
{
}

void C_TRenderer2DQt::closeEvent(QCloseEvent* event)
{
    C_TBoardEvents::Close(event);
}

void C_TRenderer2DQt::mousePressEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQt::mouseReleaseEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQt::mouseDoubleClickEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQt::mouseMoveEvent(QMouseEvent* event)
{
    C_TBoardEvents::Mouse(event);
}

void C_TRenderer2DQt::wheelEvent(QWheelEvent* event)
{
    C_TBoardEvents::Wheel(event);
}

void C_TRenderer2DQt::keyPressEvent(QKeyEvent* event)
{
    C_TBoardEvents::Key(event);
}

void C_TRenderer2DQt::keyReleaseEvent(QKeyEvent* event)
{
    C_TBoardEvents::Key(event);
}

void C_TRenderer2DQt::inputMethodEvent(QInputMethodEvent* event)
{
    C_TBoardEvents::InputMethod(event);
}

void C_TRenderer2DQt::dragEnterEvent(QDragEnterEvent* event)
{
    C_TBoardEvents::DragEnter(event);
}

void C_TRenderer2DQt::dropEvent(QDropEvent* event)
{
    C_TBoardEvents::Drop(event);
}
