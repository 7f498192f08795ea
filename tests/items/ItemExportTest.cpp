// The export of a table's board items into a recording exporter and the
// export folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>

#include "file/C_TPDFWriter.h"
#include "file/I_TPDFExporter.h"
#include "items/C_TItem.h"
#include "items/ItemTableFixture.h"
#include "manager/I_TAdminGUI.h"
#include "renderer/C_TScene.h"
#include "resources/C_TResourceImage.h"
#include "resources/ResourceTable.h"
#include "support/LogCapture.h"
#include "zek/C_ZEKSynchObject.h"

namespace {

using namespace itemtable;

// Every call of the item export, as "GetTable", "AddText|<kind>|<title>|<text>"
// and "Addimage|<name>|<number>|<kind>|<width>x<height>".
class RecordingExporter : public I_TPDFExporter
{
public:
    explicit RecordingExporter(unsigned char table)
        : m_table(table)
    {
    }
    void AddText(const QString& text, const QString& kind, const QString& title) override
    {
        calls << QStringList{QStringLiteral("AddText"), kind, title, text}.join(QLatin1Char('|'));
    }
    void Addimage(QPixmap& image, const QString& name, int number, const QString& kind) override
    {
        calls << QStringList{QStringLiteral("Addimage"), name, QString::number(number), kind}.join(QLatin1Char('|'));
        images << image;
    }
    unsigned char GetTable() override
    {
        calls << QStringLiteral("GetTable");
        return m_table;
    }
    QStringList calls;
    QList<QPixmap> images;

private:
    unsigned char m_table;
};

// Core messages with their texts.
class ProgressGUI : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int id, long long value, const QString& text) override
    {
        messages << QStringLiteral("%1/%2/%3").arg(id).arg(value).arg(text);
    }
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override
    {
        ReceiveCoreMessage(id, value, text);
    }
    QStringList messages;
};

class ItemExportTest : public ItemTableFixture
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        ItemTableFixture::SetUp();
        if (HasFatalFailure())
            return;
        // This table's pages show pictures of its own resource table.
        m_table = std::make_unique<TestItemTable>(&m_pictures);
        m_core->m_itemManager = m_table.get();
        m_core->m_resourceManager = &m_pictures;
        m_table->Init();
        // The view's own display and scenes: the export renders with them.
        ASSERT_TRUE(C_TRendererView2DM::getInstance()->OpenRenderer());
        m_core->m_adminGUI = &m_progress;
        C_TPDFWriter::SetHooks({[this] { return m_secrecy; }});
    }
    void TearDown() override
    {
        C_TPDFWriter::SetHooks({});
        m_core->m_adminGUI = nullptr;
        m_core->m_resourceManager = nullptr;
        ItemTableFixture::TearDown();
        C_TScene::SetHooks({});
    }

    // A board item of that class on the table's zone, drawn in the table's
    // scene.
    I_TItem* Board(const QString& itemClass, unsigned char zone = kZone, bool drawn = false)
    {
        I_TItem* item = Settled();
        item->SetType(drawn ? ITEM_TYPE_STABILINE : ITEM_TYPE_LAYER);
        if (drawn) {
            item->CreateProperty(PROPERTY_ORIGIN_SIZE, I_TProperty::TDouble, 2, false);
            item->SetPropertyValue(PROPERTY_ORIGIN_SIZE, 0, 400.0F, true);
            item->SetPropertyValue(PROPERTY_ORIGIN_SIZE, 1, 300.0F, true);
        }
        item->SetClass(itemClass);
        item->SetZone(zone);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetParentID(52);
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        return item;
    }

    // A text part: a member or, with child set, a child item.
    I_TItem* Text(I_TItem* owner, const QString& text, bool child = false)
    {
        I_TItem* part = m_table->CreateItem(child ? owner->GetID() : 1, false, 0);
        part->SetType(ITEM_TYPE_TEXT);
        part->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1, false);
        part->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, text, true);
        if (child)
            owner->AddChild(part->GetID());
        else
            EXPECT_TRUE(owner->AddMember(part));
        return part;
    }

    I_TItem* Zone(I_TItem* owner, const QString& text)
    {
        I_TItem* zone = m_table->CreateItem(1, false, 0);
        zone->SetClass(QStringLiteral("FixedEditZone"));
        EXPECT_TRUE(owner->AddMember(zone));
        if (!text.isNull())
            Text(zone, text);
        return zone;
    }

    // A page picture of the table's resources, width x height pixels.
    unsigned int Picture(int width, int height)
    {
        const unsigned int id = m_nextPicture++;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString name = QStringLiteral("%1.png").arg(id);
        EXPECT_TRUE(image.save(m_files.File(name), "PNG"));
        auto* resource = new C_TResourceImage(&m_pictures, I_TResource::TLocal);
        resource->SetID(id);
        resource->SetPath(m_files.File(name));
        m_pictures.Hold(resource);
        return id;
    }

    // A page of the document showing the resource; with drawn, a stroke
    // drawn on it.
    I_TItem* Page(I_TItem* document, const QString& pageClass, unsigned int resource, bool drawn = false)
    {
        I_TItem* page = m_table->CreateItem(1, false, 0);
        page->SetType(ITEM_TYPE_SPRITE);
        page->SetClass(pageClass);
        page->SetZone(document->GetZone());
        page->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
        page->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, static_cast<int>(resource), true);
        page->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        page->SetParentID(document->GetID());
        // A page of a picture the table lacks gets no scene object.
        const bool shown = page->CreateSceneObject(false, false);
        EXPECT_EQ(shown, m_pictures.GetResource(resource) != nullptr);
        EXPECT_TRUE(document->AddMember(page));
        if (drawn) {
            I_TItem* stroke = m_table->CreateItem(page->GetID(), false, 0);
            stroke->SetType(ITEM_TYPE_STABILINE);
            stroke->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
            stroke->SetParentID(page->GetID());
            EXPECT_TRUE(stroke->CreateSceneObject(false, false));
        }
        return page;
    }

    // A page laid on the board by the table's script, no document holding
    // it; it names its document in its synchronised text "document" unless
    // the name is null.
    I_TItem* LoosePage(unsigned int resource, const QString& document = QString())
    {
        I_TItem* page = m_table->CreateItem(1, false, 0);
        page->SetType(ITEM_TYPE_SPRITE);
        page->SetClass(QStringLiteral("ViewerPage"));
        page->SetZone(kZone);
        page->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
        page->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, static_cast<int>(resource), true);
        page->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        page->SetParentID(52);
        EXPECT_TRUE(page->CreateSceneObject(false, false));
        if (!document.isNull()) {
            // The item owns its script object.
            auto* script = new C_ZEKSynchObject(page);
            script->SetSynchMemberString(QStringLiteral("document"), document);
            EXPECT_EQ(page->GetZEKObject(false), script);
        }
        return page;
    }

    static constexpr unsigned char kZone = 2;
    TempFolder m_files;
    ResourceTable m_pictures;
    unsigned int m_nextPicture = 0x1833331B;
    ProgressGUI m_progress;
    int m_secrecy = 0;
};

TEST_F(ItemExportTest, NoExporterExportsNothing)
{
    Text(Board(QStringLiteral("Postit")), QStringLiteral("kept"));
    EXPECT_FALSE(m_table->Export(m_user.Path(), nullptr, 0));
    EXPECT_TRUE(m_progress.messages.isEmpty());
    EXPECT_FALSE(m_table->IsExporting());
    EXPECT_TRUE(QDir(m_user.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).filter("Sticky").isEmpty());
}

TEST_F(ItemExportTest, EachClassMakesItsCallsOnTheExporter)
{
    // In id order: a notebook, a second notebook of page markers only, two
    // notes, a multi-note with an empty zone, a shape, and items the export
    // leaves: another zone, an unknown class, an unsaveable note, a removed
    // note.
    I_TItem* notebook = Board(QStringLiteral("NoteBook"));
    Text(notebook, QStringLiteral("1/3"), true);
    Text(notebook, QStringLiteral("Agenda"), true);
    Text(notebook, QStringLiteral("12/12"), true);
    Text(notebook, QStringLiteral("a/b/c/d/e"), true);
    I_TItem* markers = Board(QStringLiteral("NoteBook"));
    Text(markers, QStringLiteral("2/3"), true);
    Text(Board(QStringLiteral("Postit")), QStringLiteral("first\a\nnote\a"));
    Text(Board(QStringLiteral("Postit")), QString());
    I_TItem* multi = Board(QStringLiteral("MultipleEdit"));
    Zone(multi, QStringLiteral("left"));
    Zone(multi, QString());
    Zone(multi, QStringLiteral("right"));
    Board(QStringLiteral("Shape"));
    Text(Board(QStringLiteral("Postit"), 3), QStringLiteral("other zone"));
    Text(Board(QStringLiteral("Picture")), QStringLiteral("not exported"));
    I_TItem* local = Board(QStringLiteral("Postit"));
    Text(local, QStringLiteral("not saved"));
    local->SetFlag(FLAG_NOT_SAVEABLE, true);
    ASSERT_FALSE(local->MustBeSaved());
    I_TItem* gone = Board(QStringLiteral("Postit"));
    Text(gone, QStringLiteral("removed"));
    ASSERT_TRUE(m_table->RemoveItem(gone->GetID()));

    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(QString(), &exporter, 10));
    const QStringList expected = {
        QStringLiteral("GetTable"),
        QStringLiteral("AddText|NoteBook|NoteBook 001|Agenda\na/b/c/d/e\n"),
        QStringLiteral("AddText|Postit||first\nnote"),
        QStringLiteral("AddText|Postit||left"),
        QStringLiteral("AddText|Postit||right"),
    };
    EXPECT_EQ(exporter.calls.join('\n').toStdString(), expected.join('\n').toStdString());
    // Six items listed: both notebooks, both notes, the multi-note and the
    // shape.
    QStringList progress;
    for (int i = 0; i <= 6; ++i)
        progress << QStringLiteral("74/13/%1#|:|~6").arg(i);
    EXPECT_EQ(m_progress.messages.join(' ').toStdString(), progress.join(' ').toStdString());
    EXPECT_FALSE(m_table->IsExporting());
}

// Documents, whiteboards and snapshots hand their ready pages to the
// exporter; one page goes to the folder as a JPEG, more (or a whiteboard
// with a drawing) to a PDF of their own.
TEST_F(ItemExportTest, DocumentPagesGoToTheExporterAndToFilesOrTheirOwnPdf)
{
    const unsigned int picture = Picture(64, 48);
    I_TItem* single = Board(QStringLiteral("ViewerWidget"));
    Page(single, QStringLiteral("ViewerPage"), picture);
    I_TItem* drawnBoard = Board(QStringLiteral("WhiteBoard"));
    Page(drawnBoard, QStringLiteral("WhiteBoardPage"), picture);
    Page(drawnBoard, QStringLiteral("WhiteBoardPage"), picture, true);
    I_TItem* blankBoard = Board(QStringLiteral("WhiteBoard"));
    Page(blankBoard, QStringLiteral("WhiteBoardPage"), picture);
    I_TItem* snapshot = Board(QStringLiteral("VideoSnapshot"));
    Page(snapshot, QStringLiteral("SnapshotPage"), picture);
    Page(snapshot, QStringLiteral("SnapshotPage"), picture);
    // Its second page shows a picture the table does not hold: it keeps its
    // number.
    I_TItem* gap = Board(QStringLiteral("ViewerWidget"));
    Page(gap, QStringLiteral("ViewerPage"), picture);
    const I_TItem* gapPage = Page(gap, QStringLiteral("ViewerPage"), 0x7777);
    Page(gap, QStringLiteral("ViewerPage"), picture);
    if (C_TScene* scene = C_TRendererView2DM::getInstance()->GetScene(2))
        scene->Update(30);

    RecordingExporter exporter(kZone);
    LogCapture log;
    ASSERT_TRUE(m_table->Export(m_user.Path(), &exporter, 0));
    const QStringList expected = {
        QStringLiteral("GetTable"),
        QStringLiteral("Addimage|Document 001|1|ViewerPage"),
        QStringLiteral("Addimage|WhiteBoard 001|1|WhiteBoardPage"),
        QStringLiteral("Addimage|Snapshot |1|SnapshotPage"),
        QStringLiteral("Addimage|Snapshot |2|SnapshotPage"),
        QStringLiteral("Addimage|Document 002|1|ViewerPage"),
        QStringLiteral("Addimage|Document 002|3|ViewerPage"),
    };
    EXPECT_EQ(exporter.calls.join('\n').toStdString(), expected.join('\n').toStdString());
    for (const QPixmap& image : exporter.images)
        EXPECT_FALSE(image.isNull());

    const QStringList written =
        QDir(m_user.Path()).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(written.join(QStringLiteral(", ")).toStdString(),
              "Document 001 page 01.jpg, Document 002.pdf, Snapshot .pdf, WhiteBoard 001.pdf");

    // Each page left out says which and why: the missing picture as a
    // warning, the whiteboard pages nobody drew on as an ordinary line.
    EXPECT_EQ(log.Count(QStringLiteral("<WARNING>")), 1) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TItemManager::ExportPages() > Document 002 page 2 (item ")
                             + QString::number(gapPage->GetID())
                             + QStringLiteral(") left out: its picture is not among the table's resources")))
        << log.Text().toStdString();
    EXPECT_EQ(log.Count(QStringLiteral(") left out: nothing is drawn on it")), 2) << log.Text().toStdString();
}

// A table that lays its pages out by itself, without a document holding
// them: each such page is a working document of its own, and a page its
// document holds is not exported twice.
TEST_F(ItemExportTest, APageNoDocumentHoldsIsADocumentOfItsOwn)
{
    const unsigned int picture = Picture(64, 48);
    Page(Board(QStringLiteral("ViewerWidget")), QStringLiteral("ViewerPage"), picture);
    LoosePage(picture);
    if (C_TScene* scene = C_TRendererView2DM::getInstance()->GetScene(2))
        scene->Update(30);

    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(m_user.Path(), &exporter, 0));
    const QStringList expected = {
        QStringLiteral("GetTable"),
        QStringLiteral("Addimage|Document 001|1|ViewerPage"),
        QStringLiteral("Addimage|Document 002|1|ViewerPage"),
    };
    EXPECT_EQ(exporter.calls.join('\n').toStdString(), expected.join('\n').toStdString());
    const QStringList written = QDir(m_user.Path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    EXPECT_EQ(written.join(QStringLiteral(", ")).toStdString(), "Document 001 page 01.jpg, Document 002 page 01.jpg");
}

// The loose pages that name one document are one working document, listed
// once, at its first page's place, its pages numbered in the order they were
// made and written to a PDF of its own; a page naming no document, or one
// of its own, stays a document of one page.
TEST_F(ItemExportTest, LoosePagesNamingOneDocumentAreOneDocument)
{
    const unsigned int picture = Picture(64, 48);
    LoosePage(picture, QStringLiteral("41"));
    LoosePage(picture);
    LoosePage(picture, QStringLiteral("41"));
    LoosePage(picture, QStringLiteral("42"));
    LoosePage(picture, QString(""));
    LoosePage(picture, QStringLiteral("41"));
    if (C_TScene* scene = C_TRendererView2DM::getInstance()->GetScene(2))
        scene->Update(30);

    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(m_user.Path(), &exporter, 0));
    const QStringList expected = {
        QStringLiteral("GetTable"),
        QStringLiteral("Addimage|Document 001|1|ViewerPage"),
        QStringLiteral("Addimage|Document 001|2|ViewerPage"),
        QStringLiteral("Addimage|Document 001|3|ViewerPage"),
        QStringLiteral("Addimage|Document 002|1|ViewerPage"),
        QStringLiteral("Addimage|Document 003|1|ViewerPage"),
        QStringLiteral("Addimage|Document 004|1|ViewerPage"),
    };
    EXPECT_EQ(exporter.calls.join('\n').toStdString(), expected.join('\n').toStdString());
    const QStringList written =
        QDir(m_user.Path()).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(written.join(QStringLiteral(", ")).toStdString(),
              "Document 001.pdf, Document 002 page 01.jpg, Document 003 page 01.jpg, Document 004 page 01.jpg");
}

// A document the table's script named after the file it was made of
// ("name" of its object) is captioned by that name in the summary, whether
// it holds its pages or its loose pages name it; its files keep the running
// number. A document without a name keeps the number in both.
TEST_F(ItemExportTest, TheSummaryNamesADocumentByItsFileAndItsFilesKeepTheNumber)
{
    const auto named = [](I_TItem* document, const QString& name) {
        auto* script = new C_ZEKSynchObject(document); // the item owns it
        script->SetSynchMemberString(QStringLiteral("name"), name);
    };
    const unsigned int picture = Picture(64, 48);
    I_TItem* agenda = Board(QStringLiteral("ViewerWidget"));
    named(agenda, QStringLiteral("agenda"));
    Page(agenda, QStringLiteral("ViewerPage"), picture);
    I_TItem* report = Board(QStringLiteral("ViewerWidget"));
    named(report, QStringLiteral("class-diagram"));
    const QString reportId = QString::number(report->GetID());
    LoosePage(picture, reportId);
    LoosePage(picture, reportId);
    Page(Board(QStringLiteral("ViewerWidget")), QStringLiteral("ViewerPage"), picture);
    if (C_TScene* scene = C_TRendererView2DM::getInstance()->GetScene(2))
        scene->Update(30);

    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(m_user.Path(), &exporter, 0));
    const QStringList expected = {
        QStringLiteral("GetTable"),
        QStringLiteral("Addimage|agenda|1|ViewerPage"),
        QStringLiteral("Addimage|class-diagram|1|ViewerPage"),
        QStringLiteral("Addimage|class-diagram|2|ViewerPage"),
        QStringLiteral("Addimage|Document 004|1|ViewerPage"),
    };
    EXPECT_EQ(exporter.calls.join('\n').toStdString(), expected.join('\n').toStdString());
    const QStringList written =
        QDir(m_user.Path()).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(written.join(QStringLiteral(", ")).toStdString(),
              "Document 001 page 01.jpg, Document 003.pdf, Document 004 page 01.jpg");
}

// A room without tables (table 255) is summarised whole: the items of its
// default zone and of any other zone; a table's summary takes its own.
TEST_F(ItemExportTest, TheWholeRoomsSummaryTakesEveryZone)
{
    Text(Board(QStringLiteral("Postit"), 1), QStringLiteral("in the hall"));
    Text(Board(QStringLiteral("Postit"), 4), QStringLiteral("at a table"));
    struct S_TCase
    {
        unsigned char table;
        QStringList calls;
    };
    const S_TCase cases[] = {
        {255,
         {QStringLiteral("GetTable"), QStringLiteral("AddText|Postit||in the hall"),
          QStringLiteral("AddText|Postit||at a table")}},
        {4, {QStringLiteral("GetTable"), QStringLiteral("AddText|Postit||at a table")}},
        {1, {QStringLiteral("GetTable"), QStringLiteral("AddText|Postit||in the hall")}},
    };
    for (const S_TCase& c : cases) {
        RecordingExporter exporter(c.table);
        ASSERT_TRUE(m_table->Export(QString(), &exporter, 0));
        EXPECT_EQ(exporter.calls.join('\n').toStdString(), c.calls.join('\n').toStdString()) << int(c.table);
    }
}

TEST_F(ItemExportTest, AnEmptyTableAsksForItsNumberOnly)
{
    Text(Board(QStringLiteral("Postit"), 1), QStringLiteral("elsewhere"));
    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(QString(), &exporter, 0));
    EXPECT_EQ(exporter.calls, QStringList{QStringLiteral("GetTable")});
    EXPECT_EQ(m_progress.messages, QStringList{QStringLiteral("74/3/0#|:|~0")});
}

TEST_F(ItemExportTest, DiagramsAreNumberedWithTwoDigits)
{
    for (int i = 0; i < 11; ++i)
        Board(i % 2 == 0 ? QStringLiteral("Diagram") : QStringLiteral("PDiagram"));
    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(QString(), &exporter, 0));
    ASSERT_EQ(exporter.calls.size(), 12);
    EXPECT_EQ(exporter.calls[7], QStringLiteral("Addimage|Diagram 07|7|"));
    EXPECT_EQ(exporter.calls[11], QStringLiteral("Addimage|Diagram 11|11|"));
}

TEST_F(ItemExportTest, NotesGoToOneTextFileInExportOrder)
{
    Text(Board(QStringLiteral("Postit"), kZone, true), QStringLiteral("one"));
    Text(Board(QStringLiteral("Postit"), kZone, true), QStringLiteral("two\a\n"));
    I_TItem* multi = Board(QStringLiteral("MultipleEdit"), kZone, true);
    Zone(multi, QStringLiteral("three a"));
    Zone(multi, QStringLiteral("three b"));
    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(m_user.Path(), &exporter, 0));
    EXPECT_EQ(QString::fromLocal8Bit(m_user.Read(QStringLiteral("Sticky Notes/Sticky Notes.txt"))),
              QStringLiteral("Note 001:\none\n\nNote 002:\ntwo\n\nNote 003:\nthree a\n\nNote 003:\nthree b\n\n"));
    for (const QString& note : {QStringLiteral("Note 001"), QStringLiteral("Note 002"), QStringLiteral("Note 003")})
        EXPECT_TRUE(QFile::exists(m_user.File(QStringLiteral("Sticky Notes/") + note + QStringLiteral(".jpg"))))
            << note.toStdString();
}

// The largest channel difference between two pictures of one size.
int Difference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max(
                {largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

TEST_F(ItemExportTest, SavedImagesCarryTheLabelWhileTheRoomHasALevel)
{
    Board(QStringLiteral("Diagram"), kZone, true);
    for (int level : {0, 2}) {
        m_secrecy = level;
        const QString folder = m_user.Path() + QString::number(level) + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(folder));
        RecordingExporter exporter(kZone);
        ASSERT_TRUE(m_table->Export(folder, &exporter, 0));
        ASSERT_EQ(exporter.images.size(), 1);
        // The exporter's picture as a JPEG file holds it.
        const QString plain = folder + QStringLiteral("given.jpg");
        ASSERT_TRUE(exporter.images[0].save(plain, "JPG", 99));
        const QImage given = QImage(plain).convertToFormat(QImage::Format_RGB32);
        const QImage saved = QImage(folder + QStringLiteral("Diagram 01.jpg")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), given.size()) << level;
        // The exporter's picture stays clean; only the file is marked.
        if (level == 0)
            EXPECT_LT(Difference(saved, given), 16);
        else
            EXPECT_GT(Difference(saved, given), 30);
    }
}

TEST_F(ItemExportTest, PageNumbersOfFileNames)
{
    struct S_TCase
    {
        int page;
        int pageCount;
        const char* digits;
    };
    const S_TCase cases[] = {
        {1, 1, "01"},     {9, 12, "09"},     {12, 12, "12"},    {1, 120, "001"},
        {42, 120, "042"}, {120, 120, "120"}, {100, 100, "100"}, {10, 99, "10"},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(C_TItemManager::ExportPageDigits(c.page, c.pageCount), QLatin1String(c.digits))
            << c.page << "/" << c.pageCount;
}

} // namespace

namespace {

// Exporting renders each item alone, hiding the others and taking them over
// for the time of the rendering; in a running session nothing of that reaches
// the other participants, and every item is left as it was: its owner, its
// hidden state and whether it had changes to send.
TEST_F(ItemExportTest, AnExportInASessionLeavesTheSharedItemsAsTheyWere)
{
    constexpr unsigned long long kBob = 0xB0B;
    m_table->status = I_TNetwork::eTabbled;
    I_TItem* mine = Board(QStringLiteral("Diagram"));
    I_TItem* bobs = Board(QStringLiteral("Diagram"));
    I_TItem* hidden = Board(QStringLiteral("Shape"));
    hidden->SetFlag(FLAG_HIDE, true);
    static_cast<C_TItem*>(bobs)->SetOwnerForExport(kBob);
    m_table->Update(true);
    for (I_TItem* item : {mine, bobs, hidden})
        item->SetItemChanged(false);
    m_client->sent.clear();
    const QList<unsigned long long> owners = {mine->GetOwner(), bobs->GetOwner(), hidden->GetOwner()};

    RecordingExporter exporter(kZone);
    ASSERT_TRUE(m_table->Export(QString(), &exporter, 0));
    ASSERT_EQ(exporter.images.size(), 2) << "both diagrams were rendered";
    m_table->Update(true);

    EXPECT_EQ(m_client->Ids(), QList<unsigned short>()) << "the export sent something to the room";
    EXPECT_EQ((QList<unsigned long long>{mine->GetOwner(), bobs->GetOwner(), hidden->GetOwner()}), owners);
    EXPECT_FALSE(mine->GetFlag(FLAG_HIDE));
    EXPECT_FALSE(bobs->GetFlag(FLAG_HIDE));
    EXPECT_TRUE(hidden->GetFlag(FLAG_HIDE));
    for (I_TItem* item : {mine, bobs, hidden})
        EXPECT_FALSE(item->ItemChanged()) << item->GetID();
}

} // namespace
