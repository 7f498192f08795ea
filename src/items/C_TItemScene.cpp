// C_TItem: the bridge to the item's scene object.
#include "items/C_TItem.h"

#include <set>

#include "items/C_TItemDetail.h"
#include "items/I_TItemManager.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectLinkLine.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "renderer/C_TSceneObjectStreamImage.h"
#include "renderer/C_TSceneObjectText.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"

using ItemDetail::IsSceneItem;
using ItemDetail::kTrash;
using ItemDetail::ReadValue;
using ItemDetail::RecursionLevel;
using ItemDetail::SceneAt;

// ---------------------------------------------------------------------------
// Scene-object bridge

int C_TItem::SceneOf(unsigned int id)
{
    // Ids accepted by IsSceneItem sit 50 above their scene index, so an accepted id of 51 gives
    // scene 1.
    if (IsSceneItem(id))
        return static_cast<int>(id) - 50;
    // The trash does not follow the offset rule; it has the fixed index 2.
    if (id == kTrash)
        return 2;
    // An ordinary item: the caller has to find the scene through the parent chain.
    return -1;
}

// The class chosen here must agree with the dynamic_casts in NewSceneObject, ResSceneObject and
// PropSceneObject, which skip or refuse an object of another class. A type with no case gives
// null, and NewSceneObject then fails.
C_TSceneObject* C_TItem::MakeSceneObject(C_TScene* scene)
{
    switch (m_type) {
    case ITEM_TYPE_SPRITE: return new C_TSceneObjectImage(scene, this);
    case ITEM_TYPE_VIDEO_STREAM:
    case ITEM_TYPE_IMAGE_STREAM: return new C_TSceneObjectStreamImage(scene, this);
    case ITEM_TYPE_TEXT: return new C_TSceneObjectText(scene, this);
    case ITEM_TYPE_LAYER: return new C_TSceneObject(scene, this);
    case ITEM_TYPE_SPLINE: return new C_TSceneObjectAnnotation(scene, this);
    case ITEM_TYPE_STABILINE: return new C_TSceneObjectStabiline(scene, this);
    case ITEM_TYPE_LINK_LINE: return new C_TSceneObjectLinkLine(scene, this);
    default: return nullptr;
    }
}

// Builds the object in stages: create, position, resource, properties, then the members. True does
// not promise that an object exists: a hidden item, or one under a hidden ancestor, also gives
// true with m_sceneObject still null.
bool C_TItem::CreateSceneObject(bool createParents, bool force)
{
    if (GetFlag(FLAG_HIDE) && !force)
        return true;
    // Tested after the hidden flag, so a hidden item with type 0 still counts as a success unless
    // force is set.
    if (m_type == 0)
        return false;
    // An existing object is left as it is; none of the stages below runs again for it.
    if (m_sceneObject)
        return true;
    // A parent or anchor chain that loops back here must not recurse forever.
    if (m_buildingScene)
        return false;
    // Raised only around NewSceneObject, which may call CreateSceneObject on the parent. If that
    // chain comes back to this item while it has no object, the test above answers false and the
    // recursion ends.
    m_buildingScene = true;
    const bool built = NewSceneObject(createParents, force);
    m_buildingScene = false;
    // Cleared after each attempt, built or not, so that it ends up true only when the position or
    // the resource stage below refuses the item.
    m_contentRefused = false;
    if (!built)
        return false;
    if (!m_sceneObject)
        return true; // under a hidden ancestor
    // An object without a position is taken out of the scene again, and m_contentRefused records
    // that the item's own content was the cause. The resource stage below does the same.
    if (!PosSceneObject()) {
        LOG_ERROR("C_TItem::CreateSceneObject() > no position for item ID=" + QString::number(m_id));
        RemoveSceneObject();
        m_contentRefused = true;
        return false;
    }
    if (!ResSceneObject()) {
        LOG_ERROR("C_TItem::CreateSceneObject() > no ressource for item ID=" + QString::number(m_id));
        RemoveSceneObject();
        m_contentRefused = true;
        return false;
    }
    // PropSceneObject can answer false because the object was lost on the way, so m_sceneObject
    // may already be null here.
    if (!PropSceneObject())
        return false;
    // Members that are not board items are skipped. The others are built without creating parents
    // and without force, so a hidden member answers true and does not stop the loop. The first
    // failure ends it and leaves the members already built in place.
    for (auto& entry : m_members) {
        auto* member = dynamic_cast<I_TItem*>(entry.second.get());
        if (member && !member->CreateSceneObject(false, false))
            return false;
    }
    // 52 less the offset of 50 used in SceneOf is 2, the index SceneOf gives for the trash.
    if (m_parentId == kTrash)
        OnParentChanged(52, false);
    return true;
}

// Finds the scene, then makes and initialises the object. The scene comes from the parent when
// that is a scene or the trash, else from the parent's own object, else from the nearest scene
// among the ancestors.
bool C_TItem::NewSceneObject(bool createParents, bool force)
{
    // The result is also null when the table holds the id but it is not a board item, so both
    // cases end in the warning below.
    I_TItem* parent =
        m_itemManager && m_itemManager->ItemExists(m_parentId) ? m_itemManager->GetClientItem(m_parentId) : nullptr;
    if (!parent) {
        LOG_WARNING("C_TItem::NewSceneObject()  >  item " + m_class + " ID = " + QString::number(m_id)
                    + " has no parent");
        return false;
    }
    C_TScene* scene = nullptr;
    const int parentScene = SceneOf(m_parentId);
    if (parentScene >= 0) {
        scene = SceneAt(parentScene);
    } else {
        // The parent is built only on request, never when the item is its own parent, and only
        // while the recursion level allows it. Otherwise the climb further down still has a chance
        // to find the scene.
        const RecursionLevel level;
        if (!parent->GetSceneObject() && createParents && parent != this && level.Allowed())
            parent->CreateSceneObject(createParents, force);
        // Asked again rather than trusting the result of CreateSceneObject, which is true for a
        // hidden parent that has no object.
        if (parent->GetSceneObject())
            scene = parent->GetSceneObject()->getScene();
    }
    if (!scene) {
        // Remembers the ids already climbed through: insert reports false on a repeat, so a parent
        // chain that forms a loop ends the climb instead of running forever.
        std::set<unsigned int> visited;
        I_TItem* current = parent;
        while (current && visited.insert(current->GetID()).second) {
            const int index = SceneOf(current->GetID());
            // For an item in a layer that has no object, itself placed in scene 51, the layer
            // gives -1 and the climb goes on; 51 then gives index 1. This test comes before the
            // hidden one, so the hide flag of the scene item itself is not looked at.
            if (index >= 0) {
                scene = SceneAt(index);
                break;
            }
            // Nothing is drawn under a hidden ancestor. True with m_sceneObject still null is how
            // CreateSceneObject recognises this case.
            if (current->GetFlag(FLAG_HIDE) && !force)
                return true;
            const unsigned int up = current->GetParentID();
            current = m_itemManager->ItemExists(up) ? m_itemManager->GetClientItem(up) : nullptr;
        }
    }
    if (!scene) {
        LOG_WARNING("C_TItem::NewSceneObject()  >  item " + m_class + " ID = " + QString::number(m_id)
                    + " has no scene");
        return false;
    }
    C_TSceneObject* object = MakeSceneObject(scene);
    if (!object)
        return false;
    m_sceneObject = object;
    float width = 0, height = 0;
    switch (m_type) {
    case ITEM_TYPE_LAYER: object->CreateDummySprite(0, 0); break;
    case ITEM_TYPE_SPLINE:
    case ITEM_TYPE_STABILINE:
        // The two values count only together: if the width reads as 800 but the height is missing,
        // both go back to 0.
        if (!ReadValue(*this, PROPERTY_ORIGIN_SIZE, 0, width) || !ReadValue(*this, PROPERTY_ORIGIN_SIZE, 1, height)) {
            width = 0;
            height = 0;
        }
        if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(object))
            annotation->Init(width, height, false, false);
        else if (auto* line = dynamic_cast<C_TSceneObjectStabiline*>(object))
            line->Init(width, height, false, false);
        break;
    case ITEM_TYPE_LINK_LINE:
        if (auto* link = dynamic_cast<C_TSceneObjectLinkLine*>(object))
            link->Init(false, false);
        break;
    default: break;
    }
    object->setType(m_type);
    // The parent's object can be null here, for example when the scene was found by climbing past
    // a parent that has none.
    object->setForceLinkedTo(parent->GetSceneObject(), true);
    return true;
}

// Fails only when GetPosAngle finds no position, which CreateSceneObject treats as refused
// content. Having no object to place is a success.
bool C_TItem::PosSceneObject()
{
    if (!m_sceneObject)
        return true;
    float x = 0, y = 0, layer = 0, angle = 0;
    if (!GetPosAngle(x, y, layer, angle))
        return false;
    int stepX = 0, stepY = 0;
    // The step is set whenever the property exists, whatever the two reads answer; without the
    // property the object's step is not touched.
    if (GetIProperty(PROPERTY_MAGNET_STEP)) {
        ReadValue(*this, PROPERTY_MAGNET_STEP, 0, stepX);
        ReadValue(*this, PROPERTY_MAGNET_STEP, 1, stepY);
        m_sceneObject->setMagnetStep(stepX, stepY);
    }
    m_sceneObject->setForcePosition(x, y);
    // The layer is read as a float and loses its fraction: 3.7 becomes 3.
    m_sceneObject->setForceLayer(static_cast<int>(layer));
    m_sceneObject->setForceAngle(angle);
    ApplyMargins();
    int docking = 0;
    if (ReadValue(*this, PROPERTY_POSITION_DOCK, 0, docking))
        m_sceneObject->setDocking(static_cast<e_TSceneDocking>(docking));
    return true;
}

// Gives the object its content. False makes CreateSceneObject remove the object, so it is kept for
// content the item cannot be drawn without.
bool C_TItem::ResSceneObject()
{
    if (!m_sceneObject)
        return true;
    float width = 0, height = 0;
    // Without a size of its own, a sprite takes the image's, while a stream or a layer gets no
    // SetSize call.
    const bool sized = GetSize(width, height);
    switch (m_type) {
    case ITEM_TYPE_SPRITE: {
        auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
        bool adjust = false;
        if (object && ReadValue(*this, PROPERTY_SPRITE_ADJUST_TO_BITMAP, 0, adjust))
            object->setAdjustToBitmap(adjust);
        I_TResource* resource = GetResource();
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        // The type tag and the C++ class must both say bitmap, and the scene object must be an
        // image one, because everything below uses both pointers unchecked.
        if (!resource || resource->GetType() != I_TResource::TBitmap || !image || !object) {
            LOG_WARNING("C_TItem::ResSceneObject()  > invalid resource type (!bitmap) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        // First values of the two flags that UpdateSceneObject and UpdateResUploading later
        // refresh from the resource.
        SetSceneNeedsUpdate(image->NeedUpdate());
        SetResNeedUpload(image->NeedUpload());
        int originWidth = 0, originHeight = 0;
        // Used only by the plain Init below; a missing width or height replaces both with the
        // image's own.
        if (!ReadValue(*this, PROPERTY_ORIGIN_SIZE, 0, originWidth)
            || !ReadValue(*this, PROPERTY_ORIGIN_SIZE, 1, originHeight)) {
            originWidth = image->width();
            originHeight = image->height();
        }
        if (!sized) {
            width = image->width();
            height = image->height();
        }
        bool initialised = false;
        // The combined case has to come first, since the isPortion test alone would catch it too.
        // A 9-patch image that is not a portion goes to the plain Init. A portion of 64 by 32 at
        // 10, 20 passes exactly those four numbers.
        if (image->isPortion() && image->is9Patch())
            initialised =
                object->Init9Patch(image->GetImage(), image->GetAlpha(), image->x(), image->y(), image->width(),
                                   image->height(), image->x9(), image->y9(), image->width9(), image->height9());
        else if (image->isPortion())
            initialised = object->InitPortion(image->GetImage(), image->GetAlpha(), image->x(), image->y(),
                                              image->width(), image->height());
        else
            initialised = object->Init(image->GetImage(), image->GetAlpha(), originWidth, originHeight);
        if (!initialised)
            return false;
        const QColor colour = image->GetColor();
        // White stands in when the image has no valid colour. The alpha is the item's and replaces
        // the one in the image's colour.
        QColor tint = colour.isValid() ? colour : QColor(255, 255, 255);
        tint.setAlpha(static_cast<unsigned char>(GetAlpha()));
        object->setColour(tint);
        // An item can be built while hidden, through force; its image is then not marked by this
        // call.
        if (!GetFlag(FLAG_HIDE))
            image->See();
        object->SetTiling(image->isTiling());
        object->SetSize(width, height);
        // The private image is optional, but once the property exists it must name a bitmap: an id
        // of 0, an unknown resource or another type fails the whole sprite. A missing resource
        // manager ends the same way, through a null resource.
        if (GetIProperty(PROPERTY_RESSOURCE_PRIVATE_VALUE)) {
            int privateId = 0;
            ReadValue(*this, PROPERTY_RESSOURCE_PRIVATE_VALUE, 0, privateId);
            if (privateId == 0) {
                LOG_WARNING("C_TItem::ResSceneObject() > invalid private resource ID = 0 for item ID = "
                            + QString::number(m_id));
                return false;
            }
            I_TResourceManager* resources = ResourceManager();
            I_TResource* privateResource =
                resources ? resources->GetResource(static_cast<unsigned int>(privateId)) : nullptr;
            auto* privateImage = dynamic_cast<C_TResourceImage*>(privateResource);
            if (!privateResource || privateResource->GetType() != I_TResource::TBitmap || !privateImage) {
                LOG_WARNING("C_TItem::ResSceneObject() > invalid private resource type (!bitmap) for item ID = "
                            + QString::number(m_id));
                return false;
            }
            object->SetPrivateImage(privateImage->GetImage(), privateImage->GetAlpha());
            if (privateImage->isPortion())
                object->SetPrivateSrcRect(privateImage->x(), privateImage->y(), privateImage->width(),
                                          privateImage->height());
        }
        // The two texts are the messages for an id of 0 and for a resource that is not a bitmap; a
        // highlight that cannot be applied fails the sprite as well.
        if (GetIProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE)
            && !HighlightRefresh(
                QStringLiteral("C_TItem::ResSceneObject() > invalid highlight resource ID = 0 for item ID = "),
                QStringLiteral("C_TItem::ResSceneObject() > invalid highlight resource type (!bitmap) for item ID = ")))
            return false;
        return true;
    }
    case ITEM_TYPE_VIDEO_STREAM:
    case ITEM_TYPE_IMAGE_STREAM: {
        I_TResource* resource = GetResource();
        // Unlike a sprite, a stream may have no resource yet: the object stays, and neither the
        // flags nor the size are set.
        if (!resource)
            return true;
        SetSceneNeedsUpdate(resource->NeedUpdate());
        SetResNeedUpload(resource->NeedUpload());
        if (sized)
            m_sceneObject->SetSize(width, height);
        return true;
    }
    case ITEM_TYPE_LAYER:
        if (sized)
            m_sceneObject->SetSize(width, height);
        return true;
    case ITEM_TYPE_TEXT: {
        auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
        const QString content = GetText();
        QFont* font = nullptr;
        // The font is found by name. A text without this property leaves font null and is refused
        // below, just like a font resource that holds no font.
        if (GetIProperty(PROPERTY_TEXT_FONT_NAME)) {
            QString fontName;
            ReadValue(*this, PROPERTY_TEXT_FONT_NAME, 0, fontName);
            I_TResourceManager* resources = ResourceManager();
            I_TResource* resource = resources ? resources->GetResourceByName(fontName) : nullptr;
            auto* fontResource = dynamic_cast<C_TResourceFont*>(resource);
            if (!resource || resource->GetType() != I_TResource::TText || !fontResource) {
                LOG_WARNING("C_TItem::ResSceneObject() > invalid resource type (!font) for item ID = "
                            + QString::number(m_id));
                return false;
            }
            font = fontResource->GetFont();
        }
        if (!font) {
            LOG_WARNING("C_TItem::ResSceneObject() > invalid resource font for item ID = " + QString::number(m_id));
            return false;
        }
        if (!text)
            return false;
        // The size is cut to whole units, so 120.7 by 30.2 becomes 120 by 30.
        text->Init(font, QSizeF(static_cast<int>(width), static_cast<int>(height)), content);
        if (GetIProperty(PROPERTY_TEXT_ALIGN))
            ApplyAlign();
        int first = 0, second = 0;
        // The range is set only when both of its values can be read.
        if (ReadValue(*this, PROPERTY_TEXT_RANGE, 0, first) && ReadValue(*this, PROPERTY_TEXT_RANGE, 1, second))
            text->setRange(first, second);
        for (unsigned short id :
             {PROPERTY_TEXT_WORDWRAP, PROPERTY_TEXT_UNDERLINE, PROPERTY_TEXT_ITALIC, PROPERTY_TEXT_BOLD})
            ApplyTextStyle(id);
        return true;
    }
    default: return true;
    }
}

// Applies flags, click callback, colours and the values particular to each type, then redraws once
// at the end so that the redraw sees them all.
bool C_TItem::PropSceneObject()
{
    if (!m_sceneObject)
        return true;
    OnFlagChanged();
    QString callback;
    if (ReadValue(*this, PROPERTY_CLIC_CALLBACK, 0, callback))
        SetClickCallback(callback);
    // The calls above can reach code that drops the scene object, so the pointer is tested again
    // before it is used.
    if (!m_sceneObject)
        return false;
    int r = 0, g = 0, b = 0, a = 255;
    // Runs after ResSceneObject, so on a sprite this colour is set over the tint given there.
    if (ReadColor(PROPERTY_COLOR, r, g, b, a))
        m_sceneObject->setColour(r, g, b, a);
    // Packs the channels as alpha, red, green, blue from the top byte down: 16, 32, 48 with alpha
    // 255 gives 0xFF102030. The masks keep each channel from spilling into its neighbour.
    if (ReadColor(PROPERTY_TEXT_HIGHLIGHT_COLOR, r, g, b, a))
        m_sceneObject->setHighLightColor(
            QColor::fromRgba(static_cast<QRgb>((a & 0xff) << 24 | (r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff))));
    if (m_type == ITEM_TYPE_SPRITE || m_type == ITEM_TYPE_VIDEO_STREAM || m_type == ITEM_TYPE_IMAGE_STREAM) {
        auto* image = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
        int x = 0, y = 0;
        if (image && ReadValue(*this, PROPERTY_ORIGIN_POSITION, 0, x)
            && ReadValue(*this, PROPERTY_ORIGIN_POSITION, 1, y))
            image->SetOrigin(x, y);
        auto* sprite = dynamic_cast<C_TItemBitmapSprite*>(m_sceneObject->getSprite());
        I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
        // In 3D iso mode each value of the resource property is one image, handed to the sprite
        // with its index. An id of 0 or a resource that is not an image stops the loop with false,
        // and the images added before it stay on the sprite.
        if (GetFlag(FLAG_3D_ISO) && sprite && values) {
            I_TResourceManager* resources = ResourceManager();
            for (int i = 0; i < values->GetSize(); ++i) {
                int id = 0;
                values->GetPropertyValue(i, &id);
                if (id == 0) {
                    LOG_WARNING("C_TItem::GetResource()  > invalid resource (ID = 0) at index " + QString::number(i)
                                + " for item ID = " + QString::number(m_id));
                    return false;
                }
                auto* resource = dynamic_cast<C_TResourceImage*>(
                    resources ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr);
                if (!resource) {
                    LOG_WARNING("C_TItem::GetResource()  > resource NULL at index " + QString::number(i)
                                + " for item ID = " + QString::number(m_id));
                    return false;
                }
                sprite->add3DIsoImage(resource->GetImage(), resource->GetAlpha(), resource->x(), resource->y(),
                                      resource->width(), resource->height(), i);
            }
        }
    }
    // Both flags are passed on even when false, so a flag that was taken away is switched off on
    // the object too.
    m_sceneObject->SetSortX(GetFlag(FLAG_SORT_X));
    m_sceneObject->Set3DIso(GetFlag(FLAG_3D_ISO));
    float weight = 0;
    if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(m_sceneObject)) {
        if (ReadValue(*this, PROPERTY_PEN_WIDTH, 0, weight))
            annotation->SetWeight(weight);
        if (GetIProperty(PROPERTY_SPLINE))
            annotation->SplinesAdded();
    } else if (auto* stabiline = dynamic_cast<C_TSceneObjectStabiline*>(m_sceneObject)) {
        // The line points are applied only when a pen width was read.
        if (ReadValue(*this, PROPERTY_PEN_WIDTH, 0, weight)) {
            stabiline->SetWeight(weight);
            if (GetIProperty(PROPERTY_LINE_POINTS))
                ApplyLinePoints();
        }
    } else if (auto* link = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject)) {
        // Shared by both arrows; each setter runs only after its own read succeeded, so the value
        // of one arrow does not leak into the other.
        bool on = false;
        int length = 0;
        if (ReadValue(*this, PROPERTY_PEN_WIDTH, 0, weight))
            link->SetWeight(weight);
        if (ReadValue(*this, PROPERTY_LINK_START_ARROW, 0, on))
            link->SetStartArrow(on);
        if (ReadValue(*this, PROPERTY_LINK_END_ARROW, 0, on))
            link->SetEndArrow(on);
        if (ReadValue(*this, PROPERTY_LINK_ARROW_LENGTH, 0, length))
            link->SetArrowLength(length);
        if (GetIProperty(PROPERTY_LINK_ANCHOR))
            ApplyAnchor(true);
    }
    // Tested once more, because the steps above, such as ApplyAnchor, may have cost the item its
    // object.
    if (!m_sceneObject)
        return false;
    m_sceneObject->UpdateVisual();
    if (C_TItemSprite* sprite = m_sceneObject->getSprite())
        sprite->Update();
    return true;
}

// The pointer is cleared first, so any call that comes back to the item during the removal already
// finds no object. The object's link to the item is cut before it leaves the scene. The item does
// not delete it, since the scene owns it.
void C_TItem::RemoveSceneObject()
{
    C_TSceneObject* object = m_sceneObject;
    m_sceneObject = nullptr;
    QueueForUpdate();
    if (object) {
        object->setItem(nullptr);
        object->RemoveFromScene();
    }
}

// The object is already being destroyed, so the pointer is only forgotten; calling RemoveFromScene
// here would reach into a dying object.
void C_TItem::SceneObjectDeleted()
{
    m_sceneObject = nullptr;
    QueueForUpdate();
}

// An object that is not visible is not refreshed, even if its resource has news.
bool C_TItem::SceneObjectNeedUpdate() const
{
    return m_sceneObject && m_sceneObject->isVisible() && m_sceneNeedsUpdate;
}

// True means the picture was refreshed. False covers both a failure and a resource with nothing
// new, so it is not a sign of an error.
bool C_TItem::UpdateSceneObject()
{
    if (!m_sceneObject)
        return false;
    if (m_type == ITEM_TYPE_SPRITE) {
        I_TResource* resource = ResourceOrIdle();
        if (!resource)
            return false;
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        if (resource->GetType() != I_TResource::TBitmap || !image) {
            LOG_WARNING("C_TItem::UpdateSceneObject()  > invalid resource type (!bitmap) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        // Comes before NeedUpdate and IsUpdated so that both are read after the check.
        image->CheckUpdate();
        SetSceneNeedsUpdate(image->NeedUpdate());
        if (!image->IsUpdated())
            return false;
        ImageRefresh(image);
        float width = 0, height = 0;
        // Only an item without a size of its own follows the new dimensions of the image.
        if (!GetSize(width, height))
            m_sceneObject->SetSize(image->width(), image->height());
        return true;
    }
    if (m_type == ITEM_TYPE_VIDEO_STREAM || m_type == ITEM_TYPE_IMAGE_STREAM) {
        I_TResource* resource = ResourceOrIdle();
        if (!resource)
            return false;
        if (resource->GetType() != I_TResource::TImageStream && resource->GetType() != I_TResource::TVideoStream) {
            LOG_WARNING("C_TItem::UpdateSceneObject()  > invalid resource type (!stream) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        // Same order as for the sprite: check, copy the flag, and refresh only if something
        // changed.
        resource->CheckUpdate();
        SetSceneNeedsUpdate(resource->NeedUpdate());
        if (!resource->IsUpdated())
            return false;
        return StreamRefresh(
            QStringLiteral("C_TItem::UpdateSceneObject()  > invalid resource type (!stream) for item ID = "), true);
    }
    return false;
}

void C_TItem::UpdateResUploading()
{
    if (m_type != ITEM_TYPE_SPRITE)
        return;
    I_TResource* resource = ResourceOrIdle();
    if (!resource)
        return;
    // The answer is not used here; the item's flag comes from NeedUpload, read just after.
    resource->IsUploaded();
    SetResNeedUpload(resource->NeedUpload());
}
