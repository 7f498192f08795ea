#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// A spreadsheet held in memory: its sheets with their cells, formulas,
// the six cell formats scripts set, column widths and row heights. Read
// from an .xlsx file (charts, pictures and any other style are not kept,
// and Dropped() names what the file held of them) and written whole to a
// temporary file renamed over the target on success. A file is read only
// within kMaxSheets sheets, kMaxCells cells and kMaxBookBytes of unpacked
// parts in all, each worksheet part once, and within kMaxLoadMs: a script's
// call reads a book on the window thread and waits for its answer, so a
// book that would hold the thread longer is refused. Rows and columns
// count from 0.
class C_TWorkbook
{
public:
    // Limits of the format and of what a file may make us read.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxSheets = 256;
    static constexpr qint64 kMaxCells = 500000;
    static constexpr qint64 kMaxBookBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxLoadMs = 1000;

    struct S_TCell
    {
        enum class e_TType
        {
            Number,
            String,
            Boolean,
            Error,
            Blank,
        };
        e_TType type = e_TType::Blank;
        QVariant value;
        QString formula;
        int format = 0; // 1 to 6, 0 none
    };

    struct S_TSheet
    {
        QString name;
        bool worksheet = true;
        bool selected = false;
        QMap<QPair<int, int>, S_TCell> cells;
        QMap<int, double> columnWidths;
        QMap<int, double> rowHeights;
        // The last used row and column counted from 1; -2 without cells.
        int LastRow() const;
        int LastColumn() const;
    };

    // False, with an error line past the bounds, when the file is no
    // readable book.
    bool Load(const QString& path);
    // What the loaded file holds that Save would not write back ("merged
    // ranges", "pictures or charts", ...); empty for a book saving keeps whole.
    const QStringList& Dropped() const { return m_dropped; }
    bool Save(const QString& path) const;

    int SheetCount() const { return static_cast<int>(m_sheets.size()); }
    QString SheetName(int index) const;
    std::shared_ptr<S_TSheet> Sheet(const QString& name) const;
    // False when the name is empty or taken.
    bool AddSheet(const QString& name);
    bool RenameSheet(const QString& from, const QString& to);
    void Select(const QString& name);

private:
    std::vector<std::shared_ptr<S_TSheet>> m_sheets;
    QStringList m_dropped;
};
