/*
 * Turns the system's close and open requests and the command line into work for the core, and
 * finds out whether the board can draw with OpenGL. Open requests pass from event through
 * OpenEvent to Open, which fills process-wide targets and, once the window is registered in TheUI,
 * tells the core as well. For OpenGL, ProbeOpenGL starts a child process through RunOpenGLProbe;
 * the child runs AnswerOpenGLProbe, and its one line of output is written by ProbeAnswer and read
 * by ReadProbeAnswer. Those two must change together.
 */
#include "gui/MacVorlApplication.h"

#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"
#include "utils/SecretMask.h"

#include "utils/C_TConfFile.h"
#include "utils/FileUtils.h"

#include <QElapsedTimer>
#include <QFileOpenEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QSurfaceFormat>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Serves both as the scheme of join links and as the folder name in CommonConfFolder, so changing
// it moves the configuration too.
const QString kScheme = QStringLiteral("corvale");

// The URL for the log, its authentication token masked.
QString MaskedUrl(const QString& url)
{
    const QString key = QStringLiteral("auth_token=");
    const int at = url.indexOf(key);
    if (at < 0)
        return url;
    const int start = at + key.size();
    // The token ends at the next "&" or at the end of the text: "auth_token=abc&link=x" has three
    // characters masked and keeps the rest.
    const int end = url.indexOf(QLatin1Char('&'), start);
    const int length = end < 0 ? url.size() - start : end - start;
    QString masked = url;
    return masked.replace(start, length, MaskSecret(url.mid(start, length)));
}

} // namespace

MacVorlApplication::MacVorlApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

MacVorlApplication::~MacVorlApplication() = default;

QString& MacVorlApplication::ArgToLoad()
{
    // Made at the first call, so the target can be used before the application object exists.
    // Callers read and write the one shared value through the reference.
    static QString file;
    return file;
}

MacVorlApplication::S_TLinkFields& MacVorlApplication::LinkFields()
{
    static S_TLinkFields fields;
    return fields;
}

I_TAdminGUI*& MacVorlApplication::TheUI()
{
    // Null means that there is no window yet; Open then only stores what it receives.
    static I_TAdminGUI* ui = nullptr;
    return ui;
}

bool MacVorlApplication::IsLink(const QString& text)
{
    return text.startsWith(kScheme + QStringLiteral("://?"), Qt::CaseInsensitive)
           || text.startsWith(kScheme + QStringLiteral(":///?"), Qt::CaseInsensitive);
}

QStringList MacVorlApplication::OverlongLinks(const QStringList& arguments)
{
    // As ParseCommandLine reads them: nothing counts after the file to open.
    QStringList links;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("/restart") || argument == QLatin1String("/hide")
            || argument == QLatin1String("/maximize"))
            continue;
        if (argument.size() > kMaxArgumentLength) {
            if (IsLink(argument))
                links << argument;
            // An overlong argument does not end the walk, since ParseCommandLine skips it too and
            // may still accept what follows.
            continue;
        }
        // The first plain argument of accepted length is the file to open, after which links are
        // ignored.
        if (!IsLink(argument))
            break;
    }
    return links;
}

void MacVorlApplication::ExtractLink(const QString& text, S_TLinkFields& fields)
{
    const struct
    {
        const char* key;
        QString S_TLinkFields::*field;
    } keys[] = {{"auth_token=", &S_TLinkFields::authToken},
                {"link=", &S_TLinkFields::link},
                {"code=", &S_TLinkFields::code},
                {"privatepackage=", &S_TLinkFields::privatePackage}};
    for (const auto& entry : keys) {
        const QString key = QString::fromLatin1(entry.key);
        const int at = text.indexOf(key);
        // A key at the very start is passed over like a missing one; in a link the scheme comes
        // before any key.
        if (at <= 0)
            continue;
        const int start = at + key.size();
        const int end = text.indexOf(QLatin1Char('&'), at);
        // A length of -1 makes mid take everything to the end, for the last key of a link.
        fields.*entry.field = text.mid(start, end < 0 ? -1 : end - start);
    }
}

MacVorlApplication::S_TLaunch MacVorlApplication::ParseCommandLine(const QStringList& arguments)
{
    S_TLaunch launch;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Switches are tested before the position and the file, so they also count after the file
        // name.
        if (argument == QLatin1String("/restart")) {
            launch.restart = true;
            continue;
        }
        if (argument == QLatin1String("/hide")) {
            launch.hide = true;
            continue;
        }
        if (argument == QLatin1String("/maximize")) {
            launch.maximize = true;
            continue;
        }
        // Element 0 is the program itself. Once a file is found, later files and links are
        // dropped: "/hide", "a.sav" and a link, in that order after the program, give hide and the
        // file but no link fields.
        if (i == 0 || !launch.fileToLoad.isEmpty() || argument.size() > kMaxArgumentLength)
            continue;
        if (IsLink(argument))
            ExtractLink(argument, launch.link);
        else
            launch.fileToLoad = argument;
    }
    return launch;
}

bool MacVorlApplication::OpenGLUsable(int major, int minor)
{
    return major > 3 || (major == 3 && minor >= 3);
}

bool MacVorlApplication::SoftwareRasterizer(const QString& renderer)
{
    static const char* const kNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    // The name may stand anywhere in the driver's text. An empty renderer matches nothing, so a
    // driver that did not name itself is judged by its version alone.
    for (const char* name : kNames)
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

bool MacVorlApplication::BoardOnOpenGL(int major, int minor, const QString& renderer, bool asked)
{
    // Asking lifts only the rasterizer rule, not the version: 4.5 on llvmpipe is refused unless
    // asked for, 3.2 is refused either way.
    return OpenGLUsable(major, minor) && (asked || !SoftwareRasterizer(renderer));
}

namespace {

// The mark by which the reader finds the answer among other output on the same channel.
const QByteArray kProbeLine = QByteArrayLiteral("corvale-opengl-probe: ");
const QByteArray kProbeNone = QByteArrayLiteral("none");

// Shared by the child and the parent, so that the format tried is the one the board will request.
// The driver may give another version, which is why the real one is read back.
QSurfaceFormat BoardFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    return format;
}

} // namespace

int MacVorlApplication::AnswerOpenGLProbe()
{
    // Must come before the context is constructed, because a new context takes the default format.
    QSurfaceFormat::setDefaultFormat(BoardFormat());
    S_TOpenGLFound found;
    QOpenGLContext context;
    if (context.create()) {
        const QSurfaceFormat actual = context.format();
        found.created = true;
        found.major = actual.majorVersion();
        found.minor = actual.minorVersion();
        // The driver names itself only with the context current.
        QOffscreenSurface surface;
        surface.setFormat(actual);
        surface.create();
        // If the surface or makeCurrent fails, the version is still reported and only the renderer
        // stays empty.
        if (surface.isValid() && context.makeCurrent(&surface)) {
            const auto* name = context.functions()->glGetString(GL_RENDERER);
            if (name != nullptr)
                found.renderer = QString::fromLatin1(reinterpret_cast<const char*>(name));
            context.doneCurrent();
        }
    }
    const QByteArray answer = ProbeAnswer(found);
    std::fwrite(answer.constData(), 1, static_cast<size_t>(answer.size()), stdout);
    // Pushes the answer out of the buffer before the process ends. The status is 0 even without a
    // context: that result is in the answer, not in the status.
    std::fflush(stdout);
    return 0;
}

QByteArray MacVorlApplication::ProbeAnswer(const S_TOpenGLFound& found)
{
    if (!found.created)
        return kProbeLine + kProbeNone + '\n';
    // The renderer's name on one line: a line break would end the answer.
    QString renderer = found.renderer;
    renderer.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Gives a line such as "corvale-opengl-probe: 4.1 llvmpipe". With no renderer a space is left
    // at the end, which the reader trims.
    return kProbeLine + QByteArray::number(found.major) + '.' + QByteArray::number(found.minor) + ' '
           + renderer.toUtf8() + '\n';
}

bool MacVorlApplication::ReadProbeAnswer(const QByteArray& output, S_TOpenGLFound& found)
{
    // The first marked line decides. If it is malformed the result is false, later lines are not
    // tried and found stays as it was.
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith(kProbeLine))
            continue;
        const QByteArray rest = line.mid(kProbeLine.size()).trimmed();
        // "none" is a valid answer: the reading succeeds and found.created is false.
        if (rest == kProbeNone) {
            found = S_TOpenGLFound();
            return true;
        }
        // Only the first space separates, so a renderer name with spaces stays whole.
        const int space = rest.indexOf(' ');
        const QByteArray version = space < 0 ? rest : rest.left(space);
        const int dot = version.indexOf('.');
        bool majorRead = false;
        bool minorRead = false;
        // Without a dot neither flag is set and the line is rejected below; "4.1" splits into 4
        // and 1.
        const int major = dot < 0 ? 0 : version.left(dot).toInt(&majorRead);
        const int minor = dot < 0 ? 0 : version.mid(dot + 1).toInt(&minorRead);
        if (!majorRead || !minorRead)
            return false;
        found.created = true;
        found.major = major;
        found.minor = minor;
        found.renderer = space < 0 ? QString() : QString::fromUtf8(rest.mid(space + 1));
        return true;
    }
    return false;
}

bool MacVorlApplication::RunOpenGLProbe(const QString& program, const QStringList& arguments, int timeoutMs,
                                        S_TOpenGLFound& found, QString& why)
{
    QElapsedTimer clock;
    clock.start();
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments(arguments);
    // What the driver says on its error channel is no part of the answer.
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(QIODevice::ReadOnly);
    if (!probe.waitForStarted(timeoutMs)) {
        why = QStringLiteral("did not start: ") + probe.errorString();
        return false;
    }
    // Starting and finishing share one time limit: if the start took 300 of 20000 ms, 19700
    // remain. The floor of 1 matters because a negative time would make waitForFinished wait
    // without limit.
    const int left = std::max(1, timeoutMs - static_cast<int>(clock.elapsed()));
    if (!probe.waitForFinished(left)) {
        probe.kill();
        // Gives the killed process up to a second to end before the QProcess object is destroyed,
        // so the call can last that much beyond the limit.
        probe.waitForFinished(1000);
        why = QStringLiteral("gave no answer within %1 ms").arg(timeoutMs);
        return false;
    }
    // The answer counts whatever the exit status was; the status only goes into the message.
    if (!ReadProbeAnswer(probe.readAllStandardOutput(), found)) {
        why = QStringLiteral("answered nothing readable (exit status %1)").arg(probe.exitCode());
        return false;
    }
    return true;
}

bool MacVorlApplication::ProbeOpenGL(const QString& program, QString& message)
{
    // Set before the outcome is known and taken back at the end on every path that finds no usable
    // OpenGL.
    QSurfaceFormat::setDefaultFormat(BoardFormat());

    bool usable = false;
    S_TOpenGLFound found;
    QString why;
    if (!RunOpenGLProbe(program, {QString::fromLatin1(kOpenGLProbeSwitch)}, kOpenGLProbeMs, found, why)) {
        // The texts in why are written to complete this sentence.
        message = QStringLiteral("Fail to create OpenGL context. The probe process ") + why;
    } else if (found.created) {
        message = QStringLiteral("OpenGL context created on format %1.%2").arg(found.major).arg(found.minor);
        const bool asked = qEnvironmentVariable("CORVALE_OPENGL") == QLatin1String("1");
        usable = BoardOnOpenGL(found.major, found.minor, found.renderer, asked);
        if (!found.renderer.isEmpty())
            message += QStringLiteral(" by ") + found.renderer;
        // With a sufficient version, BoardOnOpenGL can refuse only for a software rasterizer that
        // was not asked for, so the message can name that reason.
        if (OpenGLUsable(found.major, found.minor) && !usable)
            message += QStringLiteral(", a software rasterizer: the board draws without OpenGL");
    } else {
        message = QStringLiteral("Fail to create OpenGL context.");
    }
    if (!usable)
        QSurfaceFormat::setDefaultFormat(QSurfaceFormat());
    return usable;
}

QString MacVorlApplication::CommonConfFolder()
{
    const QString folder = GetCommonAppDataPath() + kScheme + QStringLiteral("/");
    ForceDirectory(folder);
    const QString file = folder + QStringLiteral("vorl.common.conf");
    if (!FileExists(file))
        return QString();
    C_TConfFile conf;
    conf.SetFile(file);
    if (!conf.Load(true))
        return QString();
    const QString key = C_TMain::ConfValue(C_TMain::USE_COMMON_CONF);
    // Only the exact text "1" switches the folder on; a missing file, a failed load or a missing
    // key all give an empty string.
    return conf.Exists(key) && conf[key] == QLatin1String("1") ? folder : QString();
}

bool MacVorlApplication::event(QEvent* e)
{
    if (e->type() == QEvent::Close) {
        // Ignoring the event and reporting it as handled leaves quitting to the core. Without a
        // core the request has no effect.
        e->ignore();
        if (C_TMain* core = C_TMain::getInstance())
            core->Exit();
        return true;
    }
    if (e->type() != QEvent::FileOpen)
        return QCoreApplication::event(e);
    const QString file = OpenEvent(*static_cast<QFileOpenEvent*>(e));
    // A URL request answers an empty string and so keeps the file remembered from an earlier
    // event.
    if (!file.isEmpty())
        m_fileToOpen = file;
    return false;
}

QString MacVorlApplication::OpenEvent(const QFileOpenEvent& open)
{
    // Qt fills the URL of a file event with the file's own URL on this
    // platform: a local file URL is a file to open.
    if (open.url().isEmpty() || open.url().isLocalFile()) {
        // The empty URL sends Open down its file branch; a local file URL passed on would be no
        // join link and would only be logged.
        Open(open.file(), QUrl());
        return open.file();
    }
    Open(open.file(), open.url());
    return QString();
}

void MacVorlApplication::Open(const QString& file, const QUrl& url)
{
    C_TMain* core = C_TMain::getInstance();
    I_TAdminGUI* ui = TheUI();
    if (url.isEmpty()) {
        ArgToLoad() = file;
        if (ui != nullptr) {
            // The core gets the path before the window is told to open the file.
            if (core != nullptr)
                core->SetArgsSaveToLoad(file);
            ui->UserOpenASavefile();
        }
        return;
    }
    const QString text = url.toString();
    if (IsLink(text)) {
        // Only the keys this link carries reach the core, in the keys' order.
        S_TLinkFields found;
        // Two extractions on purpose: found holds this link's keys only, while LinkFields keeps
        // keys from earlier links. After a link with a code and then one with only "link=",
        // LinkFields has both but the second call hands the core just the link.
        ExtractLink(text, found);
        ExtractLink(text, LinkFields());
        if (ui != nullptr && core != nullptr) {
            if (!found.authToken.isNull())
                core->SetAuthToken(found.authToken);
            if (!found.link.isNull())
                core->SetLinkToJoin(found.link, QString());
            if (!found.code.isNull())
                core->m_codeToJoin = found.code;
            if (!found.privatePackage.isNull())
                core->SetPrivatePackage(found.privatePackage);
        }
    }
    if (ui != nullptr && core != nullptr)
        core->LogUI(MaskedUrl(text));
}
