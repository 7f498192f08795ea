#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

class I_TAdminGUI;
class QFileOpenEvent;
class QUrl;

// The process's application object. The operating system's close request
// becomes the core's quit request (the core decides, never the framework);
// an open request hands a file or a join link to the core once the main
// window exists, and keeps it for the start-up before.
class MacVorlApplication : public QApplication
{
public:
    // Join fields of the last link received; null when a key never came.
    struct S_TLinkFields
    {
        QString authToken;
        QString link;
        QString code;
        QString privatePackage;
    };

    // What the command line asks for.
    struct S_TLaunch
    {
        bool restart = false;
        bool hide = false;
        bool maximize = false;
        QString fileToLoad; // the first plain argument of at most 255 characters
        S_TLinkFields link;
    };

    MacVorlApplication(int& argc, char** argv);
    ~MacVorlApplication() override;

    // Switches "/restart", "/hide", "/maximize" anywhere; then one file, or
    // any number of links, from the second element on.
    static S_TLaunch ParseCommandLine(const QStringList& arguments);
    // "corvale://?" or "corvale:///?" at the start, in any letter case.
    static bool IsLink(const QString& text);
    // The longest argument the command line takes; a longer one is dropped.
    static constexpr int kMaxArgumentLength = 255;
    // The links of the command line (from the second element on) that are
    // longer than kMaxArgumentLength: not opened, so the person is told.
    static QStringList OverlongLinks(const QStringList& arguments);
    // Each key found updates its field; the others keep theirs.
    static void ExtractLink(const QString& text, S_TLinkFields& fields);

    // The process-wide targets: the file to open, the last link's fields and
    // the main window once it exists (open requests before it only fill these).
    static QString& ArgToLoad();
    static S_TLinkFields& LinkFields();
    static I_TAdminGUI*& TheUI();

    // OpenGL 3.3 or later, the least the board renderer needs.
    static bool OpenGLUsable(int major, int minor);
    // Mesa's rasterizers that draw on the processor (llvmpipe, softpipe,
    // swrast), told by the driver's renderer string: there Qt composes the
    // OpenGL board into its window at every paint, which costs many times
    // what the software board costs for the same update.
    static bool SoftwareRasterizer(const QString& renderer);
    // Whether the board draws with OpenGL: a usable version on a driver of
    // its own, or on a software rasterizer when the person asked for it
    // (the environment variable CORVALE_OPENGL set to 1).
    static bool BoardOnOpenGL(int major, int minor, const QString& renderer, bool asked);
    // What a context of the default format turned out to be.
    struct S_TOpenGLFound
    {
        bool created = false;
        int major = 0;
        int minor = 0;
        QString renderer; // empty when the driver did not name itself
    };
    // The argument that makes the program answer the OpenGL probe and end.
    static constexpr char kOpenGLProbeSwitch[] = "/opengl-probe";
    // How long the probe process may take; a slower one counts as no OpenGL.
    static constexpr int kOpenGLProbeMs = 20000;
    // The probe's own process (a GUI application exists): tries a context of
    // the 4.1 core-profile format and writes what it found to its standard
    // output. The process ends after it, taking the driver's libraries with
    // it. Answers the process's exit status.
    static int AnswerOpenGLProbe();
    // The probe's line and its reading (other lines are ignored).
    static QByteArray ProbeAnswer(const S_TOpenGLFound& found);
    static bool ReadProbeAnswer(const QByteArray& output, S_TOpenGLFound& found);
    // Runs the probe program with its arguments and reads its answer; false,
    // with why, when it does not start, does not end within the bound (it is
    // then killed) or answers nothing readable.
    static bool RunOpenGLProbe(const QString& program, const QStringList& arguments, int timeoutMs,
                               S_TOpenGLFound& found, QString& why);
    // Makes a 4.1 core-profile format the default and has the program (the
    // client's own executable) try a context of it in a child process: a
    // context made here would keep the driver (Mesa and LLVM, some 65 MB)
    // mapped for the process's life even when the board draws without it.
    // message tells the outcome for the log. Without a context for the board
    // (BoardOnOpenGL) the default format goes back to the plain one (the
    // software renderer).
    static bool ProbeOpenGL(const QString& program, QString& message);
    // The machine-wide configuration folder when its "vorl.common.conf" asks
    // for it (setting 42 stored as "1"), else empty.
    static QString CommonConfFolder();

    // An open request: a file (empty URL) or a URL. A link's fields fill the
    // process-wide targets; once the main window exists they reach the core
    // at once, and every URL is logged (its authentication token masked).
    static void Open(const QString& file, const QUrl& url);
    // The open request an event carries; answers the file it opened, if any.
    static QString OpenEvent(const QFileOpenEvent& open);

    bool event(QEvent* e) override;

private:
    QString m_fileToOpen;
};
