/*
 * Reads an xlsx archive into sheets of cells held in memory, edits the list of sheets, and writes
 * them back through libxlsxwriter. Load takes the shared strings and styles first, because cells
 * refer to both by index, then follows the workbook's sheet elements through the relationships to
 * each worksheet part. One byte budget, one clock and one cell count run through the whole load,
 * so many small parts are bounded like a single large one. Cell formats shrink to codes 0 to 6,
 * which ReadStyles recognises and Save builds again, so the two must change together. What a save
 * would lose is gathered by name in m_dropped during the load.
 */
#include "zek/C_TWorkbook.h"

#include "utils/C_TZipReader.h"
#include "utils/LogMacros.h"
#include "zek/C_TWorkbookPart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

using e_TType = C_TWorkbook::S_TCell::e_TType;

// The unpacked bytes a book may still read.
struct S_TBudget
{
    qint64 left = C_TWorkbook::kMaxBookBytes;
};

enum class e_TPart
{
    // Load treats the three results differently: a missing part may be acceptable (shared strings,
    // styles), while a refused one ends the load and is logged.
    Read,
    Missing,
    Refused, // damaged, or past what the book may still unpack
};

// One entry of the archive, paid from the book's budget.
e_TPart ReadEntry(C_TZipReader& zip, const QString& name, S_TBudget& budget, QByteArray& bytes)
{
    if (!zip.Contains(name)) {
        // Load passes the same buffer for several parts, so it is emptied here; otherwise a book
        // without styles would have its shared strings parsed as styles.
        bytes.clear();
        return e_TPart::Missing;
    }
    if (!zip.Read(name, budget.left, bytes))
        return e_TPart::Refused;
    // Only a successful read is charged. With 100 bytes left, an entry of 60 leaves 40 as the
    // limit handed to the next read.
    budget.left -= bytes.size();
    return e_TPart::Read;
}

// "B3" → row 2, column 1.
bool ParseReference(const QStringRef& text, int& row, int& column)
{
    int i = 0;
    column = 0;
    while (i < text.size() && text.at(i).isLetter()) {
        // Letters are digits in base 26 running from 1 to 26: "AA" gives 1, then 1 * 26 + 1 = 27,
        // which becomes column 26 once made zero-based. Testing the bound at each letter keeps a
        // long run of letters from overflowing the int.
        column = column * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        if (column > C_TWorkbook::kMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    row = text.mid(i).toInt(&ok);
    // A column still at 0 means the reference had no letters ("12"); ok is false when the digits
    // are absent or followed by something else ("B", "B3X"). The outputs are zero-based only when
    // the result is true.
    if (!ok || column == 0 || row < 1 || row > C_TWorkbook::kMaxRows)
        return false;
    --row;
    --column;
    return true;
}

QString Attribute(const QXmlStreamReader& xml, const char* name)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (attribute.name() == QLatin1String(name))
            return attribute.value().toString();
    return QString();
}

// The texts of the shared strings, rich runs joined.
QStringList ReadSharedStrings(QIODevice* part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    QString current;
    bool inItem = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            inItem = false;
            // Each item is appended even when it is empty, because cells name a string by its
            // position and a skipped one would shift all those after it.
            strings << current;
        } else if (inItem && xml.isStartElement() && xml.name() == QLatin1String("t")) {
            // Rich text splits an item into runs with a t element each: "Hel" and "lo" are joined
            // to "Hello" here.
            current += xml.readElementText();
        } else if (inItem && xml.isStartElement() && xml.name() == QLatin1String("rPh")) {
            // Phonetic hints hold t elements of their own; unless they are skipped whole, their
            // reading aid would be joined to the visible text.
            xml.skipCurrentElement();
        }
    }
    return strings;
}

// What a cell style of the file becomes: its format code (1 to 6, 0 for
// none of the six) and whether the writer gives it back (a number format,
// an alignment or a font, fill or border other than the six's are lost).
struct S_TStyle
{
    int code = 0;
    bool kept = true;
};

// The style of each cellXfs entry of the file.
QList<S_TStyle> ReadStyles(QIODevice* part)
{
    struct S_TFont
    {
        bool bold = false;
        bool italic = false;
        QString colour;
    };
    // An xf names its font, fill and border by position, so these lists keep the file's order. The
    // lookup works in a single pass because the format places the three sections before cellXfs.
    QList<S_TFont> fonts;
    QList<bool> solidFills;
    QList<QString> borders;
    QList<S_TStyle> styles;
    QXmlStreamReader xml(part);
    QString section;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("fonts") || name == QLatin1String("fills") || name == QLatin1String("borders")
            || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs")) {
            // cellStyleXfs is tracked although nothing is read from it: it holds xf elements too,
            // and only those under cellXfs are what a cell's s attribute counts.
            section = name.toString();
        } else if (section == QLatin1String("fonts") && name == QLatin1String("font")) {
            fonts.append(S_TFont());
        } else if (section == QLatin1String("fonts") && !fonts.isEmpty()) {
            if (name == QLatin1String("b"))
                fonts.last().bold = true;
            else if (name == QLatin1String("i"))
                fonts.last().italic = true;
            else if (name == QLatin1String("color"))
                fonts.last().colour = Attribute(xml, "rgb").right(6).toUpper();
        } else if (section == QLatin1String("fills") && name == QLatin1String("patternFill")) {
            solidFills.append(Attribute(xml, "patternType") == QLatin1String("solid"));
        } else if (section == QLatin1String("borders") && name == QLatin1String("border")) {
            // An entry is appended for each border, styled or not, to keep the positions right.
            // Its left side then stands for the whole border, which suits the six formats, as Save
            // sets all four sides alike.
            borders.append(QString());
        } else if (section == QLatin1String("borders") && name == QLatin1String("left") && !borders.isEmpty()) {
            borders.last() = Attribute(xml, "style");
        } else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
            const int fontId = Attribute(xml, "fontId").toInt();
            const int fillId = Attribute(xml, "fillId").toInt();
            const int borderId = Attribute(xml, "borderId").toInt();
            // value() gives a default for an index outside the list: a plain font, no solid fill
            // or no border, so a wrong id in the file does no harm to the lookup.
            const S_TFont font = fonts.value(fontId);
            const bool solid = solidFills.value(fillId);
            const QString border = borders.value(borderId);
            S_TStyle style;
            // The border is tested first because the bordered formats share bold or a solid fill
            // with the others. A thin border gives 2 with a solid fill and 1 without; an xf with
            // no border, a solid fill and the font colour FF006100, cut to 006100, gives 6.
            if (border == QLatin1String("medium"))
                style.code = 3;
            else if (border == QLatin1String("thin"))
                style.code = solid ? 2 : 1;
            else if (solid && font.colour == QLatin1String("006100"))
                style.code = 6;
            else if (font.italic && font.colour == QLatin1String("404040"))
                style.code = 5;
            else if (font.bold && font.colour == QLatin1String("FF0000"))
                style.code = 4;
            // Code 0 counts as kept only for the file's default font, fill and border. An xf with
            // fontId 3 that matches none of the six is therefore lost, and so is any xf with a
            // number format, even one that has a code.
            style.kept = Attribute(xml, "numFmtId").toInt() == 0
                         && (style.code != 0 || (fontId == 0 && fillId == 0 && borderId == 0));
            styles.append(style);
        } else if (section == QLatin1String("cellXfs") && !styles.isEmpty()
                   && (name == QLatin1String("alignment") || name == QLatin1String("protection"))) {
            // These elements are children of an xf, so the last style appended is the one they
            // belong to.
            styles.last().kept = false;
        }
    }
    return styles;
}

// Sheet elements the writer does not give back, with what a person would
// call them.
const char* DroppedFeature(const QStringRef& element)
{
    static const struct
    {
        const char* element;
        const char* feature;
    } kFeatures[] = {
        {"mergeCell", "merged ranges"},
        {"drawing", "pictures or charts"},
        {"legacyDrawing", "comments"},
        {"picture", "a background picture"},
        {"conditionalFormatting", "conditional formats"},
        {"dataValidation", "data validations"},
        {"hyperlink", "links"},
        {"tablePart", "tables"},
        {"autoFilter", "filters"},
    };
    for (const auto& feature : kFeatures)
        if (element == QLatin1String(feature.element))
            return feature.feature;
    // Null means that the element is not in the table, and ReadSheet goes on to test it as sheet
    // data. The names returned are string literals, so the pointers stay valid.
    return nullptr;
}

// Reads the sheet's cells, counting them against cellsLeft; false once the
// book passes its cell bound. What saving would lose goes into dropped.
bool ReadSheet(QIODevice* part, const QStringList& strings, const QList<S_TStyle>& styles, C_TWorkbook::S_TSheet& sheet,
               qint64& cellsLeft, QStringList& dropped)
{
    const auto drop = [&dropped](const QString& feature) {
        // The same feature may occur thousands of times in a sheet; it is listed once.
        if (!dropped.contains(feature))
            dropped << feature;
    };
    QXmlStreamReader xml(part);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (const char* feature = DroppedFeature(name)) {
            drop(QLatin1String(feature));
        } else if (name == QLatin1String("sheetView")) {
            sheet.selected = Attribute(xml, "tabSelected") == QLatin1String("1");
        } else if (name == QLatin1String("col")) {
            const int first = Attribute(xml, "min").toInt();
            const int last = qMin(Attribute(xml, "max").toInt(), C_TWorkbook::kMaxColumns);
            const double width = Attribute(xml, "width").toDouble();
            // The file gives one width to a range of columns, counted from 1: min 2 and max 4 set
            // the keys 1, 2 and 3. A range spanning more than 64 columns is left out, so one
            // covering the rest of the sheet does not fill the map. A missing min reads as 0 and
            // sets nothing.
            for (int column = first; column >= 1 && column <= last && last - first < 64; ++column)
                sheet.columnWidths.insert(column - 1, width);
        } else if (name == QLatin1String("row")) {
            const QString height = Attribute(xml, "ht");
            const int row = Attribute(xml, "r").toInt();
            // Only heights marked as custom are kept; the others are measurements the spreadsheet
            // program makes itself. The test on row comes before the subtraction, so no key is
            // negative.
            if (!height.isEmpty() && Attribute(xml, "customHeight") == QLatin1String("1") && row >= 1)
                sheet.rowHeights.insert(row - 1, height.toDouble());
        } else if (name == QLatin1String("c")) {
            int row = 0;
            int column = 0;
            const QString reference = Attribute(xml, "r");
            if (!ParseReference(QStringRef(&reference), row, column)) {
                // The whole cell is skipped, children included, so that reading resumes at the
                // element after it. Such a cell does not count against the bound.
                xml.skipCurrentElement();
                continue;
            }
            // cellsLeft belongs to the whole book. With 2 left, the third cell takes it to -1 and
            // stops the load before its content is read.
            if (--cellsLeft < 0)
                return false;
            const QString type = Attribute(xml, "t");
            C_TWorkbook::S_TCell cell;
            const S_TStyle style = styles.value(Attribute(xml, "s").toInt());
            cell.format = style.code;
            if (!style.kept)
                drop(QStringLiteral("cell styles or number formats"));
            QString value;
            bool hasValue = false;
            // The loop ends at the cell's own end tag. Each branch has to consume its child
            // completely, or the child's end tag would be taken for the cell's and the rest of the
            // cell would be missed.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("f")) {
                    cell.formula = xml.readElementText();
                } else if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    while (xml.readNextStartElement())
                        if (xml.name() == QLatin1String("t"))
                            value += xml.readElementText();
                        else
                            xml.skipCurrentElement();
                    hasValue = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            // The type decides what the text in v means, and it is applied after the loop, once
            // that text is known. For "s" the text is an index: "4" picks the fifth shared string,
            // and an index past the list gives a null string.
            if (type == QLatin1String("s")) {
                cell.type = e_TType::String;
                cell.value = strings.value(value.toInt());
            } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
                cell.type = e_TType::String;
                cell.value = value;
            } else if (type == QLatin1String("b")) {
                cell.type = e_TType::Boolean;
                cell.value = value == QLatin1String("1");
            } else if (type == QLatin1String("e")) {
                cell.type = e_TType::Error;
                cell.value = value;
            } else {
                // A cell that carries only a style arrives here without a value. Its QVariant
                // stays invalid, and that is how Save tells a blank cell from one holding 0.
                cell.type = e_TType::Number;
                if (hasValue)
                    cell.value = value.toDouble();
            }
            sheet.cells.insert(qMakePair(row, column), cell);
        }
    }
    return true;
}

// The entry a relationship target names, from the archive's root.
QString EntryOf(const QString& target)
{
    // A target is absolute or relative to xl/: "/xl/worksheets/sheet1.xml" loses its slash,
    // "worksheets/sheet1.xml" gains the folder, and cleanPath resolves any ".." so that the result
    // can match an entry name.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

} // namespace

int C_TWorkbook::S_TSheet::LastRow() const
{
    // The result counts from 1 while the keys count from 0: a lone cell at B3 has key (2, 1) and
    // gives 3 here, 2 in LastColumn. A sheet without cells gives -2. Each call walks all the
    // cells.
    int last = -2;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        last = qMax(last, it.key().first + 1);
    return last;
}

int C_TWorkbook::S_TSheet::LastColumn() const
{
    int last = -2;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        last = qMax(last, it.key().second + 1);
    return last;
}

bool C_TWorkbook::Load(const QString& path)
{
    // The previous book is dropped before the path is even tried, so a failed load does not leave
    // the old sheets in place.
    m_sheets.clear();
    m_dropped.clear();
    C_TZipReader zip(path);
    if (path.isEmpty() || !zip.Open())
        return false;
    // Discards what was read so far, so that no half-loaded book remains, and returns false so
    // that callers can return its result directly.
    const auto refuse = [this, &path](const QString& why) {
        LOG_ERROR(QStringLiteral("C_TWorkbook > ") + path + QStringLiteral(" is not read: ") + why);
        m_sheets.clear();
        m_dropped.clear();
        return false;
    };
    const auto tooLarge = [&refuse](const QString& part) {
        return refuse(part
                      + QStringLiteral(" is damaged or takes the book past %1 MiB unpacked").arg(kMaxBookBytes >> 20));
    };
    const auto tooSlow = [&refuse]() {
        return refuse(QStringLiteral("it takes more than %1 ms to read").arg(kMaxLoadMs));
    };
    // The same clock goes to every C_TWorkbookPart below, which makes kMaxLoadMs a limit on the
    // whole load and not on each part.
    QElapsedTimer clock;
    clock.start();
    S_TBudget budget;
    QByteArray workbook;
    QByteArray relations;
    for (const auto& part : {qMakePair(QStringLiteral("xl/workbook.xml"), &workbook),
                             qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), &relations)}) {
        const e_TPart read = ReadEntry(zip, part.first, budget, *part.second);
        // Both parts are required. A zip without them is simply not a workbook, so this returns
        // without an error in the log.
        if (read == e_TPart::Missing)
            return false;
        if (read == e_TPart::Refused)
            return tooLarge(part.first);
    }
    QByteArray bytes;
    // Only a refusal matters here: a book without shared strings is valid, and the emptied buffer
    // then gives an empty list.
    if (ReadEntry(zip, QStringLiteral("xl/sharedStrings.xml"), budget, bytes) == e_TPart::Refused)
        return tooLarge(QStringLiteral("xl/sharedStrings.xml"));
    C_TWorkbookPart stringsPart(bytes, clock, kMaxLoadMs);
    const QStringList strings = ReadSharedStrings(&stringsPart);
    if (stringsPart.Expired())
        return tooSlow();
    if (ReadEntry(zip, QStringLiteral("xl/styles.xml"), budget, bytes) == e_TPart::Refused)
        return tooLarge(QStringLiteral("xl/styles.xml"));
    C_TWorkbookPart stylesPart(bytes, clock, kMaxLoadMs);
    const QList<S_TStyle> styles = ReadStyles(&stylesPart);
    if (stylesPart.Expired())
        return tooSlow();
    // Releases the memory, but the budget gets nothing back: it counts all bytes unpacked during
    // the load, not those held at one moment.
    bytes.clear();

    QHash<QString, QPair<QString, bool>> targets; // id → entry, worksheet
    C_TWorkbookPart relationsPart(relations, clock, kMaxLoadMs);
    QXmlStreamReader rels(&relationsPart);
    while (!rels.atEnd() && !rels.hasError()) {
        rels.readNext();
        // The flag comes from the end of the relationship's type, so a type ending in
        // "/chartsheet" gives false. Parts that are not sheets land in the table too and are never
        // looked up.
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
            targets.insert(Attribute(rels, "Id"),
                           qMakePair(EntryOf(Attribute(rels, "Target")),
                                     Attribute(rels, "Type").endsWith(QLatin1String("/worksheet"))));
    }
    if (relationsPart.Expired())
        return tooSlow();
    QSet<QString> read;
    qint64 cellsLeft = kMaxCells;
    C_TWorkbookPart workbookPart(workbook, clock, kMaxLoadMs);
    QXmlStreamReader xml(&workbookPart);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("definedName") && !m_dropped.contains(QStringLiteral("named ranges")))
            m_dropped << QStringLiteral("named ranges");
        if (xml.name() != QLatin1String("sheet"))
            continue;
        // Tested before the sheet is added, so exactly kMaxSheets are accepted. Chart sheets count
        // as well, since they are also stored.
        if (m_sheets.size() >= static_cast<std::size_t>(kMaxSheets))
            return refuse(QStringLiteral("more than %1 sheets").arg(kMaxSheets));
        auto sheet = std::make_shared<S_TSheet>();
        sheet->name = Attribute(xml, "name");
        // The attribute is r:id, found by its local name. An id with no relationship gives an
        // empty entry and false, and its sheet goes the way of a chart sheet: name kept, no cells.
        const auto target = targets.value(Attribute(xml, "id"));
        sheet->worksheet = target.second;
        if (sheet->worksheet) {
            // One part behind two sheets would be unpacked and parsed twice.
            if (read.contains(target.first))
                return refuse(QStringLiteral("two sheets name ") + target.first);
            read.insert(target.first);
            const e_TPart part = ReadEntry(zip, target.first, budget, bytes);
            if (part == e_TPart::Missing) {
                m_sheets.clear();
                return false;
            }
            if (part == e_TPart::Refused)
                return tooLarge(target.first);
            C_TWorkbookPart sheetPart(bytes, clock, kMaxLoadMs);
            const bool withinCells = ReadSheet(&sheetPart, strings, styles, *sheet, cellsLeft, m_dropped);
            // Asked before withinCells, so a load that ran out of time is reported as slow
            // whatever the cell count says.
            if (sheetPart.Expired())
                return tooSlow();
            if (!withinCells)
                return refuse(QStringLiteral("more than %1 cells").arg(kMaxCells));
        } else if (!m_dropped.contains(QStringLiteral("chart sheets"))) {
            m_dropped << QStringLiteral("chart sheets");
        }
        // Chart sheets are stored too, which keeps the indexes and names as the file has them;
        // Save passes over them.
        m_sheets.push_back(sheet);
    }
    if (workbookPart.Expired())
        return tooSlow();
    return !xml.hasError() && !m_sheets.empty();
}

bool C_TWorkbook::Save(const QString& path) const
{
    // Written beside the target and renamed over it once complete, so a
    // failed save leaves the previous file whole.
    QString temporary;
    {
        // The temporary file lies in the target's own directory because a rename replaces a file
        // in one step only within a file system. Opening it reserves a unique name; without
        // auto-removal the file outlives this block, which closes it before libxlsxwriter opens
        // the name again.
        QTemporaryFile reserve(QFileInfo(path).absolutePath() + QStringLiteral("/.book-XXXXXX.xlsx"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        temporary = reserve.fileName();
    }
    lxw_workbook* book = workbook_new(QFile::encodeName(temporary).constData());
    if (book == nullptr) {
        QFile::remove(temporary);
        return false;
    }
    // libxlsxwriter ignores a blank cell written without a format. This empty one is passed
    // instead, so that a blank cell stays in the file.
    lxw_format* plain = workbook_add_format(book);
    lxw_format* formats[7] = {plain};
    // The index in formats is the cell's code. The borders, fills and font colours set here are
    // the marks ReadStyles looks for: a colour changed only here would load back as another code.
    // The formats belong to the book and are freed with it.
    for (int code = 1; code <= 6; ++code) {
        lxw_format* format = workbook_add_format(book);
        switch (code) {
        case 1: format_set_border(format, LXW_BORDER_THIN); break;
        case 2:
            format_set_border(format, LXW_BORDER_THIN);
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, 0x99CCFF);
            format_set_fg_color(format, 0xFFFFFF);
            format_set_bold(format);
            break;
        case 3:
            format_set_border(format, LXW_BORDER_MEDIUM);
            format_set_border_color(format, 0xFF0000);
            format_set_bold(format);
            break;
        case 4:
            format_set_bold(format);
            format_set_font_color(format, 0xFF0000);
            break;
        case 5:
            format_set_italic(format);
            format_set_font_color(format, 0x404040);
            break;
        default:
            format_set_font_color(format, 0x006100);
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, 0xC6EFCE);
            format_set_fg_color(format, 0xFFFFFF);
            break;
        }
        formats[code] = format;
    }
    bool ok = true;
    for (const std::shared_ptr<S_TSheet>& sheet : m_sheets) {
        if (!sheet->worksheet)
            continue;
        lxw_worksheet* page = workbook_add_worksheet(book, sheet->name.toUtf8().constData());
        // libxlsxwriter returns null for a name it rejects, such as one longer than 31 characters.
        // The loop is left without returning, since the book must still be closed.
        if (page == nullptr) {
            ok = false;
            break;
        }
        if (sheet->selected)
            worksheet_activate(page);
        for (auto it = sheet->columnWidths.cbegin(); it != sheet->columnWidths.cend(); ++it)
            worksheet_set_column(page, static_cast<lxw_col_t>(it.key()), static_cast<lxw_col_t>(it.key()), it.value(),
                                 nullptr);
        for (auto it = sheet->rowHeights.cbegin(); it != sheet->rowHeights.cend(); ++it)
            worksheet_set_row(page, static_cast<lxw_row_t>(it.key()), it.value(), nullptr);
        for (auto it = sheet->cells.cbegin(); it != sheet->cells.cend(); ++it) {
            const auto row = static_cast<lxw_row_t>(it.key().first);
            const auto column = static_cast<lxw_col_t>(it.key().second);
            const S_TCell& cell = it.value();
            // The range test guards the array index. Code 0 or an unknown code gives null, which
            // means the default format.
            lxw_format* format = cell.format >= 1 && cell.format <= 6 ? formats[cell.format] : nullptr;
            // A formula comes before the type, which then only says what kind of result is stored
            // beside it: SUM(A1:A3) with 6 keeps both, so a reader that does not recalculate still
            // shows 6.
            if (!cell.formula.isEmpty()) {
                const QByteArray formula = cell.formula.toUtf8();
                if (cell.type == e_TType::String)
                    worksheet_write_formula_str(page, row, column, formula.constData(), format,
                                                cell.value.toString().toUtf8().constData());
                else
                    worksheet_write_formula_num(page, row, column, formula.constData(), format, cell.value.toDouble());
                continue;
            }
            switch (cell.type) {
            case e_TType::String:
            // Error text without a formula is written as a string, so "#N/A" loads back as a
            // String cell.
            case e_TType::Error:
                worksheet_write_string(page, row, column, cell.value.toString().toUtf8().constData(), format);
                break;
            case e_TType::Boolean:
                worksheet_write_boolean(page, row, column, cell.value.toBool() ? 1 : 0, format);
                break;
            case e_TType::Number:
            case e_TType::Blank:
                // An invalid value means blank and is written with its format only; a valid 0 is
                // written as a number.
                if (cell.value.isValid())
                    worksheet_write_number(page, row, column, cell.value.toDouble(), format);
                else
                    worksheet_write_blank(page, row, column, format != nullptr ? format : plain);
                break;
            }
        }
    }
    // The close runs even after a failed sheet, because it also frees the book. The tests that
    // follow stop at the first failure, so the rename is reached only with a complete file.
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

QString C_TWorkbook::SheetName(int index) const
{
    return index >= 0 && index < SheetCount() ? m_sheets.at(static_cast<size_t>(index))->name : QString();
}

std::shared_ptr<C_TWorkbook::S_TSheet> C_TWorkbook::Sheet(const QString& name) const
{
    // The comparison is exact and case-sensitive. The caller shares ownership of the sheet found,
    // so changes made through the pointer are part of the next Save.
    for (const std::shared_ptr<S_TSheet>& sheet : m_sheets)
        if (sheet->name == name)
            return sheet;
    return nullptr;
}

bool C_TWorkbook::AddSheet(const QString& name)
{
    if (name.isEmpty() || Sheet(name) != nullptr)
        return false;
    auto sheet = std::make_shared<S_TSheet>();
    sheet->name = name;
    // The first sheet of an empty book is selected, so that the book opens on it; later ones leave
    // the selection alone.
    sheet->selected = m_sheets.empty();
    m_sheets.push_back(sheet);
    return true;
}

bool C_TWorkbook::RenameSheet(const QString& from, const QString& to)
{
    const std::shared_ptr<S_TSheet> sheet = Sheet(from);
    // Renaming a sheet to its present name also returns false, because Sheet(to) finds the sheet
    // itself.
    if (sheet == nullptr || to.isEmpty() || Sheet(to) != nullptr)
        return false;
    sheet->name = to;
    return true;
}

void C_TWorkbook::Select(const QString& name)
{
    // Every flag is rewritten, which leaves a single sheet selected when names are unique; an
    // unknown name clears them all.
    for (const std::shared_ptr<S_TSheet>& sheet : m_sheets)
        sheet->selected = sheet->name == name;
}
