/*
 * Checks C_TConverter from its static helpers up to whole conversions on its own thread. The first
 * tests need no files: they cover kinds by name, board sizes and the parsing of the PDF tool's
 * output. The fixture then runs real files, with RecordingDropfile collecting what the converter
 * reports. A conversion first reports its page information, then waits for SetIDDoc before it
 * delivers pages, and closes them with an entry of index -1. After that a PDF converter still
 * serves high definition requests until it is stopped. Tests wait for each report before taking
 * the next step.
 */
#include "file/C_TConverter.h"

#include "file/C_TDocumentTools.h"
#include "file/DocumentFiles.h"
#include "file/RecordingDropfile.h"
#include "manager/CoreFixture.h"
#include "support/SkipOrFailWithoutTool.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// An unreadable or absent file gives an invalid size, so a comparison with the expected size fails
// without a separate existence check.
QSize ImageSize(const QString& path)
{
    return QImageReader(path).size();
}

// The size a page or image of width × height gets on the board.
QSize Sized(int width, int height, int minSide)
{
    const double factor = C_TConverter::GetCoefResize(width, height, minSide);
    // The casts cut the fraction off: 792 × 1350 / 612 is 1747.06 and gives 1747.
    return QSize(static_cast<int>(width * factor), static_cast<int>(height * factor));
}

TEST(ConverterKinds, ByFileName)
{
    struct Case
    {
        const char* name;
        bool image, pdf, excel, office;
    };
    // Kinds may overlap: a csv is both excel and office, a drawing in svg both image and office.
    // Case does not matter, and only the file's own suffix counts, so "dir.docx/file" is of no
    // kind.
    const Case cases[] = {
        {"SCAN.TIFF", true, false, false, false},     {"photo.Jpeg", true, false, false, false},
        {"book.CBZ", false, true, false, false},      {"Plan.VSDX", false, false, false, true},
        {"data.csv", false, false, true, true},       {"drawing.svg", true, false, false, true},
        {"Report.DOCX", false, false, false, true},   {"notes.txt", false, false, false, false},
        {"file.abcdefg", false, false, false, false}, {"dir.docx/file", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(C_TConverter::IsValidImage(name), c.image) << c.name;
        EXPECT_EQ(C_TConverter::IsPDF(name), c.pdf) << c.name;
        EXPECT_EQ(C_TConverter::IsValidExcel(name), c.excel) << c.name;
        EXPECT_EQ(C_TConverter::IsValidOffice(name), c.office) << c.name;
        // Excel needs no term of its own here, because the one excel row is an office row too.
        EXPECT_EQ(C_TConverter::IsFileManaged(name), c.image || c.pdf || c.office) << c.name;
    }
}

TEST(ConverterSizing, ImagesShrinkPagesGrowNoSideAbove1920)
{
    // With -1 there is no minimum side, so a small image keeps its size instead of growing.
    EXPECT_EQ(Sized(100, 100, -1), QSize(100, 100));
    EXPECT_EQ(Sized(4000, 3000, -1), QSize(1920, 1440));
    EXPECT_EQ(Sized(3000, 4000, -1), QSize(1440, 1920));
    // The shorter side is brought to 1350: the factor 1350 / 612 is about 2.206.
    EXPECT_EQ(Sized(612, 792, 1350), QSize(1350, 1747));
    EXPECT_EQ(Sized(595, 842, 1350), QSize(1350, 1910));
    EXPECT_EQ(Sized(842, 595, 1350), QSize(1910, 1350));
    // The shorter side is above the minimum already, but the longer one exceeds the limit: 1920 /
    // 3000 is 0.64, which gives 1280 × 1920.
    EXPECT_EQ(Sized(2000, 3000, 1350), QSize(1280, 1920));
    // The limit wins over the minimum: a width of 1350 would need a height of 13500, so the factor
    // falls to 1.92 and the width ends at 192.
    EXPECT_EQ(Sized(100, 1000, 1350), QSize(192, 1920));
}

TEST(ConverterPdfInfo, PagesAndTheBoxAfterMediaboxes)
{
    int pages = 0;
    float width = 0;
    float height = 0;
    const QByteArray info = "example.pdf:\n\nPDF-1.4\nPages: 12\n\nMediaboxes (1):\n"
                            "\t1\t(4 0 R):\t[ 0 0 612 792 ]\n";
    ASSERT_TRUE(C_TConverter::ParsePdfInfo(info, pages, width, height));
    EXPECT_EQ(pages, 12);
    EXPECT_FLOAT_EQ(width, 612);
    EXPECT_FLOAT_EQ(height, 792);

    EXPECT_FALSE(C_TConverter::ParsePdfInfo("Mediaboxes (1):\n\t1\t(4 0 R):\t[ 0 0 612 792 ]\n", pages, width, height))
        << "no page count, no probe";
    // "mutool info" without -M prints its usage: no page count either.
    EXPECT_FALSE(C_TConverter::ParsePdfInfo("usage: mutool info [options] file.pdf [pages]\n", pages, width, height));
    // A page count alone is enough to succeed; the variables still hold the previous box here, so
    // the parser itself has to reset the width to -1.
    ASSERT_TRUE(C_TConverter::ParsePdfInfo("Pages: 3\n", pages, width, height));
    EXPECT_FLOAT_EQ(width, -1) << "no box: the first page is rendered to size it";

    // A box wider than any page (or than an int holds) sizes nothing either:
    // the converter would turn it into a picture size.
    for (const char* box : {"[ -3e38 0 3e38 792 ]", "[ 0 0 3e9 792 ]", "[ 0 0 nan 792 ]"}) {
        // Each box defeats a different check: the first width, 6e38, is beyond what a float holds,
        // 3e9 is beyond an int, and nan compares false with every limit. The height of 792 is
        // valid and is kept.
        ASSERT_TRUE(C_TConverter::ParsePdfInfo(QByteArray("Pages: 1\nMediaboxes (1):\n\t1\t(4 0 R):\t") + box + "\n",
                                               pages, width, height))
            << box;
        EXPECT_FLOAT_EQ(width, -1) << box;
        EXPECT_FLOAT_EQ(height, 792) << box;
    }
}

class ConverterTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (C_TDocumentTools::FindProgram(QStringLiteral("mutool")).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    }
    void TearDown() override
    {
        // A converter may be deleted before the test ends, which turns its QPointer null. Those
        // left are stopped and waited for, since their threads report to m_drops, a member of this
        // fixture.
        for (const QPointer<C_TConverter>& converter : m_started)
            if (converter != nullptr) {
                converter->Stop();
                converter->wait();
            }
        // Deletions that were only posted are carried out now, before the base fixture takes down
        // what it set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreFixture::TearDown();
    }
    // The converter is put on the list before it starts, so TearDown finds it even if the test
    // fails right after.
    C_TConverter* Start(const QString& path, unsigned int id = 5)
    {
        auto* converter = new C_TConverter(&m_drops);
        m_started.append(converter);
        converter->StartConvert(id, path);
        return converter;
    }
    // A probe run on this thread, without the converter's thread.
    bool Probe(const QString& path, int& pages, int& width, int& height)
    {
        // The converter lives on the stack and is never started, so the result is there on return
        // and nothing has to be waited for.
        C_TConverter converter(&m_drops);
        converter.PrepareForTest(path, m_user.File(QStringLiteral("probe")));
        return converter.GetFileInfo(pages, width, height);
    }

    RecordingDropfile m_drops;
    QList<QPointer<C_TConverter>> m_started;
};

TEST_F(ConverterTest, ProbesGiveBoardSizes)
{
    const QString letter = m_user.File(QStringLiteral("letter.pdf"));
    ASSERT_TRUE(WritePdf(letter, 12));
    int pages = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(Probe(letter, pages, width, height));
    // The probe gives the size on the board and not the size in points: this is what 612 × 792
    // becomes with a minimum side of 1350.
    EXPECT_EQ(QSize(width, height), QSize(1350, 1747));
    EXPECT_EQ(pages, 12);

    const QString photo = m_user.File(QStringLiteral("photo.png"));
    ASSERT_TRUE(Plain(4000, 3000, Qt::red).save(photo));
    ASSERT_TRUE(Probe(photo, pages, width, height));
    // The longer side sets the factor, 1920 / 4000 = 0.48, and a picture counts as one page.
    EXPECT_EQ(QSize(width, height), QSize(1920, 1440));
    EXPECT_EQ(pages, 1);

    // Kinds without a reader here, and damaged files, give no page information.
    ASSERT_TRUE(m_user.Write(QStringLiteral("texture.dds"), QByteArray("DDS ", 4) + QByteArray(124, '\0')));
    EXPECT_FALSE(Probe(m_user.File(QStringLiteral("texture.dds")), pages, width, height));
    ASSERT_TRUE(m_user.Write(QStringLiteral("broken.pdf"), "%PDF-1.4 nothing else"));
    EXPECT_FALSE(Probe(m_user.File(QStringLiteral("broken.pdf")), pages, width, height));
}

TEST_F(ConverterTest, PdfPagesThenEndThenHighDefinitionOnRequest)
{
    const QString pdf = m_user.File(QStringLiteral("three.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 3));
    C_TConverter* converter = Start(pdf, 5);
    // The page information comes without any document id having been set; the pages do not.
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_infos.isEmpty(); }));
    EXPECT_EQ(m_drops.m_infos.first().pages, 3);
    EXPECT_EQ(m_drops.m_infos.first().code, 0);
    EXPECT_EQ(converter->GetDropDocId(), 5u);

    // The id changes from the 5 given at the start to 9, so the checks below show that pages and
    // the final report carry the later one.
    converter->SetIDDoc(9);
    // Three pages and the closing entry make four.
    ASSERT_TRUE(m_drops.WaitFor([&] { return m_drops.m_pages.size() == 4; }));
    for (int index = 0; index < 3; ++index) {
        const s_tconvertInfo& page = m_drops.m_pages.at(index);
        EXPECT_EQ(page.m_pageIndex, index);
        EXPECT_EQ(page.m_docId, 9u);
        EXPECT_EQ(page.m_pageCount, 3);
        EXPECT_EQ(QSize(page.m_width, page.m_height), QSize(1350, 1747));
        const QString big = page.m_basePath + (page.m_imageFormat == 2 ? "_b.png" : "_b.jpg");
        EXPECT_EQ(ImageSize(big), QSize(1350, 1747)) << big.toStdString();
        // The small file has a quarter of each side, fractions cut off: 1350 / 4 is 337.5 and 1747
        // / 4 is 436.75.
        EXPECT_EQ(ImageSize(page.m_basePath + "_s.jpg"), QSize(337, 436));
        EXPECT_TRUE(page.m_basePath.startsWith(m_user.Path())) << "pages stay in the generated folder";
    }
    EXPECT_EQ(m_drops.m_pages.last().m_pageIndex, -1);

    converter->ExtractHDPage(1);
    ASSERT_TRUE(m_drops.WaitFor([&] { return m_drops.m_hd.size() == 1; }));
    const QString hd = m_drops.m_hd.first();
    // The high definition page is 4096 high in the proportions of the sheet: 4096 × 612 / 792 is
    // about 3165.
    EXPECT_EQ(ImageSize(hd), QSize(3165, 4096));
    // Taken before the second request: the same path with an unchanged time shows that the
    // existing file was handed out again.
    const QDateTime written = QFileInfo(hd).lastModified();
    converter->ExtractHDPage(1);
    ASSERT_TRUE(m_drops.WaitFor([&] { return m_drops.m_hd.size() == 2; }));
    EXPECT_EQ(m_drops.m_hd.last(), hd);
    EXPECT_EQ(QFileInfo(hd).lastModified(), written) << "the page is not rendered again";

    // Having delivered its pages, the converter stays ready for more requests, so its end is
    // reported only after a stop.
    converter->Stop();
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_terminated.isEmpty(); }));
    EXPECT_EQ(m_drops.m_terminated, QList<unsigned int>{9u});
}

TEST_F(ConverterTest, MoreThanFiftyPagesStopAtTheProbe)
{
    const QString pdf = m_user.File(QStringLiteral("long.pdf"));
    // One page over the limit, the smallest count that is turned away.
    ASSERT_TRUE(WritePdf(pdf, 51));
    C_TConverter* converter = Start(pdf);
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_infos.isEmpty(); }));
    // SetIDDoc is never called, so a converter that waited for its id would run into the 30
    // seconds and fail here.
    ASSERT_TRUE(converter->wait(30000)) << "the thread ends without waiting for an id";
    EXPECT_EQ(m_drops.m_infos.first().pages, 51);
    EXPECT_TRUE(m_drops.m_pages.isEmpty());
    // This early end is silent: the page count is the only thing reported, unlike a stop, which
    // reports the id.
    EXPECT_TRUE(m_drops.m_terminated.isEmpty());
}

TEST_F(ConverterTest, StopWhileWaitingForItsDocument)
{
    const QString pdf = m_user.File(QStringLiteral("one.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));
    C_TConverter* converter = Start(pdf);
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_infos.isEmpty(); }));
    converter->Stop();
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_terminated.isEmpty(); }));
    // The id reported is 0 and not the 5 given at the start, because no document id was set before
    // the stop.
    EXPECT_EQ(m_drops.m_terminated, QList<unsigned int>{0u});
    EXPECT_TRUE(m_drops.m_pages.isEmpty());
}

TEST_F(ConverterTest, OpaqueImageIsCompressedHarderAboveFourteenForty)
{
    const QString photo = m_user.File(QStringLiteral("wide.png"));
    // At 1500 wide the image is under 1920 and keeps its size, so no scaling of the large file
    // enters the comparison of bytes below.
    QImage image = Plain(1500, 1000, QColor(30, 120, 200));
    QPainter(&image).drawEllipse(100, 100, 800, 600);
    ASSERT_TRUE(image.save(photo));
    C_TConverter* converter = Start(photo);
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_infos.isEmpty(); }));
    converter->SetIDDoc(3);
    ASSERT_TRUE(m_drops.WaitFor([&] { return m_drops.m_pages.size() == 2; }));
    const s_tconvertInfo page = m_drops.m_pages.first();
    EXPECT_EQ(page.m_imageFormat, 1);
    EXPECT_EQ(QSize(page.m_width, page.m_height), QSize(1500, 1000));

    // The same encoder at the expected qualities writes the same bytes.
    const QImage loaded(photo);
    const QString big = m_user.File(QStringLiteral("expected_b.jpg"));
    const QString small = m_user.File(QStringLiteral("expected_s.jpg"));
    ASSERT_TRUE(loaded.save(big, "JPG", 69));
    // 375 × 250 is a quarter of each side. The fast transformation matters: smooth scaling would
    // give other pixels and so other bytes.
    ASSERT_TRUE(loaded.scaled(375, 250, Qt::KeepAspectRatio, Qt::FastTransformation).save(small, "JPG", 4));
    QFile expectedBig(big), actualBig(page.m_basePath + "_b.jpg");
    QFile expectedSmall(small), actualSmall(page.m_basePath + "_s.jpg");
    ASSERT_TRUE(expectedBig.open(QIODevice::ReadOnly) && actualBig.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expectedSmall.open(QIODevice::ReadOnly) && actualSmall.open(QIODevice::ReadOnly));
    EXPECT_EQ(actualBig.readAll(), expectedBig.readAll()) << "quality 92 x 0.75";
    EXPECT_EQ(actualSmall.readAll(), expectedSmall.readAll()) << "small file at quality 4";
}

TEST_F(ConverterTest, TransparentImageOverTwoMebibytesFallsBackToJpeg)
{
    // Random pixels barely compress: 1400 × 1400 at 4 bytes is 7.84 million bytes, so the PNG
    // stays well over the limit of 2097152. Both sides are under 1920, so it is not scaled down
    // either.
    QImage noise(1400, 1400, QImage::Format_ARGB32);
    // A fixed seed gives the same picture on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        // This format stores a pixel in 32 bits, so one random number fills colour and alpha
        // together.
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate();
    }
    const QString path = m_user.File(QStringLiteral("noise.png"));
    ASSERT_TRUE(noise.save(path));
    C_TConverter* converter = Start(path);
    ASSERT_TRUE(m_drops.WaitFor([&] { return !m_drops.m_infos.isEmpty(); }));
    // The first report comes before the large file is written and still announces transparency.
    EXPECT_TRUE(m_drops.m_infos.first().alpha);
    converter->SetIDDoc(4);
    ASSERT_TRUE(m_drops.WaitFor([&] { return m_drops.m_pages.size() == 2; }));
    const s_tconvertInfo page = m_drops.m_pages.first();
    EXPECT_EQ(page.m_imageFormat, 1);
    // The oversized PNG remains on disk beside the JPEG; the format of the page, 1, tells which of
    // the two to use.
    EXPECT_GT(QFileInfo(page.m_basePath + "_b.png").size(), 2097152);
    EXPECT_TRUE(QFileInfo::exists(page.m_basePath + "_b.jpg"));
    // The fallback also clears the converter's own alpha flag, so it no longer agrees with the
    // information reported first.
    EXPECT_FALSE(converter->HasAlpha());
}

} // namespace
