/*
 * Holds what resources have in common and converts them to and from synch items. Writing acquires
 * an item and lets the derived class add its properties; reading picks the class from the item's
 * type, location and parent, sets the id and lets the new object load itself. Cloning is the two
 * joined together. Script objects are passed to one deleter shared by all resources, and textures
 * to the resource manager.
 */
#include "resources/C_TResource.h"

#include "resources/C_TResourceAudio.h"
#include "resources/C_TResourceAudioStream.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceRemoteFile.h"
#include "resources/C_TResourceVideo.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/InstanceCounters.h"
#include "utils/LogMacros.h"

#include <memory>

namespace {

std::function<void(C_ZEKResource*)>& ScriptObjectDeleter()
{
    static std::function<void(C_ZEKResource*)> deleter;
    return deleter;
}

} // namespace

C_TResource::C_TResource(I_TResourceManager* resources)
    : m_resources(resources)
{
    CountNew(QStringLiteral("C_TResource"));
}

C_TResource::~C_TResource()
{
    // Setting null sends a remaining script object to the deleter before the resource is gone.
    SetScriptObject(nullptr);
    CountDelete(QStringLiteral("C_TResource"));
}

void C_TResource::SetScriptObjectDeleter(std::function<void(C_ZEKResource*)> deleter)
{
    ScriptObjectDeleter() = std::move(deleter);
}

void C_TResource::SetScriptObject(C_ZEKResource* object)
{
    // Setting the same object again must not delete it, since the pointer stays in use.
    if (m_scriptObject && m_scriptObject != object && ScriptObjectDeleter())
        ScriptObjectDeleter()(m_scriptObject);
    m_scriptObject = object;
}

void C_TResource::ReleaseTexture(C_TTexture* texture, C_TBitMask* mask)
{
    if (m_resources) {
        m_resources->TextureToDelete(texture, mask);
        return;
    }
    // Without a manager, a temporary one takes the call, so the base class's own TextureToDelete
    // handles the texture and mask.
    I_TResourceManager none;
    none.TextureToDelete(texture, mask);
}

bool C_TResource::toUpload(bool upload)
{
    m_needUpload = upload;
    return true;
}

C_TByteArray C_TResource::StringProperty(const QString& text, int extra)
{
    // Sizes are counted in UTF-8 bytes, not characters: "été" has 3 characters but 5 bytes, so
    // with extra = 4 the array is made with 11 bytes.
    const QByteArray utf8 = text.toUtf8();
    C_TByteArray bytes(2 + utf8.size() + extra, '\0');
    bytes.SetData(0U, text);
    return bytes;
}

// The caller owns the returned item. Owner 0 asks for an unowned one: the placeholder is acquired
// for the writing and released afterwards, while another owner stays on the item.
C_TSynchResource* C_TResource::ToSynchItem(unsigned long long owner)
{
    auto* item = new C_TSynchResource(m_type, m_location, 0);
    item->SetID(m_id);
    // An item writes properties only while it has an owner.
    const bool placeholder = owner == 0;
    item->Acquire(placeholder ? C_TSynchResource::kPlaceholderOwner : owner);
    // Has to stand between Acquire and Release, or the properties would not be written.
    WriteProperties(item);
    if (placeholder)
        item->Release();
    return item;
}

// The base class has no properties of its own to read, so it just answers true.
bool C_TResource::FromSynchItem(C_TSynchResource* /*item*/)
{
    return true;
}

QString C_TResource::TypeName(int type)
{
    // The order must follow the enum from TBitmap to TText, because the name is found at type - 1:
    // type 2 reads entry 1, "TAudioFile". A new type needs its name at the matching place.
    static const char* const names[] = {"TBitmap", "TAudioFile",   "TAudioStream", "TVideoFile", "TVideoStream",
                                        "TFile",   "TImageStream", "THTML",        "TText"};
    if (type >= TBitmap && type <= TText)
        return QString::fromLatin1(names[type - 1]);
    return QStringLiteral("UNKNOW");
}

QString C_TResource::DumpLocationName(int location)
{
    switch (location) {
    case TPackage: return QStringLiteral("TPackage");
    case TLocal: return QStringLiteral("TLocal");
    case TRemote: return QStringLiteral("TRemote");
    default: return QStringLiteral("UNKNOW");
    }
}

void C_TResource::Dump(QString& text)
{
    text += QStringLiteral(" type=") + TypeName(m_type) + QStringLiteral(" location=") + DumpLocationName(m_location);
}

// The copy keeps the id of the source. A child image can be cloned only if the target manager
// already knows its parent; otherwise the result is null.
I_TResource* C_TResource::Clone(I_TResourceManager* resources)
{
    // The item is needed only while the copy reads it, and is freed on return.
    const std::unique_ptr<C_TSynchResource> item(ToSynchItem(C_TSynchResource::kPlaceholderOwner));
    C_TResource* copy = CreateFromSynchItem(resources, item.get());
    if (copy)
        CopyChildrenInfo(copy);
    return copy;
}

C_TResource* C_TResource::CreateFromSynchItem(I_TResourceManager* resources, C_TSynchResource* item)
{
    if (!item)
        return nullptr;
    const eResourceLocation location = item->GetResLocation();
    const unsigned int id = item->GetID();
    // Tested before anything is allocated, so the early return has nothing to free.
    if (location < TPackage || location > TRemote) {
        LOG_ERROR("C_TResource::CreateFromSynchItem unknown location " + QString::number(location) + " of res "
                  + QString::number(id));
        return nullptr;
    }
    C_TResource* resource = nullptr;
    switch (item->GetResType()) {
    case TBitmap: {
        // Parent id 0 means a stand-alone image; another id must resolve to an existing bitmap, so
        // parents have to be created before their children.
        const unsigned int parentId = item->GetParentID();
        if (parentId == 0) {
            resource = new C_TResourceImage(resources, location);
            break;
        }
        if (parentId == id) {
            LOG_ERROR("C_TResource::CreateFromSynchItem Parent(" + QString::number(parentId) + ") of res "
                      + QString::number(id) + " is the resource itself");
            return nullptr;
        }
        I_TResource* parent = resources ? resources->GetResource(parentId) : nullptr;
        // A dynamic_cast of null gives null, so a missing parent passes the next test and gets its
        // own message further down.
        auto* parentImage = dynamic_cast<C_TResourceImage*>(parent);
        if (parent && (parent->GetType() != TBitmap || !parentImage)) {
            LOG_ERROR("C_TResource::CreateFromSynchItem Parent(" + QString::number(parentId) + ") of res "
                      + QString::number(id) + " is not a bitmap resource");
            return nullptr;
        }
        if (!parent) {
            LOG_ERROR("C_TResource::CreateFromSynchItem Parent(" + QString::number(parentId) + ") of res "
                      + QString::number(id) + " is NULL");
            return nullptr;
        }
        // A child image is built from its parent; the item's location is not handed on.
        resource = new C_TResourceImage(resources, parentImage);
        break;
    }
    case TAudioFile: resource = new C_TResourceAudio(resources, location); break;
    case TVideoFile: resource = new C_TResourceVideo(resources, location); break;
    case TAudioStream: resource = new C_TResourceAudioStream(resources, location); break;
    case TVideoStream: resource = new C_TResourceVideoStream(resources); break;
    case TImageStream: resource = new C_TResourceImageStream(resources); break;
    case TFile:
        // Package and local files share one class, which is told the location; a remote file needs
        // no such argument.
        if (location == TRemote)
            resource = new C_TResourceRemoteFile(resources);
        else
            resource = new C_TResourceLocalFile(resources, TFile, location);
        break;
    case TText: resource = new C_TResourceFont(resources, location); break;
    // THTML has a name in TypeName but no case here, so it is logged and answered with null too.
    default:
        LOG_ERROR("C_TResource::CreateFromSynchItem unknown type " + QString::number(item->GetResType()) + " of res "
                  + QString::number(id));
        return nullptr;
    }
    // The id is set first so that the derived class already has it while reading the item.
    resource->SetID(id);
    resource->FromSynchItem(item);
    return resource;
}
