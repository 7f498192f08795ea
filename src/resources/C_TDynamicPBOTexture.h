#pragma once

#include <memory>
#include <vector>

class QImage;
class QOpenGLBuffer;
class QOpenGLTexture;

// A ring of pixel-unpack buffers and textures through which a stream's images
// reach the card without waiting: each update copies the new image into one
// buffer while the texture of the next slot takes the buffer filled count - 1
// updates earlier. With 2 slots what is drawn lags one update behind.
//
// Every operation needs the renderer's OpenGL context current; buffers start
// transparent, so a slot uploaded before it was written shows nothing.
class C_TDynamicPBOTexture
{
public:
    C_TDynamicPBOTexture();
    ~C_TDynamicPBOTexture();
    C_TDynamicPBOTexture(const C_TDynamicPBOTexture&) = delete;
    C_TDynamicPBOTexture& operator=(const C_TDynamicPBOTexture&) = delete;

    void init(int count, int width, int height);
    void update(const QImage& image);
    // The texture of slot frame % count; null before init.
    QOpenGLTexture* getTexture() const;
    // Logs the OpenGL error code, when there is one.
    static void LogGLError();
    // Destroys the OpenGL objects (context current); the ring is empty after.
    void Destroy();

    int count() const { return m_count; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int frame() const { return m_frame; }

private:
    // Creates the slot's buffer when missing, then gives it width x height x 4
    // transparent bytes; false (logged with the stage's texts) on failure.
    bool ReserveBuffer(int slot, const char* createFailed, const char* bindFailed);

    std::vector<std::unique_ptr<QOpenGLTexture>> m_textures;
    std::vector<std::unique_ptr<QOpenGLBuffer>> m_buffers;
    int m_count = 0;
    int m_width = 0;
    int m_height = 0;
    int m_frame = 0;
};
