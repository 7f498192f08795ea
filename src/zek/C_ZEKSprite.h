#pragma once

#include "zek/C_ZEKSynchObject.h"

class C_ZEKBitmap;

// The scripted object of a sprite item (type 1): a list of bitmap resource
// ids and the index of the one shown, highlight and private bitmaps, an alpha,
// magnet steps and two rendering switches, all kept in the item so every
// participant draws the same. Bitmaps are named by resource id; the getters
// answer the script bitmap the resource links, never a new one, and nil for a
// resource whose wrapper is of another class.
class C_ZEKSprite : public C_ZEKSynchObject
{
public:
    // Id 0 makes a new item of type 1 showing bitmaps, released on top;
    // another id binds the existing item as it is.
    C_ZEKSprite(int itemId, bool global);

    bool IsInPrivateZone();
    // Stored unclamped; the board shows 0 (transparent) to 255 (opaque).
    void SetAlpha(int alpha);
    int GetAlpha() const;
    // Switching 3-D iso on also stops the release on top.
    void SetRender3DIso(bool iso);
    bool GetRender3DIso() const;
    void SetScaleAnnotation(bool scale);
    bool GetScaleAnnotation();

    // Replaces the first bitmap; the first bitmap ever set fixes the size.
    void SetBitmap(C_ZEKBitmap* bitmap);
    C_ZEKBitmap* GetBitmap() const;
    void SetBitmapID(int id);
    int GetBitmapID();
    void SetHighlightBitmap(C_ZEKBitmap* bitmap);
    C_ZEKBitmap* GetHighlightBitmap() const;
    void SetLocalOverwriteBitmap(C_ZEKBitmap* bitmap);
    C_ZEKBitmap* GetLocalOverwriteBitmap() const;
    // The new bitmap's index; 0 when refused (no bitmap, a participant who
    // may not change the item, a list of 65,535 ids already).
    int AddBitmap(C_ZEKBitmap* bitmap);
    int GetBitmapCount() const;
    C_ZEKBitmap* GetBitmapAt(int index) const;
    // The index is not checked against the list: the board shows nothing
    // for an index without bitmap.
    void SetCurrentBitmapIndex(int index);
    // Creates the index local (kept on this participant) when it is missing.
    void SetCurrentLocalBitmapIndex(int index);
    int GetCurrentBitmapIndex();

    // Magnet steps are this participant's own (a local property).
    void SetMagnetStepX(int step);
    int GetMagnetStepX();
    void SetMagnetStepY(int step);
    int GetMagnetStepY();

    // Builds the item's scene object when it has none; the point is unused.
    void AutoReplace(float x, float y);

    // The size set on the item, else the shown bitmap's.
    float GetWidth() override;
    float GetHeight() override;

    // Binds "Sprite" (C_ZEKSpriteHybrid).
    static void RegisterZEKClass();

private:
    // The bitmap script object of element index of a resource-id property.
    C_ZEKBitmap* BitmapOf(unsigned short id, int index) const;
    void SetResourceId(unsigned short id, C_ZEKBitmap* bitmap);
    I_TProperty* LocalProperty(unsigned short id, unsigned int count);
};
