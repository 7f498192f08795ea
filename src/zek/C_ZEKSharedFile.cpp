/*
 * Gives scripts a handle on a shared file, drawing on two sources: the local file object for name
 * and owner, and the file provider for size and transfers. Two helpers check the resource's type
 * before they cast, and the methods turn a null from them into an empty text, 0 or false. The
 * provider is looked up anew on each call rather than kept. DownloadComplete and OnRemoved run the
 * other way, from C++ into the handlers a script defines.
 */
#include "zek/C_ZEKSharedFile.h"

#include <QFileInfo>
#include <QUrl>

#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceManager.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/ZEK.h"

namespace {

// The provider that transfers the file resource, or null when resource is
// none, is not a shared file or no provider exists.
C_TResourceImageProvider* FileProvider(const I_TResource* resource)
{
    // The null test has to come first, because the type is read through the pointer.
    if (resource == nullptr || resource->GetType() != I_TResource::TFile)
        return nullptr;
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    // A provider of another class becomes null in the cast, which callers treat like having no
    // provider.
    return resources != nullptr
               ? dynamic_cast<C_TResourceImageProvider*>(resources->GetResourceContentProvider(I_TResource::TFile))
               : nullptr;
}

// The file resource with its path and owner, or null when resource is none,
// is not a shared file or keeps neither (a remote file).
const C_TResourceLocalFile* LocalFile(const I_TResource* resource)
{
    // The type alone does not settle the class: a remote file passes that test too, and only the
    // cast tells it apart.
    return resource != nullptr && resource->GetType() == I_TResource::TFile
               ? dynamic_cast<const C_TResourceLocalFile*>(resource)
               : nullptr;
}

} // namespace

// The cast wraps a negative id from a script to a large one, -1 to 4294967295 with 32 bits, before
// the lookup.
C_ZEKSharedFile::C_ZEKSharedFile(int id)
    : C_ZEKResource(FindResource(static_cast<unsigned int>(id)))
{
}

C_ZEKSharedFile* C_ZEKSharedFile::FromResource(I_TResource* resource)
{
    // dynamic_cast turns null into null, so a resource without a script object needs no test of
    // its own.
    return resource != nullptr ? dynamic_cast<C_ZEKSharedFile*>(resource->GetScriptObject()) : nullptr;
}

QString C_ZEKSharedFile::GetFileName() const
{
    const C_TResourceLocalFile* file = LocalFile(m_resource);
    // A relative path "docs/plan.pdf" gives "plan.pdf".
    return file != nullptr ? QFileInfo(file->GetRelativePath()).fileName() : QString();
}

unsigned int C_ZEKSharedFile::GetSize() const
{
    C_TResourceImageProvider* provider = FileProvider(m_resource);
    // A provider that is not null also proves that m_resource is not null, since FileProvider
    // tests it; the other provider calls below rely on this too.
    return provider != nullptr ? provider->GetResourceSize(m_resource->GetID()) : 0U;
}

QString C_ZEKSharedFile::GetOwner() const
{
    const C_TResourceLocalFile* file = LocalFile(m_resource);
    // Lower-case digits without prefix: user id 255 reads "ff".
    return file != nullptr ? QString::number(file->GetOwner(), 16) : QString();
}

void C_ZEKSharedFile::SetOwner(const QString& /*owner*/) const
{
}

bool C_ZEKSharedFile::IsCurrentUserOwner() const
{
    // Without a room session the local user's id reads 0, the owner of a
    // file nobody shared.
    const C_TResourceLocalFile* file = LocalFile(m_resource);
    // A remote file has no owner to compare and answers false, even while the local user's id
    // reads 0.
    return file != nullptr && file->GetOwner() == C_TResourceManager::OwnUserId();
}

void C_ZEKSharedFile::OpenDownloadFolder()
{
    const QString folder = ExportFolder();
    // An empty path would become an empty URL, so the call ends with a warning before anything is
    // opened.
    if (folder.isEmpty()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" no export folder"));
        return;
    }
    OsOpenUrl(QUrl::fromLocalFile(folder));
}

bool C_ZEKSharedFile::StartDownload()
{
    C_TResourceImageProvider* provider = FileProvider(m_resource);
    // False covers both a missing provider and one that refuses, so the caller cannot tell them
    // apart.
    return provider != nullptr && provider->DownloadFile(m_resource->GetID());
}

bool C_ZEKSharedFile::PauseDownload()
{
    C_TResourceImageProvider* provider = FileProvider(m_resource);
    return provider != nullptr && provider->PauseDownloadFile(m_resource->GetID());
}

bool C_ZEKSharedFile::CancelDownload()
{
    C_TResourceImageProvider* provider = FileProvider(m_resource);
    return provider != nullptr && provider->CancelDownloadFile(m_resource->GetID());
}

bool C_ZEKSharedFile::isDownloaded()
{
    C_TResourceImageProvider* provider = FileProvider(m_resource);
    return provider != nullptr && provider->HaveFile(m_resource->GetID());
}

void C_ZEKSharedFile::Remove()
{
    if (C_TResourceImageProvider* provider = FileProvider(m_resource))
        provider->RemoveFile(m_resource->GetID());
}

bool C_ZEKSharedFile::DownloadComplete()
{
    return callMethod("DownloadComplete");
}

bool C_ZEKSharedFile::OnRemoved()
{
    return callMethod("OnRemoved");
}

void C_ZEKSharedFile::RegisterZEKClass()
{
    // DownloadComplete and OnRemoved are not bound here, as scripts define them and C++ calls them
    // by name. GetID, SetID, GetType and GetLocation come from the base class.
    ZEK::Class<C_ZEKSharedFile, ZEK::Instance::NoCopyNoDestroy>("Sharedfile")
        .constructor<C_ZEKSharedFile(int)>()
        .set("GetFileName", &C_ZEKSharedFile::GetFileName)
        .set("GetSize", &C_ZEKSharedFile::GetSize)
        .set("GetID", &C_ZEKResource::GetID)
        .set("SetID", &C_ZEKResource::SetID)
        .set("GetType", &C_ZEKResource::GetType)
        .set("GetLocation", &C_ZEKResource::GetLocation)
        .set("GetOwner", &C_ZEKSharedFile::GetOwner)
        .set("SetOwner", &C_ZEKSharedFile::SetOwner)
        .set("IsCurrentUserOwner", &C_ZEKSharedFile::IsCurrentUserOwner)
        .set("OpenDownloadFolder", &C_ZEKSharedFile::OpenDownloadFolder)
        .set("StartDownload", &C_ZEKSharedFile::StartDownload)
        .set("PauseDownload", &C_ZEKSharedFile::PauseDownload)
        .set("CancelDownload", &C_ZEKSharedFile::CancelDownload)
        .set("IsDownloaded", &C_ZEKSharedFile::isDownloaded)
        .set("Remove", &C_ZEKSharedFile::Remove)
        .hybrid();
}

void RegisterZEKSharedfile()
{
    C_ZEKSharedFile::RegisterZEKClass();
}
