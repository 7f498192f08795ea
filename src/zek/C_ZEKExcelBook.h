#pragma once

#include "zek/C_TWorkbook.h"
#include "zek/I_ZEK.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class C_ZEKExcelSheet;

// A script's spreadsheet ("ExcelBook"): loaded from the package's folder,
// from a spreadsheet the user dropped or chose, or made empty; saved into
// the export folder under a dated name, or over the file it came from. A
// book made empty has its own file in the export folder, named from the
// script's name made file-safe, wherever that name points. A book whose
// file holds what the writer cannot give back (styles, number formats,
// merged ranges, pictures, charts ...) is never written over that file: the
// save is refused with an error line and leaves it unchanged.
// ".xls" files are refused. The sheets it hands out are its own.
class C_ZEKExcelBook : public I_ZEK
{
public:
    C_ZEKExcelBook() = default;
    ~C_ZEKExcelBook() override;

    // Deletes the sheets handed out, then the document.
    void Release();

    // A path with two or more ".." is refused; see LoadtheFile.
    bool Load(const QString& path);
    // The last spreadsheet dropped is read as it is; any other path is read
    // from the package's folder, and must resolve inside its parent.
    bool LoadtheFile(const QString& path);
    bool LoadFromUserChosenFile();
    bool CreateBook(const QString& name);
    // Into the export folder as "yyyy-MM-dd HH'h'mm name", numbered "_02" ... when taken.
    bool Save(const QString& name);
    bool SaveCurrent();
    bool SaveFromUserChosenFile();

    int GetSheetCount();
    C_ZEKExcelSheet* GetSheet(int index);
    C_ZEKExcelSheet* GetSheetByName(const QString& name);
    QString GetName(int index);
    void AddSheet(const QString& name);

    static void RegisterZEKClass();

    // The file Save would write for name in folder at that time.
    static QString SaveTarget(const QString& folder, const QString& name, const QDateTime& now);

private:
    bool LoadResolved(const QString& path, const QString& resolved);
    // False, with an error line in the caller's name, when saving over path
    // would lose part of the loaded file.
    bool KeepsWholeBook(const QString& call, const QString& path) const;

    QString m_path;
    // The file-safe name of a book made by CreateBook; empty for a loaded one.
    QString m_createdName;
    std::shared_ptr<C_TWorkbook> m_document;
    QString m_currentSheet;
    std::vector<std::unique_ptr<C_ZEKExcelSheet>> m_sheets;
};
