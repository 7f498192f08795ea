#pragma once

class QImage;

// A view that shows one webcam stream (a webcam tile of the window). The
// core keeps pointers to the registered views and never owns them; a view
// unregisters before it is destroyed.
class I_TVideoRender
{
public:
    virtual ~I_TVideoRender() = default;

    virtual void Update(const QImage& frame) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Keeps the picture the view shows now.
    virtual void Snapshot() = 0;
    // The still picture shown while no stream runs.
    virtual void SetAvatar(const QImage& picture) = 0;
};
