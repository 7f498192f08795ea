// Documents reach every participant's board: a PDF that Ann pastes on her
// table (the clipboard holds its link, as a file manager's copy leaves it)
// is converted on her client page by page, and Bob's table receives every
// page. Its name is built to break a shell line; nothing runs from it. A
// pasted spreadsheet is read by the script, a PDF of 51 pages refused, and a
// text document dragged from another window onto Ann's board reaches Bob's.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "zek/C_TWorkbook.h"

#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A window of the test's own that a person drags a file's link from, as
// from a file manager; the drag starts when the mouse is pressed on it.
class C_TDragSource : public QWidget
{
public:
    explicit C_TDragSource(const QString& file)
        : m_file(file)
    {
        setWindowTitle(QStringLiteral("drag source"));
    }
    bool m_dragEnded = false;

protected:
    void mousePressEvent(QMouseEvent* /*event*/) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        m_dragEnded = true;
    }

private:
    QString m_file;
};

// An OpenDocument text that soffice writes from a plain text file.
QString WriteOdt(const TempFolder& folder)
{
    QFile text(folder.File(QStringLiteral("notes.txt")));
    if (!text.open(QIODevice::WriteOnly) || text.write("Notes for the meeting\nSecond line\n") < 0)
        return QString();
    text.close();
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=")
                       + QUrl::fromLocalFile(folder.File(QStringLiteral("profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
                   QStringLiteral("--outdir"), folder.Path(), text.fileName()});
    if (!soffice.waitForFinished(60000) || soffice.exitCode() != 0)
        return QString();
    const QString odt = folder.File(QStringLiteral("notes.odt"));
    return QFileInfo::exists(odt) ? odt : QString();
}

// The big page files in the client's generated-files folder.
int GeneratedPages(const SeatedClient& client)
{
    const QString home = client.ConfigFolder().chopped(QStringLiteral(".config/").size());
    const QDir generated(home + QStringLiteral(".local/share/corvale/cache/Generated"));
    return generated.entryList({QStringLiteral("*_b.png"), QStringLiteral("*_b.jpg")}, QDir::Files).size();
}

class DocumentDrop : public C_TMeetingFixture
{
protected:
    DocumentDrop()
        : C_TMeetingFixture(kPasteTools)
    {
    }
};

TEST_F(DocumentDrop, APastedPdfReachesTheOtherTablePageByPage)
{
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("a\"b; $(touch X) 'c.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 3));

    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSessionStarted)) << ann->Trace();
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSessionStarted)) << bob->Trace();
    const QImage bobBefore = PictureWithTokens(*bob, 4);
    const std::vector<S_TTokenSpot> bobTokens = TokensIn(bobBefore);
    ASSERT_EQ(bobTokens.size(), 4U) << bob->Trace();

    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    ASSERT_TRUE(ann->Place(0, 0));
    // The board takes the keyboard once clicked (an empty place of the table).
    ASSERT_TRUE(ann->Click(QPoint(520, 420))) << ann->Trace();
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();

    ASSERT_TRUE(ann->WaitFor(QStringLiteral("with 3 pages of 1350x1747"), 1, 60000)) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("complete with 3 pages"), 1, 60000)) << ann->Trace();
    EXPECT_EQ(ann->Count(QStringLiteral("created '' with 0 pages")), 0) << "a file on its way is no document";
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(bob->WaitFor(QStringLiteral("Sample > viewer page %1 of document").arg(page), 1, 60000))
            << bob->Trace();
    // Bob's table holds every page's picture that Ann's sprites name.
    const QRegularExpression pageResource(QStringLiteral("Sample > document \\d+ page \\d+ resource (\\d+)"));
    QRegularExpressionMatchIterator pages = pageResource.globalMatch(ann->Output());
    int named = 0;
    while (pages.hasNext()) {
        const QString resource = pages.next().captured(1);
        ++named;
        EXPECT_TRUE(bob->WaitFor(QStringLiteral("C_TResourceManager::OnNewItem() ") + resource)) << bob->Trace();
    }
    EXPECT_EQ(named, 3);
    EXPECT_EQ(bob->Count(QStringLiteral("no scene object created")), 0) << bob->Trace();
    EXPECT_EQ(GeneratedPages(*ann), 3);
    // The pages lie on Bob's table beside his board, left of it (the board,
    // 512 pixels square, is centred 96 right of the north token and 160
    // below it).
    const QRect beside(0, 0, Extreme(bobTokens, true, 0, -1).x() + 96 - 256, bobBefore.height());
    QImage bobAfter;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobAfter = bob->Picture(QStringLiteral("corvale"));
            return !bobAfter.isNull() && bobAfter.copy(beside) != bobBefore.copy(beside);
        },
        15000))
        << "Bob's board shows no page";
    Keep(bobAfter, QStringLiteral("document-pasted-bob.png"));
    KeepScreen(QStringLiteral("document-pasted.png"));

    // A spreadsheet: the script reads its first cell and leaves a summary
    // book in the export folder, then the sheet goes on to the board.
    const QString book = documents.File(QStringLiteral("figures.xlsx"));
    {
        C_TWorkbook figures;
        figures.AddSheet(QStringLiteral("Figures"));
        C_TWorkbook::S_TCell cell;
        cell.type = C_TWorkbook::S_TCell::e_TType::String;
        cell.value = QStringLiteral("forty-two");
        figures.Sheet(QStringLiteral("Figures"))->cells.insert(qMakePair(0, 0), cell);
        ASSERT_TRUE(figures.Save(book));
    }
    ClipboardLink spreadsheet;
    ASSERT_TRUE(spreadsheet.Hold(book));
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("Sample > spreadsheet sheet Figures A1 forty-two"))) << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("Sample > summary saved true"))) << ann->Trace();
    const QString home = ann->ConfigFolder().chopped(QStringLiteral(".config/").size());
    QDirIterator exported(home + QStringLiteral("Documents"), {QStringLiteral("* Summary.xlsx")}, QDir::Files,
                          QDirIterator::Subdirectories);
    EXPECT_TRUE(exported.hasNext()) << "the summary book is in the export folder";

    // More than fifty pages are refused with code 21.
    const QString longPdf = documents.File(QStringLiteral("long.pdf"));
    ASSERT_TRUE(WritePdf(longPdf, 51));
    ClipboardLink longLink;
    ASSERT_TRUE(longLink.Hold(longPdf));
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("Sample > session error 21"), 1, 60000)) << ann->Trace();

    // A text document dragged from another window onto an empty place of
    // Ann's board, left of her side panel, reaches Bob's board too.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("soffice (libreoffice) is not installed");
    const QString odt = WriteOdt(documents);
    ASSERT_FALSE(odt.isEmpty()) << "soffice wrote no .odt";
    C_TDragSource source(odt);
    source.setGeometry(1100, 700, 120, 120);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    // Ann's window above Bob's, where the hand lets go.
    ASSERT_TRUE(ann->Place(0, 0));
    ASSERT_FALSE(ann->Picture(QStringLiteral("corvale")).isNull()) << ann->Trace();
    const int annDocuments = ann->Count(QStringLiteral("complete with 1 pages"));
    const int bobPages = bob->Count(QStringLiteral("Sample > viewer page 1 of document"));
    QProcess hand;
    hand.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("1160"),      QStringLiteral("760"),
                QStringLiteral("sleep"),     QStringLiteral("0.2"),       QStringLiteral("mousedown"),
                QStringLiteral("1"),         QStringLiteral("sleep"),     QStringLiteral("0.3"),
                QStringLiteral("mousemove"), QStringLiteral("1100"),      QStringLiteral("700"),
                QStringLiteral("sleep"),     QStringLiteral("0.2"),       QStringLiteral("mousemove"),
                QStringLiteral("950"),       QStringLiteral("550"),       QStringLiteral("sleep"),
                QStringLiteral("0.2"),       QStringLiteral("mousemove"), QStringLiteral("560"),
                QStringLiteral("540"),       QStringLiteral("sleep"),     QStringLiteral("0.3"),
                QStringLiteral("mousemove"), QStringLiteral("562"),       QStringLiteral("542"),
                QStringLiteral("sleep"),     QStringLiteral("0.3"),       QStringLiteral("mouseup"),
                QStringLiteral("1")});
    // The drag runs in this process's event loop while the hand moves.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return hand.state() == QProcess::NotRunning; }, 20000));
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return source.m_dragEnded; }, kWindowReactionMs));
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("C_TDropfile::Newfile > ") + odt)) << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("complete with 1 pages"), annDocuments + 1, 60000)) << ann->Trace();
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("Sample > viewer page 1 of document"), bobPages + 1, 60000))
        << bob->Trace();

    EXPECT_FALSE(QFileInfo::exists(documents.File(QStringLiteral("X"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("X")));
    EXPECT_TRUE(ann->Running());
    EXPECT_TRUE(bob->Running());
}

} // namespace
