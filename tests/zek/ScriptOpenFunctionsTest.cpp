// Web addresses, package files and the export folders opened from scripts:
// the real xdg-open runs in its generic mode with BROWSER pointing at a
// script that records what it was given, so the tests read what reached the
// system's opener.

#include "zek/ScriptOpenFunctions.h"

#include "ZEKTestSupport.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/PackageTestSupport.h"
#include "zek/ScriptFunctions.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QResource>
#include <QStandardPaths>

#include <lua.hpp>

namespace {

// The fixture folder is set at build time; the added slash lets the tests append relative names
// directly.
const QString kFixtures = QStringLiteral(CORVALE_PACKAGE_FIXTURES) + "/";

class NamedPackage : public I_TPackage
{
public:
    QString GetName() override { return name; }
    QString name;
};

class NamedPackages : public I_TPackageManager
{
public:
    // Removes whatever manager is current before the new one takes its place. The caller gets a
    // raw pointer for changing the package name and must not delete it; TearDown ends with
    // Destroy() instead.
    static NamedPackages* Install()
    {
        I_TPackageManager::Destroy();
        auto* packages = new NamedPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    NamedPackage package;
};

class FolderServices : public I_TScriptServices
{
public:
    // Built from exportRoot on each call, so a root of "x/" gives "x/Export/" followed by the
    // current day and a slash. The slash at the end matters, as the tests compare the whole
    // address.
    QString ExportDocumentPath() override
    {
        return exportRoot + "Export/" + QDate::currentDate().toString("yyyy-MM-dd") + "/";
    }
    QString ExportPath() override { return exportRoot; }
    QString CachePath() override { return cache; }
    QString exportRoot;
    QString cache;
};

// A package developed in a folder of its own; any other comes from the
// mounted resource packages.
class FolderHost : public TestPackageHost
{
public:
    QString GetResPackagePath(const QString& name) override
    {
        // The entries in devFolders need a slash at the end like the other package paths here. The
        // fallback is computed on every call, even when the name is found in the map.
        return devFolders.value(name, TestPackageHost::GetResPackagePath(name));
    }
    QMap<QString, QString> devFolders;
};

class OpenFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before anything is installed or any variable changed. TearDown still runs after
        // a skip or a failed assertion here, so it has to cope with a setup that stopped halfway.
        if (QStandardPaths::findExecutable("xdg-open").isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("xdg-open (xdg-utils) is not installed");
        ASSERT_TRUE(m_folder.IsValid());
        m_packages = NamedPackages::Install();
        m_services.exportRoot = m_folder.File("Documents/corvale/");
        m_services.cache = m_folder.File("cache/");
        // Only the address of a fixture member is handed over, so TearDown must install null again
        // before that member is destroyed.
        I_TScriptServices::Install(&m_services);
        RegisterScriptFunctions(m_lua.get());

        m_record = m_folder.File("opened.txt");
        // The script appends its first argument as one line, so several openings add up in the
        // record. The address is an argument of printf and not its format, so percent signs and
        // backslashes in it are recorded unchanged.
        ASSERT_TRUE(
            m_folder.Write("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_record.toUtf8() + "\"\n"));
        // Without the execute permission the opener could not start the script.
        QFile::setPermissions(m_folder.File("browser.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // BROWSER names the recording script, and the desktop name selects the generic mode. The
        // two display variables are removed so that xdg-open falls through to BROWSER rather than
        // looking for a desktop application on the machine running the tests.
        SaveAndSet("BROWSER", m_folder.File("browser.sh").toUtf8());
        SaveAndSet("XDG_CURRENT_DESKTOP", "X-Generic");
        SaveAndSet("DISPLAY", QByteArray());
        SaveAndSet("WAYLAND_DISPLAY", QByteArray());
    }
    void TearDown() override
    {
        // A null value marks a variable that did not exist before the test, so it is removed again
        // and not left behind as an empty one. After a skipped setup the map is empty and nothing
        // is touched.
        for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
        I_TScriptServices::Install(nullptr);
        I_TPackageManager::Destroy();
    }
    // Call it once per variable and test: a second call for the same name would save the test's
    // own value over the original. An empty value removes the variable.
    void SaveAndSet(const char* name, const QByteArray& value)
    {
        m_savedEnv.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // What the opener was handed since the last call, one entry per opening,
    // once count openings reached it: the opener runs detached.
    QStringList Opened(int count)
    {
        // Removing the record makes each call count from zero. An opening that arrives later
        // creates the file anew and shows up in the next call, so a late surplus still fails a
        // test, though perhaps one case further on.
        const QStringList lines = WaitForLines(m_record, count, 20000);
        QFile::remove(m_record);
        return lines;
    }
    std::string Run(const std::string& code) { return m_lua.Run(code); }
    std::string Eval(const std::string& code) { return m_lua.Eval(code); }

    TestClock m_clock;
    LogCapture m_log;
    TempFolder m_folder;
    FolderHost m_host;
    FolderServices m_services;
    NamedPackages* m_packages = nullptr;
    // Declared after the folder, the host and the services, so it is destroyed before them.
    ZekTest::LuaState m_lua;
    QString m_record;
    QMap<QByteArray, QByteArray> m_savedEnv;
};

TEST_F(OpenFunctions, OnlyWebAndMailAddressesReachTheOpener)
{
    struct S_TCase
    {
        const char* address;
        const char* opened; // null: nothing reaches the opener
    };
    const S_TCase cases[] = {
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org", "http://example.org"},
        {"mailto:a@b", "mailto:a@b"},
        // Without a scheme the opener would look for a local file of that name.
        {"www.example.org", "http://www.example.org"},
        {"HTTP://x", nullptr},
        {"httpx://evil", nullptr},
        {"http-evil:run", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.org", nullptr},
        {"javascript:alert(1)", nullptr},
        {"-v", nullptr},
        {"", nullptr},
    };
    for (const S_TCase& c : cases) {
        // A refused address raises no Lua error, so the script goes on; the only sign here is that
        // nothing was opened.
        ASSERT_EQ(Run(std::string("TOpenUrl('") + c.address + "')"), "") << c.address;
        EXPECT_EQ(Opened(c.opened != nullptr ? 1 : 0), c.opened != nullptr ? QStringList{c.opened} : QStringList())
            << c.address;
    }
    // A number is quietly ignored as well, without an error.
    ASSERT_EQ(Run("TOpenUrl(42)"), "");
    EXPECT_EQ(Opened(0), QStringList());

    // A huge address is handed on whole, without harm.
    ASSERT_EQ(Run("TOpenUrl('https://example.org/' .. string.rep('a', 100000))"), "");
    const QStringList huge = Opened(1);
    ASSERT_EQ(huge.size(), 1);
    EXPECT_EQ(huge.first().size(), 100000 + 20);

    // The count of arguments is checked before the address is used: even a good address is not
    // opened when a second argument follows it.
    ASSERT_EQ(Run("TOpenUrl('http://a', 'b')"), "");
    EXPECT_EQ(m_log.Count("SYSTEM > TOpenUrl() > bad argument list size"), 1);
    EXPECT_EQ(Opened(0), QStringList());
}

// A mail program that reads "attach" or "attachment" adds the named file,
// any of the person's, to the new message: a package's mail address reaches
// the opener without those fields, however it spells their names, and an
// ordinary address keeps its subject and body.
TEST_F(OpenFunctions, MailAddressesReachTheOpenerWithoutAttachments)
{
    struct S_TCase
    {
        const char* address;
        const char* opened;
    };
    // Field names are compared after percent-decoding and without regard to case: "%61ttach" is
    // "attach", and "%41TTACH%4dent" is read as "attachment" with one letter more at the front.
    // Only names count, so a subject whose value is "attach=/etc/passwd" stays. A field without
    // "=" is dropped too, the question mark goes when no field is left, and nothing from "#" on is
    // passed. The remaining "%20" arrives as a space.
    const S_TCase cases[] = {
        {"mailto:a@b.c?subject=Hello&body=See%20you", "mailto:a@b.c?subject=Hello&body=See you"},
        {"mailto:a@b.c?subject=attach=/etc/passwd", "mailto:a@b.c?subject=attach=/etc/passwd"},
        {"mailto:a@b.c?attach=/etc/passwd", "mailto:a@b.c"},
        {"mailto:a@b.c?attachment=file:///etc/shadow", "mailto:a@b.c"},
        {"mailto:a@b.c?subject=Hi&ATTACH=/etc/passwd&body=x", "mailto:a@b.c?subject=Hi&body=x"},
        {"mailto:a@b.c?AttachMent=/etc/passwd&body=x", "mailto:a@b.c?body=x"},
        {"mailto:a@b.c?%61ttach=/etc/passwd", "mailto:a@b.c"},
        {"mailto:a@b.c?%41TTACH%4dent=/etc/passwd&subject=x", "mailto:a@b.c?subject=x"},
        {"mailto:a@b.c?attach", "mailto:a@b.c"},
        {"mailto:a@b.c?subject=x#&attach=/etc/passwd", "mailto:a@b.c?subject=x"},
    };
    for (const S_TCase& c : cases) {
        ASSERT_EQ(Run(std::string("TOpenUrl('") + c.address + "')"), "") << c.address;
        // Joining the lines makes one comparison cover the count too: no opening gives an empty
        // text, and a second one adds a space and more text.
        EXPECT_EQ(Opened(1).join(' ').toStdString(), c.opened) << c.address;
    }
}

TEST_F(OpenFunctions, CheckUrl)
{
    // A relative address counts as valid, so true does not mean that TOpenUrl would open it. The
    // last case fails because the bracket of its IPv6 host is never closed.
    const std::pair<const char*, const char*> cases[] = {
        {"TCheckUrl('')", "false"},
        {"TCheckUrl(42)", "false"},
        {"TCheckUrl(nil)", "false"},
        {"TCheckUrl('https://example.org')", "true"},
        {"TCheckUrl('relative/page.html')", "true"},
        {"TCheckUrl('http://[::1')", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(std::string("result = ") + c.first), c.second) << c.first;
    // select('#', ...) counts the returned values. Without an argument the function returns none,
    // not even false, while the TCheckUrl(nil) case above passes one argument and gets false. The
    // single log line also shows that the cases above raised no complaint.
    EXPECT_EQ(Eval("result = select('#', TCheckUrl())"), "0");
    EXPECT_EQ(m_log.Count("SYSTEM > TCheckUrl() > bad argument list size"), 1);
}

TEST_F(OpenFunctions, WebViewChecksItsArgumentsOnly)
{
    // Correct calls return no value and log nothing about their arguments; a wrong number of
    // arguments is logged but does not stop the script.
    EXPECT_EQ(Eval("result = select('#', TSetWebViewUrl('https://example.org'))"), "0");
    EXPECT_EQ(Eval("result = select('#', TShowWebView(true))"), "0");
    EXPECT_EQ(m_log.Lines().filter("bad argument list size").size(), 0);
    ASSERT_EQ(Run("TSetWebViewUrl('a', 'b')"), "");
    ASSERT_EQ(Run("TShowWebView()"), "");
    EXPECT_EQ(m_log.Count("SYSTEM > TSetWebViewUrl() > bad argument list size"), 1);
    EXPECT_EQ(m_log.Count("SYSTEM > TShowWebView() > bad argument list size"), 1);
    EXPECT_EQ(Opened(0), QStringList());
}

TEST_F(OpenFunctions, InstalledPackageFileIsOpenedFromACopy)
{
    // Mounted at the root, the package appears under ":/QRCPackage/Sample/". The registration
    // holds for the whole process, so it is taken back at the end or later tests would see the
    // package too.
    ASSERT_TRUE(QResource::registerResource(kFixtures + "Packages/Sample.dat", "/"));
    m_packages->package.name = "Sample";
    // Resource paths exist only inside this process, and the opener is another program, so it
    // needs a real file. The copy goes into the cache folder below the package's name.
    const QString copy = m_folder.File("cache/OpenedFiles/Sample/board.png");

    ASSERT_EQ(Run("TOpenFile('board.png')"), "");
    EXPECT_EQ(Opened(1), QStringList{"file://" + copy});
    QFile original(":/QRCPackage/Sample/board.png");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(m_folder.Read("cache/OpenedFiles/Sample/board.png"), original.readAll());

    // Opened again, the copy is replaced, not refused.
    ASSERT_EQ(Run("TOpenFile('board.png')"), "");
    EXPECT_EQ(Opened(1), QStringList{"file://" + copy});

    ASSERT_EQ(Run("TOpenFile('missing.pdf')"), "");
    EXPECT_EQ(Opened(0), QStringList());
    EXPECT_EQ(m_log.Count("TOpenFile no such file in the package : missing.pdf"), 1);
    // A name that is not in the package must not leave an empty file behind in the cache.
    EXPECT_FALSE(QFile::exists(m_folder.File("cache/OpenedFiles/Sample/missing.pdf")));
    QResource::unregisterResource(kFixtures + "Packages/Sample.dat", "/");
}

TEST_F(OpenFunctions, NothingOutsideThePackageIsOpened)
{
    // A developer's package folder, a secret beside it and links leading out.
    ASSERT_TRUE(m_folder.Write("dev/Mine/doc.txt", "inside"));
    ASSERT_TRUE(m_folder.Write("secret.txt", "outside"));
    // One link leads to a file outside and the other to the whole outer folder, so both a linked
    // name and a path through a linked folder are tried below.
    ASSERT_TRUE(QFile::link(m_folder.File("secret.txt"), m_folder.File("dev/Mine/out.txt")));
    ASSERT_TRUE(QFile::link(m_folder.Path(), m_folder.File("dev/Mine/up")));
    m_host.devFolders.insert("Mine", m_folder.File("dev/Mine/"));
    m_packages->package.name = "Mine";

    ASSERT_EQ(Run("TOpenFile('doc.txt')"), "");
    // The address holds the resolved path. The temporary folder may itself be reached through a
    // link, so the expected path has to be resolved in the same way.
    EXPECT_EQ(Opened(1), QStringList{"file://" + QDir(m_folder.File("dev/Mine")).canonicalPath() + "/doc.txt"});

    // These are refused for their text alone: two dots in a row are enough, even in "a..b", which
    // leads nowhere. Lua turns the "\\0" of the last one into a NUL byte.
    const char* refused[] = {"../secret.txt", "a..b", "sub/../../secret.txt", "..", "doc.txt\\0/../x"};
    for (const char* path : refused) {
        // Cleared for each path, so that the count of 1 belongs to this path only.
        m_log.Clear();
        ASSERT_EQ(Run(std::string("TOpenFile('") + path + "')"), "") << path;
        EXPECT_EQ(m_log.Count("TOpenFile forbiden outside package path :"), 1) << path;
        EXPECT_EQ(Opened(0), QStringList()) << path;
    }
    // A NUL byte would cut the name the system sees; the log shows it escaped.
    m_log.Clear();
    ASSERT_EQ(Run("TOpenFile('doc.txt\\0.exe')"), "");
    EXPECT_EQ(m_log.Count("TOpenFile forbiden outside package path :doc.txt\\0.exe"), 1);
    EXPECT_EQ(Opened(0), QStringList());

    // These pass the check of the text but name nothing inside the package. The links lead out,
    // and the absolute path, the home path and the empty name get the same answer as a file that
    // does not exist.
    const char* missing[] = {"out.txt", "up/secret.txt", "/etc/passwd", "~/secret.txt", "", "nothing"};
    for (const char* path : missing) {
        ASSERT_EQ(Run(std::string("TOpenFile('") + path + "')"), "") << path;
        EXPECT_EQ(Opened(0), QStringList()) << path;
    }
    // The log is not cleared inside the loop, so the six paths add up to six lines.
    EXPECT_EQ(m_log.Count("TOpenFile no such file in the package : "), 6);

    ASSERT_EQ(Run("TOpenFile()"), "");
    EXPECT_EQ(m_log.Count("SYSTEM > TOpenFile() > bad argument list size"), 1);
}

// Only documents a viewer shows reach the opener: what its name, its content
// or its mode says would be started is refused.
TEST_F(OpenFunctions, OnlyDocumentsOfThePackageAreOpened)
{
    ASSERT_TRUE(m_folder.Write("dev/Mine/notes.pdf", "%PDF-1.4\n%%EOF\n"));
    // The ending is accepted in capitals, and the content need not be a real picture.
    ASSERT_TRUE(m_folder.Write("dev/Mine/photo.JPG", "not really a picture"));
    ASSERT_TRUE(m_folder.Write("dev/Mine/run.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n"));
    ASSERT_TRUE(m_folder.Write("dev/Mine/run.sh", "#!/bin/sh\necho started\n"));
    ASSERT_TRUE(m_folder.Write("dev/Mine/script.txt", "#!/bin/sh\necho started\n"));
    ASSERT_TRUE(m_folder.Write("dev/Mine/entry.txt", "[Desktop Entry]\nType=Application\nExec=sh\n"));
    ASSERT_TRUE(m_folder.Write("dev/Mine/program.txt", "plain words"));
    // The words in this file are harmless; the execute permission alone must get it refused.
    ASSERT_TRUE(QFile::setPermissions(m_folder.File("dev/Mine/program.txt"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_host.devFolders.insert("Mine", m_folder.File("dev/Mine/"));
    m_packages->package.name = "Mine";
    const QString root = QDir(m_folder.File("dev/Mine")).canonicalPath();

    for (const char* document : {"notes.pdf", "photo.JPG"}) {
        ASSERT_EQ(Run(std::string("TOpenFile('") + document + "')"), "") << document;
        EXPECT_EQ(Opened(1), QStringList{"file://" + root + "/" + document}) << document;
    }
    // The last three have the ending of a document, so only the "#!" line, the "[Desktop Entry]"
    // heading or the permission can give them away. An ending check alone would let them through.
    for (const char* started : {"run.desktop", "run.sh", "script.txt", "entry.txt", "program.txt"}) {
        m_log.Clear();
        ASSERT_EQ(Run(std::string("TOpenFile('") + started + "')"), "") << started;
        EXPECT_EQ(Opened(0), QStringList()) << started;
        EXPECT_EQ(m_log.Count(QStringLiteral("TOpenFile refused, not a document : ") + started), 1) << started;
    }
}

TEST_F(OpenFunctions, ExportAndDemoFolders)
{
    // The two arguments are ignored, with no error.
    ASSERT_EQ(Run("TOpenExportFolder(1, 2)"), "");
    const QString day = m_services.ExportDocumentPath();
    EXPECT_TRUE(day.endsWith("/Export/" + QDate::currentDate().toString("yyyy-MM-dd") + "/"));
    EXPECT_EQ(Opened(1), QStringList{"file://" + day});

    // The demonstration spreadsheet comes fresh from the package each time.
    m_host.extractPath = m_folder.File("cache/ELFolder/");
    m_packages->package.name = "Sample";
    // The same file as the one written below under cache/ELFolder/Packages/Sample/. The removals
    // further down rely on both paths meeting.
    const QString source = m_host.GetLuaPackagePath("Sample") + "Excel_Import.xlsx";
    const QString demo = m_services.exportRoot + "Demo/";
    ASSERT_TRUE(m_folder.Write("cache/ELFolder/Packages/Sample/Excel_Import.xlsx", "first"));
    ASSERT_EQ(Run("TOpenDemoFolder()"), "");
    EXPECT_EQ(Opened(1), QStringList{"file://" + demo});
    EXPECT_EQ(m_folder.Read("Documents/corvale/Demo/Excel_Import.xlsx"), "first");

    ASSERT_TRUE(QFile::remove(source));
    ASSERT_TRUE(m_folder.Write("cache/ELFolder/Packages/Sample/Excel_Import.xlsx", "second"));
    ASSERT_EQ(Run("TOpenDemoFolder()"), "");
    EXPECT_EQ(Opened(1), QStringList{"file://" + demo});
    // Shows that the copy left by the first call was replaced and not kept.
    EXPECT_EQ(m_folder.Read("Documents/corvale/Demo/Excel_Import.xlsx"), "second");

    // Without the spreadsheet the folder still opens, without a stale copy.
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_EQ(Run("TOpenDemoFolder()"), "");
    EXPECT_EQ(Opened(1), QStringList{"file://" + demo});
    // The copy made by the second call must go although there is nothing to put in its place.
    EXPECT_FALSE(QFile::exists(demo + "Excel_Import.xlsx"));
}

} // namespace
