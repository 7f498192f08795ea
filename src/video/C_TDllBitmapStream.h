#pragma once

#include "video/I_TBitmapStream.h"

// Bitmap source 2: pictures delivered by an outside plug-in. It only records
// which image-stream resource it feeds; it never reports itself as running.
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
    unsigned int GetWidth() override { return m_width; }
    unsigned int GetHeight() override { return m_height; }
    QRect GetCaptureRect() override { return QRect(); }
    int GetScaleFactor() override { return 100; }

    unsigned int GetSourceID() const { return m_sourceID; }
    // The image-stream resource fed; 0 while stopped.
    unsigned int GetStreamResourceID() const { return m_streamResourceID; }

private:
    unsigned int m_sourceID = 0;
    unsigned int m_streamResourceID = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
};
