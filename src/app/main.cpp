// The client's entry point: reads the command line, hands it to a client
// already running for this user (and ends), finds the machine-wide
// configuration folder, takes the user folder (or says why it does not
// start, when another client holds it), probes OpenGL (in a child process of
// the same program, started with the probe's switch), checks the shipped
// resource packages, shows the splash screen, creates the core and the main
// window, then runs the event loop. The core decides when the process ends.
#include "gui/C_TDevTools.h"
#include "gui/C_TInstanceChannel.h"
#include "gui/MacVorlApplication.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "manager/ShippedRessources.h"
#include "utils/C_TCrashHandler.h"
#include "utils/C_TKeychainSecretStore.h"
#include "utils/C_TUserFolderLock.h"
#include "utils/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>

#include <memory>

namespace {

// The framework's plug-in folders, under the application's own folder only:
// a working folder chosen by whoever starts the program never supplies code.
void AddPluginPaths()
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (folder.isEmpty())
        return;
    for (const char* path : {"./", "PlugIns", "PlugIns/platforms", "./PlugIns", "./PlugIns/platforms"})
        QCoreApplication::addLibraryPath(QDir(folder).filePath(QString::fromLatin1(path)));
}

// The splash picture with the version in its bottom-right corner.
std::unique_ptr<QSplashScreen> MakeSplash()
{
    auto splash =
        std::make_unique<QSplashScreen>(QPixmap(QStringLiteral(":/Vorlequin/Themes/Default/Background/splash.png")));
    auto* layout = new QHBoxLayout(splash.get());
    layout->setContentsMargins(0, 0, 50, 12);
    auto* version = new QLabel(QStringLiteral("%1.%2.%3\n").arg(1).arg(6).arg(8), splash.get());
    version->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    version->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette palette = version->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::WindowText, QBrush(Qt::white, Qt::SolidPattern));
    version->setPalette(palette);
    layout->addWidget(version);
    return splash;
}

// How long a restarted client waits for the one that restarts it to let
// the user folder go.
constexpr int kRestartLockWaitMs = 20000;

// A second session of the person runs its own client on the same user
// folder: it is told why this one does not start.
void TellFolderInUse(const C_TUserFolderLock& lock, bool quiet)
{
    const QString text =
        QCoreApplication::translate("VorlCore", "corvale is already running for this user folder (%1) in another "
                                                "session. Close it there to start corvale here.")
            .arg(QDir::toNativeSeparators(lock.Folder()));
    qWarning("%s", qPrintable(text));
    if (!quiet)
        QMessageBox::warning(nullptr, QStringLiteral("corvale"), text);
}

// A link longer than the command line takes is not opened: the person is
// told why nothing happened, with the link's length and the bound.
QString OverlongLinkText(const QString& link)
{
    return QCoreApplication::translate("VorlCore", "This corvale link could not be opened: it holds %1 characters, "
                                                   "more than the %2 a link may hold.")
        .arg(link.size())
        .arg(MacVorlApplication::kMaxArgumentLength);
}

QString OverlongLinkTitle()
{
    return QCoreApplication::translate("VorlCore", "Link not opened");
}

} // namespace

int main(int argc, char** argv)
{
    AddPluginPaths();
    // The client's own OpenGL probe, run as a short child process: whatever
    // driver it loads goes with it.
    if (argc == 2 && qstrcmp(argv[1], MacVorlApplication::kOpenGLProbeSwitch) == 0) {
        int probeArgc = 1;
        char* probeArgv[] = {argv[0], nullptr};
        QGuiApplication probe(probeArgc, probeArgv);
        return MacVorlApplication::AnswerOpenGLProbe();
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const MacVorlApplication::S_TLaunch launch = MacVorlApplication::ParseCommandLine(arguments);
    MacVorlApplication::ArgToLoad() = launch.fileToLoad;
    MacVorlApplication::LinkFields() = launch.link;

    // The framework never sees the real arguments.
    int frameworkArgc = 1;
    char emptyName[] = "";
    char* frameworkArgv[] = {emptyName, nullptr};
    qputenv("QT_MAC_WANTS_LAYER", "1");
    AddPluginPaths();
    MacVorlApplication app(frameworkArgc, frameworkArgv);

    // A restart never hands over: the client that restarts us is leaving.
    C_TInstanceChannel channel;
    const QStringList requests = C_TInstanceChannel::RequestsOf(arguments, QDir::currentPath());
    const QStringList overlongLinks = MacVorlApplication::OverlongLinks(arguments);
    if (channel.Start(requests, !launch.restart) == C_TInstanceChannel::e_TStart::HandedOver) {
        // The running client never receives such a link: told from here.
        for (const QString& link : overlongLinks) {
            qWarning("%s", qPrintable(OverlongLinkText(link)));
            if (!launch.hide)
                QMessageBox::warning(nullptr, QStringLiteral("corvale - ") + OverlongLinkTitle(),
                                     OverlongLinkText(link));
        }
        return 0;
    }
    QObject::connect(&channel, &C_TInstanceChannel::RequestReceived, &app, &C_TInstanceChannel::PostOpenRequest);

    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::setApplicationName(QStringLiteral("corvale"));

    C_TMain::m_confFolder = MacVorlApplication::CommonConfFolder();
    // Taken before anything touches the folder: the log's rotation and the
    // extraction folder's emptying belong to the one client that holds it.
    C_TUserFolderLock folderLock(C_TMain::m_confFolder.isEmpty() ? GetLocalAppDataPath() : C_TMain::m_confFolder);
    switch (folderLock.Take(launch.restart ? kRestartLockWaitMs : 0)) {
    case C_TUserFolderLock::e_TTake::Taken: break;
    case C_TUserFolderLock::e_TTake::HeldByAnother: TellFolderInUse(folderLock, launch.hide); return 1;
    case C_TUserFolderLock::e_TTake::Failed: break; // a folder that cannot be written fails later, as before
    }
    // The client ends through the core's process control, which skips the
    // destructors: the folder is let go first, so that a close leaves no
    // lock file the next start would find and take over.
    const C_TMain::S_TProcessControl ownControl = C_TMain::GetProcessControl();
    C_TMain::S_TProcessControl releasing = ownControl;
    releasing.exit = [&folderLock, exitNow = ownControl.exit](int code) {
        folderLock.Release();
        exitNow(code);
    };
    releasing.kill = [&folderLock, killNow = ownControl.kill] {
        folderLock.Release();
        killNow();
    };
    C_TMain::SetProcessControl(releasing);

    QString probe;
    C_TMain::openGLOK = MacVorlApplication::ProbeOpenGL(QCoreApplication::applicationFilePath(), probe);
    // Without the OpenGL board the windows are plain raster ones: a window
    // kept ready for OpenGL children makes the platform load the OpenGL
    // driver (Mesa and LLVM) into the process at its creation.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, !C_TMain::openGLOK);
    QApplication::setQuitOnLastWindowClosed(false);

    // The shipped packages reach the user folder, the "Default" theme stays
    // mounted: the splash shows its picture.
    CheckShippedRessources();
    std::unique_ptr<QSplashScreen> splash = MakeSplash();
    if (launch.restart)
        QThread::msleep(1000);
    else if (!launch.hide)
        splash->show();

    // The remembered password goes to the desktop's secret service where one
    // runs; the store lives as long as the process.
    static C_TKeychainSecretStore secrets;
    I_TSecretStore::SetInstance(&secrets);

    C_TMain::Create();
    C_TMain* core = C_TMain::getInstance();
    core->SetArgsSaveToLoad(MacVorlApplication::ArgToLoad());
    core->SetLaunchArguments(arguments.mid(1));
    core->Init();
    for (const QString& link : overlongLinks)
        core->AddStartNotice([link] { return C_TMain::S_TNotice{OverlongLinkTitle(), OverlongLinkText(link)}; });
    // From here on a fatal signal leaves a report for the next sign-in.
    C_TCrashHandler::Install(C_TMain::CrashFolder(), QStringLiteral("1.6.8.5680"));
    core->LogUI(probe);

    Vorlequin window;
    MacVorlApplication::TheUI() = &window;
    core->SetupUI(&window, splash.get(), !launch.hide, launch.maximize, !launch.restart);
    core->SetupMainWindow(&window, std::make_unique<C_TDevTools>());
    // The link fields, whether a link came or not.
    const MacVorlApplication::S_TLinkFields& link = MacVorlApplication::LinkFields();
    core->SetLinkToJoin(link.link, QString());
    core->m_codeToJoin = link.code;
    core->SetPrivatePackage(link.privatePackage);
    core->SetAuthToken(link.authToken);

    const int status = QApplication::exec();
    // The lock goes with this function's end.
    C_TMain::SetProcessControl(ownControl);
    return status;
}
