#include "zek/C_ZEKSharedFile.h"

#include <QFileInfo>
#include <QUrl>

#include "resources/C_TResourceLocalFile.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/ZEK.h"

C_ZEKSharedFile::C_ZEKSharedFile(int id)
    : C_ZEKResource(FindResource(static_cast<unsigned int>(id)))
{
}

C_ZEKSharedFile* C_ZEKSharedFile::FromResource(I_TResource* resource)
{
    return resource != nullptr ? dynamic_cast<C_ZEKSharedFile*>(resource->GetScriptObject()) : nullptr;
}

QString C_ZEKSharedFile::GetFileName() const
{
    const auto* file = dynamic_cast<const C_TResourceLocalFile*>(m_resource);
    return file != nullptr ? QFileInfo(file->GetRelativePath()).fileName() : QString();
}

unsigned int C_ZEKSharedFile::GetSize() const
{
    return 0U;
}

QString C_ZEKSharedFile::GetOwner() const
{
    const auto* file = dynamic_cast<const C_TResourceLocalFile*>(m_resource);
    return file != nullptr ? QString::number(file->GetOwner(), 16) : QString();
}

void C_ZEKSharedFile::SetOwner(const QString& /*owner*/) const
{
}

bool C_ZEKSharedFile::IsCurrentUserOwner() const
{
    return false;
}

void C_ZEKSharedFile::OpenDownloadFolder()
{
    const QString folder = ExportFolder();
    if (folder.isEmpty()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" no export folder"));
        return;
    }
    OsOpenUrl(QUrl::fromLocalFile(folder));
}

bool C_ZEKSharedFile::StartDownload()
{
    return false;
}

bool C_ZEKSharedFile::PauseDownload()
{
    return false;
}

bool C_ZEKSharedFile::CancelDownload()
{
    return false;
}

bool C_ZEKSharedFile::isDownloaded()
{
    return false;
}

void C_ZEKSharedFile::Remove()
{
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
