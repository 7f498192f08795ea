#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class C_TDropfile;

// One dropped document turned into page images, on a thread of its own.
// The thread probes the document (page count and pixel size), tells the drop
// handler, waits for the board document's id, writes a small and a big image
// per page into the generated-files folder and reports each page and then
// the end; a PDF-like document then stays to render single pages in high
// definition until it is stopped. The object deletes itself once its thread
// has finished. Outside programs run through C_TDocumentTools, so every file
// a converter writes carries its own unique base name.
class C_TConverter : public QThread
{
public:
    // Documents of more pages are refused.
    static constexpr int kMaxPages = 50;

    explicit C_TConverter(C_TDropfile* dropfile);
    ~C_TConverter() override;

    // Kinds by file name, without regard to case.
    static bool IsValidImage(const QString& path);
    static bool IsPDF(const QString& path);
    static bool IsValidExcel(const QString& path);
    static bool IsValidOffice(const QString& path);
    // Whether the document can become pages at all.
    static bool IsFileManaged(const QString& path);
    // The factor that brings a width × height page to its board size: the
    // smaller side enlarged to minSide (-1: never enlarged), no side above 1920.
    static double GetCoefResize(int width, int height, int minSide);

    // GUI thread: starts converting path for the drop handler's placeholder id.
    void StartConvert(unsigned int id, const QString& path);
    // GUI thread: the board document's id; the pages follow.
    void SetIDDoc(unsigned int id);
    // GUI thread: asks for page (counted from 1) in high definition.
    void ExtractHDPage(int page);
    // GUI thread: the thread ends at its next step.
    void Stop();

    // Read by the drop handler after SetFileInfo; fixed from then on.
    QString GetPath() const { return m_path; }
    unsigned int GetDropDocId() const { return m_dropDocId; }
    int GetPageCount() const { return m_pages; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool HasAlpha() const { return m_hasAlpha; }
    int GetOfficeResult() const { return m_officeResult; }

    // The probe and page writers, public for the drop handler's tests and
    // the converter's own; they run on the converter's thread.
    bool GetFileInfo(int& pages, int& width, int& height);
    bool GetFileInfoImage(const QString& path, int& pages, int& width, int& height);
    bool GetFileInfoPDF(const QString& path, int& pages, int& width, int& height);
    bool GetFileInfoOffice(int& pages, int& width, int& height);
    bool Get1stPageSizePDF(const QString& path, float& width, float& height);
    int ConvertOfficeToPDF();
    bool ConvertOSPreview();
    bool ConvertPDFPage(int index, bool hd);
    bool ConvertImage();

    // Reads "Pages: " and the box line after "Mediaboxes" from the output of
    // the information program; false without a page count.
    static bool ParsePdfInfo(const QByteArray& info, int& pages, float& width, float& height);

    // Test access: a converter prepared without its thread.
    void PrepareForTest(const QString& path, const QString& baseName);

protected:
    void run() override;

private:
    bool Stopped() const { return m_stop.load(); }
    // Serves high-definition requests until a stop.
    void ServeHDRequests();

    std::atomic<bool> m_stop{false};
    C_TDropfile* m_dropfile;
    QString m_format;
    QString m_path;
    QString m_workPath;
    QString m_baseName;
    unsigned int m_docId = 0;
    int m_hdPage = -1;
    unsigned int m_dropDocId = 0;
    int m_currentPage = 0;
    int m_pages = 0;
    int m_officeResult = 0;
    bool m_hasAlpha = false;
    int m_width = 0;
    int m_height = 0;
    QMutex m_mutex;
    QWaitCondition m_wake;
};
