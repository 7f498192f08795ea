/*
 * Drives real C_TItem objects through property, flag, zone and parent changes, and checks what
 * reaches the scene object, the scene or the camera. TestItem builds recording subclasses of the
 * scene objects, and these append a short text per call to the one list behind Calls(), which the
 * tests compare with expected lists. The fixture installs a core, an event recorder, a view with
 * sixteen scenes and an item table, and Make() produces an item that is ready to change. Building
 * an item can itself leave calls in the list, so a test clears it between setup and the change it
 * measures.
 */
#include <QFont>

#include <gtest/gtest.h>

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/C_TMain.h"
#include "renderer/C_TRendererView2DM.h"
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
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"
#include "synch/C_TProperty.h"
#include "zek/C_TEventManager.h"

// What an item asks of its scene object when one of its properties changes
// locally (a script or the table sets it) or arrives from the room.

namespace {

// The large table test numbers its items from kUserGlobal + 1 upwards, two per row, so its 31 rows
// end at kUserGlobal + 62. kAnchor lies at + 100, and the rows would have to reach 50 before an
// item collided with it.
constexpr unsigned int kUserGlobal = 0x333333 + 40;
constexpr unsigned int kAnchor = kUserGlobal + 100;

// These IDs link Make(), which stores them in an item's resource property, to
// TestResources::GetResource(), which turns them back into objects. Type 1 uses the bitmap, type 7
// the image stream and type 5 the video stream.
constexpr unsigned int kBitmap = 7;
constexpr unsigned int kImageStream = 8;
constexpr unsigned int kVideoStream = 9;

// Every call a recording scene object received, in order.
QStringList& Calls()
{
    // A function-local static outlives the fixture and is shared by all recorders, so what one
    // test leaves behind would show up in the next unless it is cleared.
    static QStringList calls;
    return calls;
}

// The default format keeps six significant digits and drops trailing zeros, so 3.0 reads "3" and
// true reads "1". Larger integers lose digits: the anchor's ID 3355583 would read "3.35558e+06",
// so IDs are formatted with QString::number on the integer instead.
QString Num(double value)
{
    return QString::number(value);
}

// Most overrides record and stop there, so the object's real position, size or colour does not
// move. Docking, visibility and the hiding zone are also passed on to C_TSceneObject; the flag and
// trash tests read isVisible() and isHidingZone() back and would see stale state otherwise.
template <typename Base>
class Recording : public Base
{
public:
    Recording(C_TScene* scene, I_TItem* item)
        : Base(scene, item)
    {
    }
    void setPosition(double x, double y) override { Calls() << "pos " + Num(x) + " " + Num(y); }
    void setPosition(double x, double y, int d) override
    {
        // The duration is part of the text, so an animated move can't pass for an immediate one:
        // "pos 3 0 over 60" against "pos 3 0".
        Calls() << "pos " + Num(x) + " " + Num(y) + " over " + Num(d);
    }
    void setAngle(double a) override { Calls() << "angle " + Num(a); }
    void setAngle(double a, int d) override { Calls() << "angle " + Num(a) + " over " + Num(d); }
    void setLayer(int layer) override { Calls() << "layer " + Num(layer); }
    // Recorded under its own name because the position rows expect setLayer for a local change and
    // setForceLayer for one from the room.
    void setForceLayer(int layer) override { Calls() << "forceLayer " + Num(layer); }
    void SetSize(double w, double h) override { Calls() << "size " + Num(w) + " " + Num(h); }
    void setDocking(e_TSceneDocking docking) override
    {
        Calls() << "dock " + Num(docking);
        C_TSceneObject::setDocking(docking);
    }
    void setMargin(double l, double r, double t, double b) override
    {
        Calls() << "margin " + Num(l) + " " + Num(r) + " " + Num(t) + " " + Num(b);
    }
    void setMagnetStep(int x, int y) override { Calls() << "magnet " + Num(x) + " " + Num(y); }
    void setColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override
    {
        Calls() << "colour " + Num(r) + " " + Num(g) + " " + Num(b) + " " + Num(a);
    }
    // Named "tint" to keep this overload apart from the four-channel one above. The sprite index
    // row expects it right after "image".
    void setColour(const QColor&) override { Calls() << QStringLiteral("tint"); }
    // HexArgb puts alpha first, so a colour with all channels 0 and alpha 128 is recorded as
    // "#80000000".
    void setHighLightColor(const QColor& colour) override { Calls() << "highlight " + colour.name(QColor::HexArgb); }
    void setVisible(bool on) override
    {
        Calls() << "visible " + Num(on);
        C_TSceneObject::setVisible(on);
    }
    void SetHidingZone(bool on) override
    {
        Calls() << "hidingZone " + Num(on);
        C_TSceneObject::SetHidingZone(on);
    }
};

// Adds the picture calls for sprites and, through RecordingStream, for streams. The arguments are
// not recorded, so a test sees that a picture was set but not which one.
template <typename Base>
class RecordingPicture : public Recording<Base>
{
public:
    using Recording<Base>::Recording;
    void SetImage(C_TTexture*, C_TBitMask*, int, int) override { Calls() << QStringLiteral("image"); }
    void ForceRedraw() override { Calls() << QStringLiteral("redraw"); }
};

class RecordingStream : public RecordingPicture<C_TSceneObjectStreamImage>
{
public:
    using RecordingPicture::RecordingPicture;
    // Records the number of rectangles, not their geometry. The two that
    // Streams::GetUpdatedRects() returns give "rects 2".
    void SetUpdatedRects(const QList<QRect>& rects) override { Calls() << "rects " + Num(rects.size()); }
};

class RecordingText : public Recording<C_TSceneObjectText>
{
public:
    using Recording::Recording;
    void setText(const QString& text) override { Calls() << "text " + text; }
    void setFont(QFont*) override { Calls() << QStringLiteral("font"); }
    // Written in base 16 without a prefix so the Qt alignment flags can be read digit by digit:
    // AlignRight (0x2) with AlignTop (0x20) gives "22".
    void setAlign(int align) override { Calls() << "align " + QString::number(align, 16); }
    void setRange(int a, int b) override { Calls() << "range " + Num(a) + " " + Num(b); }
    void setWordWrap(bool on) override { Calls() << "wordwrap " + Num(on); }
    void setUnderline(bool on) override { Calls() << "underline " + Num(on); }
    void setItalic(bool on) override { Calls() << "italic " + Num(on); }
    void setBold(bool on) override { Calls() << "bold " + Num(on); }
};

class RecordingLink : public Recording<C_TSceneObjectLinkLine>
{
public:
    using Recording::Recording;
    void SetWeight(float w) override { Calls() << "weight " + Num(w); }
    void SetStartArrow(bool on) override { Calls() << "startArrow " + Num(on); }
    void SetEndArrow(bool on) override { Calls() << "endArrow " + Num(on); }
    void SetArrowLength(int length) override { Calls() << "arrowLength " + Num(length); }
    void setAnchor(C_TSceneObject* anchor) override
    {
        // A null anchor and an anchor object without an item both read "anchor none". The ID is
        // formatted as an integer, since Num() would round it.
        Calls() << (anchor && anchor->getItem() ? "anchor " + QString::number(anchor->getItem()->GetID())
                                                : QStringLiteral("anchor none"));
    }
};

class RecordingStabiline : public Recording<C_TSceneObjectStabiline>
{
public:
    using Recording::Recording;
    void SetWeight(float w) override { Calls() << "weight " + Num(w); }
    void setStartXY(float x, float y) override { Calls() << "start " + Num(x) + " " + Num(y); }
    void setEndXY(float x, float y) override { Calls() << "end " + Num(x) + " " + Num(y); }
};

class RecordingAnnotation : public Recording<C_TSceneObjectAnnotation>
{
public:
    using Recording::Recording;
    void SetWeight(float w) override { Calls() << "weight " + Num(w); }
    void UpdateSpline(int stroke) override { Calls() << "spline " + Num(stroke); }
};

class TestItem : public C_TItem
{
public:
    using C_TItem::C_TItem;

protected:
    // The item type alone picks the recorder, so the type column of a row decides which calls can
    // be seen at all. Types 5 and 7 share the stream recorder, and a type not listed gets the
    // scene object C_TItem itself would make, which records nothing.
    C_TSceneObject* MakeSceneObject(C_TScene* scene) override
    {
        switch (GetType()) {
        case 1: return new RecordingPicture<C_TSceneObjectImage>(scene, this);
        case 5:
        case 7: return new RecordingStream(scene, this);
        case 9: return new RecordingText(scene, this);
        case 10: return new Recording<C_TSceneObject>(scene, this);
        case 11: return new RecordingAnnotation(scene, this);
        case 12: return new RecordingStabiline(scene, this);
        case 13: return new RecordingLink(scene, this);
        default: return C_TItem::MakeSceneObject(scene);
        }
    }
};

class TestFont : public C_TResourceFont
{
public:
    using C_TResourceFont::C_TResourceFont;
    // Hands out a pointer into the resource itself, so it is valid only as long as the
    // TestResources that holds this font.
    QFont* GetFont() override { return &m_font; }
    QFont m_font;
};

// An image resource with a texture to show.
// A texture with the resource's own use taken.
C_TTexture* NewTexture(int width, int height)
{
    auto* texture = new C_TTexture(width, height);
    texture->takeUse();
    return texture;
}

class TexturedImage : public C_TResourceImage
{
public:
    using C_TResourceImage::C_TResourceImage;
    // The resource holds a use of its texture, as the resource table does:
    // sprites give theirs back, and the last one out deletes it.
    TexturedImage(const TexturedImage&) = delete;
    // A copy would share m_texture and drop the same use a second time in its destructor.
    TexturedImage& operator=(const TexturedImage&) = delete;
    ~TexturedImage() override
    {
        if (m_texture->dropUse() <= 1)
            delete m_texture;
    }
    C_TTexture* GetImage() override { return m_texture; }
    C_TTexture* m_texture = NewTexture(16, 16);
};

class TestResources : public I_TResourceManager
{
public:
    // An unlisted ID gives null. That includes 0, which the highlight case passes, and 30, the
    // font's own ID: the font can be reached only by name.
    I_TResource* GetResource(unsigned int id) override
    {
        switch (id) {
        case kBitmap: return &m_bitmap;
        case kImageStream: return &m_imageStream;
        case kVideoStream: return &m_videoStream;
        default: return nullptr;
        }
    }
    // "Sans" and "Serif" return the same font object, so switching between them changes the stored
    // name while the lookup still succeeds. "Picture" exists but is no font, which lets a test
    // reach the wrong-type path rather than the not-found one.
    I_TResource* GetResourceByName(const QString& name) override
    {
        if (name == QLatin1String("Sans") || name == QLatin1String("Serif"))
            return &m_font;
        if (name == QLatin1String("Picture"))
            return &m_bitmap;
        return nullptr;
    }

    class Streams : public C_TResourceImageStream
    {
    public:
        using C_TResourceImageStream::C_TResourceImageStream;
        // Fixed rectangles make the image stream row repeatable. The video stream is a plain
        // C_TResourceStream, and its row expects "redraw" in place of rectangles.
        QList<QRect> GetUpdatedRects() override { return {QRect(0, 0, 8, 8), QRect(8, 0, 8, 8)}; }
    };
    TexturedImage m_bitmap{kBitmap};
    Streams m_imageStream{kImageStream};
    C_TResourceStream m_videoStream{kVideoStream};
    TestFont m_font{30};
};

class TestView : public C_TRendererView2DM
{
public:
    static TestView* Install()
    {
        auto* view = new TestView();
        SetInstance(view);
        return view;
    }
    // An index outside 0 to 15 gives null instead of reading past the array. The scenes live
    // inside the view, so pointers to them end with it.
    C_TScene* GetScene(int index) override { return index >= 0 && index < 16 ? &m_scenes[index] : nullptr; }
    C_TScene m_scenes[16];
};

class PropertyRecordingEvents : public C_TEventManager
{
public:
    // Events are kept in a list and not passed to the base class, so a test can inspect them
    // afterwards in the order they were added.
    void AddEvent(const S_TEvent& event) override { m_events.append(event); }
    QList<S_TEvent> m_events;
};

class ItemPropertyChange : public ::testing::Test
{
protected:
    // The core comes first because the event recorder is hung on it, and the view must be
    // installed before Make() builds the anchor's scene object.
    void SetUp() override
    {
        C_TMain::Create();
        C_TMain::getInstance()->m_eventManager = &m_events;
        m_view = TestView::Install();
        // Sixteen scene items, 50 to 65, match the view's sixteen scenes by offset: item 50 drives
        // m_scenes[0] and item 52 stands for m_scenes[2].
        for (unsigned int scene = 50; scene <= 65; ++scene)
            m_table.AddItem(new C_TItem(&m_table, scene));
        // Item 99 plays the trash: the tests move items under it to hide them.
        m_table.AddItem(new C_TItem(&m_table, 99));
        // The object link lines are anchored to.
        Make(10, kAnchor);
        Calls().clear();
    }
    void TearDown() override
    {
        // The items go first, while the scenes and the core that their scene objects may still
        // refer to exist. The event recorder is a member of the fixture, so it is detached before
        // the core is destroyed.
        m_table.DeleteAllItems();
        C_TMain::getInstance()->m_eventManager = nullptr;
        C_TMain::Destroy();
        C_TRendererView2DM::Destroy();
        Calls().clear();
    }

    // A board item of the type under scene item 50, with the properties its
    // scene object needs, and its scene object built.
    TestItem* Make(unsigned char type, unsigned int id)
    {
        auto* item = new TestItem(&m_table, id, type, QString(), QString());
        m_table.AddItem(item);
        item->SetParentID(50);
        // Four values: x, y, layer and angle. They start at 0, which is why a row that writes one
        // of them expects zeros for the rest.
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        // Type 5 takes the last branch. So do the types without a picture, but for them the value
        // is never used.
        const int resource = type == 1 ? kBitmap : type == 7 ? kImageStream : kVideoStream;
        if (type == 1 || type == 5 || type == 7) {
            item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 2, false);
            // Both slots are filled because the index property chooses between them: the index
            // rows switch from slot 0 to slot 1, which must hold a usable resource too.
            item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, resource, true);
            item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 1, resource, true);
            item->CreateProperty(PROPERTY_RESSOURCE_INDEX, I_TProperty::TLong, 1, false);
        } else if (type == 9) {
            // For a text item the same property holds the string to show, not a resource ID.
            item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1, false);
            item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, QStringLiteral("hello"), true);
            item->CreateProperty(PROPERTY_TEXT_FONT_NAME, I_TProperty::TString, 1, false);
            // The font must be named before the scene object is created, as a text item without
            // one can't be drawn.
            item->SetPropertyValue(PROPERTY_TEXT_FONT_NAME, 0, QStringLiteral("Sans"), true);
        }
        // EXPECT is used because ASSERT returns without a value and can't stand in a function that
        // returns an item. The type is cast to int so that a failure prints a number and not a
        // character.
        EXPECT_TRUE(item->CreateSceneObject(false, false)) << int(type);
        EXPECT_NE(item->GetSceneObject(), nullptr) << int(type);
        return item;
    }

    PropertyRecordingEvents m_events;
    TestResources m_resources;
    TestView* m_view = nullptr;
    // Declared after m_resources, whose address it is given, so it is destroyed before it.
    C_TItemManager m_table{&m_resources, nullptr};
};

// Decides both the property's stored type, in TypeOf(), and the C++ type of the value written, in
// Write().
enum class Kind
{
    Int,
    Bool,
    Float,
    Text
};

// One property change and the calls it should cause. count is the number of values the property
// has, and index is the one slot that gets written. The number travels in value, where bool rows
// use 0 or 1; text is read only for Kind::Text.
struct Change
{
    const char* name;
    unsigned char type; // item type, which picks the scene object
    unsigned short id;
    Kind kind;
    int count;
    int index;
    double value;
    QString text;
    QStringList local;  // calls for a local change (a script set the value)
    QStringList remote; // calls for the same change received from the room
};

I_TProperty::ePropertyType TypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Int: return I_TProperty::TLong;
    case Kind::Bool: return I_TProperty::TBool;
    case Kind::Float: return I_TProperty::TDouble;
    case Kind::Text: return I_TProperty::TString;
    }
    return I_TProperty::TLong;
}

// Writes the row's value into a property, the way a script or the room does.
bool Write(I_TProperty* property, const Change& row)
{
    // The casts select the SetPropertyValue overload, since row.value is a double whatever the
    // row's kind. The final argument is false here, while Make() passes true for its setup writes;
    // the rows rely on the item reacting to the change.
    switch (row.kind) {
    case Kind::Int: return property->SetPropertyValue(row.index, static_cast<int>(row.value), false);
    case Kind::Bool: return property->SetPropertyValue(row.index, row.value != 0, false);
    case Kind::Float: return property->SetPropertyValue(row.index, static_cast<float>(row.value), false);
    case Kind::Text: return property->SetPropertyValue(row.index, row.text, false);
    }
    return false;
}

} // namespace

// Runs each row twice on new items, first as a local change and then as one received from the
// room, and compares the complete call list, so an extra call or a different order fails as well.
TEST_F(ItemPropertyChange, LocalAndRemoteChangesOnEachKindOfSceneObject)
{
    const QString anchor = QString::number(kAnchor);
    // The item passes on the whole property, not just the slot written: margin slot 3 set to 6
    // gives "margin 0 0 0 6", and the docking is applied again after it. A colour with three
    // values gets alpha 255. Alignment slot 0 is horizontal and slot 1 vertical, so 2 in slot 0
    // gives right and top, "22", and 2 in slot 1 gives left and bottom, "41". An empty list means
    // that no call may be made, as with the text style rows when they come from the room.
    const Change rows[] = {
        // Position: a local change at once, a remote one animated over 60.
        {"position",
         1,
         PROPERTY_POSITION_VALUE,
         Kind::Float,
         4,
         0,
         3,
         {},
         {"pos 3 0", "layer 0", "angle 0"},
         {"pos 3 0 over 60", "forceLayer 0", "angle 0 over 60"}},
        {"position layer",
         10,
         PROPERTY_POSITION_VALUE,
         Kind::Float,
         4,
         2,
         5,
         {},
         {"pos 0 0", "layer 5", "angle 0"},
         {"pos 0 0 over 60", "forceLayer 5", "angle 0 over 60"}},
        {"docking", 10, PROPERTY_POSITION_DOCK, Kind::Int, 1, 0, 4, {}, {"dock 4"}, {"dock 4"}},
        {"margins",
         10,
         PROPERTY_POSITION_MARGIN,
         Kind::Int,
         4,
         3,
         6,
         {},
         {"margin 0 0 0 6", "dock 0"},
         {"margin 0 0 0 6", "dock 0"}},
        {"size", 10, PROPERTY_SIZE_VALUE, Kind::Float, 2, 0, 5, {}, {"size 5 0"}, {"size 5 0"}},
        {"colour with alpha", 10, PROPERTY_COLOR, Kind::Int, 4, 0, 200, {}, {"colour 200 0 0 0"}, {"colour 200 0 0 0"}},
        {"colour without alpha",
         10,
         PROPERTY_COLOR,
         Kind::Int,
         3,
         1,
         90,
         {},
         {"colour 0 90 0 255"},
         {"colour 0 90 0 255"}},
        {"highlight colour",
         10,
         PROPERTY_TEXT_HIGHLIGHT_COLOR,
         Kind::Int,
         4,
         3,
         128,
         {},
         {"highlight #80000000"},
         {"highlight #80000000"}},
        {"magnet steps", 10, PROPERTY_MAGNET_STEP, Kind::Int, 2, 1, 9, {}, {"magnet 0 9"}, {}},
        // Images and streams: the current resource is shown again.
        {"sprite index", 1, PROPERTY_RESSOURCE_INDEX, Kind::Int, 1, 0, 1, {}, {"image", "tint"}, {"image", "tint"}},
        {"image stream index",
         7,
         PROPERTY_RESSOURCE_INDEX,
         Kind::Int,
         1,
         0,
         1,
         {},
         {"image", "rects 2"},
         {"image", "rects 2"}},
        {"video stream index",
         5,
         PROPERTY_RESSOURCE_INDEX,
         Kind::Int,
         1,
         0,
         1,
         {},
         {"image", "redraw"},
         {"image", "redraw"}},
        // Text: content, font and range both ways; style only when local.
        {"text", 9, PROPERTY_RESSOURCE_VALUE, Kind::Text, 1, 0, 0, "bye", {"text bye"}, {"text bye"}},
        {"font", 9, PROPERTY_TEXT_FONT_NAME, Kind::Text, 1, 0, 0, "Serif", {"font"}, {"font"}},
        {"range", 9, PROPERTY_TEXT_RANGE, Kind::Int, 2, 1, 5, {}, {"range 0 5"}, {"range 0 5"}},
        {"bold", 9, PROPERTY_TEXT_BOLD, Kind::Bool, 1, 0, 1, {}, {"bold 1"}, {}},
        {"italic", 9, PROPERTY_TEXT_ITALIC, Kind::Bool, 1, 0, 1, {}, {"italic 1"}, {}},
        {"underline", 9, PROPERTY_TEXT_UNDERLINE, Kind::Bool, 1, 0, 1, {}, {"underline 1"}, {}},
        {"word wrap", 9, PROPERTY_TEXT_WORDWRAP, Kind::Bool, 1, 0, 1, {}, {"wordwrap 1"}, {}},
        {"align right", 9, PROPERTY_TEXT_ALIGN, Kind::Int, 2, 0, 2, {}, {"align 22"}, {}},
        {"align bottom", 9, PROPERTY_TEXT_ALIGN, Kind::Int, 2, 1, 2, {}, {"align 41"}, {}},
        {"text style on a layer", 10, PROPERTY_TEXT_BOLD, Kind::Bool, 1, 0, 1, {}, {}, {}},
        // Lines.
        {"link weight", 13, PROPERTY_PEN_WIDTH, Kind::Float, 1, 0, 2, {}, {"weight 2"}, {}},
        {"link start arrow", 13, C_TItem::PROPERTY_LINK_START_ARROW, Kind::Bool, 1, 0, 1, {}, {"startArrow 1"}, {}},
        {"link end arrow", 13, C_TItem::PROPERTY_LINK_END_ARROW, Kind::Bool, 1, 0, 1, {}, {"endArrow 1"}, {}},
        {"link arrow length", 13, C_TItem::PROPERTY_LINK_ARROW_LENGTH, Kind::Int, 1, 0, 12, {}, {"arrowLength 12"}, {}},
        {"link anchor",
         13,
         C_TItem::PROPERTY_LINK_ANCHOR,
         Kind::Int,
         1,
         0,
         kAnchor,
         {},
         {"anchor " + anchor},
         {"anchor " + anchor}},
        {"link anchor unknown",
         13,
         C_TItem::PROPERTY_LINK_ANCHOR,
         Kind::Int,
         1,
         0,
         4242,
         {},
         {"anchor none"},
         {"anchor none"}},
        {"stabiline points",
         12,
         PROPERTY_LINE_POINTS,
         Kind::Float,
         4,
         2,
         7,
         {},
         {"start 0 0", "end 7 0"},
         {"start 0 0", "end 7 0"}},
        {"stabiline points on a link", 13, PROPERTY_LINE_POINTS, Kind::Float, 4, 2, 7, {}, {}, {}},
        {"spline stroke", 11, 105, Kind::Int, 1, 0, 1, {}, {}, {"spline 5"}},
    };
    unsigned int id = kUserGlobal;
    for (const Change& row : rows) {
        for (const bool remote : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (remote ? " (remote)" : " (local)"));
            // A new item and ID for both directions, so no value or changed mark carries over from
            // the previous case.
            TestItem* item = Make(row.type, ++id);
            // Drops whatever was recorded while Make() built the scene object.
            Calls().clear();
            // Make() may already have marked properties as changed, so the remote case compares
            // with this snapshot and not with an empty list.
            const QList<unsigned short> changedBefore = item->GetChangedPropertyIDs();
            if (remote) {
                // Stands in for the sender's property. It has no owner, so writing to it notifies
                // no item; only its serialized form reaches the item under test. SetProperty()
                // must accept it even where Make() created no such property.
                C_TProperty received(row.id, nullptr, TypeOf(row.kind), static_cast<unsigned int>(row.count), false);
                Write(&received, row);
                ASSERT_TRUE(item->SetProperty(row.id, received.Serialize()));
                EXPECT_EQ(Calls(), row.remote);
                EXPECT_EQ(item->GetChangedPropertyIDs(), changedBefore); // nothing to send back
            } else {
                // Make() has already created some of these, such as position and resource index.
                // Those are kept with their current values, and the row's count has no effect on
                // them.
                if (!item->GetIProperty(row.id))
                    item->CreateProperty(row.id, TypeOf(row.kind), static_cast<unsigned int>(row.count), false);
                // The write goes to the property object, not through the item, so the row also
                // covers the path by which a property tells its item about a change.
                ASSERT_TRUE(Write(item->GetIProperty(row.id), row));
                EXPECT_EQ(Calls(), row.local);
                // The counterpart of the remote check: a local change must be listed so that it
                // gets sent to the room.
                EXPECT_TRUE(item->GetChangedPropertyIDs().contains(row.id));
            }
        }
    }
}

// A refused change still returns true from SetPropertyValue(). The refusal shows in three other
// ways: the old value is back, a message is logged and no call is recorded.
TEST_F(ItemPropertyChange, RefusedLocalChangesKeepTheOldValue)
{
    // A font that is not a font resource.
    TestItem* text = Make(9, kUserGlobal);
    Calls().clear();
    // One capture covers all three cases. The messages stay distinct because they end in the
    // item's ID, which differs from case to case.
    LogCapture log;
    EXPECT_TRUE(text->SetPropertyValue(PROPERTY_TEXT_FONT_NAME, 0, QStringLiteral("Picture"), false));
    QString font;
    text->GetPropertyValue(PROPERTY_TEXT_FONT_NAME, 0, &font);
    EXPECT_EQ(font, QStringLiteral("Sans"));
    EXPECT_TRUE(log.Contains("C_TItem::ResSceneObject() > invalid resource type (!font) for item ID = "
                             + QString::number(kUserGlobal)));
    EXPECT_TRUE(Calls().isEmpty());

    // A stream item whose resource is a bitmap.
    TestItem* stream = Make(7, kUserGlobal + 1);
    // Only slot 1 becomes a bitmap, and the index still points at the image stream in slot 0. The
    // trouble starts when the index is set to 1, so it has to fall back to 0.
    stream->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 1, static_cast<int>(kBitmap), true);
    Calls().clear();
    EXPECT_TRUE(stream->SetPropertyValue(PROPERTY_RESSOURCE_INDEX, 0, 1, false));
    // Starts at -1 so that a read that leaves it untouched can't pass for the expected 0.
    int index = -1;
    stream->GetPropertyValue(PROPERTY_RESSOURCE_INDEX, 0, &index);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(log.Contains("C_TItem::OnPropertyChanged()  > invalid resource type (!stream) for item ID = "
                             + QString::number(kUserGlobal + 1)));
    EXPECT_TRUE(Calls().isEmpty());

    // A sprite highlight naming no resource.
    TestItem* sprite = Make(1, kUserGlobal + 2);
    sprite->CreateProperty(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, I_TProperty::TLong, 1, false);
    sprite->SetPropertyValue(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, static_cast<int>(kBitmap), true);
    // ID 0 resolves to no resource, so the bitmap's ID 7 set just before has to survive.
    EXPECT_TRUE(sprite->SetPropertyValue(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, 0, false));
    int highlight = -1;
    sprite->GetPropertyValue(PROPERTY_RESSOURCE_HIGHLIGHT_VALUE, 0, &highlight);
    EXPECT_EQ(highlight, static_cast<int>(kBitmap));
    EXPECT_TRUE(log.Contains("C_TItem::ChangeProperty() > invalid highlight resource ID = 0 for item ID = "
                             + QString::number(kUserGlobal + 2)));
}

TEST_F(ItemPropertyChange, SceneItemDrivesItsSceneAndCamera)
{
    C_TScene& scene = m_view->m_scenes[0];
    // The camera has to be in place before the properties change, since the position values of a
    // scene item are passed on to it.
    ASSERT_TRUE(scene.setCamera(new C_TCamera(&scene)));
    const C_TCamera* camera = scene.getCamera();
    I_TItem* sceneItem = m_table.GetClientItem(50);
    // A scene item has five position values where a board item has four: x, y, scale, angle and
    // follow scale, as the readers in the table below show.
    sceneItem->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, true);
    sceneItem->CreateProperty(PROPERTY_SIZE_VALUE, I_TProperty::TDouble, 2, true);
    sceneItem->CreateProperty(PROPERTY_SCENE_VISIBLE, I_TProperty::TBool, 1, true);
    sceneItem->CreateProperty(PROPERTY_SCENE_FIXE, I_TProperty::TBool, 1, true);

    // The size is the scene's world: 640 × 480 keeps the view within 320 by 240.
    sceneItem->SetPropertyValue(PROPERTY_SIZE_VALUE, 0, 640.5F, false);
    sceneItem->SetPropertyValue(PROPERTY_SIZE_VALUE, 1, 480.0F, false);
    EXPECT_EQ(scene.getCanvasWidth(), 640);
    EXPECT_EQ(scene.getCanvasHeight(), 480);

    using Read = double (*)(const C_TCamera*);
    struct Row
    {
        int index;
        float value;
        bool accepted;
        Read read;
    };
    const Read x = [](const C_TCamera* c) { return c->getPosition().x(); };
    const Read y = [](const C_TCamera* c) { return c->getPosition().y(); };
    const Read scale = [](const C_TCamera* c) { return c->getScale(); };
    const Read angle = [](const C_TCamera* c) { return c->getAngle(); };
    const Read followScale = [](const C_TCamera* c) { return c->getFollowScale(); };
    // With a width of 640 the camera's x may go up to 320, so 400 is refused and 12 accepted. A
    // scale of 3 is refused and 0.5 accepted. A refused row expects 0 to remain stored, so it has
    // to come before the accepted row for the same index.
    const Row rows[] = {
        {0, 400, false, x},     {0, 12, true, x},     {1, 7, true, y},           {2, 3, false, scale},
        {2, 0.5F, true, scale}, {3, 45, true, angle}, {4, 2, true, followScale},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // Read before the write because the camera's own starting value, for instance its scale,
        // need not be the 0 stored in the property.
        const double before = row.read(camera);
        // Refused by the camera: the old value stays; accepted: stored, and the camera follows.
        EXPECT_TRUE(sceneItem->SetPropertyValue(PROPERTY_POSITION_VALUE, row.index, row.value, false));
        float stored = -1;
        sceneItem->GetPropertyValue(PROPERTY_POSITION_VALUE, row.index, &stored);
        EXPECT_EQ(stored, row.accepted ? row.value : 0.0F);
        EXPECT_DOUBLE_EQ(row.read(camera), row.accepted ? static_cast<double>(row.value) : before);
    }

    // Making the scene visible must also make it active.
    sceneItem->SetPropertyValue(PROPERTY_SCENE_VISIBLE, 0, true, false);
    EXPECT_TRUE(scene.isVisible());
    EXPECT_TRUE(scene.isActive());
    sceneItem->SetPropertyValue(PROPERTY_SCENE_FIXE, 0, true, false);
    // Fixing the scene has to block scrolling on both axes; either one still allowed fails the
    // check.
    EXPECT_FALSE(camera->isScrollXAllowed() || camera->isScrollYAllowed());
}

TEST_F(ItemPropertyChange, ZoneReachesChildrenAndMembersAndFlagsReachTheSceneObject)
{
    TestItem* top = Make(10, kUserGlobal);
    TestItem* child = Make(10, kUserGlobal + 1);
    TestItem* grandChild = Make(10, kUserGlobal + 2);
    // Make() puts all three under item 50, so they are chained here. Two levels show that the zone
    // goes beyond direct children.
    ASSERT_TRUE(child->SetParentID(top->GetID()));
    ASSERT_TRUE(grandChild->SetParentID(child->GetID()));
    // A member is not a child: it has no parent set and no scene object, so the zone can reach it
    // only through AddMember().
    auto* member = new TestItem(&m_table, kUserGlobal + 3, 10, QString(), QString());
    ASSERT_TRUE(top->AddMember(member));
    ASSERT_TRUE(top->SetZone(4));
    for (I_TItem* item :
         {static_cast<I_TItem*>(child), static_cast<I_TItem*>(grandChild), static_cast<I_TItem*>(member)})
        EXPECT_EQ(item->GetZone(), 4) << item->GetID();

    // The hiding-zone and hide flags reach the scene object; the trash hides
    // it and leaving the trash shows it again unless it is hidden.
    Calls().clear();
    ASSERT_TRUE(top->SetFlag(17, true));
    EXPECT_TRUE(top->GetSceneObject()->isHidingZone());
    ASSERT_TRUE(top->SetFlag(4, true));
    EXPECT_FALSE(top->GetSceneObject()->isVisible());
    ASSERT_TRUE(top->SetFlag(4, false));
    EXPECT_TRUE(top->GetSceneObject()->isVisible());
    // Hidden by its parent this time, as flag 4 was cleared just above. Moving back under 50
    // therefore has to show it again.
    ASSERT_TRUE(top->SetParentID(99));
    EXPECT_FALSE(top->GetSceneObject()->isVisible());
    ASSERT_TRUE(top->SetParentID(50));
    EXPECT_TRUE(top->GetSceneObject()->isVisible());
    ASSERT_TRUE(top->SetParentID(99));
    // The flag is set while the trash already hides the object. On return the flag must win, or
    // the item would appear although it is marked hidden.
    top->SetFlag(4, true);
    ASSERT_TRUE(top->SetParentID(50));
    EXPECT_FALSE(top->GetSceneObject()->isVisible());
}

TEST_F(ItemPropertyChange, ItemInTheTrashGetsAHiddenSceneObjectInSceneTwo)
{
    // Built by hand because Make() puts the item under 50 and creates its scene object at once,
    // while here the item has to be in the trash before that object exists.
    auto* item = new TestItem(&m_table, kUserGlobal, 10, QStringLiteral("Layer"), QString());
    m_table.AddItem(item);
    item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
    item->SetParentID(99);
    // Drops the events of the setup, so that the last one examined below comes from
    // CreateSceneObject().
    m_events.m_events.clear();
    LogCapture log;
    ASSERT_TRUE(item->CreateSceneObject(false, false));
    ASSERT_NE(item->GetSceneObject(), nullptr);
    // The object is placed in scene 2, whose item is 52, yet the item itself stays a child of 99.
    // The checks below confirm that it does not end up among the children of 52.
    EXPECT_EQ(item->GetSceneObject()->getScene(), &m_view->m_scenes[2]);
    EXPECT_FALSE(item->GetSceneObject()->isVisible());
    EXPECT_TRUE(item->IsTrashed());
    EXPECT_TRUE(m_table.GetClientItem(99)->GetChildren().contains(kUserGlobal));
    EXPECT_FALSE(m_table.GetClientItem(52)->GetChildren().contains(kUserGlobal));
    ASSERT_FALSE(m_events.m_events.isEmpty());
    // The last event must name 99 as the parent that gained a child, and the new item as that
    // child.
    const S_TEvent& added = m_events.m_events.last();
    EXPECT_EQ(added.m_type, S_TEvent::OnChildAdd);
    EXPECT_EQ(added.m_itemID, 99U);
    EXPECT_EQ(added.m_ID32, kUserGlobal);
    // Nothing went wrong: no warning or error.
    EXPECT_FALSE(log.Contains("C_TItem::"));
}
