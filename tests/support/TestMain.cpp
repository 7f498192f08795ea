// The main of every test executable: a QApplication on the offscreen platform
// (unless the caller chose one), so clipboard, widget and event-loop tests run
// headless.
//
// CTest runs every test in its own process, many at once. The per-user
// folders (XDG data, configuration, documents) are computed once per process
// and would otherwise be shared by all of them, and with the real user's, so
// each process gets a private temporary HOME before anything asks for them,
// and leaves the desktop session it was started in (its bus, its sound
// server), which the programs it starts inherit.
//
// The log is one per process and caps what it writes per hour; each test
// starts with fresh caps, so what a test reads in the log does not depend on
// how much the tests before it logged.
#include "support/PrivateSession.h"
#include "utils/C_TLogFile.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FreshLogCaps : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& /*test*/) override
    {
        if (auto* log = dynamic_cast<C_TLogFile*>(GetLogInterface()))
            log->RestartCaps();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_STATE_HOME", path + "/.local/state");
    LeaveDesktopSession(home.path()); // QTemporaryDir makes it private (0700)
    qputenv("CORVALE_MACHINE_DIR", path + "/machine/");
    // A desktop home has its documents and pictures folders; the client makes
    // its export root inside them but never makes them itself.
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("Pictures"));

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLogCaps);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// Qt's offscreen platform plugin keeps a few allocations until exit that
// LeakSanitizer would report in every test program (also while CTest lists the
// tests). Only read when the program is built with the sanitizers.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\nleak:libfontconfig\nleak:libdbus\n";
}
