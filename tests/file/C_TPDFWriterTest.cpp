// The one-document PDF: one page per page image at the image's own size,
// read back with poppler's tools.

#include "file/C_TPDFWriter.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace {

QPixmap White(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    return picture;
}

class PDFWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdfinfo, pdftoppm) is not installed");
        SetSecrecy(0);
    }
    void TearDown() override { C_TPDFWriter::SetHooks({}); }

    void SetSecrecy(int level)
    {
        m_secrecy = level;
        C_TPDFWriter::SetHooks({[this] { return m_secrecy; }});
    }

    void Write(const QString& name, const std::vector<QPixmap>& pages)
    {
        auto writer = std::make_unique<C_TPDFWriter>(m_folder.Path());
        writer->StartForOneDocument(name);
        for (const QPixmap& page : pages)
            writer->AddImageToOneDocument(page);
    }

    // "<width> x <height>" in points of every page, as pdfinfo reads them.
    QStringList PageSizes(const QString& file)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"),
                   {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), file});
        EXPECT_TRUE(info.waitForFinished(10000));
        QStringList sizes;
        const QRegularExpression line(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+ x [\d.]+) pts)"));
        auto it = line.globalMatch(QString::fromUtf8(info.readAllStandardOutput()));
        while (it.hasNext())
            sizes << it.next().captured(1);
        return sizes;
    }

    // The first page rendered back at the writer's resolution.
    QImage FirstPage(const QString& file)
    {
        QProcess render;
        const QString prefix = m_folder.File(QStringLiteral("render"));
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), file, prefix});
        EXPECT_TRUE(render.waitForFinished(10000));
        return QImage(prefix + QStringLiteral(".png"));
    }

    static int GreyPixels(const QImage& image)
    {
        int grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                grey += pixel.red() < 240 && std::abs(pixel.red() - pixel.blue()) < 8 ? 1 : 0;
            }
        }
        return grey;
    }

    TempFolder m_folder;
    int m_secrecy = 0;
};

TEST_F(PDFWriterTest, EachImageBecomesAPageOfItsOwnSize)
{
    struct S_TCase
    {
        std::vector<QSize> images;
        QStringList pages;
    };
    const S_TCase cases[] = {
        {{QSize(1000, 500)}, {QStringLiteral("360 x 180")}},
        // The last lies within the framework's tolerance of A4 and becomes A4.
        {{QSize(400, 200), QSize(200, 600), QSize(1654, 2339)},
         {QStringLiteral("144 x 72"), QStringLiteral("72 x 216"), QStringLiteral("595 x 842")}},
    };
    for (const S_TCase& c : cases) {
        std::vector<QPixmap> pages;
        for (const QSize& size : c.images)
            pages.push_back(White(size.width(), size.height()));
        Write(QStringLiteral("Document 001"), pages);
        const QString file = m_folder.File(QStringLiteral("Document 001.pdf"));
        ASSERT_TRUE(QFile::exists(file));
        const QStringList sizes = PageSizes(file);
        ASSERT_EQ(sizes.size(), c.pages.size()) << sizes.join(QStringLiteral(", ")).toStdString();
        for (int i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i], c.pages[i]) << i;
        }
        QFile::remove(file);
    }
}

TEST_F(PDFWriterTest, NoImageWritesNoFileAndTheNameKeepsItsSpaces)
{
    Write(QStringLiteral("Empty"), {});
    EXPECT_FALSE(QFile::exists(m_folder.File(QStringLiteral("Empty.pdf"))));
    Write(QStringLiteral("Snapshot "), {White(300, 300)});
    EXPECT_TRUE(QFile::exists(m_folder.File(QStringLiteral("Snapshot .pdf"))));
}

// The day's export folder does not exist before its first document.
TEST_F(PDFWriterTest, TheFolderIsMadeForTheFirstDocument)
{
    const QString folder = m_folder.File(QStringLiteral("Export/2024-03-05/"));
    auto writer = std::make_unique<C_TPDFWriter>(folder);
    writer->StartForOneDocument(QStringLiteral("Document 001"));
    writer->AddImageToOneDocument(White(300, 300));
    writer.reset();
    EXPECT_GT(QFileInfo(folder + QStringLiteral("Document 001.pdf")).size(), 0);
}

// Every export numbers its documents from 001: a later one of a name taken
// gets the next free number, and the person's earlier files stay as they
// were, a folder of that name included.
TEST_F(PDFWriterTest, ADocumentOfANameTakenGetsTheNextFreeNumber)
{
    Write(QStringLiteral("Document 001"), {White(300, 300), White(300, 300)});
    ASSERT_TRUE(QDir(m_folder.Path()).mkdir(QStringLiteral("Document 001 (2).pdf")));
    Write(QStringLiteral("Document 001"), {White(400, 200)});
    Write(QStringLiteral("Document 001"), {White(200, 400)});
    EXPECT_EQ(PageSizes(m_folder.File(QStringLiteral("Document 001.pdf"))).size(), 2);
    EXPECT_TRUE(QFileInfo(m_folder.File(QStringLiteral("Document 001 (2).pdf"))).isDir());
    EXPECT_EQ(PageSizes(m_folder.File(QStringLiteral("Document 001 (3).pdf"))),
              QStringList{QStringLiteral("144 x 72")});
    EXPECT_EQ(PageSizes(m_folder.File(QStringLiteral("Document 001 (4).pdf"))),
              QStringList{QStringLiteral("72 x 144")});
}

TEST_F(PDFWriterTest, PagesCarryTheLabelOfTheLevelTheWriterWasMadeWith)
{
    // Level 0 at construction and 1 at the page: the empty label leaves it.
    {
        auto writer = std::make_unique<C_TPDFWriter>(m_folder.Path());
        writer->StartForOneDocument(QStringLiteral("plain"));
        SetSecrecy(1);
        writer->AddImageToOneDocument(White(800, 800));
    }
    EXPECT_EQ(GreyPixels(FirstPage(m_folder.File(QStringLiteral("plain.pdf")))), 0);

    SetSecrecy(2);
    Write(QStringLiteral("marked"), {White(800, 800)});
    EXPECT_GT(GreyPixels(FirstPage(m_folder.File(QStringLiteral("marked.pdf")))), 1000);
}

} // namespace
