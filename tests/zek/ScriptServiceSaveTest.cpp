// Notes saved as text files, pictures of board objects saved, labelled and
// copied, objects duplicated as images and resources copied, as the
// packages ask for them.

#include "ScriptServiceFixture.h"

#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "support/TempFolder.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>

namespace scriptservices {
namespace {

// Catches the folders the functions open with the system's file browser.
class FolderCatcher : public QObject
{
    Q_OBJECT
public:
    FolderCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~FolderCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;
public slots:
    void Open(const QUrl& url) { opened << url.toLocalFile(); }
};

// An image resource whose texture holds a given picture.
class PictureImage : public C_TResourceImage
{
public:
    PictureImage(unsigned int id, const QPixmap& picture)
        : C_TResourceImage(id)
        , m_texture(picture, true)
    {
    }
    C_TTexture* GetImage() override { return &m_texture; }

private:
    C_TTexture m_texture;
};

QPixmap Filled(const QColor& colour, int width = 64, int height = 48)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

class SaveFunctions : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        m_services.exportPath = m_export.File("Export/2026-01-01") + "/";
        QGuiApplication::clipboard()->clear();
    }

    // A local board item of that class below the root.
    I_TItem* Object(const QString& className)
    {
        I_TItem* item = m_table->CreateItem(1, true, 0);
        item->SetClass(className);
        return item;
    }
    // A text member (item type 9) showing text.
    void AddText(I_TItem* container, const QString& text)
    {
        I_TItem* member = m_table->CreateItem(1, true, 0);
        ASSERT_TRUE(member->SetType(9));
        ASSERT_NE(member->CreateProperty(5, I_TProperty::TString, 1, true), nullptr);
        ASSERT_TRUE(member->SetPropertyValue(5, 0, text, true));
        ASSERT_TRUE(container->AddMember(member));
    }
    QStringList NoteFiles() const { return QDir(m_services.exportPath).entryList(QDir::Files, QDir::Name); }
    QString Read(const QString& name) const
    {
        QFile file(m_services.exportPath + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QStringLiteral("<none>");
    }
    std::string Save(I_TItem* item) { return Show("TSaveObject(" + std::to_string(item->GetID()) + ")"); }

    TempFolder m_export;
    FolderCatcher m_folders;
};

TEST_F(SaveFunctions, NotesBecomeTextFiles)
{
    // A notebook has no text source: nothing written, nothing opened.
    EXPECT_EQ(Save(Object("NoteBook")), "0:");
    EXPECT_TRUE(NoteFiles().isEmpty());
    EXPECT_TRUE(m_folders.opened.isEmpty());
    EXPECT_EQ(m_log.Count("TSaveObject class NoteBook"), 1);
    // Nor has the edited notebook while its scripted text shape answers "".
    EXPECT_EQ(Save(Object("NoteBook2")), "0:");
    EXPECT_TRUE(NoteFiles().isEmpty());
    EXPECT_TRUE(m_folders.opened.isEmpty());

    // A post-it saves its last text member, cleaned of its BEL marks.
    I_TItem* postit = Object("Postit");
    AddText(postit, "first");
    AddText(postit, "second\a\nline\a");
    Save(postit);
    ASSERT_EQ(NoteFiles().size(), 1);
    const QString first = NoteFiles().at(0);
    EXPECT_TRUE(QRegularExpression("^Note__\\d\\d_\\d\\d_\\d\\d\\.txt$").match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(Read(first), "secondline");
    EXPECT_EQ(m_folders.opened, QStringList({m_services.exportPath}));

    // The same note within the same second: the name gets "_2", then "_3".
    Save(postit);
    Save(postit);
    const QString base = first.chopped(4);
    EXPECT_EQ(NoteFiles(), QStringList({first, base + "_2.txt", base + "_3.txt"}));

    // Nothing left once cleaned, or no text member: no file.
    I_TItem* bells = Object("Postit");
    AddText(bells, "\a\n\a\n");
    Save(bells);
    Save(Object("Postit"));
    EXPECT_EQ(NoteFiles().size(), 3);
    EXPECT_EQ(m_folders.opened.size(), 3);
}

TEST_F(SaveFunctions, AnUnwritableNoteIsReportedAndTheFolderStillOpens)
{
    // A file stands where the export folder should be: nothing can be written
    // there, whoever runs the test.
    QFile blocker(m_export.File("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_services.exportPath = m_export.File("blocker/");
    I_TItem* postit = Object("Postit");
    AddText(postit, "kept");
    Save(postit);
    EXPECT_EQ(m_log.Count("TSaveObject() > cannot write the note "), 1) << m_log.Text().toStdString();
    EXPECT_EQ(m_folders.opened, QStringList({m_services.exportPath}));
}

TEST_F(SaveFunctions, PicturesCarryTheRoomsLabel)
{
    I_TItem* picture = Object("Card");
    const QPixmap drawn = Filled(Qt::white, 200, 120);
    m_services.drawn[picture->GetID()] = drawn;

    // No secrecy: the picture as drawn, to the window and the clipboard.
    Save(picture);
    ASSERT_EQ(m_pictureGui.pictures.size(), 1);
    EXPECT_EQ(m_pictureGui.pictures[0].first, 55);
    EXPECT_EQ(m_pictureGui.pictures[0].second.toImage(), drawn.toImage());
    EXPECT_EQ(QGuiApplication::clipboard()->image(), drawn.toImage());
    EXPECT_TRUE(m_services.labels.isEmpty());
    for (const char* line : {"TSaveObject pixmap done.", "TSaveObject call UI.", "TSaveObject put in clipboard."})
        EXPECT_EQ(m_log.Count(line), 1) << line;
    EXPECT_EQ(m_services.paints, QStringList({QStringLiteral("%1:1").arg(picture->GetID())}));

    // Secrecy 2: the upper-cased label drawn on it, the same picture to both.
    m_services.secrecy = 2;
    Save(picture);
    ASSERT_EQ(m_pictureGui.pictures.size(), 2);
    const QImage labelled = m_pictureGui.pictures[1].second.toImage();
    EXPECT_EQ(m_services.labels, QStringList({"REUNION CONFIDENTIELLE"}));
    EXPECT_NE(labelled, drawn.toImage());
    EXPECT_EQ(QGuiApplication::clipboard()->image(), labelled);

    m_services.secrecy = 3;
    Save(picture);
    EXPECT_EQ(m_services.labels.last(), QString::fromUtf8("REUNION SECR\xc3\x88TE"));

    // No scene object: nothing.
    Save(Object("Hidden"));
    EXPECT_EQ(m_pictureGui.pictures.size(), 3);
}

TEST_F(SaveFunctions, DuplicatesAreDroppedUnlabelled)
{
    I_TItem* picture = Object("Card");
    m_services.drawn[picture->GetID()] = Filled(Qt::blue);
    m_services.secrecy = 2;
    Show("TDupplicateObject(" + std::to_string(picture->GetID()) + ")");
    ASSERT_EQ(m_drops.images.size(), 1);
    EXPECT_EQ(m_drops.images[0].first, Filled(Qt::blue).toImage());
    EXPECT_TRUE(m_drops.images[0].second);
    EXPECT_TRUE(m_services.labels.isEmpty());
    EXPECT_EQ(m_services.paints, QStringList({QStringLiteral("%1:0").arg(picture->GetID())}));

    Show("TDupplicateObject(" + std::to_string(Object("Hidden")->GetID()) + ")");
    Show("TDupplicateObject(0)");
    EXPECT_EQ(m_drops.images.size(), 1);
    EXPECT_EQ(m_log.Count("SYSTEM > TDupplicateObject() > item ID  = 0 "), 1);
}

TEST_F(SaveFunctions, ImageResourcesAndTexts)
{
    m_resourceTable.held[7] = std::make_unique<PictureImage>(7U, Filled(Qt::red));
    m_resourceTable.held[8] = std::make_unique<C_TResourceFont>(8U);

    Show("TPutImageInClipboard(7)");
    EXPECT_EQ(QGuiApplication::clipboard()->image(), Filled(Qt::red).toImage());
    Show("TSaveImage(7)");
    ASSERT_EQ(m_pictureGui.pictures.size(), 1);
    EXPECT_EQ(m_pictureGui.pictures[0].first, 55);

    const std::pair<const char*, const char*> refused[] = {
        {"TSaveImage(8)", "TSaveImage() resource 8 is not an image"},
        {"TSaveImage(0)", "TSaveImage() resource 0 is NULL"},
        {"TSaveImage(99)", "TSaveImage() resource 99 is NULL"},
        {"TPutImageInClipboard(8)", "TPutImageInClipboard() resource 8 is not an image"},
        {"TSaveImage()", "SYSTEM > TSaveImage() > bad argument list size"},
    };
    for (const auto& c : refused) {
        Quiet();
        EXPECT_EQ(Show(c.first), "0:") << c.first;
        EXPECT_EQ(m_log.Count(c.second), 1) << c.first << m_log.Text().toStdString();
    }
    EXPECT_EQ(m_pictureGui.pictures.size(), 1);

    const std::pair<const char*, const char*> texts[] = {
        {"TPutStringInClipboard('caf\xc3\xa9')", "caf\xc3\xa9"},
        {"TPutStringInClipboard(12)", "12"},
        {"TPutStringInClipboard({})", ""},
    };
    for (const auto& c : texts) {
        Show(c.first);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.second) << c.first;
    }
}

} // namespace
} // namespace scriptservices

#include "ScriptServiceSaveTest.moc"
