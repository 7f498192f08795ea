#pragma once

#include <QRect>

// A source of whole pictures fed into an image-stream resource (the shared
// screen, images handed over by a plug-in). Registered and owned by the
// bitmap stream manager under its source number.
class I_TBitmapStream
{
public:
    virtual ~I_TBitmapStream() = default;

    virtual void SetSourceID(unsigned int id) = 0;
    // Starts feeding the image-stream resource resId.
    virtual void Start(unsigned int resId) = 0;
    virtual void Stop() = 0;
    // Pause control: 0 running, negative stopped; a positive value means what
    // the source makes of it.
    virtual void Pause(int state) = 0;
    // Whether pictures are being produced.
    virtual bool IsRunning() = 0;
    virtual void DisplayDialogBox() = 0;
    virtual unsigned int GetWidth() = 0;
    virtual unsigned int GetHeight() = 0;
    // The captured area in screen pixels.
    virtual QRect GetCaptureRect() = 0;
    // Screen scale in percent.
    virtual int GetScaleFactor() = 0;
};
