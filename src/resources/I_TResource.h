#pragma once

class C_TSynchResource;
class C_ZEKResource;
class I_TResourceManager;
class QString;

// A resource (image, stream, file, font) shared through the resource table.
// Both enumerations keep every value below 256: the resource item stores each
// in one byte. The operations keep the order in which the family declares
// them (C_TResource and its subclasses).
class I_TResource
{
public:
    enum eResourceType : int
    {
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
    enum eResourceLocation : int
    {
        TPackage = 1,
        TLibraries = 2,
        TThemes = 3,
        TLocal = 4,
        TCache = 5,
        TRemote = 6
    };

    virtual ~I_TResource() = default;

    virtual unsigned int GetID() const = 0;
    virtual void SetID(unsigned int id) = 0;
    virtual eResourceType GetType() const = 0;
    virtual eResourceLocation GetLocation() const = 0;
    virtual void SetLocation(eResourceLocation location) = 0;
    virtual bool IsLocalFile() const = 0;
    // Content state. NeedUpdate: the content held is not the final one (a
    // low-resolution image awaiting its full resolution, a stream). IsUpdated:
    // new content arrived since the last look. NeedUpload/IsUploaded follow
    // the upload of the content to the file server.
    virtual bool NeedUpdate() const = 0;
    virtual void SetNeedUpdate(bool need) = 0;
    virtual bool IsUpdated() = 0;
    virtual bool NeedUpload() const = 0;
    virtual bool IsUploaded() = 0;
    virtual bool toUpload(bool upload) = 0;
    // The item that carries the resource to the other participants; the
    // caller owns it.
    virtual C_TSynchResource* ToSynchItem(unsigned long long owner) = 0;
    virtual bool FromSynchItem(C_TSynchResource* item) = 0;
    // Appends " type=… location=…" and the fields of the class, no line break.
    virtual void Dump(QString& text) = 0;
    virtual void SetScriptObject(C_ZEKResource* object) = 0;
    virtual C_ZEKResource* GetScriptObject() = 0;
    // A copy with the same id for the given table; images share their
    // texture and mask with it.
    virtual I_TResource* Clone(I_TResourceManager* resources) = 0;
    virtual void SetUpdatedOnce() = 0;
    virtual void CheckUpdate() = 0;
    virtual void CopyChildrenInfo(I_TResource* copy) = 0;
};
