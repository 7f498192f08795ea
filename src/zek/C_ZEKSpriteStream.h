#pragma once

#include "zek/C_ZEKSynchObject.h"

class C_ZEKStream;

// The scripted object of a stream sprite: an item showing a live video
// stream (type 5) or image stream (type 7), named by its resource id and kept
// in the item with its size and opacity. The first accepted stream fixes the
// item's kind and, unless one was set, its size. The stream is looked up
// anew on every call, so one this participant does not hold yields nothing.
class C_ZEKSpriteStream : public C_ZEKSynchObject
{
public:
    // Id 0 makes a new item without kind; either way the item is released
    // on top.
    C_ZEKSpriteStream(int itemId, bool global);

    // Null or resourceless streams are refused with an Error line, as is a
    // participant who may not change the item (nothing changes then).
    void SetStream(C_ZEKStream* stream);
    // The "Stream" the resource links; null for none or another class.
    C_ZEKStream* GetStream() const;
    int GetStreamID() const;
    // Also turns red, green and blue back to 255; stored unclamped.
    void SetAlpha(int alpha);
    int GetAlpha() const;

    // The size set on the item, else the stream's.
    float GetWidth() override;
    float GetHeight() override;

    // Binds "SpriteStream" (C_ZEKSpriteStreamHybrid).
    static void RegisterZEKClass();
};
