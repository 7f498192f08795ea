/*
 * Starts modules through C_TModuleLoader against a real C_TAppInterface and checks what passes
 * between them, by the log, the recorded events and the list of running modules. The fixture fills
 * a folder with a working module, a text file and a damaged library, and hooks the interface so
 * that a module's answers land in m_events. Script messages and language changes then go in
 * through the interface. The other tests cover folders without modules, a module that refuses, and
 * libraries or folders rejected before their code runs. Callbacks are cleared before a running
 * module is stopped.
 */
#include "core_specific/C_TModuleLoader.h"
#include "core_specific/C_TAppInterface.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The test module library copied into a folder of its own, with files that
// are no module beside it.
class ModuleLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVALE_TEST_MODULE), m_folder.File(QStringLiteral("libtest.so"))));
        ASSERT_TRUE(m_folder.Write(QStringLiteral("readme.txt"), "not a library"));
        ASSERT_TRUE(m_folder.Write(QStringLiteral("libbroken.so"), "not an ELF file"));
        C_TAppInterface::S_THooks hooks;
        // Each event becomes one line of type, text, ID32 and text2, so a test can compare a whole
        // answer as a single string. The lambda captures the fixture, which is why TearDown has to
        // replace the hooks before the fixture goes.
        hooks.addEvent = [this](const S_TEvent& event) {
            m_events << QStringLiteral("%1 %2 %3 %4")
                            .arg(event.m_type)
                            .arg(event.m_text)
                            .arg(event.m_ID32)
                            .arg(event.m_text2);
        };
        C_TAppInterface::SetHooks(hooks);
    }
    void TearDown() override
    {
        m_loader.Stop();
        C_TAppInterface::SetHooks({});
        // Unset here rather than in the test that sets it, so a failed assertion there cannot make
        // the module refuse in later tests of this process.
        qunsetenv("CORVALE_TEST_MODULE_REFUSE");
    }

    TempFolder m_folder;
    C_TAppInterface m_interface;
    C_TModuleLoader m_loader;
    QStringList m_events;
};

TEST_F(ModuleLoader, AModuleHearsTheScriptsAndTheLanguageAndAnswersTheScripts)
{
    LogCapture log;
    // One module counts as started: the damaged library is logged and passed over without stopping
    // the search.
    EXPECT_EQ(m_loader.Start(m_folder.Path(), &m_interface), 1);
    EXPECT_EQ(m_loader.Running(), QStringList{"libtest.so"});
    EXPECT_TRUE(log.Contains("TestModule > started"));
    EXPECT_TRUE(log.Contains("C_TModuleLoader::Start() > libbroken.so not loaded"));

    m_interface.ReceiveLuaMessage(QStringLiteral("TestModule"), 5, QStringLiteral("t"));
    EXPECT_TRUE(log.Contains("TestModule > OnLuaMessage 5 t"));
    // The module answers value 5 and text "t" with 5 + 1 and "re:" before the text, hence "6 re:t"
    // after its name.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("%1 TestModule 6 re:t").arg(int(S_TEvent::DllMessage))});
    m_interface.LanguageChanged(QStringLiteral("fr"));
    EXPECT_TRUE(log.Contains("TestModule > OnLanguageChanged fr"));

    m_interface.ReceiveLuaMessage(QStringLiteral("X"), 5, QStringLiteral("t"));
    EXPECT_TRUE(log.Contains("C_TAppInterface::ReceiveLuaMessage(X) unknown dll"));

    // Stopped, the module hears nothing more.
    m_interface.ClearCallBacks();
    // Stopping makes the module delete the object it registered as its callback, so the
    // registrations had to be cleared first or the interface could be left with a dangling
    // pointer.
    m_loader.Stop();
    EXPECT_TRUE(m_loader.Running().isEmpty());
    m_interface.ReceiveLuaMessage(QStringLiteral("TestModule"), 7, QStringLiteral("late"));
    // The same log has been collecting since the start of the test; the value 7 tells this late
    // message from the earlier one with 5.
    EXPECT_FALSE(log.Contains("OnLuaMessage 7"));
    // A second stop with nothing running must be harmless, and TearDown relies on that as well.
    m_loader.Stop();
}

TEST_F(ModuleLoader, OnlyTheGivenFolderIsSearchedAndARefusingModuleIsNotRun)
{
    TempFolder empty;
    EXPECT_EQ(m_loader.Start(empty.Path(), &m_interface), 0);
    EXPECT_EQ(m_loader.Start(m_folder.Path() + QStringLiteral("/missing/"), &m_interface), 0);
    EXPECT_EQ(C_TModuleLoader::DefaultFolder(), QCoreApplication::applicationDirPath() + "/Modules/");

    qputenv("CORVALE_TEST_MODULE_REFUSE", "1");
    LogCapture log;
    // The module reads the variable at each start and returns false before it creates or registers
    // anything, so it neither counts nor appears as running.
    EXPECT_EQ(m_loader.Start(m_folder.Path(), &m_interface), 0);
    EXPECT_TRUE(log.Contains("C_TModuleLoader::Start() > libtest.so refused to start"));
    EXPECT_TRUE(m_loader.Running().isEmpty());
}

// Loading a library runs its initialisers: a library without the entry
// functions is refused from its symbol table, never loaded; a folder anyone
// may write to (code dropped there would run as the user) is not read, and
// neither is a library anyone may replace.
TEST_F(ModuleLoader, CodeThatIsNoModuleOrThatAnyoneMayReplaceNeverRuns)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVALE_TEST_NONMODULE), m_folder.File(QStringLiteral("libplain.so"))));
    // A value left in the environment would look like the initialiser having run.
    qunsetenv("CORVALE_TEST_NO_ENTRY_RAN");
    {
        LogCapture log;
        // The count of 1 is libtest.so, which still starts beside the rejected library.
        EXPECT_EQ(m_loader.Start(m_folder.Path(), &m_interface), 1);
        EXPECT_TRUE(log.Contains("C_TModuleLoader::Start() > libplain.so is no module : entry functions missing"))
            << log.Text().toStdString();
        EXPECT_FALSE(qEnvironmentVariableIsSet("CORVALE_TEST_NO_ENTRY_RAN")) << "its initialiser ran";
        m_interface.ClearCallBacks();
        m_loader.Stop();
    }

    const QByteArray folder = QFile::encodeName(m_folder.Path());
    const QByteArray module = QFile::encodeName(m_folder.File(QStringLiteral("libtest.so")));
    const struct
    {
        const char* name;
        const QByteArray& path;
        mode_t mode;
        const char* logged;
    } opened[] = {
        {"a folder anyone may write to", folder, 0777, "is writable by everyone: its modules are not loaded"},
        {"a library anyone may write to", module, 0777, "libtest.so not loaded : writable by everyone"},
    };
    for (const auto& open : opened) {
        SCOPED_TRACE(open.name);
        // The mode is saved because the cases share one folder: were it left writable by everyone,
        // the second case would be rejected for the folder and never reach the library check.
        struct stat status = {};
        ASSERT_EQ(::stat(open.path.constData(), &status), 0);
        ASSERT_EQ(::chmod(open.path.constData(), open.mode), 0);
        LogCapture log;
        EXPECT_EQ(m_loader.Start(m_folder.Path(), &m_interface), 0);
        EXPECT_TRUE(log.Contains(open.logged)) << log.Text().toStdString();
        EXPECT_FALSE(log.Contains("TestModule > started"));
        // The mask keeps the permission bits and drops the file type that st_mode also carries.
        ASSERT_EQ(::chmod(open.path.constData(), status.st_mode & 07777), 0);
    }
}

} // namespace
