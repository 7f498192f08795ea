#pragma once

#include "zek/C_ZEKResource.h"
#include "zek/ZEKInstance.h"

// The script handle of a stream resource ("Stream"): a video stream (type 5)
// fed by one of the machine's video sources, or an image stream (type 7) fed
// by a bitmap source, that sprite streams show. Initialising it from a source
// makes a new local stream resource; Start, Stop, Play and Pause drive the
// source into it. The resource table owns the stream.
class C_ZEKStream : public C_ZEKResource, public ZEK::Tracked
{
public:
    // 0, or an id the table does not hold, gives a stream without resource.
    explicit C_ZEKStream(int id);
    explicit C_ZEKStream(I_TResource* resource);
    // Stops its source.
    ~C_ZEKStream() override;

    // The size set by the script (0 until set).
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    // 5 video stream, 7 image stream; the wrapped resource's type, 0 without.
    virtual int GetStreamType();

    // A new stream resource fed by video source n (false without video
    // manager or when no resource can be made; a missing source only logs).
    bool InitializeFromVideoDevice(int source);
    // A new image-stream resource fed by bitmap source n (false without it).
    bool InitializeFromBitmapDevice(int source);
    bool InitializeFromAppSharing() { return InitializeFromBitmapDevice(kAppSharingSource); }
    bool InitializeFromCustomDll() { return InitializeFromBitmapDevice(kCustomSource); }
    void OpenConfigureUI();
    void Start();
    void Stop();
    void Play();
    void Pause();
    bool IsPlaying();
    int SourceID() const { return m_sourceId; }

    static void RegisterZEKClass();

private:
    static constexpr int kAppSharingSource = 1;
    static constexpr int kCustomSource = 2;

    // A new local resource of that type, wrapped; false, with the failure
    // line and the source id logged, when none is made.
    bool CreateStreamResource(int type, const QString& failure);

    int m_width = 0;
    int m_height = 0;
    int m_streamType = 0;
    int m_sourceId = 0;
};
