// Scripts' spreadsheets through a real Lua state: the binding's rules, the
// cells, the names of saved books, what a saved book reads back, and files
// that try to leave their folder or blow up when unpacked.

#include "zek/C_ZEKExcelBook.h"

#include "ZEKTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"
#include "zek/C_TScriptLimits.h"
#include "zek/C_TWorkbook.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/RegisterZEKTypes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>

#include <QImage>

#include <sys/stat.h>

#include <xlsxwriter.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// Its path is a plain field, set by the fixture to the package folder that loads are measured
// against.
class BookFolderPackage : public I_TPackage
{
public:
    QString GetPath() override { return path; }
    QString path;
};

class BookFolderPackages : public I_TPackageManager
{
public:
    // Replaces the current instance and hands back the new one so that SetUp can fill in its path.
    // It must be paired with Destroy(), which TearDown calls.
    static BookFolderPackages* Install()
    {
        I_TPackageManager::Destroy();
        auto* packages = new BookFolderPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    BookFolderPackage package;
};

// Answers the binding's questions about the user from three fields. They start empty, so a test
// that sets neither dropped nor chosen runs as if the user had picked no file.
class BookServices : public I_TScriptServices
{
public:
    QString ExportDocumentPath() override { return exportFolder; }
    QString LastDroppedExcelFile() override { return dropped; }
    QString UserChosenExcelFile() override { return chosen; }
    QString exportFolder;
    QString dropped;
    QString chosen;
};

// Lays out one temporary folder: packages/Board is the package, packages its parent, and export
// the place for saved books. What lies directly in the temporary folder is out of a script's reach
// unless the user chose it, and several tests rely on that.
class ExcelBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        ASSERT_TRUE(m_folder.IsValid());
        // Opening the export folder goes nowhere during the tests.
        m_savedBrowser = qgetenv("BROWSER");
        qputenv("BROWSER", "true");
        m_savedDisplay = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        QDir().mkpath(m_folder.File("packages/Board"));
        m_packages = BookFolderPackages::Install();
        m_packages->package.path = m_folder.File("packages/Board/");
        // The folder is named but not made here; tests that save find their files in it
        // afterwards.
        m_services.exportFolder = m_folder.File("export/");
        // Passes the address of a member, so TearDown has to install nullptr before the fixture is
        // destroyed.
        I_TScriptServices::Install(&m_services);
    }
    void TearDown() override
    {
        I_TScriptServices::Install(nullptr);
        I_TPackageManager::Destroy();
        qputenv("BROWSER", m_savedBrowser);
        // Put back only if there was a value, so that a machine without a display does not end up
        // with an empty DISPLAY.
        if (!m_savedDisplay.isEmpty())
            qputenv("DISPLAY", m_savedDisplay);
    }
    std::string Eval(const std::string& code) { return m_lua.Eval(code); }
    std::string Run(const std::string& code) { return m_lua.Run(code); }
    // A book of one sheet "Data" saved at path.
    static bool WriteBook(const QString& path)
    {
        // Built with C_TWorkbook directly, so the file does not depend on the binding under test.
        // The sheet has to be added before Sheet() can find it, and cells are keyed by row, then
        // column, both from 0.
        C_TWorkbook book;
        book.AddSheet(QStringLiteral("Data"));
        C_TWorkbook::S_TCell cell;
        cell.type = C_TWorkbook::S_TCell::e_TType::String;
        cell.value = QStringLiteral("hello");
        book.Sheet(QStringLiteral("Data"))->cells.insert(qMakePair(0, 0), cell);
        return book.Save(path);
    }

    TempFolder m_folder;
    BookFolderPackages* m_packages = nullptr;
    BookServices m_services;
    ZekTest::LuaState m_lua;
    QByteArray m_savedBrowser;
    QByteArray m_savedDisplay;
};

TEST_F(ExcelBookTest, BindingRules)
{
    // Extra constructor arguments do no harm. A book with nothing loaded or created has no sheets,
    // gives nil for a sheet, an empty string for its name and false for both saves, without
    // raising an error.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook(1, 2) result = tostring(b:GetSheetCount()) .. tostring(b:GetSheet(0)) .. "
                   "tostring(b:SaveCurrent()) .. tostring(b:Save('x')) .. '[' .. b:GetName(0) .. ']'"),
              "0nilfalsefalse[]");
    EXPECT_NE(Run("local b = ZEK.ExcelBook() b:GetSheet()").find("Error number of arguments (given 0 -> expected 1)"),
              std::string::npos);
    // Called with a dot, the method gets no book as its first argument.
    EXPECT_NE(Run("local b = ZEK.ExcelBook() b.GetSheetCount()").find("Invalid object for this method"),
              std::string::npos);
    EXPECT_NE(Run("ZEK.ExcelSheet(1, 2)"), "") << "scripts get sheets from their book only";
    // A sheet outlived by its book's next load holds no object.
    EXPECT_NE(Run("local b = ZEK.ExcelBook() b:CreateBook('a.xlsx') b:AddSheet('S') local s = b:GetSheet(0) "
                  "b:Load('missing.xlsx') s:GetName()")
                  .find("Invalid object for this method"),
              std::string::npos);
}

TEST_F(ExcelBookTest, CellsAndTheirKinds)
{
    // Read the expected list beside the writes: the text '3.5' becomes a number, while 'x' reads
    // as 0. WriteBool with 0 gives true, since 0 is true in Lua. A blank cell has type number, and
    // a cell never written is empty. LastRow and LastCol are one past the last used cell: row 4
    // and column 2 give 5 and 3. Row 1048576 is refused because xlsx rows counted from 0 end at
    // 1048575.
    EXPECT_EQ(
        Eval("local b = ZEK.ExcelBook() b:CreateBook('r.xlsx') b:AddSheet('S') local s = b:GetSheet(0) "
             "local empty = s:LastRow() "
             "s:WriteNum(0, 0, '3.5') s:WriteNum(0, 1, 'x') s:WriteStr(1, 0, 12) s:WriteBool(1, 1, 0) "
             "s:WriteBlank(2, 0) s:WriteNum(4, 2, 1) "
             "result = table.concat({s:ReadNum(0, 0), s:ReadNum(0, 1), s:ReadStr(1, 0), tostring(s:ReadBool(1, 1)), "
             "s:GetCellType(2, 0), tostring(s:ReadBlank(2, 0)), s:GetCellType(3, 3), s:LastRow(), s:LastCol(), "
             "empty, tostring(s:InsertRow(1, 1)), tostring(s:WriteStr(1048576, 0, 'far'))}, ',')"),
        "3.5,0,12,true,number,false,empty,5,3,-2,false,false");
    // Both handles reach the same sheet, so a rename through one shows in the other and in the
    // book. Past the end, GetSheet gives nil but GetName an empty string.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() b:CreateBook('r.xlsx') b:AddSheet('S') b:AddSheet('T') "
                   "local one = b:GetSheetByName('T') local two = b:GetSheetByName('T') one:SetName('U') "
                   "result = two:GetName() .. b:GetName(1) .. tostring(b:GetSheet(2)) .. b:GetName(5)"),
              "UUnil");
}

TEST_F(ExcelBookTest, XlsIsRefused)
{
    LogCapture log;
    // Neither file exists, so false alone would not show why the load failed; the two log lines
    // checked below do. The ending is recognised in either case.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() result = tostring(b:Load('old.XLS')) .. tostring(b:CreateBook('n.xls')) "
                   ".. b:GetSheetCount()"),
              "falsefalse0");
    EXPECT_TRUE(log.Contains(QStringLiteral("C_ZEKExcelBook xls not managed")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_ZEKExcelBook::CreateBook xls not managed")));
}

TEST_F(ExcelBookTest, SavedNamesAreDatedNumberedAndFlat)
{
    const QDateTime at(QDate(2025, 3, 3), QTime(14, 5));
    const QString folder = m_folder.File("names/");
    QDir().mkpath(folder);
    QStringList names;
    // Each round creates the file it was offered, so the next call finds that name taken. The
    // first has no number, the second gets _02 and the tenth _10, padded to two digits.
    for (int i = 0; i < 10; ++i) {
        const QString target = C_ZEKExcelBook::SaveTarget(folder, QStringLiteral("Report.XLSX"), at);
        names << QFileInfo(target).fileName();
        QFile(target).open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(names.first(), QStringLiteral("2025-03-03 14h05 Report.xlsx"));
    EXPECT_EQ(names.at(1), QStringLiteral("2025-03-03 14h05 Report_02.xlsx"));
    EXPECT_EQ(names.at(9), QStringLiteral("2025-03-03 14h05 Report_10.xlsx"));
    // A name without an ending gets none, and the slash becomes an underscore, so a name cannot
    // reach into a subfolder.
    EXPECT_EQ(C_ZEKExcelBook::SaveTarget(folder, QStringLiteral("a/b"), at), folder + "2025-03-03 14h05 a_b");

    LogCapture log;
    // The book exists here, unlike in BindingRules, and the log line ties the false to the path.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() b:CreateBook('r') result = tostring(b:Save('../../x.xlsx'))"), "false");
    EXPECT_TRUE(
        log.Contains(QStringLiteral("C_ZEKExcelBook::Save > forbid access outside export folder ../../x.xlsx")));
}

TEST_F(ExcelBookTest, SavedBookReadsBackWithCellsFormulasAndFormats)
{
    // The loop writes each of the six format codes into the row of the same number, in column 2,
    // so that the check below can use the code as its row.
    ASSERT_EQ(Eval("local b = ZEK.ExcelBook() b:CreateBook('r') b:AddSheet('Summary') b:AddSheet('Other') "
                   "local s = b:GetSheet(0) s:WriteStr(0, 0, 'total') s:WriteNum(1, 0, 2.5) s:WriteBool(2, 0, true) "
                   "for k = 1, 6 do s:WriteNum(k, 2, k) s:SetCellFormat(k, 2, k) end "
                   "s:setColWidth(0, 30) result = tostring(b:Save('Summary.xlsx'))"),
              "true");
    // The name starts with the time of saving, which the test cannot predict, so the file is found
    // by listing the folder.
    const QStringList saved = QDir(m_services.exportFolder).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    ASSERT_TRUE(saved.first().endsWith(" Summary.xlsx")) << saved.first().toStdString();
    const QString path = m_services.exportFolder + saved.first();

    // Read with C_TWorkbook instead of a script, so a mistake shared by the binding's reads and
    // writes would still show.
    C_TWorkbook book;
    ASSERT_TRUE(book.Load(path));
    ASSERT_EQ(book.SheetCount(), 2);
    const auto sheet = book.Sheet(QStringLiteral("Summary"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->selected);
    EXPECT_EQ(sheet->cells.value(qMakePair(0, 0)).value.toString(), QStringLiteral("total"));
    EXPECT_DOUBLE_EQ(sheet->cells.value(qMakePair(1, 0)).value.toDouble(), 2.5);
    EXPECT_TRUE(sheet->cells.value(qMakePair(2, 0)).value.toBool());
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(sheet->cells.value(qMakePair(code, 2)).format, code) << "format " << code;
    EXPECT_NEAR(sheet->columnWidths.value(0), 30, 1) << "the file's width holds the cell padding";

    // A formula keeps its text.
    C_TWorkbook::S_TCell sum;
    sum.type = C_TWorkbook::S_TCell::e_TType::Number;
    // Stored without an equals sign. Column 2 is C, and rows 1 to 6 counted from 0 are 2 to 7 in
    // the sheet's own notation, so this covers the six numbers.
    sum.formula = QStringLiteral("SUM(C2:C7)");
    // The sheet belongs to the book, so this insertion is part of the save that follows.
    sheet->cells.insert(qMakePair(8, 2), sum);
    ASSERT_TRUE(book.Save(path));
    // The path lies in the export folder, which Load would not reach from the package; being the
    // user's choice is what opens it.
    m_services.chosen = path;
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() b:LoadFromUserChosenFile() local s = b:GetSheetByName('Summary') "
                   "result = tostring(s:IsFormula(8, 2)) .. s:ReadFormula(8, 2) .. s:ReadStr(0, 0) .. "
                   "s:GetCellType(2, 0)"),
              "trueSUM(C2:C7)totalboolean");
}

TEST_F(ExcelBookTest, LoadStaysInsideThePackageFoldersParent)
{
    // Three places to load from: the package's parent, which is allowed; the folder above it,
    // which is not; and a link that sits inside the package but leads outside.
    ASSERT_TRUE(WriteBook(m_folder.File("packages/shared.xlsx")));
    ASSERT_TRUE(WriteBook(m_folder.File("outside.xlsx")));
    ASSERT_TRUE(QFile::link(m_folder.File("outside.xlsx"), m_folder.File("packages/Board/link.xlsx")));
    LogCapture log;
    // The link is refused although its name has no '..', so the check must follow links and not
    // just look at the text. The two refusals are logged differently, as the next lines show.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() result = tostring(b:Load('../shared.xlsx')) .. "
                   "b:GetSheet(0):ReadStr(0, 0) .. tostring(b:Load('link.xlsx')) .. "
                   "tostring(b:Load('../../outside.xlsx'))"),
              "truehellofalsefalse");
    EXPECT_TRUE(log.Contains(QStringLiteral("C_ZEKExcelBook cannot load link.xlsx")));
    EXPECT_TRUE(log.Contains(QStringLiteral("forbid access outside package folder ../../outside.xlsx")));

    // The spreadsheet the user dropped is read where it lies.
    m_services.dropped = m_folder.File("outside.xlsx");
    // Made after dropped is set and kept as a global for the next Eval. The absolute path is
    // accepted because it is the one the user dropped.
    m_lua.Run("dropped = ZEK.ExcelBook()");
    EXPECT_EQ(Eval("result = tostring(dropped:Load('" + m_services.dropped.toStdString() + "'))"), "true");
}

// A zip archive of deflated entries; sizeOf may make an entry lie about its
// unpacked size, as a crafted file would.
QByteArray Zip(const QList<QPair<QString, QByteArray>>& entries, const std::function<quint32(quint32)>& sizeOf)
{
    // Writes the low byte first, as zip requires. The pair of u16 calls in u32 keeps that order,
    // so 0x04034b50 comes out as 50 4b 03 04.
    const auto u16 = [](QByteArray& out, quint32 v) {
        out.append(static_cast<char>(v & 0xff)).append(static_cast<char>((v >> 8) & 0xff));
    };
    const auto u32 = [&u16](QByteArray& out, quint32 v) {
        u16(out, v & 0xffff);
        u16(out, v >> 16);
    };
    // Two buffers filled side by side: archive takes each entry's header and data, directory the
    // matching record. The directory is appended once the last entry is in.
    QByteArray archive;
    QByteArray directory;
    for (const auto& entry : entries) {
        z_stream stream{};
        // Negative window bits make zlib write a raw deflate stream without its own header and
        // checksum, which is the form a zip entry holds.
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the largest possible result, so the single deflate call with Z_FINISH
        // below has room to complete.
        QByteArray packed(static_cast<int>(deflateBound(&stream, static_cast<uLong>(entry.second.size()))), '\0');
        // The cast serves zlib's parameter type; deflate does not write to its input.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.second.constData()));
        stream.avail_in = static_cast<uInt>(entry.second.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = static_cast<uInt>(packed.size());
        deflate(&stream, Z_FINISH);
        packed.truncate(static_cast<int>(stream.total_out));
        deflateEnd(&stream);
        const QByteArray name = entry.first.toUtf8();
        const quint32 crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.second.constData()), static_cast<uInt>(entry.second.size())));
        // Changes just the size that is declared. The checksum and the packed size stay true, so a
        // lie here is the one thing wrong with the archive.
        const quint32 size = sizeOf(static_cast<quint32>(entry.second.size()));
        // Taken before the entry's header is written, because the directory record has to point at
        // that header.
        const auto offset = static_cast<quint32>(archive.size());
        u32(archive, 0x04034b50);
        // The 8 is the deflate method; flags, time and date are zero. The directory record below
        // repeats these fields with a second version in front.
        u16(archive, 20), u16(archive, 0), u16(archive, 8), u16(archive, 0), u16(archive, 0);
        u32(archive, crc), u32(archive, static_cast<quint32>(packed.size())), u32(archive, size);
        u16(archive, static_cast<quint32>(name.size())), u16(archive, 0);
        archive.append(name).append(packed);
        u32(directory, 0x02014b50);
        u16(directory, 20), u16(directory, 20), u16(directory, 0), u16(directory, 8), u16(directory, 0),
            u16(directory, 0);
        u32(directory, crc), u32(directory, static_cast<quint32>(packed.size())), u32(directory, size);
        u16(directory, static_cast<quint32>(name.size())), u16(directory, 0), u16(directory, 0), u16(directory, 0),
            u16(directory, 0);
        u32(directory, 0), u32(directory, offset);
        directory.append(name);
    }
    // Taken before the directory is appended, so it is where the directory starts. The end record
    // needs it together with the directory's size.
    const auto directoryOffset = static_cast<quint32>(archive.size());
    archive.append(directory);
    u32(archive, 0x06054b50);
    // The number of entries is written twice, for this disk and for the whole archive, which agree
    // in an archive of one piece.
    u16(archive, 0), u16(archive, 0), u16(archive, static_cast<quint32>(entries.size())),
        u16(archive, static_cast<quint32>(entries.size()));
    u32(archive, static_cast<quint32>(directory.size())), u32(archive, directoryOffset), u16(archive, 0);
    return archive;
}

TEST_F(ExcelBookTest, OversizedEntriesAreNotUnpacked)
{
    // A well-formed book whose one sheet unpacks to 65 MiB.
    const QList<QPair<QString, QByteArray>> entries = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>" + QByteArray(65 << 20, ' ')},
    };
    const QString honest = m_folder.File("honest.xlsx");
    const QString lying = m_folder.File("lying.xlsx");
    // The two files differ only in the size they declare. The honest one can be refused from its
    // header; the lying one claims at most 1000 bytes and has to be stopped while it is unpacked.
    ASSERT_TRUE(m_folder.Write("honest.xlsx", Zip(entries, [](quint32 size) { return size; })));
    ASSERT_TRUE(m_folder.Write("lying.xlsx", Zip(entries, [](quint32 size) { return qMin<quint32>(size, 1000); })));
    C_TWorkbook book;
    EXPECT_FALSE(book.Load(honest)) << "declared too large";
    EXPECT_FALSE(book.Load(lying)) << "unpacks too large";
    // Failed loads leave no sheets behind, and the same object still loads the small book below.
    EXPECT_EQ(book.SheetCount(), 0);

    // The same book within the limit loads.
    QList<QPair<QString, QByteArray>> small = entries;
    // The worksheet is the last entry, and replacing it leaves the other two parts as they were.
    // This shows that the refusals came from size and not from how the book is put together.
    small.last().second = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ok</t></is></c>"
                          "</row></sheetData></worksheet>";
    ASSERT_TRUE(m_folder.Write("small.xlsx", Zip(small, [](quint32 size) { return size; })));
    ASSERT_TRUE(book.Load(m_folder.File("small.xlsx")));
    EXPECT_EQ(book.Sheet("S")->cells.value(qMakePair(0, 0)).value.toString(), QStringLiteral("ok"));
}

// A file's bytes, or a mark for no file.
QByteArray Bytes(const QString& path)
{
    // The mark keeps a missing file apart from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST_F(ExcelBookTest, AMadeBookIsWrittenOnlyInTheExportFolder)
{
    // A person's file the script names, and the working folder a relative name would reach.
    const QString outside = m_folder.File("notes.txt");
    ASSERT_TRUE(m_folder.Write("notes.txt", "keep me\n"));
    // A known mode, so that the check after the saves can tell if the file was replaced or its
    // permissions changed, even with the same content.
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    QDir().mkpath(m_folder.File("work"));
    // The working folder belongs to the whole process, so it is put back right after the loop,
    // before checks that could end the test early.
    const QString savedCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.File("work")));

    // Three of the names lead to notes.txt: by absolute path, by a relative one, and by both
    // joined. The others are an ordinary name, a bare '..' and nothing at all.
    const std::string names[] = {outside.toStdString(), "../notes.txt", "../../" + outside.toStdString(),
                                 "Book1.xlsx",          "..",           ""};
    for (const std::string& name : names) {
        // The first save picks the book's file and the second must write to it again. Saving twice
        // therefore adds no file, which the count of six below depends on.
        EXPECT_EQ(Eval("local b = ZEK.ExcelBook() b:CreateBook('" + name
                       + "') b:AddSheet('S') b:GetSheet(0):WriteStr(0, 0, 'x') "
                         "result = tostring(b:SaveCurrent()) .. tostring(b:SaveCurrent())"),
                  "truetrue")
            << name;
    }
    QDir::setCurrent(savedCurrent);

    EXPECT_EQ(Bytes(outside), QByteArray("keep me\n"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(outside).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    // A relative name used as it stands would have left a file here.
    EXPECT_TRUE(QDir(m_folder.File("work")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(QDir(m_folder.Path()).entryList(QDir::Files), QStringList{"notes.txt"});

    // Each book has one file of its own there, saved twice, under a file-safe name.
    const QStringList saved = QDir(m_services.exportFolder).entryList(QDir::Files, QDir::Name);
    // Six names saved twice make twelve saves but six files.
    ASSERT_EQ(saved.size(), 6) << saved.join(", ").toStdString();
    for (const QString& file : saved) {
        EXPECT_TRUE(file.endsWith(".xlsx")) << file.toStdString();
        C_TWorkbook book;
        EXPECT_TRUE(book.Load(m_services.exportFolder + file)) << file.toStdString();
    }
    // Three names reduce to the same notes.txt and still get three files. filter() matches part of
    // a name, so a number and .xlsx may follow it.
    EXPECT_EQ(saved.filter(" notes.txt").size(), 3) << saved.join(", ").toStdString();
    EXPECT_EQ(saved.filter(" Book1.xlsx").size(), 1) << saved.join(", ").toStdString();
}

// A book as a person keeps it: a date in a date format, a merged title and a picture.
bool WritePersonsBook(const QString& path, const QString& picture)
{
    // Uses the xlsx library directly, because the file has to hold things that C_TWorkbook does
    // not keep when it saves.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (book == nullptr)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Plan");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    // A plain number that only the format turns into a date; without that format the cell would
    // show the number itself.
    worksheet_write_number(sheet, 1, 0, 46000, date);
    worksheet_merge_range(sheet, 0, 0, 0, 3, "Title", nullptr);
    worksheet_insert_image(sheet, 3, 1, QFile::encodeName(picture).constData());
    // The file is written when the workbook is closed, so this is the result that tells whether it
    // was made.
    return workbook_close(book) == LXW_NO_ERROR;
}

TEST_F(ExcelBookTest, ABookWithWhatTheWriterWouldLoseIsNotWrittenOver)
{
    const QString picture = m_folder.File("logo.png");
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(picture));
    const QString dropped = m_folder.File("plan.xlsx");
    ASSERT_TRUE(WritePersonsBook(dropped, picture));
    const QByteArray before = Bytes(dropped);
    // The same file is both dropped and chosen, so SaveCurrent and SaveFromUserChosenFile are each
    // tried on it.
    m_services.dropped = dropped;
    m_services.chosen = dropped;

    LogCapture log;
    // Loading succeeds and the change is made in memory; both ways of writing back then refuse.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() local loaded = b:Load('" + dropped.toStdString()
                   + "') b:GetSheet(0):WriteStr(5, 0, 'changed') "
                     "result = tostring(loaded) .. tostring(b:SaveCurrent()) .. tostring(b:SaveFromUserChosenFile())"),
              "truefalsefalse");
    EXPECT_EQ(Bytes(dropped), before) << "the person's file is unchanged";
    for (const char* lost : {"cell styles or number formats", "merged ranges", "pictures or charts"})
        EXPECT_TRUE(log.Contains(QString::fromLatin1(lost))) << lost << log.Text().toStdString();
    // The message is checked in pieces, since what would be lost is listed between the path and
    // the closing words.
    EXPECT_TRUE(log.Contains(QStringLiteral("C_ZEKExcelBook::SaveCurrent() > ") + dropped));
    EXPECT_TRUE(log.Contains(QStringLiteral("that saving would lose: the file is left as it is")));

    // The same content goes to a new file of the export folder; a book of
    // plain cells and the six formats is saved over itself.
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() b:Load('" + dropped.toStdString()
                   + "') result = tostring(b:Save('copy.xlsx'))"),
              "true");
    EXPECT_EQ(Bytes(dropped), before);
    // Puts a plain book at the same path, so it is the content and not the location that decides
    // whether saving over it is allowed.
    ASSERT_TRUE(WriteBook(dropped));
    m_services.dropped = dropped;
    EXPECT_EQ(Eval("local b = ZEK.ExcelBook() b:Load('" + dropped.toStdString()
                   + "') local s = b:GetSheet(0) s:WriteNum(1, 1, 4) s:SetCellFormat(1, 1, 3) "
                     "result = tostring(b:SaveCurrent())"),
              "true");
    C_TWorkbook saved;
    ASSERT_TRUE(saved.Load(dropped));
    // An empty list means that the reader found nothing a save would lose, even after a format has
    // been set.
    EXPECT_TRUE(saved.Dropped().isEmpty()) << saved.Dropped().join(", ").toStdString();
    EXPECT_EQ(saved.Sheet("Data")->cells.value(qMakePair(1, 1)).format, 3);
}

// A book of one worksheet part: its workbook names it as each of the sheets given.
QList<QPair<QString, QByteArray>> BookEntries(int sheets, const QByteArray& sheetXml)
{
    // Each sheet element uses the same rId1, so with sheets above 1 several sheets lead to a
    // single part. The workbook comes first in the result and the worksheet last.
    QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets>";
    for (int i = 0; i < sheets; ++i)
        workbook += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId1\"/>").arg(i + 1).toUtf8();
    workbook += "</sheets></workbook>";
    return {
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
}

QByteArray SheetOfCells(int cells)
{
    // The cells share the reference A1, so what grows is the number of cell elements in the file
    // and not the area of the sheet.
    QByteArray xml = "<worksheet><sheetData><row r=\"1\">";
    for (int i = 0; i < cells; ++i)
        xml += "<c r=\"A1\"/>";
    return xml + "</row></sheetData></worksheet>";
}

TEST_F(ExcelBookTest, SheetsAndCellsAreBounded)
{
    const auto same = [](quint32 size) { return size; };
    // One small book with its expected outcome. The line is looked for when the book is refused
    // and ignored when it loads.
    struct S_TCase
    {
        const char* name;
        QList<QPair<QString, QByteArray>> entries;
        bool loads;
        const char* line;
    };
    // The first and second books hold the same worksheet, so the refusal of the second comes from
    // its eight sheets sharing one part.
    const S_TCase cases[] = {
        {"one.xlsx", BookEntries(1, SheetOfCells(10)), true, ""},
        // One part named by many sheets is not unpacked and parsed again for each.
        {"repeated.xlsx", BookEntries(8, SheetOfCells(10)), false, "two sheets name xl/worksheets/sheet1.xml"},
        // Past the cell bound; the build of the tests may reach the time
        // bound first.
        {"cells.xlsx", BookEntries(1, SheetOfCells(C_TWorkbook::kMaxCells + 1)), false, "is not read"},
    };
    for (const S_TCase& c : cases) {
        ASSERT_TRUE(m_folder.Write(c.name, Zip(c.entries, same)));
        LogCapture log;
        C_TWorkbook book;
        EXPECT_EQ(book.Load(m_folder.File(c.name)), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(book.SheetCount(), 0) << c.name;
            EXPECT_TRUE(log.Contains(QString::fromLatin1(c.line))) << c.name << log.Text().toStdString();
        }
    }

    // Sheets beyond the bound: each its own small part.
    QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets>";
    QByteArray relations = "<Relationships>";
    QList<QPair<QString, QByteArray>> entries;
    // Runs to one past the bound: 257 sheets where the message allows 256. Each has its own
    // relation and part, so the rule on shared parts does not step in first.
    for (int i = 1; i <= C_TWorkbook::kMaxSheets + 1; ++i) {
        workbook += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(i).toUtf8();
        relations += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"x/worksheet\" Target=\"worksheets/s%1.xml\"/>")
                         .arg(i)
                         .toUtf8();
        entries.append({QStringLiteral("xl/worksheets/s%1.xml").arg(i), SheetOfCells(1)});
    }
    // The relations go to the front first and the workbook before them, which leaves the workbook
    // at index 0 and the last sheet's part at the end. The shortened book below relies on both.
    entries.prepend({"xl/_rels/workbook.xml.rels", relations + "</Relationships>"});
    entries.prepend({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    ASSERT_TRUE(m_folder.Write("sheets.xlsx", Zip(entries, same)));
    LogCapture log;
    C_TWorkbook book;
    EXPECT_FALSE(book.Load(m_folder.File("sheets.xlsx")));
    EXPECT_TRUE(log.Contains(QStringLiteral("more than 256 sheets"))) << log.Text().toStdString();
    entries.removeLast();
    // Cuts the workbook before its last sheet element and closes it again; workbook itself never
    // received its closing tags. The relation to the removed part stays, but no sheet uses it.
    entries[0].second = workbook.left(workbook.lastIndexOf("<sheet ")) + "</sheets></workbook>";
    ASSERT_TRUE(m_folder.Write("sheets.xlsx", Zip(entries, same)));
    ASSERT_TRUE(book.Load(m_folder.File("sheets.xlsx")));
    // Exactly the bound loads, so the limit is inclusive.
    EXPECT_EQ(book.SheetCount(), C_TWorkbook::kMaxSheets);
}

// The costliest books of each kind within the byte bound: the most cells,
// each a distinct one with a formula and a style; a sheet of the smallest
// elements; styles of the smallest entries; one long text.
QList<QPair<QString, QList<QPair<QString, QByteArray>>>> CostliestBooks()
{
    // Leaves 4096 bytes of the book's total for the workbook and relations parts, so that these
    // books stay just within the byte bound and are not refused for size.
    constexpr int room = static_cast<int>(C_TWorkbook::kMaxBookBytes) - 4096;
    // Repeats the unit as long as it and the tail still fit in the room, so the result ends
    // properly and never exceeds it.
    const auto filled = [](const QByteArray& head, const QByteArray& unit, const QByteArray& tail) {
        QByteArray xml = head;
        xml.reserve(room);
        while (xml.size() + unit.size() + tail.size() <= room)
            xml += unit;
        return xml + tail;
    };
    QByteArray cells = "<worksheet><sheetData>";
    cells.reserve(room);
    for (int i = 0; i < C_TWorkbook::kMaxCells; ++i) {
        // Goes through columns A to Z and then down a row, so no reference repeats: 0 gives A1, 25
        // gives Z1, 27 gives B2.
        const QByteArray cell = "<c r=\"" + QByteArray(1, static_cast<char>('A' + i % 26))
                                + QByteArray::number(i / 26 + 1) + "\" s=\"1\" t=\"str\"><f>A1+B2</f><v>12.5</v></c>";
        // Whichever comes first ends the loop, the cell bound or the room. The 64 bytes keep space
        // for the 24 of the closing tags.
        if (cells.size() + cell.size() + 64 > room)
            break;
        cells += cell;
    }
    cells += "</sheetData></worksheet>";
    // The worksheet is empty here, so the cost lies in the styles part added beside it.
    QList<QPair<QString, QByteArray>> styles = BookEntries(1, "<worksheet/>");
    styles.append({"xl/styles.xml", filled("<styleSheet><cellXfs>", "<xf/>", "</cellXfs></styleSheet>")});
    return {
        {"cells", BookEntries(1, cells)},
        {"elements", BookEntries(1, filled("<worksheet><sheetData>", "<x/>", "</sheetData></worksheet>"))},
        {"styles", styles},
        {"text", BookEntries(1, "<worksheet><sheetData><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                    + QByteArray(room - 200, 'y') + "</t></is></c></sheetData></worksheet>")},
    };
}

TEST_F(ExcelBookTest, ABookHoldsTheThreadAboutASecondAtMost)
{
    // A script waits for its book on the window thread: the costliest books
    // the bounds let in load, or are refused for their time, within about a
    // second of work, the unpacking of a part and the refusal included.
    const qint64 slackMs = kUnderAddressSanitizer ? 1500 : 500;
    const auto same = [](quint32 size) { return size; };
    for (const auto& book : CostliestBooks()) {
        ASSERT_TRUE(m_folder.Write(book.first + ".xlsx", Zip(book.second, same)));
        LogCapture log;
        C_TWorkbook loaded;
        // Measures processor time of this thread rather than time on the clock, so a busy machine
        // does not fail the test.
        const qint64 startMs = C_TScriptLimits::ThreadCpuMs();
        const bool read = loaded.Load(m_folder.File(book.first + ".xlsx"));
        const qint64 heldMs = C_TScriptLimits::ThreadCpuMs() - startMs;
        EXPECT_LE(heldMs, C_TWorkbook::kMaxLoadMs + slackMs) << book.first.toStdString();
        // Whether a book loads depends on the machine's speed, so both outcomes pass. A refusal
        // still has to be for time and not for some other bound.
        if (!read) {
            EXPECT_TRUE(log.Contains(QStringLiteral("it takes more than 1000 ms to read")))
                << book.first.toStdString() << log.Text().toStdString();
        }
    }

    // One byte past the bound in any part refuses the book before it is
    // read: here the shared strings, after a sheet that fits.
    QList<QPair<QString, QByteArray>> entries = BookEntries(1, SheetOfCells(1));
    // This part alone is as large as the whole book may be, so the bytes of the other parts take
    // the total past the bound.
    entries.append({"xl/sharedStrings.xml", QByteArray(static_cast<int>(C_TWorkbook::kMaxBookBytes), ' ')});
    ASSERT_TRUE(m_folder.Write("past.xlsx", Zip(entries, same)));
    LogCapture log;
    C_TWorkbook book;
    EXPECT_FALSE(book.Load(m_folder.File("past.xlsx")));
    EXPECT_TRUE(log.Contains(QStringLiteral("xl/sharedStrings.xml is damaged or takes the book past 8 MiB unpacked")))
        << log.Text().toStdString();
    // Without the shared strings the same book loads, so the refusal came from that part and
    // nothing else.
    entries.removeLast();
    ASSERT_TRUE(m_folder.Write("within.xlsx", Zip(entries, same)));
    EXPECT_TRUE(book.Load(m_folder.File("within.xlsx")));
}

} // namespace
