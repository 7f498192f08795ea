/*
 * Shows one resource, looked up by id, as rows of a tree with a picture preview below them. Return
 * in the id field, the watch button and allShow all end in watchclicked, which takes the core's
 * read lock, empties the old view, finds the resource and then adds rows that depend on its type.
 * Type, location and format numbers become words through maps that initialize fills during
 * construction. ShowPreview puts a picture into one reused label inside the scroll area.
 */
#include "gui/C_TWatchResource.h"

#include "gui/C_TMainReadLock.h"
#include "gui/DevToolsCommon.h"
#include "manager/C_TMain.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStream.h"
#include "resources/C_TTexture.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Ids of the root rows. A kind of row keeps its id whatever the resource type, so a view may skip
// numbers: a local audio file gives 0 to 4, a text resource with a font gives 0, 1, 2, 5, 8 and 9.
enum : unsigned short
{
    kResourceId = 0,
    kResourceType = 1,
    kResourceLocation = 2,
    kResourceOwner = 3,
    kResourcePath = 4,
    kResourceSize = 5,
    kResourcePosition = 6,
    kResourceFormat = 7,
    kResourceFont = 8,
    kResourceName = 9
};

// The position in the array becomes the key in m_typeNames, so reordering the entries changes the
// word shown for a type number: 1 shows "Bitmap", 9 shows "Text".
const char* const kResourceTypeNames[] = {"Unknow",    "Bitmap",      "Audiofile", "Audiostream",
                                          "Videofile", "Videostream", "File",      "Bitmapstream",
                                          "Html",      "Text",        "Layer",     "Path"};
const char* const kResourceLocationNames[] = {"Unknown", "Package", "Library", "Theme", "Local", "Cache", "Remote"};

// A number without an entry gives an empty string, so the row is still added, with a blank value.
template <typename Key>
QString ResourceLookup(const std::map<Key, QString>& names, Key number)
{
    const auto found = names.find(number);
    return found != names.end() ? found->second : QString();
}

// Both numbers pass through a signed 16-bit type, which is exact up to 32767; 640 by 480 gives
// "640x480".
QString SizeText(int width, int height)
{
    return QString::number(static_cast<short>(width)) + QLatin1Char('x') + QString::number(static_cast<short>(height));
}

} // namespace

C_TWatchResource::C_TWatchResource(QWidget* parent)
    : A_TTreeHandler(parent)
    , m_previewArea(std::make_unique<QScrollArea>())
    , m_main(C_TMain::getInstance())
    , m_previewLabel(std::make_unique<QLabel>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("C_TWatchResource"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1169, 390);
    const S_TLookupRow lookup = AddLookupRow(QStringLiteral("resource"), false);
    // Just the top margin of the lookup row is dropped; the other three keep the values
    // AddLookupRow left.
    const QMargins margins = lookup.row->contentsMargins();
    lookup.row->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    m_resourceLineEdit = lookup.edit;
    QVBoxLayout* column = lookup.column;
    setHeader({QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("ACTION")});
    column->addWidget(Tree());
    column->addWidget(m_previewArea.get());
    connect(m_resourceLineEdit, &QLineEdit::returnPressed, this, &C_TWatchResource::watchclicked);
    connect(lookup.watch, &QPushButton::clicked, this, &C_TWatchResource::watchclicked);
    initialize();
}

// The label leaves the scroll area before the area goes.
C_TWatchResource::~C_TWatchResource()
{
    // Once a picture has been shown, the label is a child of the scroll area as well as owned by
    // its unique_ptr. Deleting it first takes it out of the area's children, so the area does not
    // delete it a second time.
    m_previewLabel.reset();
    m_previewArea.reset();
}

void C_TWatchResource::initialize()
{
    for (unsigned short number = 0; number < std::size(kResourceTypeNames); ++number)
        m_typeNames[number] = QString::fromLatin1(kResourceTypeNames[number]);
    for (unsigned short number = 0; number < std::size(kResourceLocationNames); ++number)
        m_locationNames[number] = QString::fromLatin1(kResourceLocationNames[number]);
    // These keys are unsigned char, which is why the stream's format is cast to that type before
    // the lookup.
    m_formatNames = {{0, QStringLiteral("Unknown")}, {1, QStringLiteral("JPG")}, {2, QStringLiteral("PNG")}};
}

// Used for bitmaps and stream pictures alike; a new picture replaces the one before it in the same
// label.
void C_TWatchResource::ShowPreview(const QPixmap& picture)
{
    m_previewLabel->setPixmap(picture);
    // The scroll area is not set to resize its widget, so the label must take the picture's size
    // itself; the scroll bars follow from that size.
    m_previewLabel->resize(picture.size());
    // The area has no widget until the first preview; from then on the label stays in place and
    // this step is skipped.
    if (m_previewArea->widget() != m_previewLabel.get())
        m_previewArea->setWidget(m_previewLabel.get());
}

void C_TWatchResource::watchclicked()
{
    // The lock lasts to the end of the method, because the resource, its texture and its font are
    // read through plain pointers. If it is not held, the method leaves the previous rows and
    // preview untouched.
    const C_TMainReadLock lock(m_main);
    if (!lock.Held())
        return;
    const unsigned int id = DevTools::ReadId(m_resourceLineEdit->text());
    C_TResourceManager* resources = m_main->m_resourceManager;
    I_TResource* resource = resources != nullptr ? resources->GetResource(id) : nullptr;
    // The old preview and rows go before the result is known, so a failed lookup or a type without
    // a picture does not leave the last resource's picture on screen.
    m_previewLabel->clear();
    clearRootItem();
    m_rootRowCount = 0;
    if (resource == nullptr) {
        // An unknown id, or a core without a resource manager, is reported in the ID row itself,
        // and no other row follows.
        addTreeRoot(kResourceId, QStringLiteral("ID"), QStringLiteral("ERROR : Resource %1 doesn't exist.").arg(id));
        return;
    }
    const int type = resource->GetType();
    const int location = resource->GetLocation();
    addTreeRoot(kResourceId, QStringLiteral("ID"), QString::number(id));
    addTreeRoot(kResourceType, QStringLiteral("Type"), ResourceLookup(m_typeNames, static_cast<unsigned short>(type)));
    addTreeRoot(kResourceLocation, QStringLiteral("Location"),
                ResourceLookup(m_locationNames, static_cast<unsigned short>(location)));
    // Shared by the types that derive from C_TResourceLocalFile; an image converts to it
    // implicitly.
    const auto ownerAndPath = [this](C_TResourceLocalFile* file) {
        addTreeRoot(kResourceOwner, QStringLiteral("Owner"), QString::number(file->GetOwner()));
        addTreeRoot(kResourcePath, QStringLiteral("Path"), file->GetPath());
    };
    switch (type) {
    case I_TResource::TBitmap:
        // The cast checks that the object really is of the class its type number suggests. If it
        // is not, the three common rows are all that is shown.
        if (auto* image = dynamic_cast<C_TResourceImage*>(resource)) {
            const C_TTexture* picture = image->GetImage();
            // Without a texture the break leaves the whole switch, so neither owner nor size is
            // shown.
            if (picture == nullptr)
                break;
            ownerAndPath(image);
            addTreeRoot(kResourceSize, QStringLiteral("Size"), SizeText(image->width(), image->height()));
            if (image->isPortion()) {
                addTreeRoot(
                    kResourcePosition, QStringLiteral("Position"),
                    QStringLiteral("(%1, %2)").arg(static_cast<short>(image->x())).arg(static_cast<short>(image->y())));
                // A portion is a rectangle of a larger picture, and just that part is copied out.
                // A portion at (10, 20) of 64 by 32 shows its position as "(10, 20)" and a preview
                // of 64 by 32 pixels.
                ShowPreview(picture->copy(image->x(), image->y(), image->width(), image->height()));
            } else {
                ShowPreview(*picture);
            }
        }
        break;
    case I_TResource::TAudioFile:
    case I_TResource::TVideoFile:
        if (auto* file = dynamic_cast<C_TResourceLocalFile*>(resource))
            ownerAndPath(file);
        break;
    case I_TResource::TFile:
        // A plain file shows owner and path only when its location is local; elsewhere it keeps
        // the common rows.
        if (auto* file = dynamic_cast<C_TResourceLocalFile*>(resource);
            file != nullptr && location == I_TResource::TLocal)
            ownerAndPath(file);
        break;
    case I_TResource::TImageStream:
        if (auto* stream = dynamic_cast<C_TResourceStream*>(resource)) {
            const C_TTexture* picture = stream->GetImage();
            if (picture == nullptr)
                break;
            addTreeRoot(kResourceOwner, QStringLiteral("Owner"), QString::number(stream->GetOwner()));
            addTreeRoot(kResourceSize, QStringLiteral("Size"), SizeText(stream->width(), stream->height()));
            addTreeRoot(kResourceFormat, QStringLiteral("Format"),
                        ResourceLookup(m_formatNames, static_cast<unsigned char>(stream->format())));
            // The label gets its own QPixmap value, so the preview stays as it was at this moment
            // when the stream moves on.
            ShowPreview(*picture);
        }
        break;
    case I_TResource::TText:
        if (auto* font = dynamic_cast<C_TResourceFont*>(resource)) {
            addTreeRoot(kResourceSize, QStringLiteral("Size"), QString::number(font->GetSize()));
            if (const QFont* face = font->GetFont()) {
                // The third value tells whether the weight is above 57: a family "Sans" of 16
                // pixels with weight 75 gives "{Sans, 16, true}", with weight 50 "{Sans, 16,
                // false}".
                addTreeRoot(kResourceFont, QStringLiteral("Font"),
                            QStringLiteral("{%1, %2, %3}")
                                .arg(face->family())
                                .arg(face->pixelSize())
                                .arg(face->weight() > 57 ? QStringLiteral("true") : QStringLiteral("false")));
                addTreeRoot(kResourceName, QStringLiteral("Name"), font->GetFontName());
            }
        }
        break;
    default: break;
    }
}

// Rows of this tab lead nowhere, so a click on them has no effect.
void C_TWatchResource::onClick(QTreeWidgetItem* /*item*/, int /*column*/)
{
}

// Lets other code open a resource as if its id had been typed, so the field and the rows agree.
void C_TWatchResource::allShow(const QString& id)
{
    m_resourceLineEdit->setText(id);
    watchclicked();
}
