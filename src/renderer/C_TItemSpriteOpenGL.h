#pragma once

#include <memory>

#include <QOpenGLBuffer>
#include <QString>

class QOpenGLVertexArrayObject;

// The OpenGL objects of the sprites that draw through buffers: vertex array
// objects and buffers made and written only while the renderer's context is
// current, and bound to the OpenGL renderer's texture program.
class C_TItemSpriteOpenGL
{
public:
    enum class Attribute
    {
        Position,
        TexCoord
    };

    static bool ContextCurrent();
    // A new vertex array object; when it cannot be created the message is
    // logged as an error and drawing goes on without it.
    static void CreateVertexArray(std::unique_ptr<QOpenGLVertexArrayObject>& vao, const QString& errorMessage);
    // A created buffer holding the bytes, left bound.
    static std::unique_ptr<QOpenGLBuffer> CreateBuffer(const void* data, int bytes,
                                                       QOpenGLBuffer::Type type = QOpenGLBuffer::VertexBuffer,
                                                       QOpenGLBuffer::UsagePattern usage = QOpenGLBuffer::DynamicDraw);
    // Binds the buffer as the attribute of the renderer's texture program
    // (floats, two per vertex, no stride).
    static void AttachToTextureProgram(QOpenGLBuffer* buffer, Attribute attribute);
    // Replaces the buffer's contents with the bytes.
    static void Write(QOpenGLBuffer* buffer, const void* data, int bytes);

    // Binds a vertex array object for the scope (nothing for a null or
    // uncreated one).
    class Binder
    {
    public:
        explicit Binder(QOpenGLVertexArrayObject* vao);
        ~Binder();
        Binder(const Binder&) = delete;
        Binder& operator=(const Binder&) = delete;

    private:
        QOpenGLVertexArrayObject* m_vao;
    };
};
