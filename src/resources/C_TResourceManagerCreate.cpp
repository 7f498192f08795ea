// The creating operations of the resource table and its sharing with the room.
#include "resources/C_TResourceManager.h"

#include "resources/C_TResourceAtlasManager.h"
#include "resources/C_TResourceAtlasTexture.h"
#include "resources/C_TResourceAudio.h"
#include "resources/C_TResourceAudioStream.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceRemoteFile.h"
#include "resources/C_TResourceVideo.h"
#include "resources/C_TResourceVideoStream.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TSynchResource.h"
#include "utils/LogMacros.h"

#include <QImage>

// An empty name asks for an id the whole room can use, and a given name yields an id of this table
// alone. The create methods repeat that test after storing, and publish only what has no name.
unsigned int C_TResourceManager::NewId(const QString& name)
{
    return name.isEmpty() ? GetNewUserGLobalID() : GetNewLocalID(name, true);
}

// Takes ownership of the resource whatever happens. When no id can be had the resource is deleted
// here, so after a result of 0 the caller must not touch its pointer again.
unsigned int C_TResourceManager::StoreNew(I_TResource* resource, const QString& name)
{
    const unsigned int id = NewId(name);
    if (id == 0) {
        delete resource;
        return 0;
    }
    // The id has to be set before Insert, which receives nothing but the resource.
    resource->SetID(id);
    return Insert(resource) ? id : 0;
}

// Builds the object for the type, stores it and, if it has no name, shares it with the room.
// Bitmaps leave at once for CreateBitmap, which does its own storing and sharing. For text, path
// carries the font name, value1 the size and flag the bold weight; the other types here ignore
// flag, tiling and both values.
unsigned int C_TResourceManager::CreateResource(I_TResource::eResourceType type,
                                                I_TResource::eResourceLocation location, const QString& path,
                                                const QString& name, bool flag, bool tiling, int value1, int value2)
{
    C_TResource* resource = nullptr;
    switch (type) {
    case I_TResource::TBitmap: return CreateBitmap(location, path, name, flag, tiling, value1, value2);
    case I_TResource::TAudioFile: resource = new C_TResourceAudio(this, location); break;
    case I_TResource::TVideoFile: resource = new C_TResourceVideo(this, location); break;
    case I_TResource::TAudioStream: resource = new C_TResourceAudioStream(this, location); break;
    case I_TResource::TVideoStream: resource = new C_TResourceVideoStream(this); break;
    case I_TResource::TImageStream: resource = new C_TResourceImageStream(this); break;
    case I_TResource::TFile:
        if (location == I_TResource::TRemote)
            resource = new C_TResourceRemoteFile(this);
        else
            resource = new C_TResourceLocalFile(this, I_TResource::TFile, location);
        break;
    case I_TResource::TText: {
        auto* font = new C_TResourceFont(this, location);
        font->SetFontName(path);
        font->SetIDName(name);
        font->SetSize(value1);
        if (flag) {
            font->GetFont(); // the weight is a property of the font object
            font->SetBold(true);
        }
        resource = font;
        break;
    }
    default: return 0;
    }
    // Only kinds derived from the local file class take a path; for the others the cast gives null
    // and the path is not used.
    if (auto* file = dynamic_cast<C_TResourceLocalFile*>(resource))
        file->SetPath(path);
    const unsigned int id = StoreNew(resource, name);
    // The test for 0 comes first because the resource may already be deleted by then. A named
    // resource is finished here, since it stays local.
    if (id == 0 || !name.isEmpty())
        return id;
    CreateGlobalRes(resource, nullptr, false);
    return id;
}

// Makes an image by one of two routes. With an atlas and no tiling the picture is placed in the
// shared atlas texture; otherwise it becomes an image of its own. Both routes meet again at
// SetPath and are stored and shared in the same way.
unsigned int C_TResourceManager::CreateBitmap(I_TResource::eResourceLocation location, const QString& path,
                                              const QString& name, bool mipmap, bool tiling, int hitMask, int radius)
{
    C_TResourceImage* image = nullptr;
    // A tiled image stays out of the atlas even when there is one.
    if (m_atlas && !tiling) {
        if (location == I_TResource::TLocal || location == I_TResource::TRemote)
            return kEmptyImageId;
        // The location's folder rule (paths stay inside their folder).
        C_TResourceImage probe(this, location);
        // The probe is a temporary image that exists only to turn the given path into the path its
        // location allows; the atlas is then given that resolved path rather than the raw one.
        probe.SetPath(path);
        bool already = false;
        C_TResourceAtlasTexture* texture = m_atlas->AddFile(probe.GetPath(), mipmap, hitMask != 0, radius, already);
        // A file already in the atlas has a stored texture with an id, so that id is returned.
        // Going on would give the same object a second id and hand it to the table twice.
        if (texture && already)
            return texture->GetID();
        if (!texture)
            return kEmptyImageId;
        // The portion is the rectangle the atlas assigned, so the image shows its own place and
        // not the whole atlas.
        texture->SetPortion(texture->m_placeX, texture->m_placeY, texture->m_placeWidth, texture->m_placeHeight);
        texture->SetMipmap(mipmap);
        texture->SetTiling(false);
        texture->SetNoHitMask(hitMask == 0);
        image = texture;
    } else {
        image = new C_TResourceImage(this, location);
        // In a table with an atlas only tiled images get here, and the radius is not applied to
        // them.
        if (!m_atlas)
            image->SetRadius(radius);
        image->SetMipmap(mipmap);
        image->SetTiling(tiling);
        // A hitMask of 0 means no hit mask at all; any other value keeps one.
        image->SetNoHitMask(hitMask == 0);
    }
    image->SetPath(path);
    const unsigned int id = StoreNew(image, name);
    if (id == 0 || !name.isEmpty())
        return id;
    // The texture is generated under the resource's id, so this has to follow StoreNew. The
    // provider reports the size through width and height, and the portion is set from them before
    // CreateGlobalRes builds the item from the image. With no provider the portion is 0 by 0.
    if (IsALocalImage(image)) {
        int width = 0;
        int height = 0;
        if (m_imageProvider)
            m_imageProvider->GenerateTextureFromfiles(id, QString(), path, width, height, false);
        image->SetPortion(0, 0, width, height);
    }
    CreateGlobalRes(image, nullptr, false);
    return id;
}

// Cuts a rectangle out of an image. The cast also turns a null parent away, before its type is
// asked for. The rectangle is not clipped to the parent here.
unsigned int C_TResourceManager::CreateSubResource(I_TResource* parent, int x, int y, int width, int height,
                                                   const QString& name, int x9, int y9, int w9, int h9)
{
    auto* parentImage = dynamic_cast<C_TResourceImage*>(parent);
    if (!parentImage || parent->GetType() != I_TResource::TBitmap) {
        LOG_ERROR(
            QStringLiteral("C_TResourceManager::CreateSubResource() > invalid ressource type to create sub ressource"));
        return 0;
    }
    C_TResourceImage* image = nullptr;
    // A portion of a portion is hung directly on the root image, so chains never grow deeper here.
    // The offsets add up: a parent at 100, 50 and a request at 10, 5 give a portion at 110, 55 of
    // the root.
    if (parentImage->isPortion() && parentImage->GetRoot()) {
        image = new C_TResourceImage(this, parentImage->GetRoot());
        image->SetPortion(x + parentImage->PortionX(), y + parentImage->PortionY(), width, height);
        // A parent without a tint has none to pass on.
        if (parentImage->GetColor().isValid())
            image->SetColor(parentImage->GetColor(), true);
    } else {
        image = new C_TResourceImage(this, parentImage);
        image->SetPortion(x, y, width, height);
    }
    // The nine-patch centre is passed on as given, without the parent's offset.
    image->Set9PatchCenter(x9, y9, w9, h9);
    const unsigned int id = StoreNew(image, name);
    if (id != 0 && name.isEmpty())
        CreateGlobalRes(image, parent, false);
    return id;
}

// Makes a tinted image on top of an existing one. As the name is required, StoreNew draws a local
// id and the result is never sent to the room.
unsigned int C_TResourceManager::CreateColoredResource(I_TResource* resource, const QString& name, const QColor& colour,
                                                       bool overlay)
{
    auto* source = dynamic_cast<C_TResourceImage*>(resource);
    if (!source || resource->GetType() != I_TResource::TBitmap) {
        LOG_ERROR(QStringLiteral(
            "C_TResourceManager::CreateColoredResource() > invalid ressource type to create colored ressource"));
        return 0;
    }
    // A coloured image is never shared: without a name there is nothing to make.
    if (name.isEmpty()) {
        LOG_ERROR(QStringLiteral("C_TResourceManager::CreateColoredResource() > only local resource can be colored"));
        return 0;
    }
    auto* image = new C_TResourceImage(this, source);
    image->SetColor(colour, overlay);
    return StoreNew(image, name);
}

// Stores pixels under a name. If the name already belongs to an image, its pixels are replaced and
// its id stays, so whoever holds the id gets the new picture. A name held by another kind of
// resource is refused and that resource is left alone.
unsigned int C_TResourceManager::CreateLocalResourceFromImage(const QImage& pixels, const QString& name)
{
    if (I_TResource* found = GetResourceByName(name)) {
        auto* image = dynamic_cast<C_TResourceImage*>(found);
        if (image && found->GetType() == I_TResource::TBitmap) {
            image->ChangeImage(pixels);
            return found->GetID();
        }
        LOG_ERROR("C_TResourceManager::CreateLocalResourceFromImage > name " + name
                  + " is already a resource but not an image");
        return 0;
    }
    // The id is drawn before the image is created, so a refused name leaves nothing to clean up.
    const unsigned int id = GetNewLocalID(name, true);
    if (id == 0) {
        LOG_ERROR("C_TResourceManager::CreateLocalResourceFromImage > Invalid name id " + name);
        return 0;
    }
    auto* image = new C_TResourceImage(this, I_TResource::TLocal);
    image->SetID(id);
    if (!Insert(image))
        return 0;
    image->ChangeImage(pixels);
    return id;
}

// Stores pixels without a name, which gives them a shared id. The texture is generated once the id
// is known and before the image is announced to the room.
unsigned int C_TResourceManager::CreateResourceFromDropedImage(const QImage& pixels, bool fullResolution)
{
    auto* image = new C_TResourceImage(this, I_TResource::TLocal);
    image->SetNoHitMask(true);
    const unsigned int id = StoreNew(image, QString());
    if (id == 0)
        return 0;
    int width = 0;
    int height = 0;
    if (m_imageProvider)
        m_imageProvider->GenerateTextureFromImage(id, pixels, width, height, fullResolution);
    CreateGlobalRes(image, nullptr, fullResolution);
    return id;
}

// Shares a page that already lies on disk as two files with a common base path. For a base of
// "/tmp/p1" and FORMAT_PNG, the image's own path is "/tmp/p1_b.png" and the provider also gets
// "/tmp/p1_s.jpg". Every format other than FORMAT_PNG uses "_b.jpg", while the "_s" file is a jpg
// in either case.
unsigned int C_TResourceManager::CreateResourceFromDropedPage(const QString& basePath, e_TFormat format, bool flag)
{
    auto* image = new C_TResourceImage(this, I_TResource::TLocal);
    image->SetNoHitMask(true);
    const QString full = basePath + (format == FORMAT_PNG ? QStringLiteral("_b.png") : QStringLiteral("_b.jpg"));
    image->SetPath(full);
    const unsigned int id = StoreNew(image, QString());
    if (id == 0)
        return 0;
    int width = 0;
    int height = 0;
    if (m_imageProvider)
        m_imageProvider->GenerateTextureFromfiles(id, basePath + QStringLiteral("_s.jpg"), full, width, height, flag);
    CreateGlobalRes(image, nullptr, false);
    return id;
}

// Shares any dropped file. The owner stays 0 until CreateGlobalRes puts in this user, which
// happens only after the provider has accepted the file.
unsigned int C_TResourceManager::CreateResourceFromDropedFile(const QString& path)
{
    auto* file = new C_TResourceLocalFile(this, I_TResource::TFile, I_TResource::TLocal);
    file->SetOwner(0);
    file->SetPath(path);
    const unsigned int id = StoreNew(file, QString());
    if (id == 0)
        return 0;
    if (m_imageProvider && !m_imageProvider->GenerateResourceFromFile(id, path)) {
        // Take removes the entry from the table and the local pointer frees it on return. No item
        // has been made yet, so the room has nothing to withdraw.
        std::unique_ptr<I_TResource> refused = Take(id);
        return 0;
    }
    CreateGlobalRes(file, nullptr, false);
    return id;
}

unsigned int C_TResourceManager::CreateQrCodeResource(const QString& /*text*/, int /*size*/)
{
    return 0;
}

// Announces a stored resource: marks a local file for upload, sets the owner, builds the synch
// item, adds it to the table and, when seated, sends it. The resource needs its id by now. Returns
// the item's id, or 0 if there is no item or it was refused; the resource itself stays in the
// table then.
unsigned int C_TResourceManager::CreateGlobalRes(I_TResource* resource, I_TResource* parent, bool fullResolution)
{
    if (!resource)
        return 0;
    const unsigned long long own = OwnUserId();
    const unsigned int id = resource->GetID();
    auto* file = dynamic_cast<C_TResourceLocalFile*>(resource);
    if (file && IsALocalFile(resource)) {
        resource->toUpload(true);
        file->SetOwner(own);
        // The one path an item of this id may make the table read again.
        m_ownShared[id] = file->GetPath();
        if (resource->GetType() == I_TResource::TBitmap && m_imageProvider) {
            // The first form of the image is always given; the full resolution follows only on
            // request, as an addition and not instead of it.
            m_imageProvider->GiveResource(id, false);
            if (fullResolution)
                m_imageProvider->GiveResource(id, true);
        }
    }
    // Streams are not local files, so their owner is set separately, and before ToSynchItem so
    // that the item is built from a resource that has its owner.
    if (resource->GetType() == I_TResource::TVideoStream || resource->GetType() == I_TResource::TImageStream) {
        if (auto* stream = dynamic_cast<C_TResourceStream*>(resource))
            stream->SetOwner(own);
    }
    C_TSynchResource* item = resource->ToSynchItem(own);
    if (!item)
        return 0;
    if (parent)
        item->SetParentID(parent->GetID());
    const unsigned int itemId = item->GetID();
    if (!AddItem(item))
        return 0;
    // Outside a room the item is only kept here and nothing is sent.
    if (InTable()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->AddItem(item, true);
    }
    return itemId;
}

// Removes the resource first and its item second, then tells the room. An unknown id is logged and
// changes nothing.
void C_TResourceManager::DeleteResource(unsigned int id)
{
    std::unique_ptr<I_TResource> gone = Take(id);
    if (!gone) {
        LOG_WARNING("C_TResourceManager::DeleteResource() > invalid resource ID=" + QString::number(id));
        return;
    }
    // Destroys the resource while its item is still registered, rather than at the end of the
    // method.
    gone.reset();
    RemoveItem(id);
    // Ids of named resources were never announced, so only shared ids are withdrawn from the room.
    if (IsUserGlobal(id) && InTable()) {
        if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
            client->RemoveItem(id, true);
    }
}
