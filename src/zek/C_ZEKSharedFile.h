#pragma once

#include <QString>

#include "zek/C_ZEKResource.h"
#include "zek/ZEKHybrid.h"

// The script handle of a shared file resource ("Sharedfile"), a hybrid:
// scripts give it handlers ("OnDownload", "OnUpload", "DownloadComplete",
// "OnRemoved", "OnReset") that the event dispatch calls as the file's
// transfer progresses. The provider of file resources transfers the file;
// without resource, on a resource of another type or without provider the
// handle answers empty texts, 0 and false, and changes nothing.
class C_ZEKSharedFile : public C_ZEKResource, public ZEK::Hybrid<C_ZEKSharedFile>
{
public:
    explicit C_ZEKSharedFile(int id);

    // The wrapper linked to resource when it really is a "Sharedfile", else
    // null: the file handlers never reach a "Bitmap" or a "Font".
    static C_ZEKSharedFile* FromResource(I_TResource* resource);

    // The file name without folders; empty without resource.
    QString GetFileName() const;
    unsigned int GetSize() const;
    // The owner's user id in base 16; empty without resource.
    QString GetOwner() const;
    // The owner belongs to the resource: scripts cannot change it.
    void SetOwner(const QString& owner) const;
    bool IsCurrentUserOwner() const;
    // Opens the folder of exported and downloaded documents.
    void OpenDownloadFolder();
    bool StartDownload();
    bool PauseDownload();
    bool CancelDownload();
    bool isDownloaded();
    void Remove();

    // The script handlers of the same names.
    virtual bool DownloadComplete();
    virtual bool OnRemoved();

    static void RegisterZEKClass();
};

// "Sharedfile" in the registration table.
void RegisterZEKSharedfile();
