/*
 * Writes a meeting summary as an A4 PDF, painting straight onto the pages from top to bottom.
 * Start opens the file and paints the cover, the contents page and the summary page; screenTable
 * adds the overview and opens the first documents page, which AddText and Addimage then fill.
 * m_cursor is the next free height on the current page, and Footer must run before Header, because
 * Header moves on to a new page. Viewer pages may wait in m_held until their caption is known, so
 * End has to flush them. The file is completed when the destructor ends the painter.
 */
#include "file/C_TPDFWritePermanentRoom.h"

#include "global/Branding.h"
#include "global/I_TCore.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "synch/I_TSequencerClient.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>

namespace {

C_TPDFWritePermanentRoom::S_THooks& PDFWritePermanentRoomHooks()
{
    // One set for the whole process, built on first use: a hook set once serves every summary. Any
    // hook may be empty, so callers test it before the call.
    static C_TPDFWritePermanentRoom::S_THooks hooks;
    return hooks;
}

QString Tr(const char* source)
{
    // Without a translation Qt returns the source text itself, read as UTF-8, so the accented
    // literals below are written as UTF-8 bytes.
    return QCoreApplication::translate("VorlCore", source);
}

QString Now()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

// A picture a script or the backend chose may be anything: only a decodable
// one is drawn, and one larger than the room it gets is decoded at the size
// that fits there, never at its own.
QImage ReadPictureWithin(const QString& path, const QSize& room)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    // The size is asked of the reader before decoding. A 4000 by 3000 picture with 1600 by 2300 to
    // fill is decoded at 1600 by 1200; a smaller one is never enlarged. A file that cannot be
    // decoded gives a null image, which the callers skip.
    const QSize size = reader.size();
    if (size.width() > room.width() || size.height() > room.height())
        reader.setScaledSize(size.scaled(std::min(size.width(), room.width()), std::min(size.height(), room.height()),
                                         Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

void C_TPDFWritePermanentRoom::SetHooks(const S_THooks& hooks)
{
    PDFWritePermanentRoomHooks() = hooks;
}

const C_TPDFWritePermanentRoom::S_THooks& C_TPDFWritePermanentRoom::GetHooks()
{
    return PDFWritePermanentRoomHooks();
}

// Only stores the values; nothing is opened before Start. The folder is put directly in front of
// the file name, so it must end with its separator.
C_TPDFWritePermanentRoom::C_TPDFWritePermanentRoom(const QString& folder, const QString& name, const QString& note)
    : m_folder(folder)
    , m_name(name)
    , m_note(note)
{
}

C_TPDFWritePermanentRoom::~C_TPDFWritePermanentRoom()
{
    // The painter has to end while its writer still exists, since ending it is what finishes the
    // PDF. That is why the two are released by hand in this order.
    if (m_painter != nullptr && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
}

void C_TPDFWritePermanentRoom::AddText(const QString& text, const QString& kind, const QString& title)
{
    // An untitled text is numbered, the first one as 001 after the translated word. The counter
    // itself moves only once the summary is known to be open, so a text left out uses up no
    // number.
    const QString caption =
        !title.isEmpty() ? title : Tr("Note") + QStringLiteral(" %1").arg(m_notes + 1, 3, 10, QLatin1Char('0'));
    if (m_painter == nullptr || !m_painter->isActive()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + caption
                    + QStringLiteral(" left out: the summary is not open"));
        return;
    }
    if (title.isEmpty())
        ++m_notes;
    // The pages held so far come first: the documents keep the table's order.
    emptyPixMapList();
    const int left = m_pageWidth / 8;
    const int width = m_pageWidth - 2 * left;
    // Breaks the page when the height asked for would reach into the 200 units kept at the bottom
    // for the separator and the footer. Header leaves the font at 12 points and the cursor at 150,
    // so the text goes on in the same size.
    const auto room = [this](int height) {
        if (m_cursor + height + 200 < m_pageHeight)
            return;
        Footer();
        Header(m_documentsTitle);
    };
    SetPointSize(12);
    SetBold(true);
    // Asks for two lines, so that a caption is not left alone at the foot of a page.
    room(2 * m_lineHeight);
    m_painter->drawText(QRect(left, m_cursor, width, m_lineHeight), Qt::AlignLeft | Qt::TextDontClip, caption);
    SetBold(false);
    m_cursor += m_lineHeight + 20;
    // Plain text, never markup, wrapped at the column's width, its lines as
    // many pages on as it takes.
    const int lineHeight = m_painter->fontMetrics().lineSpacing();
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // The layout is given the writer as its device, so lines are measured at the PDF's
        // resolution and not the screen's. It must use the font the painter has now, which is why
        // bold is switched off before this loop.
        QTextLayout layout(paragraph, m_font, m_writer.get());
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // An empty paragraph still takes one line, which keeps the blank lines of the text.
        if (lines.isEmpty())
            lines << QString();
        for (const QString& line : lines) {
            room(lineHeight);
            m_painter->drawText(QRect(left, m_cursor, width, lineHeight), Qt::AlignLeft | Qt::TextDontClip, line);
            m_cursor += lineHeight;
        }
    }
    AddLine();
    LOG1(CORVALE_FUNC + QStringLiteral(" > ") + caption + QStringLiteral(" (") + kind + QStringLiteral(") of ")
         + QString::number(text.size()) + QStringLiteral(" characters listed"));
}

// Makes a room name fit to be part of a file name; reservedBytes is what the caller puts around
// it. The limit is in UTF-8 bytes while QString counts UTF-16 units, so the length is measured
// again after each cut: an accented letter such as é is one unit but two bytes.
QString C_TPDFWritePermanentRoom::FileSafeName(const QString& name, int reservedBytes)
{
    // Names come from the room's owner: no control character reaches the
    // file name, and as the file system takes 255 bytes per name, a long
    // room or zone name is shortened rather than losing the file.
    QString safe = name;
    safe.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    safe = GetValidFileName(safe);
    while (safe.size() > 1 && safe.toUtf8().size() + reservedBytes > 255) {
        safe.chop(1);
        // Never half of a character outside the first plane.
        if (!safe.isEmpty() && safe.at(safe.size() - 1).isHighSurrogate())
            safe.chop(1);
    }
    // A cut may leave outer spaces or dots alone.
    return GetValidFileName(safe);
}

bool C_TPDFWritePermanentRoom::Start()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh'h'mm "));
    // The stamp takes 17 bytes, as in "2024-03-05 14h07 ", the number 5 and the suffix 4: 26 are
    // reserved and 229 stay for the room's name. The folder is not counted, as the limit holds per
    // name.
    const QString suffix = QStringLiteral(".pdf");
    // Room for the number a taken name gets.
    const QString base =
        m_folder + stamp
        + FileSafeName(m_name, static_cast<int>((stamp + QStringLiteral(" (99)") + suffix).toUtf8().size()));
    m_fileName = FreeFileName(base, suffix);
    if (m_fileName != base + suffix)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + base + suffix
                    + QStringLiteral(" exists already: kept, this summary is ") + m_fileName);
    // The same path without its suffix, so the documents' folder sits beside the PDF and follows
    // any number the name was given.
    m_documentsFolder = m_fileName.chopped(suffix.size()) + QStringLiteral("/");
    LOG1(QStringLiteral("C_TPDFWritePermanentRoom::Start() ") + m_fileName);
    m_writer = std::make_unique<QPdfWriter>(m_fileName);
    m_writer->setCreator(QString::fromLatin1(branding::kBrandWord));
    // Margins, resolution and page size are set before the painter begins, because the page width
    // and height read from its window depend on them. At 200 dpi an A4 page is about 1654 by 2338
    // units.
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    m_writer->setResolution(200);
    m_writer->setPageSize(QPageSize(QPageSize::A4));
    m_writer->setPageOrientation(QPageLayout::Portrait);
    m_painter = std::make_unique<QPainter>();
    // Fails when the file cannot be opened for writing. The painter then stays inactive, which is
    // what AddText, Addimage, screenTable and End test before they draw.
    if (!m_painter->begin(m_writer.get()))
        return false;
    m_painter->setPen(Qt::black);
    // Portrait sizes, read once and never swapped; the landscape code exchanges the two itself.
    m_pageWidth = m_painter->window().width();
    m_pageHeight = m_painter->window().height();
    m_cursor = 0;
    m_lineHeight = 40;
    m_margin = 40;
    // Each Header adds one: the cover is -1, the contents page 0 and the summary page 1. Footer
    // relies on this to leave the cover bare and the contents page without a number.
    m_pageCounter = -1;
    FirstPage();
    addSummary();
    return true;
}

// Changes the kept font and hands it to the painter, which holds its own copy; changing m_font
// alone would not show in what is drawn next.
void C_TPDFWritePermanentRoom::SetPointSize(int size)
{
    m_font.setPointSize(size);
    if (m_painter != nullptr)
        m_painter->setFont(m_font);
}

void C_TPDFWritePermanentRoom::SetBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    if (m_painter != nullptr)
        m_painter->setFont(m_font);
}

void C_TPDFWritePermanentRoom::FirstPage()
{
    const I_TCore* core = I_TCore::getInstance();
    QString cover = core != nullptr ? core->CustomResourcePath(QStringLiteral("logo_home.png")) : QString();
    // The later choice wins: the default logo, then m_logoFile, then the script's front page,
    // which counts only if the file exists. If the chosen picture cannot be read the cover has
    // none; there is no return to an earlier choice.
    if (!m_logoFile.isEmpty())
        cover = m_logoFile;
    const QString front =
        PDFWritePermanentRoomHooks().reportFrontPage ? PDFWritePermanentRoomHooks().reportFrontPage() : QString();
    if (!front.isEmpty() && QFile::exists(front))
        cover = front;
    const QImage image = ReadPictureWithin(cover, QSize(m_pageWidth, m_pageHeight));
    if (!image.isNull())
        m_painter->drawImage((m_pageWidth - image.width()) / 2, (m_pageHeight - image.height()) / 2, image);
    // Reaches the painter with the SetBold call below, which passes the whole font on.
    m_font.setFamily(QStringLiteral("Helvetica"));
    // A line as tall as the font draws it on this page: a box of the
    // nominal height clips the glyphs of a 14-point line at 200 dpi.
    const auto line = [this](int top, int height, const QString& text) {
        const int tall = std::max(height, m_painter->fontMetrics().height());
        m_painter->drawText(QRect(200, top, m_pageWidth - 400, tall), Qt::AlignLeft | Qt::TextDontClip, text);
    };
    SetBold(false);
    SetPointSize(14);
    line(200, 40, Now());
    SetBold(true);
    SetPointSize(18);
    line(280, 80, m_name);
    Footer();
    Menu();
}

// Starts a new page and leaves the font at 12 points and the cursor below the title. Bold stays as
// the caller had it. The page being left can no longer be painted, so its footer must be drawn
// first.
void C_TPDFWritePermanentRoom::Header(const QString& title)
{
    if (m_writer == nullptr)
        return;
    m_writer->newPage();
    SetPointSize(15);
    // The script's header picture sits at the top right, beside the title,
    // above where the page's content starts.
    const QString header =
        PDFWritePermanentRoomHooks().reportHeader ? PDFWritePermanentRoomHooks().reportHeader() : QString();
    // Ends 100 units from the right edge and at height 125, clear of the content, which starts at
    // 150. The picture is decoded to fit the band, then set against its right side and centred in
    // height.
    const QRect band(m_pageWidth / 2, 25, m_pageWidth / 2 - 100, 100);
    const QImage picture =
        !header.isEmpty() && QFile::exists(header) ? ReadPictureWithin(header, band.size()) : QImage();
    if (!picture.isNull())
        m_painter->drawImage(band.right() + 1 - picture.width(), band.top() + (band.height() - picture.height()) / 2,
                             picture);
    m_painter->drawText(QRect(100, 50, m_pageWidth, m_lineHeight + 100), 0, title);
    SetPointSize(12);
    ++m_pageCounter;
    m_cursor = 150;
}

QString C_TPDFWritePermanentRoom::FooterLine() const
{
    // The literal is cut in two because a hex escape takes in all the hex digits that follow it:
    // the e of "ez" would become part of \xa9. The two values go into one arg call, so a percent
    // sign in the first is not taken for a placeholder.
    return Tr("Collaborez et cr\xc3\xa9"
              "ez vos synth\xc3\xa8ses sur %1 : %2")
        .arg(QString::fromLatin1(branding::kBrandWord), QString::fromLatin1(branding::kBrandWebAddress));
}

void C_TPDFWritePermanentRoom::Footer()
{
    // A page gets its footer once, however many callers ask for it: End may follow a page break
    // that drew it already.
    if (m_pageCounter == m_lastFooterPage)
        return;
    if (m_pageCounter >= 0) {
        if (m_pageCounter > 0) {
            SetPointSize(12);
            m_painter->drawText(QRect(m_pageWidth - 75, m_pageHeight - 100, m_pageWidth, 75), 0,
                                QString::number(m_pageCounter));
        }
        // The font is left at 8 points; Header sets it again for the next page.
        SetPointSize(8);
        m_painter->drawText(QRect(0, m_pageHeight - 75, m_pageWidth, 75), Qt::AlignHCenter, FooterLine());
    }
    m_lastFooterPage = m_pageCounter;
}

// Same footer for a page lying on its side, with the portrait width and height exchanged. It
// shares m_lastFooterPage with Footer, so neither draws over the other.
void C_TPDFWritePermanentRoom::FooterLandscape()
{
    if (m_pageCounter == m_lastFooterPage)
        return;
    if (m_pageCounter >= 0) {
        if (m_pageCounter > 0) {
            SetPointSize(12);
            m_painter->drawText(QRect(m_pageHeight - 75, m_pageWidth - 100, m_pageHeight, 75), 0,
                                QString::number(m_pageCounter));
        }
        SetPointSize(8);
        m_painter->drawText(QRect(0, m_pageWidth - 75, m_pageHeight, 75), Qt::AlignHCenter, FooterLine());
    }
    m_lastFooterPage = m_pageCounter;
}

void C_TPDFWritePermanentRoom::Menu()
{
    Header(Tr("Sommaire"));
    SetBold(true);
    const int left = m_pageWidth / 4;
    const int top = m_pageHeight / 5;
    m_painter->drawText(QRect(left, top, m_pageWidth - left, 100), 0, Tr("1. R\xc3\xa9sum\xc3\xa9"));
    m_painter->drawText(QRect(left, top + 100, m_pageWidth - left, 100), 0, Tr("2. Vue g\xc3\xa9n\xc3\xa9rale"));
    // Kept for later: it is also the title of every documents page, so the contents page has to be
    // written before any of them.
    m_documentsTitle = Tr("3. Documents de travail");
    m_painter->drawText(QRect(left, top + 200, m_pageWidth - left, 100), 0, m_documentsTitle);
    SetBold(false);
    Footer();
}

void C_TPDFWritePermanentRoom::addSummary()
{
    Header(Tr("1. R\xc3\xa9sum\xc3\xa9"));
    m_cursor = m_pageHeight / 5;
    const int valueLeft = m_pageWidth / 4 + 40;
    // Both helpers draw at the cursor without moving it, so a label and its value share a line and
    // the caller steps down afterwards. label leaves bold on; a value in normal weight needs
    // SetBold(false) first.
    const auto label = [this](const QString& text) {
        SetBold(true);
        m_painter->drawText(QRect(100, m_cursor, m_pageWidth - 200, 40), 0, text);
    };
    const auto value = [this, valueLeft](const QString& text) {
        m_painter->drawText(QRect(valueLeft, m_cursor, m_pageWidth - valueLeft, 40), 0, text);
    };
    label(Tr("titre : "));
    value(m_name);
    m_cursor += 150;
    label(Tr("Date : "));
    SetBold(false);
    value(Now());
    m_cursor += 150;
    // With no hook set the room counts as not permanent, and its duration is listed.
    const bool permanent =
        PDFWritePermanentRoomHooks().roomIsPermanent && PDFWritePermanentRoomHooks().roomIsPermanent();
    if (!permanent) {
        label(Tr("Dur\xc3\xa8"
                 "e : "));
        SetBold(false);
        long long elapsed = 0;
        if (PDFWritePermanentRoomHooks().meetingMs) {
            elapsed = std::max(0LL, PDFWritePermanentRoomHooks().meetingMs());
        } else {
            // Without a room connection nothing has been counted.
            I_TServersManager* servers = I_TServersManager::getInstance();
            I_TSequencerClient* sequencer = servers != nullptr ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
            elapsed = sequencer != nullptr ? std::max(0LL, sequencer->GetEllapsedMsec()) : 0;
        }
        // Whole minutes, the rest dropped: 5430000 ms give 90 minutes, written as 01 h 30 min.
        // Negative times were raised to 0 above.
        const long long minutes = elapsed / 60000;
        value(Tr("%1 h %2 min").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')));
        m_cursor += 150;
    }
    const QStringList participants =
        PDFWritePermanentRoomHooks().participants ? PDFWritePermanentRoomHooks().participants(m_table) : QStringList();
    label(QString::number(participants.size()) + Tr(" participant(s) : "));
    SetBold(false);
    for (const QString& participant : participants) {
        value(QStringLiteral("- ") + participant);
        m_cursor += 40;
    }
    m_cursor += 150;
    if (!m_note.isEmpty()) {
        label(Tr("Note : "));
        SetBold(false);
        // Drawn as plain text, wrapped: a note is never markup.
        m_painter->drawText(QRect(valueLeft, m_cursor, m_pageWidth - valueLeft, m_pageHeight - m_cursor),
                            Qt::TextWordWrap, m_note);
    }
    Footer();
}

// Works out the size to draw at, keeping the proportions and never enlarging. The width is limited
// first, then the height if it is still too large: 4000 by 3000 within 2000 by 1200 becomes 2000
// by 1500, then 1600 by 1200. No side falls below 1. The result stays in m_imageWidth and
// m_imageHeight for the drawing that follows.
void C_TPDFWritePermanentRoom::Fit(const QPixmap& image, int widthLimit, int heightLimit)
{
    const int width = std::max(1, std::min(image.width(), widthLimit));
    int height = std::max(1, static_cast<int>(image.height() / (static_cast<double>(image.width()) / width)));
    int fittedWidth = width;
    if (height > heightLimit && heightLimit > 0) {
        fittedWidth =
            std::max(1, static_cast<int>(image.width() / (static_cast<double>(image.height()) / heightLimit)));
        height = heightLimit;
    }
    m_imageWidth = fittedWidth;
    m_imageHeight = height;
}

// Puts the table's picture on a page of its own, turned to landscape when it is wider than high,
// then opens the first documents page. An empty picture still gets its titled page.
void C_TPDFWritePermanentRoom::screenTable(const QPixmap& tableImage)
{
    if (m_painter == nullptr || !m_painter->isActive())
        return;
    const bool landscape = tableImage.width() > tableImage.height();
    // A new orientation applies from the next page, so it is set just before Header opens one,
    // with no drawing in between. The return to portrait below follows the same rule.
    if (landscape)
        m_writer->setPageOrientation(QPageLayout::Landscape);
    Header(Tr("2. Vue G\xc3\xa9n\xc3\xa9rale"));
    if (!tableImage.isNull()) {
        // The page is now m_pageHeight wide and m_pageWidth high. At 1654 by 2338 units this
        // leaves 2258 by 1404, and a picture of 3840 by 2160 is drawn at 2258 by 1270.
        if (landscape)
            Fit(tableImage, m_pageHeight - 2 * m_margin, m_pageWidth - m_cursor - 100);
        else
            Fit(tableImage, m_pageWidth - 2 * m_margin, m_pageHeight - m_cursor - 200);
        m_painter->drawPixmap(QRect(m_margin, m_cursor, m_imageWidth, m_imageHeight), tableImage);
    }
    if (landscape)
        FooterLandscape();
    else
        Footer();
    m_writer->setPageOrientation(QPageLayout::Portrait);
    Header(m_documentsTitle);
}

// Sizes the picture for the current page or, failing that, for a new one. A picture cut down to
// the height left fills it exactly and so fails the strict test: with 2338 units and the cursor at
// 1000 the limit is 1138, and 1000 + 1138 + 200 is not below 2338. It moves to a new page instead
// of being squeezed in, while one reduced only to the page's width may stay.
void C_TPDFWritePermanentRoom::checkForNewPageWithSize(const QPixmap& image)
{
    if (m_cursor + 200 < m_pageHeight) {
        Fit(image, m_pageWidth - 80, m_pageHeight - m_cursor - 200);
        if (m_cursor + m_imageHeight + 200 < m_pageHeight)
            return;
    }
    Footer();
    Header(m_documentsTitle);
    Fit(image, m_pageWidth - 80, m_pageHeight - m_cursor - 200);
}

// Uses the size left by the last Fit, so checkForNewPageWithSize must have run for this same
// picture. Picture, caption and separator move the cursor by the picture's height plus 110, within
// the 200 units that check keeps free.
void C_TPDFWritePermanentRoom::DrawImage(const QPixmap& image, const QString& caption, int border)
{
    const int left = m_pageWidth / 2 - m_imageWidth / 2;
    const int top = m_cursor;
    m_painter->drawPixmap(QRect(left, top, m_imageWidth, m_imageHeight), image);
    if (border > 0) {
        m_painter->setPen(QPen(Qt::black, border, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        m_painter->drawRect(QRect(QPoint(left - 1, top - 1), QPoint(left + m_imageWidth, top + m_imageHeight)));
        m_painter->setPen(Qt::black);
    }
    m_cursor += m_imageHeight + 10;
    m_painter->drawText(QRect(0, m_cursor, m_pageWidth, 40), Qt::AlignHCenter, caption);
    AddLine();
}

void C_TPDFWritePermanentRoom::AddLine()
{
    m_painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_painter->drawLine(200, m_cursor + 45, m_pageWidth - 200, m_cursor + 45);
    m_cursor += 100;
}

// Draws the held pages and forgets them. A single page carries the document's name alone; from two
// on, each also gets its number, counted from 1.
void C_TPDFWritePermanentRoom::emptyPixMapList()
{
    const int count = static_cast<int>(m_held.size());
    for (int i = 0; i < count; ++i) {
        checkForNewPageWithSize(m_held[i]);
        QString caption = m_documentName;
        if (count >= 2)
            caption += QStringLiteral(" ") + Tr("page") + QStringLiteral(" ") + QString::number(i + 1);
        DrawImage(m_held[i], caption, 1);
    }
    m_held.clear();
}

void C_TPDFWritePermanentRoom::Addimage(QPixmap& image, const QString& name, int number, const QString& kind)
{
    const QString page = name + QStringLiteral(" page ") + QString::number(number);
    if (m_painter == nullptr || !m_painter->isActive()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + page + QStringLiteral(" left out: the summary is not open"));
        return;
    }
    // Fit divides by the picture's width and height, so an empty one must not get that far.
    if (image.isNull()) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + page + QStringLiteral(" left out of ") + m_fileName
                    + QStringLiteral(": its picture is empty"));
        return;
    }
    if (kind == QLatin1String("WhiteBoardPage")) {
        emptyPixMapList();
        checkForNewPageWithSize(image);
        DrawImage(image, name, 3);
    } else if (kind == QLatin1String("ViewerPage")) {
        // A second first page in a row means the document before it had one page: that page is
        // drawn under its name alone, and the new one is held in its place.
        if (number == 1 && m_lastPageNumber == 1) {
            if (!m_held.empty()) {
                checkForNewPageWithSize(m_held.front());
                DrawImage(m_held.front(), m_documentName, 1);
            }
            m_held.clear();
            m_held.push_back(image.copy());
            m_lastPageNumber = 1;
            m_documentName = name;
        } else if (number <= 1) {
            // Held, not drawn, because its caption depends on whether a second page follows. The
            // deep copy keeps it independent of the caller's picture.
            m_held.push_back(image.copy());
            m_documentName = name;
            m_lastPageNumber = number;
        } else {
            m_held.push_back(image.copy());
            // From page 2 on nothing needs to wait. Numbers count back from the page that just
            // came: with page 1 held, page 2 gives a count of 2 and captions 1 and 2; page 3 then
            // comes alone and gets 3 - 1 + 0 + 1 = 3.
            const int count = static_cast<int>(m_held.size());
            for (int k = 0; k < count; ++k) {
                checkForNewPageWithSize(m_held[k]);
                DrawImage(m_held[k],
                          m_documentName + QStringLiteral(" ") + Tr("page") + QStringLiteral(" ")
                              + QString::number(number - count + k + 1),
                          1);
                AddLine();
            }
            m_held.clear();
            m_lastPageNumber = number;
            m_documentName = name;
        }
    } else {
        // Pages still held came earlier, so they are drawn first to keep the order.
        emptyPixMapList();
        checkForNewPageWithSize(image);
        DrawImage(image, name, 1);
    }
}

void C_TPDFWritePermanentRoom::End()
{
    if (m_painter == nullptr || !m_painter->isActive())
        return;
    // The last document may be a single page still held; without this it would be missing. The
    // footer comes after it, as the flush may open a new page. The painter stays active until the
    // destructor.
    emptyPixMapList();
    Footer();
}
