/*
 * Turns a series of images into a PDF whose pages are sized after them, and stamps the secrecy
 * label on a page when the room's level is not 0 at that moment. The constructor prepares the
 * label, StartForOneDocument picks a free file name and sets up the writer, and
 * AddImageToOneDocument starts the painter with the first image and opens a new page for each
 * later one. The room is reached only through hooks in one static that all writers share.
 */
#include "file/C_TPDFWriter.h"

#include "file/C_TTableExporter.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

C_TPDFWriter::S_THooks& PDFWriterHooks()
{
    static C_TPDFWriter::S_THooks hooks;
    return hooks;
}

constexpr int kDotsPerInch = 200;

} // namespace

void C_TPDFWriter::SetHooks(const S_THooks& hooks)
{
    PDFWriterHooks() = hooks;
}

const C_TPDFWriter::S_THooks& C_TPDFWriter::GetHooks()
{
    return PDFWriterHooks();
}

int C_TPDFWriter::RoomSecrecy()
{
    return PDFWriterHooks().roomSecrecy ? PDFWriterHooks().roomSecrecy() : 0;
}

C_TPDFWriter::C_TPDFWriter(const QString& folder)
    : m_folder(folder)
{
    LOG1(QStringLiteral("C_TPDFWriter() > ") + folder);
    const QString label = C_TTableExporter::SecrecyLabel(RoomSecrecy());
    if (!label.isEmpty())
        m_label = QStringLiteral("  ") + label + QStringLiteral("  ");
}

C_TPDFWriter::~C_TPDFWriter()
{
    // The painter draws on the writer, so it has to end and go first. Either may be null when no
    // page was added or no document was started.
    if (m_painter != nullptr)
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
}

void C_TPDFWriter::AddText(const QString& /*text*/, const QString& /*kind*/, const QString& /*title*/)
{
}

void C_TPDFWriter::Addimage(QPixmap& /*image*/, const QString& /*name*/, int /*number*/, const QString& /*kind*/)
{
}

void C_TPDFWriter::StartForOneDocument(const QString& name)
{
    // The day's export folder is made by the first export of the day.
    if (!ForceDirectory(m_folder))
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" cannot create ") + m_folder);
    // Another export's document of that name stays: this one gets the
    // next free number.
    const QString wanted = m_folder + name + QStringLiteral(".pdf");
    const QString file = FreeFileName(m_folder + name, QStringLiteral(".pdf"));
    if (file != wanted)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + wanted
                    + QStringLiteral(" exists already: kept, this document is ") + file);
    LOG1(CORVALE_FUNC + QStringLiteral(" ") + file);
    m_writer = std::make_unique<QPdfWriter>(file);
    m_writer->setCreator(QStringLiteral("corvale"));
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    m_writer->setResolution(kDotsPerInch);
}

void C_TPDFWriter::AddImageToOneDocument(const QPixmap& image)
{
    if (m_writer == nullptr)
        return;
    // At 200 dots per inch a dot is 25.4 / 200 = 0.127 mm, so an image 2000 pixels wide gives a
    // page 254 mm wide. This matches only while the writer's resolution is set from the same
    // constant.
    const float millimetresPerDot = 25.4f / kDotsPerInch;
    const QSizeF size(static_cast<float>(image.width()) * millimetresPerDot,
                      static_cast<float>(image.height()) * millimetresPerDot);
    // The size must be set before the painter begins the first page or newPage opens the next: a
    // page already open keeps the size it started with.
    m_writer->setPageSize(QPageSize(size, QPageSize::Millimeter));
    if (m_painter == nullptr)
        m_painter = std::make_unique<QPainter>(m_writer.get());
    else
        m_writer->newPage();
    const QRect page(0, 0, image.width(), image.height());
    // The level is read at each page: the owner may change it during the export.
    if (RoomSecrecy() == 0)
        m_painter->drawPixmap(page, image, image.rect());
    else
        m_painter->drawPixmap(page, C_TTableExporter::WaterMark(m_label, image), image.rect());
}
