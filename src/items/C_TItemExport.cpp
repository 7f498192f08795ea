// The export of the board's items: texts and rendered images for the
// table's exporter, and text, image and PDF files in the export folder.

#include "file/C_TPDFWriter.h"
#include "file/C_TTableExporter.h"
#include "file/I_TPDFExporter.h"
#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/I_TFolders.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKText.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <cmath>
#include <memory>

namespace {

// Compared with GetType(): an item of this type holds its text as the string value of
// PROPERTY_RESSOURCE_VALUE, the same property that gives a page its resource number.
constexpr unsigned short kTextType = 9;
// The whiteboard's background resource, never exported as a page.
constexpr unsigned int kBlankPageResource = 2;
// Joins the two numbers of a progress message: two items done out of five reach the GUI as
// "2#|:|~5".
const QString kListSeparator = QStringLiteral("#|:|~");
// The table number of a room without tables: its summary is the whole
// room's, and takes the items of every zone (the default zone's, and those
// of a zone the room has since dropped).
constexpr unsigned char kWholeRoom = 255;

bool OnTheTable(unsigned char zone, unsigned char table)
{
    return table == kWholeRoom || zone == table;
}

// The translated words end up in file and folder names as well as in titles, so the names in an
// export follow the language loaded at that moment. translate() gives the source word back when it
// finds no translation.
QString Word(const char* source)
{
    return QCoreApplication::translate("VorlCore", source);
}

// Pads with zeros and never cuts: 7 gives "007", 1000 stays "1000".
QString ThreeDigits(unsigned int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// The sink's text: every BEL gone. The file's: every BEL LF pair, then every
// lone BEL gone.
QString SinkText(QString text)
{
    return text.remove(QChar(7));
}

QString FileText(QString text)
{
    // The pair has to go first: once the lone BELs are gone, the line feed of a pair can no longer
    // be told from a real one. "a", BEL, LF, "b" becomes "ab" here, while SinkText keeps the line
    // break between the two letters.
    text.remove(QStringLiteral("\a\n"));
    return text.remove(QChar(7));
}

// Adds one entry (title and colon, text, empty line) in the system's local 8-bit encoding. Append
// mode creates a missing file and keeps what an existing one holds, so the notes of one export
// gather in one file, and a second export to the same folder writes behind the first. If the file
// does not open, the entry is left out and the caller is not told.
void AppendToFile(const QString& fileName, const QString& title, const QString& text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::Append))
        return;
    file.write((title + QStringLiteral(":")).toLocal8Bit());
    file.write("\n");
    file.write(text.toLocal8Bit());
    file.write("\n\n");
}

// The text of the item's last text member that holds one.
QString NoteText(I_TItem* item)
{
    QString text;
    for (I_TSynchItem* member : item->GetMembers()) {
        auto* board = dynamic_cast<I_TItem*>(member);
        QString value;
        // Each successful read replaces the one before, so the order of the members decides which
        // text wins.
        if (board != nullptr && board->GetType() == kTextType
            && board->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &value))
            text = value;
    }
    return text;
}

C_TItemSprite* SpriteOf(I_TItem* item)
{
    C_TSceneObject* object = item->GetSceneObject();
    return object != nullptr ? object->getSprite() : nullptr;
}

// A page that its table's script lays out by itself, no document holding
// it, names the document it belongs to in its synchronised text "document";
// the empty text for a page that names none.
QString DocumentNamedBy(I_TItem* page)
{
    C_ZEKSynchObject* object = page->GetZEKObject(true);
    return object != nullptr ? object->GetSynchMemberString(QStringLiteral("document")) : QString();
}

// The name a table's script gave a document's object ("name": the file the
// document was made of); empty when it gave none.
QString DocumentName(I_TItem* document)
{
    C_ZEKSynchObject* object = document != nullptr ? document->GetZEKObject(true) : nullptr;
    return object != nullptr ? object->GetSynchMemberString(QStringLiteral("name")) : QString();
}

// The size of a page's export: its picture's, so that the exported page
// reads as the page the table received, never smaller than the board shows
// it. A picture still at the resolution received first gives its own, and
// the log says so.
QSize ExportedPageSize(const C_TItemBitmapSprite* sprite, const QString& page)
{
    const C_TItemBitmapSprite::S_TImageSlot& shown = sprite->GeTextureInfo();
    const double boardWidth = sprite->getWidth();
    const double boardHeight = sprite->getHeight();
    const int width = static_cast<int>(std::lround(shown.source.width()));
    const int height = static_cast<int>(std::lround(shown.source.height()));
    if (shown.texture != nullptr && !shown.texture->IsFullResolution())
        LOG1(page
             + QStringLiteral(" exported at the resolution received so far, %1x%2 pixels: the whole one has not come")
                   .arg(width)
                   .arg(height));
    // Written as !(x > 0) so that a size that is not a number fails as well. The empty size
    // travels through RenderForExport to PaintObjectToPixmap in place of one smaller than the
    // board's. A 1600x1200 picture shown at 800x600 gives 1600x1200; shown at 2000x1500 it gives
    // QSize().
    if (!(boardWidth > 0) || !(boardHeight > 0) || width < boardWidth || height < boardHeight)
        return QSize();
    return QSize(width, height);
}

unsigned long long LocalUser()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetUserID() : 0;
}

} // namespace

// Collects the items to export, then hands them one by one to the overload that takes an item.
// That overload's helpers rely on the state set up here: the counters behind the titles,
// m_exportList for visibility and for grouping loose pages, and m_exportSecrecy for the saved
// images. A path that is not empty has to end with a separator, because file names are appended to
// it directly. An empty path means that the exporter gets its texts and images but no loose files
// are written.
bool C_TItemManager::Export(const QString& path, I_TPDFExporter* exporter, int step)
{
    if (exporter == nullptr)
        return false;
    m_exportCounters = {};
    m_exporting = true;
    m_exportTable = exporter->GetTable();
    m_exportList.clear();
    m_exportSecrecy = C_TTableExporter::SecrecyLabel(C_TPDFWriter::RoomSecrecy());

    static const QSet<QString> exported = {
        QStringLiteral("ViewerWidget"), QStringLiteral("VideoSnapshot"), QStringLiteral("WhiteBoard"),
        QStringLiteral("NoteBook"),     QStringLiteral("NoteBook2"),     QStringLiteral("Postit"),
        QStringLiteral("MultipleEdit"), QStringLiteral("Shape"),         QStringLiteral("Diagram"),
        QStringLiteral("PDiagram"),     QStringLiteral("ViewerPage"),
    };
    // The list keeps plain pointers into m_items. Items queued in m_removal are passed over, and
    // so are those without a scene object, which RenderForExport could not draw.
    for (const auto& entry : m_items) {
        auto* item = dynamic_cast<I_TItem*>(entry.second.get());
        if (item == nullptr || !item->MustBeSaved() || m_removal.contains(entry.first)
            || item->GetSceneObject() == nullptr || !OnTheTable(item->GetZone(), m_exportTable)
            || !exported.contains(item->GetClass()) || m_exportList.contains(item))
            continue;
        // A page its document holds goes with the document.
        if (item->GetClass() == QLatin1String("ViewerPage") && item->GetMemberOf() != nullptr)
            continue;
        m_exportList.append(item);
    }

    I_TCore* core = I_TCore::getInstance();
    const int count = static_cast<int>(m_exportList.size());
    const auto progress = [&](int done) {
        if (core != nullptr)
            core->CoreCallToGUI(CORE_MSG_SAVE_PROGRESS, step + 3,
                                QString::number(done) + kListSeparator + QString::number(count));
    };
    // Reports zero before the first, possibly slow, item. With an empty list this is the only
    // message, "0#|:|~0".
    progress(0);
    // Exporting an item may make items (a notebook's script): iterate a copy.
    const QList<I_TItem*> list = m_exportList;
    for (int i = 0; i < list.size(); ++i) {
        // The result is not looked at: an item that yields nothing still counts as done, so the
        // progress reaches the total.
        Export(path, exporter, list[i]);
        progress(i + 1);
    }
    m_exportList.clear();
    // The restore ends with an Update, which still runs with m_exporting set; the flag falls only
    // after the touched items have their own state back.
    RestoreAfterExport();
    m_exporting = false;
    return true;
}

// Takes an item over for the local user and shows or hides it, after noting the state that
// RestoreAfterExport puts back. Items that are not a C_TItem are left alone.
void C_TItemManager::TouchForExport(I_TItem* item, unsigned long long user, bool hidden)
{
    auto* board = dynamic_cast<C_TItem*>(item);
    if (board == nullptr)
        return;
    // An item is touched again for each picture rendered, and emplace keeps the entry that is
    // already there. The saved state is therefore the one from before the export; overwriting it
    // would save the temporary owner and flag instead. It has to be read before the two calls
    // below change it.
    m_exportTouched.emplace(item->GetID(),
                            S_TExportedState{board->GetOwner(), item->GetFlag(FLAG_HIDE), item->ItemChanged()});
    board->SetOwnerForExport(user);
    item->SetFlag(FLAG_HIDE, hidden);
}

void C_TItemManager::RestoreAfterExport()
{
    // The saved states are keyed by id and looked up afresh, so an item that went away during the
    // export is skipped rather than reached through an old pointer.
    for (const auto& [id, state] : m_exportTouched) {
        auto* board = dynamic_cast<C_TItem*>(GetClientItem(id));
        if (board == nullptr)
            continue;
        // The flag while the item is still held here, then its owner.
        board->SetFlag(FLAG_HIDE, state.hidden);
        board->SetOwnerForExport(state.owner);
        // Clears the change mark only where the item had none before the export. A change that was
        // already waiting keeps its mark.
        if (!state.changed)
            board->SetItemChanged(false);
    }
    m_exportTouched.clear();
    Update(false);
}

// Picks the helper by the item's class name. A null item or a class without a helper counts as
// success, so true does not mean that something was written. A class added to the set in the first
// overload needs a branch here too, or it is listed and counted but never exported.
bool C_TItemManager::Export(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    if (item == nullptr)
        return true;
    const QString itemClass = item->GetClass();
    if (itemClass == QLatin1String("ViewerWidget") || itemClass == QLatin1String("VideoSnapshot")
        || itemClass == QLatin1String("WhiteBoard"))
        return ExportViewerAndWB(path, exporter, item);
    if (itemClass == QLatin1String("ViewerPage"))
        return ExportLoosePage(path, exporter, item);
    if (itemClass == QLatin1String("NoteBook"))
        return ExportNotebook(path, exporter, item);
    if (itemClass == QLatin1String("NoteBook2"))
        return ExportNoteBook2(path, exporter, item);
    if (itemClass == QLatin1String("Postit"))
        return ExportStickyNote(path, exporter, item);
    if (itemClass == QLatin1String("MultipleEdit"))
        return ExportMultiStickyNote(path, exporter, item);
    if (itemClass == QLatin1String("Shape"))
        return ExportShape(path, exporter, item);
    if (itemClass == QLatin1String("Diagram") || itemClass == QLatin1String("PDiagram"))
        return ExportDiagram(path, exporter, item);
    return true;
}

bool C_TItemManager::ExportLoosePage(const QString& path, I_TPDFExporter* exporter, I_TItem* page)
{
    // The loose pages that name one document are that document, exported
    // once, at its first page's turn, its pages in the order they were made.
    QList<I_TSynchItem*> pages{page};
    QString name;
    // Example: loose pages A, B and C are listed, and A and C name document "120". At A's turn the
    // loop gathers A and C and exports both. At C's turn the first match is A, not C, so the
    // method returns before it takes a number. B names none and goes out alone.
    if (const QString document = DocumentNamedBy(page); !document.isEmpty()) {
        bool isId = false;
        // Only a text that is a number can lead to an item and its name. Any other text still
        // groups the pages, and the name stays empty, so that ExportPages falls back on the title.
        const unsigned int documentId = document.toUInt(&isId);
        if (isId)
            name = DocumentName(GetClientItem(documentId));
        pages.clear();
        for (I_TItem* listed : m_exportList) {
            if (listed->GetClass() != QLatin1String("ViewerPage") || listed->GetMemberOf() != nullptr
                || DocumentNamedBy(listed) != document)
                continue;
            if (pages.isEmpty() && listed != page)
                return true;
            pages.append(listed);
        }
    }
    // Uses the same counter as the documents in ExportViewerAndWB, so the two kinds never share a
    // title. Passing "ViewerWidget" as the class gives the pages a document's treatment: two or
    // more make a PDF.
    const QString title = Word("Document") + QStringLiteral(" ") + ThreeDigits(++m_exportCounters.documents);
    return ExportPages(path, exporter, QStringLiteral("ViewerWidget"), title, pages, name);
}

bool C_TItemManager::ExportViewerAndWB(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    const QString itemClass = item->GetClass();
    QString title;
    if (itemClass == QLatin1String("VideoSnapshot"))
        title = Word("Snapshot") + QStringLiteral(" ");
    else if (itemClass == QLatin1String("ViewerWidget"))
        title = Word("Document") + QStringLiteral(" ") + ThreeDigits(++m_exportCounters.documents);
    else
        title = Word("WhiteBoard") + QStringLiteral(" ") + ThreeDigits(++m_exportCounters.whiteboards);
    // Only a document can carry a script's name; the other classes are captioned with their title.
    const QString name = itemClass == QLatin1String("ViewerWidget") ? DocumentName(item) : QString();
    return ExportPages(path, exporter, itemClass, title, item->GetMembers(), name);
}

// Renders each drawable page once and sends the picture to the exporter, if there is one, and to
// one file target: the PDF of this document, or else a JPEG per page when a path is given. With a
// PDF no page JPEGs are written, even with a path.
bool C_TItemManager::ExportPages(const QString& path, I_TPDFExporter* exporter, const QString& itemClass,
                                 const QString& title, const QList<I_TSynchItem*>& pages, const QString& name)
{
    // The caption is only for the exporter. The PDF, the JPEG names and the log keep the numbered
    // title.
    const QString caption = name.isEmpty() ? title : name;
    const int pageCount = static_cast<int>(pages.size());
    // A page shows a bitmap of its own (not the blank whiteboard page).
    const auto showsBitmap = [this](I_TItem* page) {
        int resourceId = 0;
        if (!page->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &resourceId) || m_resourceManager == nullptr)
            return false;
        I_TResource* resource = m_resourceManager->GetResource(static_cast<unsigned int>(resourceId));
        return resource != nullptr && resource->GetID() != kBlankPageResource
               && resource->GetType() == I_TResource::TBitmap;
    };
    // Why a page cannot be drawn into the export; null when it can.
    const auto notDrawable = [this](I_TItem* page, const C_TItemBitmapSprite* sprite) -> const char* {
        int resourceId = 0;
        if (!page->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &resourceId) || m_resourceManager == nullptr)
            return "it names no picture";
        const I_TResource* resource = m_resourceManager->GetResource(static_cast<unsigned int>(resourceId));
        if (resource == nullptr)
            return "its picture is not among the table's resources";
        if (resource->GetID() == kBlankPageResource || resource->GetType() != I_TResource::TBitmap)
            return "it shows no picture of its own";
        if (sprite == nullptr)
            return "it is not on the board";
        if (sprite->getImage() == nullptr || sprite->getImage()->isNull())
            return "its picture is not loaded";
        // The width is cut to a whole number first, so 1.9 counts as 1 and is refused, while 2.0
        // passes.
        if (sprite->getSlot(0).texture == nullptr || static_cast<int>(sprite->GeTextureInfo().source.width()) < 2)
            return "its picture has no texture";
        return nullptr;
    };
    const auto drawnOn = [](I_TItem* page) {
        const C_TItemSprite* sprite = SpriteOf(page);
        return sprite != nullptr && !sprite->getChildren().empty();
    };

    // A whiteboard gets its own PDF as soon as one page has both a picture of its own and
    // something drawn on it. Everything else gets one from two members on, and pageCount counts
    // all members, including those the page loop skips.
    bool separatePdf = false;
    if (itemClass == QLatin1String("WhiteBoard")) {
        for (I_TSynchItem* member : pages) {
            auto* page = dynamic_cast<I_TItem*>(member);
            if (page != nullptr && page->GetClass() == QLatin1String("WhiteBoardPage") && showsBitmap(page)
                && drawnOn(page)) {
                separatePdf = true;
                break;
            }
        }
    } else {
        separatePdf = pageCount >= 2;
    }
    std::unique_ptr<C_TPDFWriter> document;
    if (separatePdf) {
        // The exporter's own folder keeps one meeting's documents apart from
        // another's: every export numbers its documents from 001.
        QString folder = path;
        // The caller's path comes first, then the exporter's folder, then the general export
        // folder. The last may stay empty when there is no I_TFolders instance.
        if (folder.isEmpty() && exporter != nullptr)
            folder = exporter->DocumentsFolder();
        if (folder.isEmpty()) {
            I_TFolders* folders = I_TFolders::getInstance();
            folder = folders != nullptr ? folders->GetExportDocumentPath() : QString();
        }
        document = std::make_unique<C_TPDFWriter>(folder);
        document->StartForOneDocument(title);
    }

    const QString where = CORVALE_FUNC;
    int number = 1;
    for (I_TSynchItem* member : pages) {
        auto* page = dynamic_cast<I_TItem*>(member);
        if (page == nullptr)
            continue;
        const QString pageClass = page->GetClass();
        if (pageClass != QLatin1String("ViewerPage") && pageClass != QLatin1String("WhiteBoardPage")
            && pageClass != QLatin1String("SnapshotPage"))
            continue;
        // Brings the scene object up to date before its sprite is fetched, so the tests and the
        // size below work on the page's present state.
        page->UpdateSceneObject();
        const auto* sprite = dynamic_cast<const C_TItemBitmapSprite*>(SpriteOf(page));
        const auto named = [&] {
            return where + QStringLiteral(" > ") + title + QStringLiteral(" page ") + QString::number(number)
                   + QStringLiteral(" (item ") + QString::number(page->GetID()) + QStringLiteral(")");
        };
        const auto leftOut = [&](const char* why) {
            return named() + QStringLiteral(" left out: ") + QLatin1String(why);
        };
        if (const char* why = notDrawable(page, sprite)) {
            LOG_WARNING(leftOut(why));
            // A page that cannot be drawn keeps its number, so the others stay at their place in
            // the document: if page 2 of 3 fails, the files are 01 and 03. A whiteboard page with
            // nothing drawn, below, takes no number, and the next page gets it.
            ++number;
            continue;
        }
        if (pageClass == QLatin1String("WhiteBoardPage") && sprite->getChildren().empty()) {
            LOG1(leftOut("nothing is drawn on it"));
            continue;
        }
        // The page's size is worked out before the render. An empty result, for a picture smaller
        // than its place on the board, is passed on as it is.
        QPixmap image = RenderForExport(page, ExportedPageSize(sprite, named()));
        const QString digits = ExportPageDigits(number, pageCount);
        if (exporter != nullptr)
            exporter->Addimage(image, caption, number, pageClass);
        if (document != nullptr)
            document->AddImageToOneDocument(image);
        else if (!path.isEmpty())
            SaveExportImage(image, path + title + QStringLiteral(" ") + Word("page") + QStringLiteral(" ") + digits
                                       + QStringLiteral(".jpg"));
        ++number;
    }
    return true;
}

// Joins the text children, one per line, into a file of the notebook's own, which replaces an
// older one of the same name. The number is taken before the text is known, so an empty notebook
// leaves a gap in the numbering.
bool C_TItemManager::ExportNotebook(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    const QString title = Word("NoteBook") + QStringLiteral(" ") + ThreeDigits(++m_exportCounters.notebooks);
    QString text;
    for (unsigned int childId : item->GetChildren()) {
        I_TItem* child = GetClientItem(childId);
        QString value;
        if (child == nullptr || child->GetType() != kTextType
            || !child->GetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, &value) || value.isEmpty())
            continue;
        // Page markers such as "1/3" are not the notebook's text.
        if (value.size() <= 7 && value.contains(QLatin1Char('/')))
            continue;
        text += value + QStringLiteral("\n");
    }
    if (text.isEmpty())
        return true;
    if (!path.isEmpty()) {
        QFile file(path + title + QStringLiteral(".txt"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toLocal8Bit());
    }
    if (exporter != nullptr)
        exporter->AddText(text, item->GetClass(), title);
    return true;
}

// Unlike ExportNotebook, reads the text from the "m_edit" member of the item's script object and
// appends it to one file shared by these notebooks, with the numbered title above each text. Both
// kinds draw on the same counter.
bool C_TItemManager::ExportNoteBook2(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    const QString word = Word("NoteBook");
    const QString number = ThreeDigits(++m_exportCounters.notebooks);
    QString text;
    if (C_ZEKSynchObject* object = item->GetZEKObject(true)) {
        if (auto* edit = dynamic_cast<C_ZEKText*>(object->GetMemberObjects().GetObject("m_edit")))
            text = edit->GetText();
    }
    if (text.isEmpty())
        return true;
    if (!path.isEmpty()) {
        ForceDirectory(path + word);
        AppendToFile(path + word + QStringLiteral("/") + word + QStringLiteral(".txt"),
                     word + QStringLiteral(" ") + number, FileText(text));
    }
    // The exporter gets the text with its line breaks kept and no title; the file version above
    // loses each line feed that follows a BEL.
    if (exporter != nullptr)
        exporter->AddText(SinkText(text), item->GetClass(), QString());
    return true;
}

bool C_TItemManager::ExportStickyNote(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    const QString folderWord = Word("Sticky Notes");
    // Counted before the text is read, so a note without text uses up a number and produces
    // nothing.
    const QString number = ThreeDigits(++m_exportCounters.stickyNotes);
    const QString text = NoteText(item);
    if (text.isEmpty())
        return true;
    if (!path.isEmpty()) {
        const QString folder = path + folderWord + QStringLiteral("/");
        ForceDirectory(path + folderWord);
        const QString noteTitle = Word("Note") + QStringLiteral(" ") + number;
        AppendToFile(folder + folderWord + QStringLiteral(".txt"), noteTitle, FileText(text));
        // The text is already in the shared file by now; a note without a sprite only goes without
        // its picture.
        if (SpriteOf(item) != nullptr)
            SaveExportImage(RenderForExport(item), folder + noteTitle + QStringLiteral(".jpg"));
    }
    // A note its script named (the file it was made of) is listed by that name.
    if (exporter != nullptr)
        exporter->AddText(SinkText(text), item->GetClass(), DocumentName(item));
    return true;
}

// Exports each zone's text as a note of its own, but all zones share one number, since the counter
// moves once per item. The exporter gets them under the class "Postit", so they arrive like single
// sticky notes.
bool C_TItemManager::ExportMultiStickyNote(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    const QString folderWord = Word("Sticky Notes");
    const QString folder = path + folderWord + QStringLiteral("/");
    const QString noteTitle = Word("Note") + QStringLiteral(" ") + ThreeDigits(++m_exportCounters.stickyNotes);
    bool written = false;
    for (I_TSynchItem* member : item->GetMembers()) {
        auto* zone = dynamic_cast<I_TItem*>(member);
        if (zone == nullptr || zone->GetClass() != QLatin1String("FixedEditZone"))
            continue;
        const QString text = NoteText(zone);
        if (text.isEmpty())
            continue;
        if (!path.isEmpty()) {
            ForceDirectory(path + folderWord);
            AppendToFile(folder + folderWord + QStringLiteral(".txt"), noteTitle, FileText(text));
        }
        if (exporter != nullptr)
            exporter->AddText(SinkText(text), QStringLiteral("Postit"), QString());
        written = true;
    }
    // One picture shows the whole item, so it is saved after the loop, and only when at least one
    // zone had a text.
    if (written && SpriteOf(item) != nullptr && !path.isEmpty())
        SaveExportImage(RenderForExport(item), folder + noteTitle + QStringLiteral(".jpg"));
    return true;
}

// Shapes exist only as files: the exporter gets nothing, and without a path there is nothing to
// do. The counter moves after the checks, so skipped shapes leave no gap.
bool C_TItemManager::ExportShape(const QString& path, I_TPDFExporter* /*exporter*/, I_TItem* item)
{
    if (path.isEmpty())
        return true;
    // A shape of fewer parts is a placeholder with nothing drawn.
    const C_TItemSprite* sprite = SpriteOf(item);
    if (sprite == nullptr || sprite->getChildren().size() < 3)
        return true;
    const QString fileName =
        path + Word("Shape") + QStringLiteral(" ") + ThreeDigits(++m_exportCounters.shapes) + QStringLiteral(".jpg");
    SaveExportImage(RenderForExport(item), fileName);
    return true;
}

bool C_TItemManager::ExportDiagram(const QString& path, I_TPDFExporter* exporter, I_TItem* item)
{
    if (item->GetSceneObject() == nullptr)
        return true;
    // Taken after the scene object check, so a diagram that cannot be drawn uses no number. The
    // title pads it to two digits: 3 gives "03".
    const unsigned int number = ++m_exportCounters.diagrams;
    const QString title =
        Word("Diagram") + QStringLiteral(" ") + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    QPixmap image = RenderForExport(item);
    if (exporter != nullptr)
        exporter->Addimage(image, title, static_cast<int>(number), QString());
    if (!path.isEmpty())
        SaveExportImage(image, path + title + QStringLiteral(".jpg"));
    return true;
}

// Pads the number so that file names sort in page order up to 999 pages. Page 7 of 12 gives "07";
// page 7 of 120 passes both tests and gives "007"; page 42 of 120 passes only the second and gives
// "042".
QString C_TItemManager::ExportPageDigits(int page, int pageCount)
{
    QString digits = QString::number(page);
    if (page <= 9)
        digits.prepend(QLatin1Char('0'));
    if (pageCount >= 100 && page <= 99)
        digits.prepend(QLatin1Char('0'));
    return digits;
}

// Leaves visible only what belongs to item: its ancestors, the group that holds it and that
// group's group, and listed items a few levels below it. Every other listed item is hidden, so it
// cannot show up in the picture.
void C_TItemManager::HideAllToExport(I_TItem* item)
{
    const unsigned long long user = LocalUser();
    QSet<unsigned int> ancestors;
    // Bytes from the room can make a parent cycle: each ancestor once.
    for (unsigned int id = item->GetParentID(); id > kReferencer && !ancestors.contains(id);) {
        I_TItem* ancestor = GetClientItem(id);
        if (ancestor == nullptr)
            break;
        TouchForExport(ancestor, user, false);
        ancestors.insert(id);
        id = ancestor->GetParentID();
    }
    const I_TSynchItem* group = item->GetMemberOf();
    const I_TSynchItem* groupOfGroup = group != nullptr ? group->GetMemberOf() : nullptr;
    for (I_TItem* listed : m_exportList) {
        bool related = ancestors.contains(listed->GetID()) || listed == group || listed == groupOfGroup;
        // The listed one lies up to three levels below item.
        unsigned int parent = listed->GetParentID();
        // Example: the listed item's parent is P, and P's parent is item. The first round compares
        // P and moves up, the second finds item and sets related. A parent of 0 or an unknown one
        // ends the search.
        for (int depth = 0; depth < 3 && !related && parent != 0; ++depth) {
            related = parent == item->GetID();
            const I_TItem* up = GetClientItem(parent);
            parent = up != nullptr ? up->GetParentID() : 0;
        }
        TouchForExport(listed, user, !related);
    }
    // Has to come after the loop: item is usually in m_exportList itself, is not related to itself
    // by the tests above, and has just been hidden there.
    TouchForExport(item, user, false);
    Update(false);
}

// Changes the visibility of the board and leaves it so: the next render sets it anew, and
// RestoreAfterExport puts it back at the end. Without a scene object, view or display the result
// is a null pixmap.
QPixmap C_TItemManager::RenderForExport(I_TItem* item, const QSize& size)
{
    HideAllToExport(item);
    C_TSceneObject* object = item->GetSceneObject();
    if (object == nullptr)
        return QPixmap();
    // Updates the scene after the flags have changed and before the paint.
    if (C_TScene* scene = object->getScene())
        scene->Update(0);
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    return display != nullptr ? display->PaintObjectToPixmap(object, size) : QPixmap();
}

// Marks the picture with the room's secrecy label when the level is not 0. The label is the one
// Export worked out at its start. The file is a JPEG of quality 99 out of 100.
void C_TItemManager::SaveExportImage(const QPixmap& image, const QString& fileName) const
{
    if (C_TPDFWriter::RoomSecrecy() != 0)
        C_TTableExporter::WaterMark(m_exportSecrecy, image).save(fileName, "JPG", 99);
    else
        image.save(fileName, "JPG", 99);
}
