#pragma once

#include "zek/C_TWorkbook.h"
#include "zek/I_ZEK.h"
#include "zek/ZEKInstance.h"

#include <QString>

#include <memory>

// One worksheet of a script's spreadsheet ("ExcelSheet"). Its book makes it
// and deletes it when it loads another file or goes; the script values that
// still name it then hold no object. Rows and columns count from 0.
class C_ZEKExcelSheet : public I_ZEK, public ZEK::Tracked
{
public:
    C_ZEKExcelSheet(std::shared_ptr<C_TWorkbook> book, std::shared_ptr<C_TWorkbook::S_TSheet> sheet);

    QString ReadStr(int row, int column);
    bool WriteStr(int row, int column, const QString& value);
    double ReadNum(int row, int column);
    bool WriteNum(int row, int column, double value);
    bool ReadBool(int row, int column);
    bool WriteBool(int row, int column, bool value);
    // True when no cell is there; a cell written blank counts as a cell.
    bool ReadBlank(int row, int column);
    bool WriteBlank(int row, int column);
    // Counted from 1; -2 for a sheet without cells.
    int LastRow();
    int LastCol();
    QString GetName();
    void SetName(const QString& name);
    // Rows are not inserted: always false.
    bool InsertRow(int row, int count);
    // "empty", "boolean", "error", "string", "number" or "blank".
    QString GetCellType(int row, int column);
    bool IsFormula(int row, int column);
    QString GetFormula(int row, int column);
    void setColWidth(int column, int width);
    void setRowHeight(int row, int height);
    // One of six formats (1 thin border ... 6 green fill); any other code clears it.
    void SetCellFormat(int row, int column, int code);

    static void RegisterZEKClass();

private:
    bool Write(int row, int column, const C_TWorkbook::S_TCell& cell);
    const C_TWorkbook::S_TCell* Find(int row, int column) const;

    std::shared_ptr<C_TWorkbook> m_book;
    std::shared_ptr<C_TWorkbook::S_TSheet> m_sheet;
};
