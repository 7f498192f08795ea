/*
 * Streams pictures into OpenGL textures through a ring of slots, each pairing a texture with a
 * pixel-unpack buffer. An update writes the picture into the current frame's buffer, uploads the
 * next slot's buffer into that slot's texture, then advances the frame. The texture handed out is
 * chosen by the advanced counter, so it is the one just uploaded. A picture of another size makes
 * the update rebuild the textures and refill the buffers first.
 */
#include "resources/C_TDynamicPBOTexture.h"

#include "utils/LogMacros.h"

#include <QByteArray>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>

#include <cstring>

namespace {

QImage TransparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    return image;
}

// A slot's texture holds one level: the buffers fill level 0 only, and a
// picture drawn smaller than it is would otherwise be sampled from reduced
// levels still holding the image the texture was made from (black on a
// shared screen larger than its sprite).
std::unique_ptr<QOpenGLTexture> SlotTexture(const QImage& image)
{
    auto texture = std::make_unique<QOpenGLTexture>(image, QOpenGLTexture::DontGenerateMipMaps);
    texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
    return texture;
}

} // namespace

C_TDynamicPBOTexture::C_TDynamicPBOTexture() = default;

C_TDynamicPBOTexture::~C_TDynamicPBOTexture()
{
    Destroy();
}

void C_TDynamicPBOTexture::Destroy()
{
    for (auto& texture : m_textures) {
        if (texture)
            texture->destroy();
    }
    // A buffer slot can be null after init stopped at a failure. The frame counter is not reset;
    // taken modulo the new count it still names a valid slot.
    for (auto& buffer : m_buffers) {
        if (buffer)
            buffer->destroy();
    }
    m_textures.clear();
    m_buffers.clear();
    m_count = 0;
}

void C_TDynamicPBOTexture::LogGLError()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    // glGetError clears the code it returns, so logging an error also consumes it.
    const GLenum code = context->functions()->glGetError();
    if (code != 0)
        LOG_ERROR(QStringLiteral("C_TDynamicPBOTexture > glGetError = ") + QString::number(code));
}

bool C_TDynamicPBOTexture::ReserveBuffer(int slot, const char* createFailed, const char* bindFailed)
{
    // Works for new and existing buffers alike: allocate replaces the old storage, so a resize
    // reuses the buffer object. A 640 x 480 slot takes 1,228,800 bytes.
    auto& buffer = m_buffers[static_cast<size_t>(slot)];
    if (!buffer)
        buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::PixelUnpackBuffer);
    if (!buffer->isCreated() && !buffer->create()) {
        LOG_ERROR(QString::fromLatin1(createFailed));
        LogGLError();
        return false;
    }
    if (!buffer->bind()) {
        LOG_ERROR(QString::fromLatin1(bindFailed));
        LogGLError();
        return false;
    }
    // The usage pattern has to be set before allocate, which passes it to OpenGL.
    buffer->setUsagePattern(QOpenGLBuffer::StreamDraw);
    const QByteArray transparent(m_width * m_height * 4, '\0');
    buffer->allocate(transparent.constData(), transparent.size());
    // While an unpack buffer is bound, OpenGL reads pixel pointers as offsets into it, so leaving
    // it bound would spoil the next texture made from an image in memory.
    buffer->release();
    return true;
}

void C_TDynamicPBOTexture::init(int count, int width, int height)
{
    // A repeated init starts from an empty ring, so no object of the earlier size survives.
    Destroy();
    if (count <= 0)
        return;
    m_count = count;
    m_width = width;
    m_height = height;
    m_textures.resize(static_cast<size_t>(count));
    m_buffers.resize(static_cast<size_t>(count));
    const QImage blank = TransparentImage(width, height);
    for (auto& texture : m_textures)
        texture = SlotTexture(blank);
    for (int slot = 0; slot < count; ++slot) {
        if (!ReserveBuffer(slot, "C_TDynamicPBOTexture::init() > QOpenGLBuffer create failed",
                           "C_TDynamicPBOTexture::init() > QOpenGLBuffer bind failed")) {
            // The next update sees a new size and makes every missing buffer.
            m_buffers[static_cast<size_t>(slot)].reset();
            m_width = 0;
            break;
        }
    }
}

void C_TDynamicPBOTexture::update(const QImage& source)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (m_count <= 0 || !context)
        return;
    // With 3 slots and frame 4, slot 1 is written and slot 2 uploaded, which was filled at frame
    // 2. With a single slot both are the same, and the picture just written is uploaded at once.
    const int written = m_frame % m_count;
    const int uploaded = (m_frame + 1) % m_count;
    // This layout matches the GL_RGBA and GL_UNSIGNED_BYTE upload below. Its four-byte pixels need
    // no row padding, so one memcpy can take the whole picture.
    const QImage image =
        source.format() == QImage::Format_RGBA8888 ? source : source.convertToFormat(QImage::Format_RGBA8888);

    if (image.width() != m_width || image.height() != m_height) {
        LOG1(QStringLiteral("C_TDynamicPBOTexture::update changing texture resolution"));
        m_width = image.width();
        m_height = image.height();
        // Every slot is rebuilt, not just the two in use, because the partial upload below needs a
        // texture that already has the new size.
        for (int slot = 0; slot < m_count; ++slot) {
            auto& texture = m_textures[static_cast<size_t>(slot)];
            if (texture)
                texture->destroy();
            texture = SlotTexture(image);
            ReserveBuffer(slot, "C_TDynamicPBOTexture::update() > Re-Init > QOpenGLBuffer create failed",
                          "C_TDynamicPBOTexture::update() > Re-Init > QOpenGLBuffer bind failed");
        }
    }

    const qsizetype bytes = static_cast<qsizetype>(m_width) * m_height * 4;
    QOpenGLBuffer* writeBuffer = m_buffers[static_cast<size_t>(written)].get();
    if (!writeBuffer || !writeBuffer->bind()) {
        LOG_ERROR(QStringLiteral("C_TDynamicPBOTexture::update() > QOpenGLBuffer 1st bind failed"));
        LogGLError();
    } else {
        void* target = writeBuffer->map(QOpenGLBuffer::WriteOnly);
        if (!target) {
            LOG_ERROR(QStringLiteral("C_TDynamicPBOTexture::update() > QOpenGLBuffer map failed"));
            LogGLError();
            writeBuffer->release();
            // Returning here leaves the frame as it is, so the next update tries the same slot
            // again. A failed bind, in contrast, still advances the frame.
            return;
        }
        // An empty picture copies nothing, and the size test keeps memcpy from reading past the
        // image.
        if (bytes > 0 && image.sizeInBytes() >= bytes)
            std::memcpy(target, image.constBits(), static_cast<size_t>(bytes));
        // The buffer must be unmapped before OpenGL may read it, which with one slot happens right
        // below.
        writeBuffer->unmap();
        writeBuffer->release();

        QOpenGLBuffer* uploadBuffer = m_buffers[static_cast<size_t>(uploaded)].get();
        QOpenGLTexture* texture = m_textures[static_cast<size_t>(uploaded)].get();
        if (!uploadBuffer || !uploadBuffer->bind()) {
            LOG_ERROR(QStringLiteral("C_TDynamicPBOTexture::update() > QOpenGLBuffer 2nd bind failed"));
            LogGLError();
        } else {
            // With the buffer bound, the pixel pointer is an offset into it.
            QOpenGLFunctions* gl = context->functions();
            texture->bind();
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            texture->release();
            uploadBuffer->release();
        }
    }
    // From here m_frame % m_count is the uploaded slot: frame 4 of 3 slots becomes 5, giving slot
    // 2.
    ++m_frame;
}

QOpenGLTexture* C_TDynamicPBOTexture::getTexture() const
{
    if (m_count <= 0)
        return nullptr;
    return m_textures[static_cast<size_t>(m_frame % m_count)].get();
}
