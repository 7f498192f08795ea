/*
 * Turns one dropped document into numbered page images on a worker thread and reports to the drop
 * handler as it goes. run() drives everything: GetFileInfo probes the source and leaves in
 * m_workPath the file the page writers read, either the source itself or a PDF made from it. The
 * thread then sleeps until SetIDDoc supplies a document id, writes the pages, sends an end report
 * and, for PDF-like input, stays in ServeHDRequests. The GUI thread steers it through m_docId,
 * m_hdPage and m_stop, set under m_mutex and announced through m_wake. A stop takes effect at the
 * next Stopped() check or wait.
 */
#include "file/C_TConverter.h"

#include "file/C_TDocumentTools.h"
#include "file/C_TDropfile.h"
#include "global/I_TFolders.h"
#include "network/C_TBandwitdthManager.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/I_TResourceManager.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Matched as endings of the whole path, dot included. ".svg" also stands in kOffice, but
// GetFileInfo asks for images first, so an SVG is decoded as a picture and doesn't go through the
// office program.
constexpr std::array<const char*, 15> kImages = {".png",  ".jpg",  ".jpeg", ".bmp", ".gif", ".tga", ".svg", ".dds",
                                                 ".icns", ".wbmp", ".webp", ".mng", ".jp2", ".tif", ".tiff"};
constexpr std::array<const char*, 3> kPdfLike = {".pdf", ".xps", ".cbz"};
constexpr std::array<const char*, 29> kOffice = {".doc",  ".dot",  ".docx", ".dotx", ".docm", ".dotm", ".rtf", ".wpd",
                                                 ".ppt",  ".pptx", ".pptm", ".pps",  ".ppsx", ".ppsm", ".pot", ".potx",
                                                 ".potm", ".vsd",  ".vsdx", ".vsdm", ".svg",  ".pub",  ".msg", ".vcf",
                                                 ".ics",  ".mpp",  ".odt",  ".ods",  ".odp"};
constexpr std::array<const char*, 8> kSpreadsheets = {".xls", ".xlsx", ".xlsm", ".xlsb",
                                                      ".xlt", ".xltx", ".xltm", ".csv"};

// Image kinds that no reader of this system decodes: refused at the probe.
constexpr std::array<const char*, 2> kUnreadableImages = {".dds", ".jp2"};

// Upper limit for both sides of a normal page image; GetCoefResize applies it after any
// enlargement.
constexpr int kMaxSide = 1920;
// Small PDF pages are enlarged until their shorter side reaches this, unless kMaxSide stops them
// earlier.
constexpr int kPdfMinSide = 1350;
// Larger than any page a document describes (PDF pages stop at 200 inches,
// 14,400 points), far below what an int holds.
constexpr float kMaxPdfSide = 1.0e6F;
// Length of the longer side of a high-definition page; the other side follows from the page's
// proportions.
constexpr int kHdSide = 4096;
// Byte size above which ConvertImage replaces a big PNG by a JPEG.
constexpr qint64 kMaxBigPng = 2097152;
// Pictures larger than this on a side are decoded already scaled down.
constexpr int kDecodeLimit = 8192;

template <size_t N>
bool EndsWithOneOf(const QString& path, const std::array<const char*, N>& list)
{
    return std::any_of(list.begin(), list.end(),
                       [&path](const char* end) { return path.endsWith(QLatin1String(end), Qt::CaseInsensitive); });
}

// The comparison is exact, so a match needs ExtractFileExt to give the form the lists use: lower
// case with the leading dot. A path without an extension matches nothing.
template <size_t N>
bool ExtensionIn(const QString& path, const std::array<const char*, N>& list)
{
    const QString extension = ExtractFileExt(path);
    return !extension.isEmpty() && std::any_of(list.begin(), list.end(), [&extension](const char* e) {
        return extension == QLatin1String(e);
    });
}

// Falls back to 92 when there is no bandwidth manager.
int ImageQuality()
{
    const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    return bandwidth != nullptr ? bandwidth->GetImageQuality() : 92;
}

// "AUTO" stands in for a missing manager or an empty setting; ConvertPDFPage then settles on PNG
// or JPG for each page.
QString DocumentFormat()
{
    const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    const QString format = bandwidth != nullptr ? bandwidth->GetDocumentFormat() : QString();
    return format.isEmpty() ? QStringLiteral("AUTO") : format;
}

// Loads an image, decoding a huge one straight at a size it can hold.
QImage LoadImage(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size comes from the file's header, before any pixel is decoded, so the limit saves the
    // memory of the full picture: 16384 × 4096 is decoded straight to 8192 × 2048. A reader that
    // can't tell its size decodes at full size.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kDecodeLimit || size.height() > kDecodeLimit))
        reader.setScaledSize(size.scaled(kDecodeLimit, kDecodeLimit, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

C_TConverter::C_TConverter(C_TDropfile* dropfile)
    : m_dropfile(dropfile)
{
}

C_TConverter::~C_TConverter()
{
    LOG1(QStringLiteral("C_TConverter destructor Thread ?"));
}

bool C_TConverter::IsValidImage(const QString& path)
{
    return EndsWithOneOf(path, kImages);
}

bool C_TConverter::IsPDF(const QString& path)
{
    return EndsWithOneOf(path, kPdfLike);
}

bool C_TConverter::IsValidExcel(const QString& path)
{
    return ExtensionIn(path, kSpreadsheets);
}

bool C_TConverter::IsValidOffice(const QString& path)
{
    return IsValidExcel(path) || ExtensionIn(path, kOffice);
}

bool C_TConverter::IsFileManaged(const QString& path)
{
    return IsValidImage(path) || IsPDF(path) || IsValidOffice(path);
}

// Works in doubles and lets the cap win over the enlargement. A 400 × 1000 page with minSide 1350
// first gets 3.375, which would make it 3375 high, so the factor drops to 1.92 and the page
// becomes 768 × 1920. With minSide -1 the first test can't hold and the factor is at most 1: 3840
// × 2160 gives 0.5. Callers must pass sides above zero, since the shorter one is a divisor.
double C_TConverter::GetCoefResize(int width, int height, int minSide)
{
    double factor = 1.0;
    if (width < minSide || height < minSide)
        factor = static_cast<double>(minSide) / std::min(width, height);
    if (width * factor > kMaxSide)
        factor = std::min(factor, static_cast<double>(kMaxSide) / width);
    if (height * factor > kMaxSide)
        factor = std::min(factor, static_cast<double>(kMaxSide) / height);
    return factor;
}

// Every field the thread reads is set before start(), so run() needs no lock for the path and base
// name. The id given here is only the placeholder; m_docId stays 0 until SetIDDoc.
void C_TConverter::StartConvert(unsigned int id, const QString& path)
{
    m_path = path;
    m_dropDocId = id;
    I_TFolders* folders = I_TFolders::getInstance();
    m_baseName = folders != nullptr ? folders->GetUniqueCacheFilename(path) : QString();
    // Deletion goes through the event loop of the thread this object lives in, once run() has
    // returned. A pointer to the converter must not be used after that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    LOG1(QStringLiteral("C_TConverter Thread start on file ") + path + QStringLiteral(" with doc id ")
         + QString::number(id));
    start(QThread::InheritPriority);
}

void C_TConverter::PrepareForTest(const QString& path, const QString& baseName)
{
    m_path = path;
    m_baseName = baseName;
}

// Zero means "no id yet" to the wait in run(), so passing 0 leaves the thread asleep. Setting the
// value under the mutex keeps the wake-up from falling between the thread's test and its wait.
void C_TConverter::SetIDDoc(unsigned int id)
{
    const QMutexLocker lock(&m_mutex);
    m_docId = id;
    m_wake.wakeAll();
}

void C_TConverter::ExtractHDPage(int page)
{
    const QMutexLocker lock(&m_mutex);
    // Stored counted from 0, so page 3 becomes 2, and page 0 becomes -1, which means no request.
    // There is one slot: a new request replaces one not yet picked up. A request made while the
    // normal pages are written waits here until ServeHDRequests looks.
    m_hdPage = page - 1;
    m_wake.wakeAll();
}

// m_stop is atomic so that Stopped() can read it without the lock, yet it is set under the mutex
// so that a thread about to wait can't miss it. An outside program already running is not
// interrupted; the flag is seen after it returns.
void C_TConverter::Stop()
{
    const QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_wake.wakeAll();
}

// Kinds are tried in order, image, PDF-like, office, and the first match decides. A file of no
// known kind still gets a try through the office program; its result is then probed by the name in
// m_workPath, not by the source's.
bool C_TConverter::GetFileInfo(int& pages, int& width, int& height)
{
    m_workPath = m_path;
    if (IsValidImage(m_path))
        return GetFileInfoImage(m_path, pages, width, height);
    if (IsPDF(m_path))
        return GetFileInfoPDF(m_path, pages, width, height);
    if (IsValidOffice(m_path))
        return GetFileInfoOffice(pages, width, height);
    if (!ConvertOSPreview())
        return false;
    if (IsValidImage(m_workPath))
        return GetFileInfoImage(m_workPath, pages, width, height);
    if (IsPDF(m_workPath))
        return GetFileInfoPDF(m_workPath, pages, width, height);
    return false;
}

bool C_TConverter::GetFileInfoImage(const QString& path, int& pages, int& width, int& height)
{
    if (EndsWithOneOf(path, kUnreadableImages))
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    // The header can give the size but not the pixel format, or neither; either gap leads to the
    // full decode below.
    QImage::Format format = reader.imageFormat();
    QSize imageSize = size;
    if (!size.isValid() || format == QImage::Format_Invalid) {
        // Readers that cannot tell without decoding (SVG among them).
        const QImage image = LoadImage(path);
        if (image.isNull())
            return false;
        imageSize = image.size();
        format = image.format();
        m_hasAlpha = image.hasAlphaChannel();
    } else {
        // A one-pixel image of the same format answers the alpha question without decoding the
        // file.
        m_hasAlpha = QImage(1, 1, format).hasAlphaChannel();
    }
    if (imageSize.isEmpty())
        return false;
    // With -1 the picture is only ever shrunk, to at most 1920 on a side.
    const double factor = GetCoefResize(imageSize.width(), imageSize.height(), -1);
    pages = 1;
    width = static_cast<int>(imageSize.width() * factor);
    height = static_cast<int>(imageSize.height() * factor);
    return true;
}

// Walks the output line by line, with boxNext carrying the "Mediaboxes" heading over to the line
// after it. "Pages: 12" gives 12, and a box "[ 0 0 612 792 ]" gives 612 × 792. An unknown side
// stays -1 and is no failure: GetFileInfoPDF then measures a rendered page.
bool C_TConverter::ParsePdfInfo(const QByteArray& info, int& pages, float& width, float& height)
{
    pages = -1;
    width = -1.0F;
    height = -1.0F;
    bool boxNext = false;
    for (const QByteArray& line : info.split('\n')) {
        if (boxNext) {
            boxNext = false;
            const int open = line.indexOf('[');
            const int close = line.indexOf(']');
            // A line without a proper bracket pair leaves the size unknown; only the line right
            // after the heading is tried.
            if (open < 0 || close <= open)
                continue;
            const QList<QByteArray> numbers = line.mid(open + 1, close - open - 1).simplified().split(' ');
            // Numbers missing from the box count as 0.
            float box[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4 && i < numbers.size(); ++i)
                box[i] = numbers.at(i).toFloat();
            LOG3(QStringLiteral("***> Size found ") + QString::fromLatin1(line.mid(open, close - open + 1)));
            // A side no page has (or no number at all) sizes nothing: the
            // first page is rendered to size the document instead.
            auto side = [](float extent) { return std::isfinite(extent) && extent <= kMaxPdfSide ? extent : -1.0F; };
            width = side(box[2] - box[0]);
            height = side(box[3] - box[1]);
            continue;
        }
        if (line.startsWith("Pages: ")) {
            LOG3(QStringLiteral("***> Pages found ") + QString::fromLatin1(line));
            pages = line.mid(7).trimmed().toInt();
        }
        if (line.startsWith("Mediaboxes"))
            boxNext = true;
    }
    return pages >= 0;
}

bool C_TConverter::GetFileInfoPDF(const QString& path, int& pages, int& width, int& height)
{
    QByteArray info;
    // The result of the run isn't needed: a program that is missing or timed out leaves info
    // empty, and empty output has no page count, so the parse below fails.
    C_TDocumentTools::PdfInfo(path, info);
    int count = 0;
    float w = 0;
    float h = 0;
    if (!ParsePdfInfo(info, count, w, h))
        return false;
    // One unknown side is enough to replace both, so width and height come from the same source.
    if ((w == -1.0F || h == -1.0F) && !Get1stPageSizePDF(path, w, h))
        return false;
    // A page without area cannot be sized.
    if (!(w >= 1.0F) || !(h >= 1.0F))
        return false;
    // Sized on the whole pixels the page reaches: a page of 1.9 points sized
    // as 1 point came out above the largest side.
    const double factor = GetCoefResize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), kPdfMinSide);
    // The outputs are written only once the probe has succeeded. A 675 × 900 page gets factor 2
    // and becomes 1350 × 1800.
    pages = count;
    width = static_cast<int>(w * factor);
    height = static_cast<int>(h * factor);
    return true;
}

bool C_TConverter::Get1stPageSizePDF(const QString& path, float& width, float& height)
{
    if (Stopped())
        return false;
    const QString output = m_baseName + QStringLiteral("first.png");
    // The render's result shows only in whether the file can be loaded, so an older file of that
    // name must go first or it would be measured instead.
    QFile::remove(output);
    C_TDocumentTools::RenderPage(path, 1, kPdfMinSide, kPdfMinSide, output, 1.1, 4);
    const QImage image(output);
    QFile::remove(output);
    if (image.isNull())
        return false;
    width = static_cast<float>(image.width());
    height = static_cast<float>(image.height());
    return true;
}

// Keeps the conversion's result in m_officeResult, which run() hands to the drop handler when the
// probe fails.
bool C_TConverter::GetFileInfoOffice(int& pages, int& width, int& height)
{
    m_officeResult = ConvertOfficeToPDF();
    if (m_officeResult == 0)
        return GetFileInfoPDF(m_workPath, pages, width, height);
    LOG_ERROR(QStringLiteral("C_TConverter::GetFileInfoOffice() > OfficeToPDF return ")
              + QString::number(m_officeResult));
    return false;
}

// Success is judged by the PDF being there, 0 for yes and 1 for no. m_workPath names the PDF from
// here on, even after a failure.
int C_TConverter::ConvertOfficeToPDF()
{
    m_workPath = m_baseName + QStringLiteral(".pdf");
    C_TDocumentTools::OfficeToPdf(m_path, m_workPath);
    return QFileInfo::exists(m_workPath) ? 0 : 1;
}

// Same conversion as for office files, but m_officeResult is left alone, so a failure here reaches
// the drop handler as 0.
bool C_TConverter::ConvertOSPreview()
{
    return ConvertOfficeToPDF() == 0;
}

void C_TConverter::run()
{
    // On failure the page count is still 0, because the probes fill their outputs only on success.
    // The result passed is 1 only if an office file gave no PDF.
    if (!GetFileInfo(m_pages, m_width, m_height)) {
        if (!Stopped() && m_dropfile != nullptr)
            m_dropfile->SetFileInfo(this, m_officeResult);
        LOG1(QStringLiteral("C_TConverter id ") + QString::number(m_docId) + QStringLiteral(" - Thread run return"));
        return;
    }
    LOG1(QStringLiteral("C_TConverter::run() id %1 - document is %2x%3 with %4 pages")
             .arg(m_docId)
             .arg(m_width)
             .arg(m_height)
             .arg(m_pages));
    // Must follow the probe: the drop handler reads the page count and size through the getters
    // once it is told.
    if (!Stopped() && m_dropfile != nullptr)
        m_dropfile->SetFileInfo(this, 0);
    // Too long a document ends here, after its count was reported and before any page is written.
    if (m_pages > kMaxPages)
        return;

    {
        QMutexLocker lock(&m_mutex);
        // A loop, since ExtractHDPage wakes the same condition and a wait may also end without
        // cause.
        while (m_docId == 0 && !m_stop)
            m_wake.wait(&m_mutex);
        if (m_stop) {
            // Unlocked before the handler is called: the mutex is not recursive, and SetIDDoc,
            // ExtractHDPage and Stop take it too.
            lock.unlock();
            LOG1(QStringLiteral("C_TConverter id ") + QString::number(m_docId)
                 + QStringLiteral(" - Thread run return "));
            if (m_dropfile != nullptr)
                m_dropfile->TerminateConverter(m_docId);
            return;
        }
    }

    const bool pdf = IsPDF(m_workPath);
    if (pdf) {
        m_currentPage = 0;
        for (int index = 0; index < m_pages && !Stopped(); ++index) {
            m_currentPage = index + 1;
            ConvertPDFPage(index, false);
        }
    } else if (IsValidImage(m_workPath)) {
        ConvertImage();
    }
    if (!Stopped() && m_dropfile != nullptr) {
        s_tconvertInfo end;
        end.m_basePath = m_baseName;
        end.m_pageCount = m_pages;
        // Page index -1 marks the end report; real pages count from 0. It is sent even if single
        // pages gave no image.
        end.m_pageIndex = -1;
        end.m_docId = m_docId;
        m_dropfile->EndConvert(end);
    }
    if (pdf && !Stopped())
        ServeHDRequests();
    if (m_dropfile != nullptr)
        m_dropfile->TerminateConverter(m_docId);
    LOG1(QStringLiteral("C_TConverter id ") + QString::number(m_docId) + QStringLiteral(" - Thread run return"));
}

void C_TConverter::ServeHDRequests()
{
    for (;;) {
        int index = -1;
        {
            QMutexLocker lock(&m_mutex);
            // The slot is tested before waiting, so a request left during the normal pages is
            // served at once.
            while (!m_stop && m_hdPage == -1)
                m_wake.wait(&m_mutex);
            if (m_stop)
                return;
            index = m_hdPage;
            // Cleared while still locked, then rendered with the lock released, so the GUI thread
            // isn't held up and can already leave the next request.
            m_hdPage = -1;
        }
        QString name =
            m_baseName + QStringLiteral("_") + QString::number(index) + QStringLiteral("_hd.") + m_format.toLower();
        // A page rendered earlier is answered from its file. Otherwise the name is built again
        // afterwards, because ConvertPDFPage may have changed m_format and with it the ending,
        // from "_2_hd.jpg" to "_2_hd.png" for index 2.
        if (!QFileInfo::exists(name) && ConvertPDFPage(index, true))
            name =
                m_baseName + QStringLiteral("_") + QString::number(index) + QStringLiteral("_hd.") + m_format.toLower();
        if (Stopped())
            return;
        if (m_dropfile != nullptr)
            m_dropfile->HDPageExtracted(name);
    }
}

// Renders through a temporary PNG, then saves in the chosen format. True means the index was in
// range, not that a file was written.
bool C_TConverter::ConvertPDFPage(int index, bool hd)
{
    // Guards the high-definition requests, whose page number arrives unchecked.
    if (index < 0 || index >= m_pages)
        return false;
    const int width = m_width;
    const int height = m_height;
    // Asked anew for each page, so a changed setting applies from the next page on.
    m_format = DocumentFormat();
    const QString base = m_baseName + QStringLiteral("_") + QString::number(index);
    const QString small = base + QStringLiteral("_s.jpg");
    const QString temporary = base + QStringLiteral("tmp.png");

    if (!hd && !Stopped()) {
        QFile::remove(temporary);
        // A quarter of the page size, 337 × 450 for 1350 × 1800. RenderPage counts pages from 1,
        // hence index + 1.
        C_TDocumentTools::RenderPage(m_workPath, index + 1, width / 4, height / 4, temporary, 1.1, 4);
        const QImage image(temporary);
        if (!Stopped() && !image.isNull())
            image.save(small, "JPG", 16);
        QFile::remove(temporary);
    }

    int targetWidth = width;
    int targetHeight = height;
    if (hd) {
        // The longer side becomes 4096: a 1350 × 1800 page has ratio 0.75 and is rendered at 3072
        // × 4096.
        const double ratio = static_cast<double>(width) / height;
        if (ratio >= 1.0) {
            targetWidth = kHdSide;
            targetHeight = static_cast<int>(kHdSide / ratio);
        } else {
            targetWidth = static_cast<int>(ratio * kHdSide);
            targetHeight = kHdSide;
        }
    }
    // m_stop is never reset, so once this branch is taken the saves and the report below are
    // skipped as well.
    if (Stopped()) {
        targetWidth = 0;
        targetHeight = 0;
    } else {
        QFile::remove(temporary);
        C_TDocumentTools::RenderPage(m_workPath, index + 1, targetWidth, targetHeight, temporary, 1.2, 8);
    }

    const int quality = ImageQuality();
    // AUTO is decided after rendering because the choice depends on the byte size of the rendered
    // PNG, besides quality and dimensions.
    if (m_format == QLatin1String("AUTO"))
        m_format = C_TResourceStreamImageProvider::IsFormatPngGood(
                       quality, static_cast<unsigned>(targetWidth), static_cast<unsigned>(targetHeight),
                       static_cast<unsigned long long>(QFileInfo(temporary).size()))
                       ? QStringLiteral("PNG")
                       : QStringLiteral("JPG");
    const bool png = m_format == QLatin1String("PNG");
    const QString file = base + (hd ? QStringLiteral("_hd.") : QStringLiteral("_b.")) + m_format.toLower();

    const QImage image(temporary);
    if (!Stopped() && !image.isNull())
        image.save(file, png ? "PNG" : "JPG", png ? -1 : quality);
    QFile::remove(temporary);

    // High-definition pages are reported by ServeHDRequests instead. The size sent is that of the
    // rendered image, which is 0 × 0 if the render gave none.
    if (!Stopped() && !hd && m_dropfile != nullptr) {
        s_tconvertInfo page;
        page.m_basePath = base;
        page.m_imageFormat = png ? I_TResourceManager::FORMAT_PNG : I_TResourceManager::FORMAT_JPG;
        page.m_pageCount = m_pages;
        page.m_pageIndex = index;
        page.m_docId = m_docId;
        page.m_width = image.width();
        page.m_height = image.height();
        m_dropfile->EndConvert(page);
    }
    return true;
}

bool C_TConverter::ConvertImage()
{
    m_pages = 1;
    const QString small = m_baseName + QStringLiteral("_s.jpg");
    QString big = m_baseName + QStringLiteral("_b.jpg");
    const QImage image = LoadImage(m_workPath);
    // No page report is made in this case; run() goes on to the end report.
    if (image.isNull())
        return false;
    const bool svg = m_workPath.toLower().endsWith(QLatin1String(".svg"));
    const double factor = GetCoefResize(image.width(), image.height(), -1);
    const QSize bigSize(static_cast<int>(image.width() * factor), static_cast<int>(image.height() * factor));
    const QSize smallSize(bigSize.width() / 4, bigSize.height() / 4);
    int quality = ImageQuality();
    // Large pictures are compressed harder: quality 92 becomes 69.
    if (bigSize.width() > 1440 || bigSize.height() > 1440)
        quality = static_cast<int>(quality * 0.75);

    QImage bigImage = image.scaled(bigSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool alpha = image.hasAlphaChannel();
    const char* format = "JPG";
    I_TResourceManager::e_TFormat code = I_TResourceManager::FORMAT_JPG;
    // Transparency needs PNG, so the name, format and reported code change together.
    if (alpha) {
        format = "PNG";
        code = I_TResourceManager::FORMAT_PNG;
        m_hasAlpha = true;
        big = m_baseName + QStringLiteral("_b.png");
    }
    if (!Stopped()) {
        if (svg && alpha) {
            QPainter painter(&bigImage);
            // DestinationOver paints behind what is already drawn, so the grey shows only through
            // the transparent parts of the SVG.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            painter.fillRect(bigImage.rect(), QColor(216, 216, 216));
        }
        bigImage.save(big, format, alpha ? -1 : quality);
        // The size is known only after saving. Past 2 MiB the picture is saved again as a JPEG,
        // which has no transparency, and the code is switched so that the report names the file to
        // use.
        if (m_hasAlpha && QFileInfo(big).size() > kMaxBigPng) {
            m_hasAlpha = false;
            big = m_baseName + QStringLiteral("_b.jpg");
            bigImage.save(big, "JPG", quality);
            code = I_TResourceManager::FORMAT_JPG;
        }
    }

    QImage smallImage = image.scaled(smallSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The small image is a JPEG in every case, so transparent parts get a grey ground first.
    if (alpha) {
        QPainter painter(&smallImage);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(smallImage.rect(), QColor(128, 128, 128));
    }
    // Quality 8 up to 1440 on both sides, 4 beyond.
    if (!Stopped())
        smallImage.save(small, "JPG", bigSize.width() <= 1440 && bigSize.height() <= 1440 ? 8 : 4);

    if (!Stopped() && m_dropfile != nullptr) {
        s_tconvertInfo page;
        // A picture has one page and its base path carries no page number, unlike the pages of a
        // PDF.
        page.m_basePath = m_baseName;
        page.m_imageFormat = code;
        page.m_pageCount = 1;
        page.m_pageIndex = 0;
        page.m_docId = m_docId;
        page.m_width = bigSize.width();
        page.m_height = bigSize.height();
        m_dropfile->EndConvert(page);
    }
    return true;
}
