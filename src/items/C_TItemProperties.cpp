// C_TItem: property values, their effects and the typed property reads.
#include "items/C_TItem.h"

#include "items/C_TItemDetail.h"
#include "items/I_TItemManager.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectLinkLine.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "renderer/C_TSceneObjectStreamImage.h"
#include "renderer/C_TSceneObjectText.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"

namespace {

// Animation of received moves and turns, in scene-object time units.
constexpr int kRemoteMoveDuration = 60;

// Both ends are included, so ids 100 and 219 pass while 99 and 220 do not. The integer and boolean
// ChangeProperty overloads use this test to decide whether a change also goes to the servers
// manager.
bool IsUserItem(unsigned int id)
{
    return id >= 100 && id <= 219;
}

} // namespace

using ItemDetail::IsSceneItem;
using ItemDetail::ReadValue;
using ItemDetail::SceneAt;

// ---------------------------------------------------------------------------
// Property values

#define CORVALE_ITEM_SET(line)                                                                                         \
    I_TProperty* property = GetIProperty(id);                                                                          \
    if (!property) {                                                                                                   \
        LOG_ERROR("C_TItem::SetPropertyValue() property " + QString::number(id) + " does not exist on item "           \
                  + QString::number(m_id));                                                                            \
        return false;                                                                                                  \
    }                                                                                                                  \
    return property->SetPropertyValue(index, value, quiet);

// Forms the whole body of each typed getter and relies on their parameters being named id, index
// and out. When the property does not exist it logs, returns false and leaves *out as the caller
// set it.
#define CORVALE_ITEM_GET                                                                                               \
    I_TProperty* property = GetIProperty(id);                                                                          \
    if (!property) {                                                                                                   \
        LOG_ERROR("C_TItem::GetPropertyValue() property " + QString::number(id) + " does not exist on item "           \
                  + QString::number(m_id));                                                                            \
        return false;                                                                                                  \
    }                                                                                                                  \
    return property->GetPropertyValue(index, out);

// The four setters differ just in the type of value, which picks the matching overload on the
// property. An unknown id gives an error in the log and false. Otherwise the result is whatever
// the property itself returns.
bool C_TItem::SetPropertyValue(unsigned short id, int index, int value, bool quiet)
{
    CORVALE_ITEM_SET()
}
bool C_TItem::SetPropertyValue(unsigned short id, int index, bool value, bool quiet)
{
    CORVALE_ITEM_SET()
}
bool C_TItem::SetPropertyValue(unsigned short id, int index, float value, bool quiet)
{
    CORVALE_ITEM_SET()
}
bool C_TItem::SetPropertyValue(unsigned short id, int index, const QString& value, bool quiet)
{
    CORVALE_ITEM_SET()
}
bool C_TItem::GetPropertyValue(unsigned short id, int index, int* out) const
{
    CORVALE_ITEM_GET
}
bool C_TItem::GetPropertyValue(unsigned short id, int index, bool* out) const
{
    CORVALE_ITEM_GET
}
bool C_TItem::GetPropertyValue(unsigned short id, int index, float* out) const
{
    CORVALE_ITEM_GET
}
bool C_TItem::GetPropertyValue(unsigned short id, int index, QString* out) const
{
    CORVALE_ITEM_GET
}

#undef CORVALE_ITEM_SET
#undef CORVALE_ITEM_GET

// Reads a flag that may be stored either as an integer or as a boolean. For an integer, nonzero
// means true, so a stored 2 reads as true and 0 as false. A missing property or a failed integer
// read returns false and leaves value untouched, so the return value must be checked before using
// the flag.
bool C_TItem::ReadBoolish(unsigned short id, bool& value) const
{
    I_TProperty* property = GetIProperty(id);
    if (!property)
        return false;
    if (property->GetType() == I_TProperty::TLong) {
        int number = 0;
        if (!property->GetPropertyValue(0, &number))
            return false;
        value = number != 0;
        return true;
    }
    return property->GetPropertyValue(0, &value);
}

bool C_TItem::ReadColor(unsigned short id, int& r, int& g, int& b, int& a) const
{
    // Set before the property is looked up, so the caller gets an opaque alpha even when the
    // property is missing or holds just three values.
    a = 255;
    I_TProperty* property = GetIProperty(id);
    if (!property)
        return false;
    bool ok = property->GetPropertyValue(0, &r);
    // The read stands to the left of && so that it still runs after an earlier one has failed.
    // With the operands swapped, a failed red would leave green and blue unread.
    ok = property->GetPropertyValue(1, &g) && ok;
    ok = property->GetPropertyValue(2, &b) && ok;
    if (property->GetSize() >= 4)
        ok = property->GetPropertyValue(3, &a) && ok;
    return ok;
}

// Takes the flag from the stored property instead of from a parameter, so the property must
// already hold the new value. ReadBoolish accepts both storage types, which lets the integer and
// boolean ChangeProperty overloads share this method.
void C_TItem::ApplyTextStyle(unsigned short id)
{
    // The cast yields null both for an object of another kind and for an item with no scene
    // object, so one test covers the two cases.
    auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
    bool value = false;
    if (!text || !ReadBoolish(id, value))
        return;
    switch (id) {
    case PROPERTY_TEXT_ITALIC: text->setItalic(value); break;
    case PROPERTY_TEXT_UNDERLINE: text->setUnderline(value); break;
    case PROPERTY_TEXT_WORDWRAP: text->setWordWrap(value); break;
    case PROPERTY_TEXT_BOLD: text->setBold(value); break;
    default: break;
    }
}

// Turns the two stored alignment indices into one number for the text object, with one table for
// each direction. Stored values 2 and 0 give 0x2 + 0x20 = 0x22. If neither can be read, both fall
// back to 1, which gives 0x4 + 0x80 = 0x84.
void C_TItem::ApplyAlign()
{
    auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
    if (!text)
        return;
    int horizontal = 1;
    int vertical = 1;
    // The fallback is assigned again after a failed read, so the result does not depend on what
    // that read left in the variable.
    if (!ReadValue(*this, PROPERTY_TEXT_ALIGN, 0, horizontal))
        horizontal = 1;
    if (!ReadValue(*this, PROPERTY_TEXT_ALIGN, 1, vertical))
        vertical = 1;
    static const int kHorizontal[] = {0x1, 0x4, 0x2, 0x8};
    static const int kVertical[] = {0x20, 0x80, 0x40};
    int align = 0;
    // An index outside its table adds nothing, so a horizontal value of 7 with a vertical value of
    // 0 gives 0x20. The checks also keep the array access in bounds: four horizontal entries,
    // three vertical.
    if (horizontal >= 0 && horizontal < 4)
        align += kHorizontal[horizontal];
    if (vertical >= 0 && vertical < 3)
        align += kVertical[vertical];
    text->setAlign(align);
}

void C_TItem::ApplyMargins()
{
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!m_sceneObject || !GetMargin(left, right, top, bottom))
        return;
    m_sceneObject->setMargin(left, right, top, bottom);
    // The object is given its current docking again once the new margins are in place. The order
    // matters: the docking call has to come after setMargin to work with the new values.
    m_sceneObject->setDocking(m_sceneObject->getDocking());
}

// Ties a link line to the scene object of the item named by the anchor property. Id 0, an unknown
// id or the item's own id all end in a null anchor, which replaces whatever anchor the line had.
// If the property cannot be read, the line keeps its present anchor.
void C_TItem::ApplyAnchor(bool create)
{
    auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject);
    int anchorId = 0;
    if (!line || !ReadValue(*this, PROPERTY_LINK_ANCHOR, 0, anchorId))
        return;
    I_TItem* anchor = nullptr;
    if (m_itemManager && anchorId != 0 && m_itemManager->ItemExists(static_cast<unsigned int>(anchorId)))
        anchor = m_itemManager->GetClientItem(static_cast<unsigned int>(anchorId));
    // With create set, the anchor item is asked for its scene object before it is fetched below.
    // Without it, the line takes whatever object the anchor has at that moment, which may be none.
    if (anchor && create && anchor != this)
        anchor->CreateSceneObject(true, true);
    line->setAnchor(anchor && anchor != this ? anchor->GetSceneObject() : nullptr);
}

// All four values are read before the line is touched, so a property with one unreadable value
// leaves both ends where they were. Values 0 and 1 are the start, 2 and 3 the end.
void C_TItem::ApplyLinePoints()
{
    auto* line = dynamic_cast<C_TSceneObjectStabiline*>(m_sceneObject);
    float points[4] = {0, 0, 0, 0};
    if (!line)
        return;
    for (int i = 0; i < 4; ++i) {
        if (!ReadValue(*this, PROPERTY_LINE_POINTS, i, points[i]))
            return;
    }
    line->setStartXY(points[0], points[1]);
    line->setEndXY(points[2], points[3]);
}

// The image must not be null, since it is used without a test. RefreshResource checks the resource
// type and the cast before calling.
void C_TItem::ImageRefresh(C_TResourceImage* image)
{
    auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
    if (!object)
        return;
    SetSceneNeedsUpdate(image->NeedUpdate());
    object->SetImage(image->GetImage(), image->GetAlpha(), image->width(), image->height());
    if (image->isPortion())
        object->SetSrcRect(image->x(), image->y(), image->width(), image->height());
    // A resource without a valid colour is tinted white. The alpha comes from the item's own
    // colour property in either case, replacing any alpha in the resource colour: no resource
    // colour and an item alpha of 128 give white at alpha 128.
    const QColor colour = image->GetColor();
    QColor tint = colour.isValid() ? colour : QColor(255, 255, 255);
    tint.setAlpha(static_cast<unsigned char>(GetAlpha()));
    object->setColour(tint);
}

// Returns the item's resource, and when there is none clears both the scene update flag and the
// upload flag, so neither stays set for an item with nothing to show.
I_TResource* C_TItem::ResourceOrIdle()
{
    I_TResource* resource = GetResource();
    if (!resource) {
        m_sceneNeedsUpdate = false;
        m_resNeedUpload = false;
    }
    return resource;
}

// A missing resource returns false without a log entry, while a resource of the wrong kind also
// logs the caller's warning with the item id appended. Having no image object counts as success,
// because the stream itself has been checked by then.
bool C_TItem::StreamRefresh(const QString& warning, bool setMarker)
{
    auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
    I_TResource* resource = ResourceOrIdle();
    if (!resource)
        return false;
    // The type tag and the actual class must agree before the stream is used, as the tag alone
    // would not make the cast pointer valid.
    auto* stream = dynamic_cast<C_TResourceStream*>(resource);
    if ((resource->GetType() != I_TResource::TImageStream && resource->GetType() != I_TResource::TVideoStream)
        || !stream) {
        LOG_WARNING(warning + QString::number(m_id));
        return false;
    }
    // Comes first so that the update flag, image and size read below reflect the stream after its
    // check.
    stream->CheckUpdate();
    if (setMarker)
        SetSceneNeedsUpdate(stream->NeedUpdate());
    if (!object)
        return true;
    object->SetImage(stream->GetImage(), nullptr, stream->width(), stream->height());
    auto* streamObject = dynamic_cast<C_TSceneObjectStreamImage*>(object);
    // An image stream can report which rectangles changed, and these are passed on when the scene
    // object accepts them. A stream of another class has no such list here, so the whole object is
    // told to redraw.
    if (auto* images = dynamic_cast<C_TResourceImageStream*>(stream)) {
        if (streamObject)
            streamObject->SetUpdatedRects(images->GetUpdatedRects());
    } else {
        object->ForceRedraw();
    }
    return true;
}

// Needs a scene object, which both callers make sure of before calling. Text is handled first,
// then plain images by scene object type, then streams by item type. Anything else has nothing to
// refresh and returns true.
bool C_TItem::RefreshResource(const QString& bitmapWarning, const QString& streamWarning, bool setMarker)
{
    if (auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject)) {
        if (m_sceneObject->getType() == 9) {
            text->setText(GetText());
            return true;
        }
    }
    if (m_sceneObject->getType() == 1) {
        I_TResource* resource = GetResource();
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        if (!resource || resource->GetType() != I_TResource::TBitmap || !image) {
            LOG_WARNING(bitmapWarning + QString::number(m_id));
            return false;
        }
        ImageRefresh(image);
        return true;
    }
    // The choice here rests on m_type, which OnPropertyChanged sets from the resource type
    // property, and not on the kind of scene object.
    if (m_type == ITEM_TYPE_VIDEO_STREAM || m_type == ITEM_TYPE_IMAGE_STREAM)
        return StreamRefresh(streamWarning, setMarker);
    return true;
}

// Id 0 and a resource that is not a bitmap are refused with separate warnings, and the present
// highlight stays as it is. The checks run before the test for the image object, so a bad id is
// reported even when there is no object to update.
bool C_TItem::HighlightRefresh(const QString& zeroWarning, const QString& typeWarning)
{
    auto* object = dynamic_cast<C_TSceneObjectImage*>(m_sceneObject);
    int id = 0;
    ReadValue(*this, PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, id);
    if (id == 0) {
        LOG_WARNING(zeroWarning + QString::number(m_id));
        return false;
    }
    I_TResourceManager* resources = ResourceManager();
    I_TResource* resource = resources ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
    auto* image = dynamic_cast<C_TResourceImage*>(resource);
    if (!resource || resource->GetType() != I_TResource::TBitmap || !image) {
        LOG_WARNING(typeWarning + QString::number(m_id));
        return false;
    }
    if (!object)
        return true;
    object->SetHighLightImage(image->GetImage(), image->GetAlpha());
    if (image->isPortion())
        object->SetHighLightSrcRect(image->x(), image->y(), image->width(), image->height());
    // A highlight image without a valid colour leaves the object's highlight colour alone, unlike
    // ImageRefresh, which falls back to white.
    if (image->GetColor().isValid())
        object->setHighLightColor(image->GetColor());
    return true;
}

// The result tells whether the id is one of those handled here, not whether its values could be
// read: a colour with an unreadable component still returns true but changes nothing. The scene
// object must exist for the two colour cases.
bool C_TItem::ShowSceneValue(unsigned short id)
{
    int r = 0, g = 0, b = 0, a = 255;
    switch (id) {
    case PROPERTY_COLOR:
        if (ReadColor(id, r, g, b, a))
            m_sceneObject->setColour(r, g, b, a);
        return true;
    case PROPERTY_TEXT_HIGHLIGHT_COLOR:
        // Packs the components as alpha, red, green, blue from the high byte down. Red 255, green
        // 128, blue 0 and alpha 255 become 0xFFFF8000. The masks stop an oversized component from
        // spilling into its neighbour.
        if (ReadColor(id, r, g, b, a))
            m_sceneObject->setHighLightColor(QColor::fromRgba(
                static_cast<QRgb>((a & 0xff) << 24 | (r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff))));
        return true;
    case PROPERTY_TEXT_RANGE:
        if (auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject)) {
            int first = 0, second = 0;
            if (ReadValue(*this, id, 0, first) && ReadValue(*this, id, 1, second))
                text->setRange(first, second);
        }
        return true;
    default: return false;
    }
}

// Carries an integer change through to the servers and the scene object. Several cases read the
// property again instead of using value, because they need more than one component, so the
// property must be written before this is called. False comes just from a failed resource or
// highlight refresh.
bool C_TItem::ChangeProperty(unsigned short id, int index, int value, bool local)
{
    // A change flagged as local skips SetItemChange but still has its effects below.
    if (!local)
        SetItemChange(id);
    if (IsUserItem(m_id)) {
        if (I_TServersManager* servers = I_TServersManager::getInstance()) {
            if (id == PROPERTY_USER_LISTEN_ZONE)
                servers->SetListenZone(index, static_cast<unsigned char>(value));
            else if (id == PROPERTY_USER_TALK_ZONE)
                servers->SetTalkZone(index, static_cast<unsigned char>(value));
            else if (id == PROPERTY_USER_WEBCAMID)
                servers->SetWebcamID(static_cast<unsigned int>(value));
        }
    }
    // An item without a scene object is not an error: there is simply nothing on screen to update.
    if (!m_sceneObject)
        return true;
    switch (id) {
    case PROPERTY_POSITION_DOCK: m_sceneObject->setDocking(static_cast<e_TSceneDocking>(value)); break;
    case PROPERTY_POSITION_MARGIN: ApplyMargins(); break;
    case PROPERTY_RESSOURCE_VALUE:
    case PROPERTY_RESSOURCE_INDEX:
        // The final false keeps StreamRefresh from altering the scene update flag.
        // OnPropertyChanged passes true for the same work.
        return RefreshResource(
            QStringLiteral("C_TItem::ChangeProperty()  > invalid resource type (!bitmap) for item ID = "),
            QStringLiteral("C_TItem::OnPropertyChanged()  > invalid resource type (!stream) for item ID = "), false);
    case PROPERTY_RESSOURCE_HIGHLIGHT_VALUE:
        if (m_sceneObject->getType() == 1)
            return HighlightRefresh(
                QStringLiteral("C_TItem::ChangeProperty() > invalid highlight resource ID = 0 for item ID = "),
                QStringLiteral("C_TItem::ChangeProperty() > invalid highlight resource type (!bitmap) for item ID = "));
        break;
    case PROPERTY_TEXT_ITALIC:
    case PROPERTY_TEXT_UNDERLINE:
    case PROPERTY_TEXT_WORDWRAP:
    case PROPERTY_TEXT_BOLD: ApplyTextStyle(id); break;
    case PROPERTY_TEXT_ALIGN: ApplyAlign(); break;
    case PROPERTY_COLOR:
    case PROPERTY_TEXT_HIGHLIGHT_COLOR:
    case PROPERTY_TEXT_RANGE: ShowSceneValue(id); break;
    case PROPERTY_MAGNET_STEP: {
        int x = 0, y = 0;
        if (ReadValue(*this, id, 0, x) && ReadValue(*this, id, 1, y))
            m_sceneObject->setMagnetStep(x, y);
        break;
    }
    case PROPERTY_LINK_ANCHOR: ApplyAnchor(false); break;
    case PROPERTY_LINK_ARROW_LENGTH:
        if (auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject))
            line->SetArrowLength(value);
        break;
    default: break;
    }
    return true;
}

// Applies a boolean change to up to three targets in turn: the scene, the servers and the scene
// object. None of them can make the call fail, so the result is true throughout.
bool C_TItem::ChangeProperty(unsigned short id, int /*index*/, bool value, bool local)
{
    if (!local)
        SetItemChange(id);
    if (IsSceneItem(m_id)) {
        // The scene index is the item id less 50, so id 53 addresses index 3. The cast to int
        // comes before the subtraction, which keeps the arithmetic signed.
        if (C_TScene* scene = SceneAt(static_cast<int>(m_id) - 50)) {
            // Visibility sets the active state as well, so whichever of the visible and
            // interactive properties was written last decides whether the scene is active.
            if (id == PROPERTY_SCENE_VISIBLE) {
                scene->setVisible(value);
                scene->setActive(value);
            } else if (id == PROPERTY_SCENE_INTERACTIVE) {
                scene->setActive(value);
            } else if (id == PROPERTY_SCENE_FIXE) {
                // The flag is inverted: true forbids scrolling on both axes and false allows it
                // again.
                if (C_TCamera* camera = scene->getCamera()) {
                    camera->setAllowScrollX(!value);
                    camera->setAllowScrollY(!value);
                }
            }
        }
    }
    if (IsUserItem(m_id) && id == PROPERTY_USER_HANDUP) {
        if (I_TServersManager* servers = I_TServersManager::getInstance())
            servers->SetHandUp(value ? 1 : 0);
    }
    if (m_sceneObject) {
        auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject);
        if (id == PROPERTY_LINK_START_ARROW && line)
            line->SetStartArrow(value);
        else if (id == PROPERTY_LINK_END_ARROW && line)
            line->SetEndArrow(value);
        else if (id == PROPERTY_TEXT_ITALIC || id == PROPERTY_TEXT_UNDERLINE || id == PROPERTY_TEXT_WORDWRAP
                 || id == PROPERTY_TEXT_BOLD)
            ApplyTextStyle(id);
    }
    return true;
}

// For a scene item, size and position go to the scene canvas and its camera and the method returns
// there, without reaching the scene object code below. Other properties of a scene item carry on
// as for an ordinary item.
bool C_TItem::ChangeProperty(unsigned short id, int index, float value, bool local)
{
    if (!local)
        SetItemChange(id);
    if (IsSceneItem(m_id) && (id == PROPERTY_SIZE_VALUE || id == PROPERTY_POSITION_VALUE)) {
        C_TScene* scene = SceneAt(static_cast<int>(m_id) - 50);
        if (id == PROPERTY_SIZE_VALUE) {
            float width = 0, height = 0;
            // A size is written one value at a time: while the other value is
            // still 0 there is no size to give the scene yet.
            if (scene && GetSize(width, height) && width != 0 && height != 0)
                scene->setCanvasBounds(static_cast<int>(width), static_cast<int>(height));
            return true;
        }
        C_TCamera* camera = scene ? scene->getCamera() : nullptr;
        if (!camera)
            return true;
        switch (index) {
        // The camera takes x and y together, so a write to either one reads both back from the
        // property. Scale, angle and follow scale stand alone and use the value passed in.
        case 0:
        case 1: {
            float x = 0, y = 0, layer = 0, angle = 0;
            if (!GetPosAngle(x, y, layer, angle))
                return true;
            return camera->setPosition(x, y);
        }
        case 2: return camera->setScale(value);
        case 3: return camera->setAngle(value);
        case 4: return camera->SetFollowScale(value);
        default: return true;
        }
    }
    if (!m_sceneObject)
        return true;
    switch (id) {
    // A write to any one component applies the full position, layer and angle again. The move is
    // made without a duration here, whereas OnPropertyChanged passes one.
    case PROPERTY_POSITION_VALUE: {
        float x = 0, y = 0, layer = 0, angle = 0;
        if (GetPosAngle(x, y, layer, angle)) {
            m_sceneObject->setPosition(x, y);
            m_sceneObject->setLayer(static_cast<int>(layer));
            m_sceneObject->setAngle(angle);
        }
        break;
    }
    case PROPERTY_PEN_WIDTH:
        if (auto* line = dynamic_cast<C_TSceneObjectLinkLine*>(m_sceneObject))
            line->SetWeight(value);
        break;
    case PROPERTY_SIZE_VALUE: {
        float width = 0, height = 0;
        if (GetSize(width, height))
            m_sceneObject->SetSize(width, height);
        break;
    }
    case PROPERTY_LINE_POINTS:
        if (m_sceneObject->getType() == 12)
            ApplyLinePoints();
        break;
    default: break;
    }
    return true;
}

// The text argument is ignored and the property is read back instead, so callers need not pass the
// new string but must have stored it. An item without a text object returns true after the change
// has been noted.
bool C_TItem::ChangeProperty(unsigned short id, int /*index*/, const QString& /*value*/, bool local)
{
    if (!local)
        SetItemChange(id);
    auto* text = dynamic_cast<C_TSceneObjectText*>(m_sceneObject);
    if (!text)
        return true;
    if (id == PROPERTY_TEXT_FONT_NAME) {
        QString fontName;
        if (!ReadValue(*this, id, 0, fontName))
            return true;
        I_TResourceManager* resources = ResourceManager();
        I_TResource* resource = resources ? resources->GetResourceByName(fontName) : nullptr;
        auto* font = dynamic_cast<C_TResourceFont*>(resource);
        // Three things must hold: the name is found, the resource carries the text type and it
        // really is a font object. Otherwise the old font stays and the call returns false.
        if (!resource || resource->GetType() != I_TResource::TText || !font) {
            LOG_WARNING("C_TItem::ResSceneObject() > invalid resource type (!font) for item ID = "
                        + QString::number(m_id));
            return false;
        }
        text->setFont(font->GetFont());
    } else if (id == PROPERTY_RESSOURCE_VALUE) {
        // GetText picks the string selected by the resource index, which need not be the one just
        // written.
        text->setText(GetText());
    }
    return true;
}

// A local property's change drops the kept bytes too: cheaper than looking
// the id up on every write a script makes.
void C_TItem::OnPropertyRewritten(unsigned short /*id*/)
{
    Touched();
}

// Brings the item in line with a property that has already changed. It does not call SetItemChange
// itself, and its one call to ChangeProperty passes local as true, so handling a change here does
// not mark it as a new one.
void C_TItem::OnPropertyChanged(unsigned short id)
{
    if (id == PROPERTY_RESSOURCE_TYPE) {
        int kind = 0;
        if (!ReadValue(*this, id, 0, kind))
            return;
        Touched();
        // A kind not listed, such as 4, leaves m_type as it was, though the item is still queued
        // for an update below.
        switch (kind) {
        case 1: m_type = ITEM_TYPE_SPRITE; break;
        case 2: m_type = ITEM_TYPE_TEXT; break;
        case 3: m_type = ITEM_TYPE_IMAGE_STREAM; break;
        case 6: m_type = ITEM_TYPE_VIDEO_STREAM; break;
        case 8: m_type = ITEM_TYPE_LAYER; break;
        case 9: m_type = ITEM_TYPE_SPLINE; break;
        case 10: m_type = ITEM_TYPE_STABILINE; break;
        case 11: m_type = ITEM_TYPE_LINK_LINE; break;
        default: break;
        }
        // Done before the scene object test, so an item that has no object yet is queued too.
        QueueForUpdate();
    }
    if (!m_sceneObject)
        return;
    switch (id) {
    case PROPERTY_POSITION_VALUE: {
        float x = 0, y = 0, layer = 0, angle = 0;
        if (GetPosAngle(x, y, layer, angle)) {
            // The move and the turn share one duration so that they finish together. The layer is
            // set without a duration.
            m_sceneObject->setPosition(x, y, kRemoteMoveDuration);
            m_sceneObject->setForceLayer(static_cast<int>(layer));
            m_sceneObject->setAngle(angle, kRemoteMoveDuration);
        }
        return;
    }
    case PROPERTY_POSITION_DOCK: {
        LOG3("OnPropertyChanged PROPERTY_POSITION_DOCK on item " + QString::number(m_id));
        int docking = 0;
        if (ReadValue(*this, id, 0, docking))
            m_sceneObject->setDocking(static_cast<e_TSceneDocking>(docking));
        return;
    }
    case PROPERTY_POSITION_MARGIN: ApplyMargins(); return;
    case PROPERTY_RESSOURCE_VALUE:
    case PROPERTY_RESSOURCE_INDEX:
        RefreshResource(
            QStringLiteral("C_TItem::OnPropertyChanged()  > invalid resource type (!bitmap) for item ID = "),
            QStringLiteral("C_TItem::OnPropertyChanged()  > invalid resource type (!stream) for item ID = "), true);
        return;
    case PROPERTY_SIZE_VALUE: {
        float width = 0, height = 0;
        if (GetSize(width, height))
            m_sceneObject->SetSize(width, height);
        return;
    }
    case PROPERTY_RESSOURCE_HIGHLIGHT_VALUE:
        if (m_sceneObject->getType() == 1)
            HighlightRefresh(
                QStringLiteral("C_TItem::OnPropertyChanged() > invalid highlight resource ID = 0 for item ID = "),
                QStringLiteral(
                    "C_TItem::OnPropertyChanged() > invalid highlight resource type (!bitmap) for item ID = "));
        return;
    case PROPERTY_TEXT_FONT_NAME: {
        QString fontName;
        // An unset string is enough, since this overload reads the font name from the property.
        ChangeProperty(id, 0, fontName, true);
        return;
    }
    case PROPERTY_COLOR:
    case PROPERTY_TEXT_HIGHLIGHT_COLOR:
    case PROPERTY_TEXT_RANGE: ShowSceneValue(id); return;
    case PROPERTY_LINK_ANCHOR: ApplyAnchor(false); return;
    case PROPERTY_LINE_POINTS: ApplyLinePoints(); return;
    default: break;
    }
    // These ids map to numbers 1 to 198 by taking off 100, so id 150 updates number 50. The switch
    // above runs first, so an id it handles with a return does not get here.
    if (id >= 101 && id <= 298) {
        if (auto* annotation = dynamic_cast<C_TSceneObjectAnnotation*>(m_sceneObject))
            annotation->UpdateSpline(id - 100);
    }
}

// ---------------------------------------------------------------------------
// Property reads

bool C_TItem::GetSize(float& width, float& height) const
{
    width = 0;
    height = 0;
    // Each read has its own variable so that a failed width does not stop the height from being
    // read. On false one of the two may still be filled in, so callers must test the result.
    const bool w = ReadValue(*this, PROPERTY_SIZE_VALUE, 0, width);
    const bool h = ReadValue(*this, PROPERTY_SIZE_VALUE, 1, height);
    return w && h;
}

bool C_TItem::GetOriginSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    const bool w = ReadValue(*this, PROPERTY_ORIGIN_SIZE, 0, width);
    const bool h = ReadValue(*this, PROPERTY_ORIGIN_SIZE, 1, height);
    return w && h;
}

int C_TItem::GetAlpha() const
{
    I_TProperty* colour = GetIProperty(PROPERTY_COLOR);
    int alpha = 255;
    // The size is checked before the fourth value is read, so a colour with three components
    // counts as opaque.
    if (colour && colour->GetSize() >= 4 && colour->GetPropertyValue(3, &alpha))
        return alpha;
    // Returns the constant and not the variable, so a failed read cannot affect the result.
    return 255;
}

// The resource index selects one of the strings held by the value property. A missing property
// gives a null QString and a warning. Otherwise the text starts as empty but not null, and that is
// returned if the index cannot be read.
QString C_TItem::GetText() const
{
    int index = 0;
    ReadValue(*this, PROPERTY_RESSOURCE_INDEX, 0, index);
    I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
    if (!values) {
        LOG_WARNING("C_TItem::GetText() > property " + QStringLiteral("PROPERTY_RESSOURCE_VALUE")
                    + " missing for itemID=" + QString::number(m_id));
        return QString();
    }
    QString text(QLatin1String(""));
    values->GetPropertyValue(index, &text);
    return text;
}

// Reads into a local array and copies out at the end, so on false the caller's four variables are
// unchanged. A property with three values fails at i = 3 with an error in the log, even if the
// caller wanted just x and y.
bool C_TItem::GetPosAngle(float& x, float& y, float& layer, float& angle) const
{
    I_TProperty* position = GetIProperty(PROPERTY_POSITION_VALUE);
    if (!position) {
        LOG_ERROR("C_TItem::GetPosAngle() > property PROPERTY_POSITION_VALUE missing for itemID="
                  + QString::number(m_id));
        return false;
    }
    float values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (i >= position->GetSize() || !position->GetPropertyValue(i, &values[i])) {
            LOG_ERROR("C_TItem::PosSceneObject() > property PROPERTY_POSITION_VALUE missing a value for itemID="
                      + QString::number(m_id));
            return false;
        }
    }
    x = values[0];
    y = values[1];
    layer = values[2];
    angle = values[3];
    return true;
}

// The stored order is left, right, top, bottom. Fewer than four values returns false with the
// outputs untouched, but a failed read among the four may leave some of them changed.
bool C_TItem::GetMargin(int& left, int& right, int& top, int& bottom) const
{
    I_TProperty* margin = GetIProperty(PROPERTY_POSITION_MARGIN);
    if (!margin || margin->GetSize() < 4)
        return false;
    bool ok = margin->GetPropertyValue(0, &left);
    ok = margin->GetPropertyValue(1, &right) && ok;
    ok = margin->GetPropertyValue(2, &top) && ok;
    ok = margin->GetPropertyValue(3, &bottom) && ok;
    return ok;
}

bool C_TItem::GetColor(int& r, int& g, int& b, int& a) const
{
    return ReadColor(PROPERTY_COLOR, r, g, b, a);
}

bool C_TItem::GetHLColor(int& r, int& g, int& b, int& a) const
{
    return ReadColor(PROPERTY_TEXT_HIGHLIGHT_COLOR, r, g, b, a);
}

// Gathers the resources of this item and of all its sub-members, each listed once and in the order
// first met. Ids that lead to no resource are left out without a warning.
QList<I_TResource*> C_TItem::GetAllUsedResources()
{
    QList<I_TResource*> used;
    I_TResourceManager* resources = ResourceManager();
    auto addId = [&](int id) {
        I_TResource* resource = resources && id != 0 ? resources->GetResource(static_cast<unsigned int>(id)) : nullptr;
        if (resource && !used.contains(resource))
            used.append(resource);
    };
    I_TProperty* values = GetIProperty(PROPERTY_RESSOURCE_VALUE);
    // The same property holds strings for text items, as GetText shows, so its values are treated
    // as resource ids just when the type is integer.
    if (values && values->GetType() == I_TProperty::TLong) {
        for (int i = 0; i < values->GetSize(); ++i) {
            int id = 0;
            if (values->GetPropertyValue(i, &id))
                addId(id);
        }
    }
    I_TProperty* highlight = GetIProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE);
    int highlightId = 0;
    if (highlight && highlight->GetType() == I_TProperty::TLong && highlight->GetPropertyValue(0, &highlightId))
        addId(highlightId);
    for (I_TSynchItem* member : GetAllSubMembers()) {
        auto* item = dynamic_cast<C_TItem*>(member);
        if (!item)
            continue;
        // Recursion covers members at any depth and relies on no item being its own descendant.
        // Each nested list is free of duplicates, but two members may share a resource, hence the
        // second check when merging.
        for (I_TResource* resource : item->GetAllUsedResources()) {
            if (!used.contains(resource))
                used.append(resource);
        }
    }
    return used;
}
