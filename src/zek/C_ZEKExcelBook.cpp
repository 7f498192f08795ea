/*
 * Gives scripts a spreadsheet held in memory as one shared workbook document. Loading settles
 * which file is meant, then LoadResolved reads it and notes its path; CreateBook starts an empty
 * document with a name but no path. Sheets are wrappers made on request that share the document's
 * data, so what a script writes in them is what a later save stores. Save makes a new dated file,
 * while the two other saves write over a file and first ask KeepsWholeBook. Without a document the
 * calls return false, null, 0 or an empty name.
 */
#include "zek/C_ZEKExcelBook.h"

#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/C_ZEKExcelSheet.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/ZEK.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// ".." counted with overlaps: "..." holds two.
int ParentSteps(const QString& path)
{
    // The search resumes one character on, not two, which gives the overlap. "../a" counts 1 and
    // passes the callers' test, "../../a" counts 2 and is refused; a name such as "a..b" counts 1
    // as well.
    int count = 0;
    for (int i = path.indexOf(QLatin1String("..")); i >= 0; i = path.indexOf(QLatin1String(".."), i + 1))
        ++count;
    return count;
}

bool IsXls(const QString& path)
{
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

QString PackageFolder()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    return package != nullptr ? package->GetPath() : QString();
}

} // namespace

// Defined here because deleting the sheets needs the complete C_ZEKExcelSheet, which the header
// only declares.
C_ZEKExcelBook::~C_ZEKExcelBook()
{
    Release();
}

void C_ZEKExcelBook::Release()
{
    // The sheets go first: each one shares ownership of the document, which could not be freed by
    // the reset while they exist.
    m_sheets.clear();
    m_document.reset();
}

bool C_ZEKExcelBook::Load(const QString& path)
{
    // This refusal comes before Release, so the book loaded earlier and its sheets stay usable. A
    // refusal inside LoadtheFile comes after it and leaves the book without a document.
    if (ParentSteps(path) >= 2) {
        LOG_ERROR(QStringLiteral("C_ZEKExcelBook::Load > forbid access outside package folder ") + path);
        return false;
    }
    return LoadtheFile(path);
}

bool C_ZEKExcelBook::LoadtheFile(const QString& path)
{
    Release();
    if (IsXls(path)) {
        LOG_ERROR(QStringLiteral("C_ZEKExcelBook xls not managed"));
        return false;
    }
    QString resolved;
    // The whole path must equal the dropped one; the test for an empty path keeps "nothing
    // dropped" from matching an empty argument.
    if (!path.isEmpty() && path == I_TScriptServices::Get()->LastDroppedExcelFile()) {
        resolved = path;
    } else {
        // Read from the package's folder; after links the file must still lie
        // inside the folder that holds the package.
        const QString folder = PackageFolder();
        // The canonical path has links and ".." resolved, and is empty when the file does not
        // exist, so a missing file fails the test below.
        const QString canonical = QFileInfo(folder + path).canonicalFilePath();
        // The parent of the package's folder: for a package in "/data/games/chess/" it is
        // "/data/games". "../shared/a.xlsx" then resolves to "/data/games/shared/a.xlsx" and is
        // accepted. The "/" added in the comparison keeps a neighbour such as "/data/games2" from
        // matching by its first letters.
        const QString root = QFileInfo(QFileInfo(folder).canonicalFilePath()).absolutePath();
        if (!folder.isEmpty() && !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + "/"))
            resolved = canonical;
    }
    // A path that failed the test arrives here as an empty resolved name, while the script's own
    // path is still passed for the error line.
    return LoadResolved(path, resolved);
}

bool C_ZEKExcelBook::LoadResolved(const QString& path, const QString& resolved)
{
    m_document = std::make_shared<C_TWorkbook>();
    if (!m_document->Load(resolved)) {
        LOG_ERROR(QStringLiteral("C_ZEKExcelBook cannot load ") + path);
        return false;
    }
    // From here SaveCurrent writes to this file; clearing the created name stops it from making a
    // dated one in the export folder.
    m_path = resolved;
    m_createdName.clear();
    for (int i = 0; i < m_document->SheetCount(); ++i) {
        // The sheet to select again in SaveCurrent. When several worksheets are marked selected,
        // the last one wins; sheets that are not worksheets are passed over.
        const std::shared_ptr<C_TWorkbook::S_TSheet> sheet = m_document->Sheet(m_document->SheetName(i));
        if (sheet != nullptr && sheet->worksheet && sheet->selected)
            m_currentSheet = sheet->name;
    }
    return true;
}

bool C_ZEKExcelBook::LoadFromUserChosenFile()
{
    const QString path = I_TScriptServices::Get()->UserChosenExcelFile();
    Release();
    if (IsXls(path)) {
        LOG_ERROR(QStringLiteral("C_ZEKExcelBook xls not managed"));
        return false;
    }
    // The user's choice is used as it stands, without the package folder test of LoadtheFile.
    return LoadResolved(path, path);
}

bool C_ZEKExcelBook::CreateBook(const QString& name)
{
    // Refused before anything changes, so the present document stays.
    if (IsXls(name)) {
        LOG_ERROR(QStringLiteral("C_ZEKExcelBook::CreateBook xls not managed"));
        return false;
    }
    m_document = std::make_shared<C_TWorkbook>();
    // The book's own file is made in the export folder at its first save:
    // the script names it, never places it.
    m_path.clear();
    // The ending is added unless it is there in any letter case: "report" becomes "report.xlsx",
    // while "Report.XLSX" is kept.
    m_createdName = GetValidFileName(ExtractName(name));
    if (!m_createdName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        m_createdName += QStringLiteral(".xlsx");
    return true;
}

QString C_ZEKExcelBook::SaveTarget(const QString& folder, const QString& name, const QDateTime& now)
{
    // The name is made valid before it is split, so path, base name and extension all come from
    // the cleaned form.
    const QString joined = folder + GetValidFileName(name);
    const QString path = ExtractPath(joined);
    const QString extension = ExtractFileExt(joined);
    const QString bare =
        now.toString(QStringLiteral("yyyy-MM-dd HH'h'mm")) + QLatin1Char(' ') + ExtractFileName(joined);
    QString candidate = path + bare + extension;
    // The first candidate has no number. The next ones end in "_02" to "_09", then "_10", placed
    // before the extension, until a name is free.
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate =
            path + bare + (i < 10 ? QStringLiteral("_0") : QStringLiteral("_")) + QString::number(i) + extension;
    return candidate;
}

bool C_ZEKExcelBook::Save(const QString& name)
{
    if (m_document == nullptr)
        return false;
    if (ParentSteps(name) >= 2) {
        LOG_ERROR(QStringLiteral("C_ZEKExcelBook::Save > forbid access outside export folder ") + name);
        return false;
    }
    const QString folder = I_TScriptServices::Get()->ExportDocumentPath();
    if (folder.isEmpty())
        return false;
    ForceDirectory(folder);
    // The target is always a name not yet taken, so no existing file is replaced and
    // KeepsWholeBook is not asked.
    const QString target = SaveTarget(folder, name, QDateTime::currentDateTime());
    // The opener is not waited for: the file is written before the folder shows.
    const bool saved = m_document->Save(target);
    OsOpenUrl(QUrl::fromLocalFile(folder));
    return saved;
}

bool C_ZEKExcelBook::SaveCurrent()
{
    if (m_document == nullptr)
        return false;
    // True only for the first save of a created book. The dated name is then kept in m_path, so
    // later calls write the same file again instead of making a new one each time.
    if (!m_createdName.isEmpty() && m_path.isEmpty()) {
        const QString folder = I_TScriptServices::Get()->ExportDocumentPath();
        if (folder.isEmpty())
            return false;
        ForceDirectory(folder);
        m_path = SaveTarget(folder, m_createdName, QDateTime::currentDateTime());
    }
    // Asked before Select, so a refused save changes neither the file nor the document's
    // selection.
    if (!KeepsWholeBook(CORVALE_FUNC, m_path))
        return false;
    m_document->Select(m_currentSheet);
    return m_document->Save(m_path);
}

bool C_ZEKExcelBook::SaveFromUserChosenFile()
{
    if (m_document == nullptr)
        return false;
    const QString path = I_TScriptServices::Get()->UserChosenExcelFile();
    if (!KeepsWholeBook(CORVALE_FUNC, path))
        return false;
    return m_document->Save(path);
}

// Needs a document: both callers test for one first. The error line lists the dropped parts,
// joined by commas.
bool C_ZEKExcelBook::KeepsWholeBook(const QString& call, const QString& path) const
{
    const QStringList& dropped = m_document->Dropped();
    if (dropped.isEmpty())
        return true;
    LOG_ERROR(call + QStringLiteral(" > ") + path + QStringLiteral(" holds ") + dropped.join(QStringLiteral(", "))
              + QStringLiteral(" that saving would lose: the file is left as it is"));
    return false;
}

int C_ZEKExcelBook::GetSheetCount()
{
    return m_document != nullptr ? m_document->SheetCount() : 0;
}

C_ZEKExcelSheet* C_ZEKExcelBook::GetSheet(int index)
{
    // Indexes count from 0. A sheet that is not a worksheet still has its place in the count, but
    // GetSheetByName answers null for it.
    if (m_document == nullptr || index < 0 || index >= m_document->SheetCount())
        return nullptr;
    return GetSheetByName(m_document->SheetName(index));
}

C_ZEKExcelSheet* C_ZEKExcelBook::GetSheetByName(const QString& name)
{
    if (m_document == nullptr)
        return nullptr;
    std::shared_ptr<C_TWorkbook::S_TSheet> sheet = m_document->Sheet(name);
    if (sheet == nullptr || !sheet->worksheet)
        return nullptr;
    // Each call makes a new wrapper, so asking twice for one name gives two objects over the same
    // cells. The book owns them until Release; held by unique_ptr, they keep their address when
    // the vector grows.
    m_sheets.push_back(std::make_unique<C_ZEKExcelSheet>(m_document, std::move(sheet)));
    return m_sheets.back().get();
}

QString C_ZEKExcelBook::GetName(int index)
{
    return m_document != nullptr ? m_document->SheetName(index) : QString();
}

void C_ZEKExcelBook::AddSheet(const QString& name)
{
    if (m_document != nullptr)
        m_document->AddSheet(name);
}

void C_ZEKExcelBook::RegisterZEKClass()
{
    // LoadtheFile is not bound here, so a script's path goes through Load and its count of "..".
    ZEK::Class<C_ZEKExcelBook, ZEK::Instance::NoCopy>("ExcelBook")
        .constructor<C_ZEKExcelBook()>()
        .set("Load", &C_ZEKExcelBook::Load)
        .set("LoadFromUserChosenFile", &C_ZEKExcelBook::LoadFromUserChosenFile)
        .set("Save", &C_ZEKExcelBook::Save)
        .set("SaveCurrent", &C_ZEKExcelBook::SaveCurrent)
        .set("SaveFromUserChosenFile", &C_ZEKExcelBook::SaveFromUserChosenFile)
        .set("GetSheet", &C_ZEKExcelBook::GetSheet)
        .set("GetSheetByName", &C_ZEKExcelBook::GetSheetByName)
        .set("GetName", &C_ZEKExcelBook::GetName)
        .set("GetSheetCount", &C_ZEKExcelBook::GetSheetCount)
        .set("CreateBook", &C_ZEKExcelBook::CreateBook)
        .set("AddSheet", &C_ZEKExcelBook::AddSheet);
}
