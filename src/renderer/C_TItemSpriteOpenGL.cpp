/*
 * Creates, fills and binds OpenGL buffers and vertex array objects for sprites, through static
 * helpers that keep no state of their own. Creation can fail, so the helpers that take an existing
 * object test isCreated() before using it. None of them calls ContextCurrent; that check falls to
 * the caller, before it creates or writes.
 */
#include "renderer/C_TItemSpriteOpenGL.h"

#include "renderer/C_TRenderer2DQt.h"
#include "utils/LogMacros.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

bool C_TItemSpriteOpenGL::ContextCurrent()
{
    return QOpenGLContext::currentContext() != nullptr;
}

void C_TItemSpriteOpenGL::CreateVertexArray(std::unique_ptr<QOpenGLVertexArrayObject>& vao, const QString& errorMessage)
{
    vao = std::make_unique<QOpenGLVertexArrayObject>();
    if (!vao->create())
        LOG_ERROR(errorMessage);
}

std::unique_ptr<QOpenGLBuffer> C_TItemSpriteOpenGL::CreateBuffer(const void* data, int bytes, QOpenGLBuffer::Type type,
                                                                 QOpenGLBuffer::UsagePattern usage)
{
    auto buffer = std::make_unique<QOpenGLBuffer>(type);
    // The result is never null: when creation fails, it is an object whose isCreated() is false.
    if (!buffer->create())
        return buffer;
    buffer->setUsagePattern(usage);
    buffer->bind();
    buffer->allocate(data, bytes);
    return buffer;
}

void C_TItemSpriteOpenGL::AttachToTextureProgram(QOpenGLBuffer* buffer, Attribute attribute)
{
    C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance();
    QOpenGLShaderProgram* program = renderer ? renderer->GetTextureProgram() : nullptr;
    if (!program || !buffer || !buffer->isCreated())
        return;
    const int location = attribute == Attribute::Position ? renderer->GetPosAttr() : renderer->GetTexCoordAttr();
    if (location < 0)
        return;
    // setAttributeBuffer records the buffer bound at that moment, so the bind comes first and the
    // release can follow.
    buffer->bind();
    program->enableAttributeArray(location);
    program->setAttributeBuffer(location, GL_FLOAT, 0, 2, 0);
    buffer->release();
}

void C_TItemSpriteOpenGL::Write(QOpenGLBuffer* buffer, const void* data, int bytes)
{
    if (!buffer || !buffer->isCreated())
        return;
    buffer->bind();
    buffer->allocate(data, bytes);
    // An index buffer stays bound: releasing it under a bound vertex array object would detach it
    // from that object.
    if (buffer->type() == QOpenGLBuffer::VertexBuffer)
        buffer->release();
}

C_TItemSpriteOpenGL::Binder::Binder(QOpenGLVertexArrayObject* vao)
    : m_vao(vao && vao->isCreated() ? vao : nullptr)
{
    if (m_vao)
        m_vao->bind();
}

C_TItemSpriteOpenGL::Binder::~Binder()
{
    if (m_vao)
        m_vao->release();
}
