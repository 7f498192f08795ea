#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// One picture in I420 (a full-size Y plane, then U and V at half width and
// half height, rows packed without padding), with its size, the rotation the
// receiver applies to show it, and its capture time. Copies are deep.
class C_TVideoFrame
{
public:
    C_TVideoFrame() = default;
    // A black picture; odd sizes round their chroma planes up.
    C_TVideoFrame(int width, int height);

    // Converts a packed UYVY picture of width x height x 2 bytes; an empty
    // frame when the size is not positive or the bytes are fewer than that.
    static C_TVideoFrame FromUYVY(const uint8_t* uyvy, size_t length, int width, int height);

    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ChromaWidth() const { return (m_width + 1) / 2; }
    int ChromaHeight() const { return (m_height + 1) / 2; }

    uint8_t* DataY() { return m_buffer.data(); }
    uint8_t* DataU() { return m_buffer.data() + PlaneSizeY(); }
    uint8_t* DataV() { return m_buffer.data() + PlaneSizeY() + PlaneSizeUV(); }
    const uint8_t* DataY() const { return m_buffer.data(); }
    const uint8_t* DataU() const { return m_buffer.data() + PlaneSizeY(); }
    const uint8_t* DataV() const { return m_buffer.data() + PlaneSizeY() + PlaneSizeUV(); }
    int StrideY() const { return m_width; }
    int StrideUV() const { return ChromaWidth(); }
    size_t PlaneSizeY() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    size_t PlaneSizeUV() const { return static_cast<size_t>(ChromaWidth()) * static_cast<size_t>(ChromaHeight()); }

    // Degrees: 0, 90, 180 or 270.
    int Rotation() const { return m_rotation; }
    void SetRotation(int degrees) { m_rotation = degrees; }
    int64_t CaptureTimeMs() const { return m_captureTimeMs; }
    void SetCaptureTimeMs(int64_t ms) { m_captureTimeMs = ms; }

    // The picture at another size (box filter); an empty frame for a size that is not positive.
    C_TVideoFrame Scaled(int width, int height) const;
    // The picture as 32-bit RGB, for views; a null image when empty.
    QImage ToImage() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_rotation = 0;
    int64_t m_captureTimeMs = 0;
    std::vector<uint8_t> m_buffer;
};
