#pragma once

#include "video/I_TBitmapStream.h"

#include <QImage>

#include <atomic>

// Bitmap source 2: pictures delivered by an outside image source through
// OnIncomingImage, each sent whole into the image-stream resource it feeds.
// It never reports itself as running. No plug-in is ever loaded: the entry
// point is what one would call.
class C_TDllBitmapStream : public I_TBitmapStream
{
public:
    C_TDllBitmapStream() = default;
    ~C_TDllBitmapStream() override;
    C_TDllBitmapStream(const C_TDllBitmapStream&) = delete;
    C_TDllBitmapStream& operator=(const C_TDllBitmapStream&) = delete;

    void SetSourceID(unsigned int id) override { m_sourceID = id; }
    void Start(unsigned int resId) override;
    void Stop() override;
    void Pause(int /*state*/) override {}
    bool IsRunning() override { return false; }
    void DisplayDialogBox() override {}
    // The size of the last picture published.
    unsigned int GetWidth() override { return m_width; }
    unsigned int GetHeight() override { return m_height; }
    QRect GetCaptureRect() override { return QRect(); }
    int GetScaleFactor() override { return 100; }

    // A picture of the outside source, on any thread: null pictures and
    // pictures while stopped are dropped; the provider scales larger ones to
    // 4096 pixels a side.
    void OnIncomingImage(const QImage& picture);

    unsigned int GetSourceID() const { return m_sourceID; }
    // The image-stream resource fed; 0 while stopped.
    unsigned int GetStreamResourceID() const { return m_streamResourceID; }

private:
    unsigned int m_sourceID = 0;
    std::atomic<unsigned int> m_streamResourceID{0};
    std::atomic<unsigned int> m_width{0};
    std::atomic<unsigned int> m_height{0};
};
