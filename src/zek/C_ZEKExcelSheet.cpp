/*
 * Reads and writes the cells of one worksheet, kept as a sparse table keyed by row and column. The
 * readers go through Find and give a default where no cell exists; the value writers build a fresh
 * cell and pass it to Write, which checks the range. The sheet data is shared with the workbook,
 * so a change is there for the book's next save without any further step.
 */
#include "zek/C_ZEKExcelSheet.h"

#include "zek/ZEK.h"

namespace {

using e_TType = C_TWorkbook::S_TCell::e_TType;

// The largest valid row is kMaxRows - 1 and the largest valid column kMaxColumns - 1.
bool Inside(int row, int column)
{
    return row >= 0 && row < C_TWorkbook::kMaxRows && column >= 0 && column < C_TWorkbook::kMaxColumns;
}

} // namespace

// Both pointers share ownership. The sheet's own data serves nearly all calls; the workbook is
// needed for renaming.
C_ZEKExcelSheet::C_ZEKExcelSheet(std::shared_ptr<C_TWorkbook> book, std::shared_ptr<C_TWorkbook::S_TSheet> sheet)
    : m_book(std::move(book))
    , m_sheet(std::move(sheet))
{
}

// The pointer leads into the table itself, so use it before anything is inserted there. No range
// test is needed: a position outside the sheet is simply not found.
const C_TWorkbook::S_TCell* C_ZEKExcelSheet::Find(int row, int column) const
{
    const auto it = m_sheet->cells.constFind(qMakePair(row, column));
    return it != m_sheet->cells.constEnd() ? &it.value() : nullptr;
}

bool C_ZEKExcelSheet::Write(int row, int column, const C_TWorkbook::S_TCell& cell)
{
    if (!Inside(row, column))
        return false;
    // The new cell replaces the old one whole, with its formula and format. A script that wants a
    // formatted value must therefore write the value first and call SetCellFormat after it.
    m_sheet->cells.insert(qMakePair(row, column), cell);
    return true;
}

QString C_ZEKExcelSheet::ReadStr(int row, int column)
{
    const C_TWorkbook::S_TCell* cell = Find(row, column);
    if (cell == nullptr)
        return QString();
    // The text of a boolean is chosen here, so it is one of two fixed words however the value is
    // held.
    if (cell->type == e_TType::Boolean)
        return cell->value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return cell->value.toString();
}

bool C_ZEKExcelSheet::WriteStr(int row, int column, const QString& value)
{
    C_TWorkbook::S_TCell cell;
    cell.type = e_TType::String;
    cell.value = value;
    return Write(row, column, cell);
}

double C_ZEKExcelSheet::ReadNum(int row, int column)
{
    const C_TWorkbook::S_TCell* cell = Find(row, column);
    // A result of 0 does not tell a missing cell from a stored zero; ReadBlank does.
    return cell != nullptr ? cell->value.toDouble() : 0.0;
}

bool C_ZEKExcelSheet::WriteNum(int row, int column, double value)
{
    C_TWorkbook::S_TCell cell;
    cell.type = e_TType::Number;
    cell.value = value;
    return Write(row, column, cell);
}

bool C_ZEKExcelSheet::ReadBool(int row, int column)
{
    const C_TWorkbook::S_TCell* cell = Find(row, column);
    // False stands for a missing cell as well as for a stored false.
    return cell != nullptr && cell->value.toBool();
}

bool C_ZEKExcelSheet::WriteBool(int row, int column, bool value)
{
    C_TWorkbook::S_TCell cell;
    cell.type = e_TType::Boolean;
    cell.value = value;
    return Write(row, column, cell);
}

bool C_ZEKExcelSheet::ReadBlank(int row, int column)
{
    return Find(row, column) == nullptr;
}

bool C_ZEKExcelSheet::WriteBlank(int row, int column)
{
    // A cell without value, of the number type as spreadsheets keep it.
    C_TWorkbook::S_TCell cell;
    // After this call ReadBlank answers false and GetCellType "number", since the cell exists;
    // only a position never written reads as "empty".
    cell.type = e_TType::Number;
    return Write(row, column, cell);
}

int C_ZEKExcelSheet::LastRow()
{
    return m_sheet->LastRow();
}

int C_ZEKExcelSheet::LastCol()
{
    return m_sheet->LastColumn();
}

QString C_ZEKExcelSheet::GetName()
{
    return m_sheet->name;
}

void C_ZEKExcelSheet::SetName(const QString& name)
{
    // The rename goes through the workbook, which finds the sheet by its present name.
    m_book->RenameSheet(m_sheet->name, name);
}

bool C_ZEKExcelSheet::InsertRow(int /*row*/, int /*count*/)
{
    return false;
}

QString C_ZEKExcelSheet::GetCellType(int row, int column)
{
    const C_TWorkbook::S_TCell* cell = Find(row, column);
    if (cell == nullptr)
        return QStringLiteral("empty");
    // Without a default case, compilers can warn when a cell type is added and not handled. Blank
    // leaves the switch for the return below it.
    switch (cell->type) {
    case e_TType::Boolean: return QStringLiteral("boolean");
    case e_TType::Error: return QStringLiteral("error");
    case e_TType::String: return QStringLiteral("string");
    case e_TType::Number: return QStringLiteral("number");
    case e_TType::Blank: break;
    }
    return QStringLiteral("blank");
}

bool C_ZEKExcelSheet::IsFormula(int row, int column)
{
    const C_TWorkbook::S_TCell* cell = Find(row, column);
    // A missing cell and a cell with a plain value both answer false; GetFormula gives an empty
    // text for both.
    return cell != nullptr && !cell->formula.isEmpty();
}

QString C_ZEKExcelSheet::GetFormula(int row, int column)
{
    const C_TWorkbook::S_TCell* cell = Find(row, column);
    return cell != nullptr ? cell->formula : QString();
}

void C_ZEKExcelSheet::setColWidth(int column, int width)
{
    // Row 0 is always inside, so this tests the column alone; setRowHeight does the same with
    // column 0.
    if (Inside(0, column))
        m_sheet->columnWidths.insert(column, width);
}

void C_ZEKExcelSheet::setRowHeight(int row, int height)
{
    if (Inside(row, 0))
        m_sheet->rowHeights.insert(row, height);
}

void C_ZEKExcelSheet::SetCellFormat(int row, int column, int code)
{
    if (!Inside(row, column))
        return;
    // Creates the cell when there is none, so formatting an untouched position makes ReadBlank
    // answer false there. An existing cell keeps its value and formula.
    C_TWorkbook::S_TCell& cell = m_sheet->cells[qMakePair(row, column)];
    // Codes 1 to 6 are kept and anything else is stored as 0: 4 stays 4, 7 becomes 0.
    cell.format = code >= 1 && code <= 6 ? code : 0;
}

void C_ZEKExcelSheet::RegisterZEKClass()
{
    // No constructor is bound: scripts get their sheets from an ExcelBook. GetFormula is known to
    // them as "ReadFormula".
    ZEK::Class<C_ZEKExcelSheet, ZEK::Instance::NoCopy>("ExcelSheet")
        .set("ReadStr", &C_ZEKExcelSheet::ReadStr)
        .set("WriteStr", &C_ZEKExcelSheet::WriteStr)
        .set("ReadNum", &C_ZEKExcelSheet::ReadNum)
        .set("WriteNum", &C_ZEKExcelSheet::WriteNum)
        .set("ReadBool", &C_ZEKExcelSheet::ReadBool)
        .set("WriteBool", &C_ZEKExcelSheet::WriteBool)
        .set("ReadBlank", &C_ZEKExcelSheet::ReadBlank)
        .set("WriteBlank", &C_ZEKExcelSheet::WriteBlank)
        .set("LastRow", &C_ZEKExcelSheet::LastRow)
        .set("LastCol", &C_ZEKExcelSheet::LastCol)
        .set("GetName", &C_ZEKExcelSheet::GetName)
        .set("InsertRow", &C_ZEKExcelSheet::InsertRow)
        .set("GetCellType", &C_ZEKExcelSheet::GetCellType)
        .set("IsFormula", &C_ZEKExcelSheet::IsFormula)
        .set("ReadFormula", &C_ZEKExcelSheet::GetFormula)
        .set("SetName", &C_ZEKExcelSheet::SetName)
        .set("setColWidth", &C_ZEKExcelSheet::setColWidth)
        .set("setRowHeight", &C_ZEKExcelSheet::setRowHeight)
        .set("SetCellFormat", &C_ZEKExcelSheet::SetCellFormat);
}
