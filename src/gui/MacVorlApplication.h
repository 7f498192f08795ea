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
    // Makes a 4.1 core-profile format the default and tries a context of it;
    // message tells the outcome for the log. Without a context for the board
    // (BoardOnOpenGL) the default format goes back to the plain one (the
    // software renderer).
    static bool ProbeOpenGL(QString& message);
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
