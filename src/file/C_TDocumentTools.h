#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The outside programs that turn documents into page images: "mutool" (page
// count and media box, page rendering) and "soffice" (office documents to
// PDF), found on the search path. Every run takes an argument list, never a
// shell, so no file name changes what runs; every run has a time limit and a
// run killed at it counts as failed; the kill ends every process the run
// started (each run leads a process group of its own), and so does the end
// of this process, even by kill -9 (a watchdog in the group waits for it).
// Office conversions run one at a time,
// each in a fresh profile of its own (macros off, links never updated), and
// write into a folder of their own, the office program's temporary files
// too. Callable from any thread.
class C_TDocumentTools
{
public:
    enum class e_TRun
    {
        Ok,
        Missing,  // the program is not on the search path
        Failed,   // it did not start, crashed or exited with a non-zero status
        TimedOut, // killed at the time limit
    };

    // Time limits of one run, in milliseconds.
    static constexpr int kInfoTimeoutMs = 30000;
    static constexpr int kRenderTimeoutMs = 60000;
    static constexpr int kOfficeTimeoutMs = 180000;

    // The program's full path on the search path; empty when absent.
    static QString FindProgram(const QString& name);

    // Runs program with args; its standard output into output when given;
    // its temporary files in temporaryFolder when given.
    static e_TRun Run(const QString& program, const QStringList& args, int timeoutMs, QByteArray* output = nullptr,
                      const QString& temporaryFolder = QString());

    // "mutool info -M": the page count and the media boxes of a document.
    static e_TRun PdfInfo(const QString& document, QByteArray& output, int timeoutMs = kInfoTimeoutMs);

    // Renders one page (counted from 1) fitted into width × height as a PNG
    // at png; gamma and antialiasing bits as the render asks.
    static e_TRun RenderPage(const QString& document, int page, int width, int height, const QString& png, double gamma,
                             int antialias, int timeoutMs = kRenderTimeoutMs);

    // Converts an office document to the PDF pdf through "soffice"; the
    // document is read from a private copy, so its name reaches no program.
    static e_TRun OfficeToPdf(const QString& document, const QString& pdf, int timeoutMs = kOfficeTimeoutMs);

    // Removes the conversions' work folders that ended clients of this user
    // left in the temporary folder (a client killed mid-conversion); the
    // number removed. Run at start.
    static int RemoveLeftWorkFolders();
};
