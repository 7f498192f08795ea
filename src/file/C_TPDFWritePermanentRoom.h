#pragma once

#include "file/I_TPDFExporter.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPdfWriter;

// Writes the summary of one table of a room as an A4 PDF at 200 dots per
// inch: a cover, a table of contents, a summary page (title, date, duration,
// participants, note), an overview page with the table's image, then the
// table's working documents one image after another with captions, and
// each note's or notebook's text under its title. The
// first page of a document is held until the next image tells whether the
// document has more pages, so a single page is captioned with the document's
// name and the pages of a longer one with their numbers. GUI thread only.
class C_TPDFWritePermanentRoom : public I_TPDFExporter
{
public:
    // Reaches the room and the core above this layer.
    struct S_THooks
    {
        std::function<bool()> roomIsPermanent;
        // The names the room met on a table.
        std::function<QStringList(unsigned char)> participants;
        // The cover the table's script chose for meeting reports; empty when none.
        std::function<QString()> reportFrontPage;
        // The picture the table's script chose for the top of every page
        // after the cover; empty when none.
        std::function<QString()> reportHeader;
        // How long the meeting ran, in milliseconds; without it, the room
        // server's session clock, which is gone once the link to it is.
        std::function<long long()> meetingMs;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TPDFWritePermanentRoom(const QString& folder, const QString& name, const QString& note);
    ~C_TPDFWritePermanentRoom() override;
    C_TPDFWritePermanentRoom(const C_TPDFWritePermanentRoom&) = delete;
    C_TPDFWritePermanentRoom& operator=(const C_TPDFWritePermanentRoom&) = delete;

    // A note or notebook among the working documents: its title (a sticky
    // note without one is "Note 001", "Note 002"...), then its text wrapped.
    void AddText(const QString& text, const QString& kind, const QString& title) override;
    void Addimage(QPixmap& image, const QString& name, int number, const QString& kind) override;
    unsigned char GetTable() override { return m_table; }
    // The folder beside the summary named as the summary is, once Start
    // named it: the documents of this summary only.
    QString DocumentsFolder() const override { return m_documentsFolder; }
    void SetTable(unsigned char table) { m_table = table; }
    const QString& GetName() const { return m_name; }
    // A room's or zone's name as a file name inside the export folder: no
    // path or control character, no dots alone, and short enough that
    // reservedBytes more still fit the file system's 255 bytes per name.
    static QString FileSafeName(const QString& name, int reservedBytes);
    // The room's cached PDF logo, drawn on the cover; empty when none.
    void SetLogoFile(const QString& path) { m_logoFile = path; }

    // Opens the file "<yyyy-MM-dd hh>h<mm> <name>.pdf" in the folder (with
    // " (2)", " (3)"... before ".pdf" while that name is taken: an earlier
    // summary is never replaced) and writes the cover, the table of contents
    // and the summary; false when the file cannot be created.
    bool Start();
    // The overview page with the table's image, then the documents section.
    void screenTable(const QPixmap& tableImage);
    // Draws the images still held and the last footer.
    void End();
    // The file Start opened.
    QString FileName() const { return m_fileName; }

private:
    void FirstPage();
    void Menu();
    void addSummary();
    void Header(const QString& title);
    void Footer();
    void FooterLandscape();
    void SetPointSize(int size);
    void SetBold(bool bold);
    // The size at which an image fits below the cursor, within widthLimit and
    // heightLimit.
    void Fit(const QPixmap& image, int widthLimit, int heightLimit);
    // Fits the image for the current page, moving to a new page when it
    // would come within 200 pixels of the bottom.
    void checkForNewPageWithSize(const QPixmap& image);
    void DrawImage(const QPixmap& image, const QString& caption, int border);
    void AddLine();
    void emptyPixMapList();
    QString FooterLine() const;

    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    std::vector<QPixmap> m_held;
    QString m_folder;
    QString m_name;
    QString m_logoFile;
    QString m_note;
    QString m_fileName;
    QString m_documentsFolder;
    QString m_documentName;
    QString m_documentsTitle;
    unsigned char m_table = 255;
    int m_cursor = 0;
    int m_pageHeight = 0;
    int m_pageWidth = 0;
    int m_lineHeight = 40;
    int m_pageCounter = -1;
    int m_margin = 40;
    int m_lastPageNumber = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_lastFooterPage = 0;
    // The notes without a title listed so far.
    int m_notes = 0;
};
