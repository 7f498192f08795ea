#pragma once

#include "zek/C_ZEKResource.h"
#include "zek/ZEKInstance.h"

// The script handle of a stream resource ("Stream"): a video stream (type 5)
// or an image stream (type 7) that sprite streams show. It keeps the kind of
// its resource and the size asked of it; the resource table owns the stream.
class C_ZEKStream : public C_ZEKResource, public ZEK::Tracked
{
public:
    // 0, or an id the table does not hold, gives a stream without resource.
    explicit C_ZEKStream(int id);
    explicit C_ZEKStream(I_TResource* resource);

    // The size set by the script (0 until set).
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    // 5 video stream, 7 image stream; the wrapped resource's type, 0 without.
    virtual int GetStreamType();

    static void RegisterZEKClass();

private:
    int m_width = 0;
    int m_height = 0;
    int m_streamType = 0;
};
