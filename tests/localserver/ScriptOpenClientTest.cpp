// A table script in a running client reaches outside its board: a click on
// the probe package's disc hands an address and the export folder to the
// desktop's opener, and fades the disc out of the window. The real xdg-open
// runs in its generic mode with BROWSER pointing at a script that records
// what it was given.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The probe room: Ann's, its package served from the tests' own catalogue.
constexpr char kOpenProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Sonde", "code": "PROBE1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ScriptProbe" } ]
})";

// The opener probe's room: Ann's, its table handing the opener what a
// package must not.
constexpr char kOpenerProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Ouvreur", "code": "OPEN01", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "OpenProbe" } ]
})";

// An environment variable set for the processes this test starts, and put
// back when the test ends.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// Whether the inside of the disc centred there still stands out from the
// board beside it: any trace of its colour counts, not only a full disc.
bool DiscShows(const QImage& picture, const QPoint& centre)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    constexpr int kInside = 20;
    const QPoint beside = centre + QPoint(3 * kInside, 0);
    if (!image.rect().contains(beside) || !image.rect().contains(centre - QPoint(kInside, kInside)))
        return true;
    const QRgb board = image.pixel(beside);
    for (int y = -kInside; y <= kInside; ++y) {
        for (int x = -kInside; x <= kInside; ++x) {
            if (x * x + y * y > kInside * kInside)
                continue;
            const QRgb at = image.pixel(centre + QPoint(x, y));
            const int difference = std::max({std::abs(qRed(at) - qRed(board)), std::abs(qGreen(at) - qGreen(board)),
                                             std::abs(qBlue(at) - qBlue(board))});
            if (difference > 24)
                return true;
        }
    }
    return false;
}

TEST(ScriptOpenClient, AClickOpensTheAddressAndTheExportFolderThenTheDiscFadesAway)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("xdg-open (xdg-utils) is not installed");
    TempFolder folder;
    const QString record = folder.File(QStringLiteral("opened.txt"));
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kOpenProbeRooms));
    ASSERT_TRUE(folder.Write(QStringLiteral("browser.sh"),
                             "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + record.toUtf8() + "\"\n"));
    ASSERT_TRUE(QFile::setPermissions(folder.File(QStringLiteral("browser.sh")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The client inherits these: xdg-open knows no desktop and hands what it
    // opens to BROWSER.
    const ScopedVariable browser("BROWSER", folder.File(QStringLiteral("browser.sh")).toUtf8());
    const ScopedVariable desktop("XDG_CURRENT_DESKTOP", "X-Generic");

    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("PROBE1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScriptProbe > session started"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage table = PictureWithTokens(ann, 1);
    Keep(table, QStringLiteral("probe-before.png"));
    const std::vector<S_TTokenSpot> spots = TokensIn(table);
    ASSERT_EQ(spots.size(), 1u) << Describe(spots);
    ASSERT_TRUE(spots.front().red) << Describe(spots);

    // The window sits at the screen's origin: its picture's places are the
    // screen's.
    ASSERT_TRUE(ann.Click(spots.front().centre));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ScriptProbe > disc clicked"))) << ann.Trace();
    QElapsedTimer sinceClick;
    sinceClick.start();

    // The disc loses its opacity over two seconds, not at once; then the
    // window shows no trace of it (the bound leaves room for a busy machine,
    // whose animation ticks come late).
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint disc = spots.front().centre;
    QImage after;
    const bool gone = C_TLoopbackPeer::WaitUntil(
        [&] {
            after = screen->grabWindow(0).toImage();
            return !DiscShows(after, disc);
        },
        kWindowReactionMs);
    const qint64 fadedAfterMs = sinceClick.elapsed();
    Keep(after, QStringLiteral("probe-after.png"));
    EXPECT_TRUE(gone) << "the disc still shows " << fadedAfterMs << " ms after the click";
    EXPECT_GE(fadedAfterMs, 1000) << "the disc went at once";

    // Both reached the opener: the address as the script wrote it, and the
    // day's export folder as a file address.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The opener runs detached from the client: its records are awaited.
    QStringList opened = WaitForLines(record, 2, 20000);
    ASSERT_EQ(opened.size(), 2) << opened.join(QLatin1Char('\n')).toStdString() << "\n" << ann.Trace();
    std::sort(opened.begin(), opened.end());
    EXPECT_TRUE(opened.at(0).startsWith(QLatin1String("file:///"))) << opened.at(0).toStdString();
    EXPECT_TRUE(opened.at(0).endsWith(QStringLiteral("/Export/") + day + QLatin1Char('/')))
        << opened.at(0).toStdString();
    EXPECT_EQ(opened.at(1), QStringLiteral("https://example.org/corvale-probe"));
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

// A package hands the opener only documents of its own: the image bank it
// points at a file, its desktop entry, its script (by name or by content)
// reach nothing; its PDF does.
TEST(ScriptOpenClient, APackageOpensNoDesktopEntryScriptOrFileOutsideItsFolder)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("xdg-open (xdg-utils) is not installed");
    TempFolder folder;
    const QString record = folder.File(QStringLiteral("opened.txt"));
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kOpenerProbeRooms));
    ASSERT_TRUE(folder.Write(QStringLiteral("browser.sh"),
                             "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + record.toUtf8() + "\"\n"));
    ASSERT_TRUE(QFile::setPermissions(folder.File(QStringLiteral("browser.sh")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("desktop/share"))));
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("desktop/config"))));
    // The machine's own applications and choices stay out of reach: whatever
    // reaches the opener ends with BROWSER.
    const ScopedVariable browser("BROWSER", folder.File(QStringLiteral("browser.sh")).toUtf8());
    const ScopedVariable desktop("XDG_CURRENT_DESKTOP", "X-Generic");
    const ScopedVariable applications("XDG_DATA_DIRS", folder.File(QStringLiteral("desktop/share")).toUtf8());
    const ScopedVariable choices("XDG_CONFIG_DIRS", folder.File(QStringLiteral("desktop/config")).toUtf8());

    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("OPEN01")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("OpenProbe > all asked"))) << ann.Trace();

    // The image bank is the person's setting: both writes of both targets are refused.
    EXPECT_EQ(ann.Count(QStringLiteral("setting ImageBankFolder refused")), 2) << ann.Trace();
    for (const char* file : {"run.desktop", "run.sh", "script.txt"})
        EXPECT_EQ(ann.Count(QStringLiteral("TOpenFile refused, not a document : ") + QLatin1String(file)), 1)
            << file << "\n"
            << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral(" failed: ")), 0) << ann.Trace();

    // The PDF reaches the opener, last of what was asked; what was refused never does.
    QStringList opened;
    const bool pdf = WaitUntil(
        [&] {
            opened = WaitForLines(record, 1, 0);
            return opened.filter(QStringLiteral("/OpenProbe/notes.pdf")).size() == 1;
        },
        20000);
    EXPECT_TRUE(pdf) << opened.join(QLatin1Char('\n')).toStdString() << "\n" << ann.Trace();
    for (const QString& line : opened) {
        EXPECT_FALSE(line.contains(QLatin1String("passwd")) || line.endsWith(QLatin1String(".desktop"))
                     || line.endsWith(QLatin1String(".sh")) || line.endsWith(QLatin1String(".txt")))
            << line.toStdString();
    }
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
