#pragma once

#include <QColor>

// A resource (image, stream, file, font) shared through the resource table.
// Both enumerations keep every value below 256: the resource item stores each
// in one byte.
class I_TResource
{
public:
    enum eResourceType : int {
        TBitmap = 1,
        TAudioFile = 2,
        TAudioStream = 3,
        TVideoFile = 4,
        TVideoStream = 5,
        TFile = 6,
        TImageStream = 7,
        THTML = 8,
        TText = 9
    };
    enum eResourceLocation : int {
        TPackage = 1,
        TLibraries = 2,
        TThemes = 3,
        TLocal = 4,
        TCache = 5,
        TRemote = 6
    };

    virtual ~I_TResource() = default;

    // Identity and the tint a coloured resource carries (invalid unless set).
    virtual unsigned int GetID() const { return 0; }
    virtual eResourceType GetType() const { return TFile; }
    virtual QColor GetColor() const { return QColor(); }

    // Content state of images and streams; neutral for the other kinds.
    // NeedUpdate: shown at low resolution, full content still awaited.
    // IsUpdated: true once after new content arrived. NeedUpload: the content
    // still has to reach the file server; IsUploaded: true once when it did.
    virtual bool NeedUpdate() const { return false; }
    virtual void CheckUpdate() {}
    virtual bool IsUpdated() { return false; }
    virtual bool NeedUpload() const { return false; }
    virtual bool IsUploaded() { return false; }
};
