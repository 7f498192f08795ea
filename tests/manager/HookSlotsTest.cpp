#include "manager/HookSlots.h"
#include "manager/CoreFixture.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <map>
#include <set>
#include <unistd.h>

// Every slot of every hook set of src/ is filled by the start-up unit that
// C_TMain::Init runs. A slot nobody fills makes its callers do nothing in the
// running program, whatever the tests that install their own stand-ins say.
namespace {

using SlotKey = std::pair<std::string, std::string>;

class HookSlotsTest : public CoreFixture
{
protected:
    // Runs Init, writes "<set> <slot> <0|1>" per slot to the report file and
    // ends the child at once.
    [[noreturn]] void InitAndReport(const QString& report)
    {
        m_core->Init();
        QFile file(report);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text);
        if (ok) {
            QTextStream out(&file);
            for (const S_THookSlot& slot : InstalledHookSlots())
                out << QString::fromStdString(slot.set) << ' ' << QString::fromStdString(slot.slot) << ' '
                    << (slot.installed ? 1 : 0) << '\n';
            out.flush();
            file.close();
        }
        _exit(ok ? 0 : 1);
    }

    // The states and their state as the child's start-up left them.
    std::map<SlotKey, bool> SlotsAfterInit()
    {
        const QString report = m_user.File(QStringLiteral("hook-states.txt"));
        EXPECT_EXIT(InitAndReport(report), ::testing::ExitedWithCode(0), "");
        std::map<SlotKey, bool> states;
        QFile file(report);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return states;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(QLatin1Char(' '));
            if (fields.size() == 3)
                states[{fields[0].toStdString(), fields[1].toStdString()}] = fields[2] == QLatin1String("1");
        }
        return states;
    }
};

// An interface's own answer to a virtual operation is what the running
// program gets unless a class of src/ overrides it. A test that overrides
// it where nothing in src/ does tests an answer the program never gives.
TEST(InterfaceDefaultsTest, NoAnswerOfACoreInterfaceComesFromTestsOnly)
{
    QProcess scan;
    scan.setProcessChannelMode(QProcess::MergedChannels);
    scan.start(QStringLiteral(CORVALE_PYTHON),
               {QStringLiteral(CORVALE_INTERFACE_DEFAULTS), QStringLiteral(CORVALE_SOURCE_DIR "/src"),
                QStringLiteral(CORVALE_SOURCE_DIR "/tests")});
    ASSERT_TRUE(scan.waitForFinished(120000)) << "the scan did not end";
    const QString output = QString::fromUtf8(scan.readAll());
    EXPECT_EQ(scan.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(scan.exitCode(), 0) << "override these in the program's class of the interface:\n"
                                  << output.toStdString();
}

// A hook installed through a setter of its own (a Set...Hooks of src/) has
// no getter the slots' check could read: nothing in src/ calling it leaves
// its hooks empty in the running program, whatever the tests install.
TEST(HookSetsTest, EveryHookSetterIsCalledFromTheSources)
{
    QProcess scan;
    scan.setProcessChannelMode(QProcess::MergedChannels);
    scan.start(QStringLiteral(CORVALE_PYTHON),
               {QStringLiteral(CORVALE_SOURCE_DIR "/tools/hook-slots.py"), QStringLiteral("--setters"),
                QStringLiteral(CORVALE_SOURCE_DIR "/src")});
    ASSERT_TRUE(scan.waitForFinished(120000)) << "the scan did not end";
    const QString output = QString::fromUtf8(scan.readAll());
    EXPECT_EQ(scan.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(scan.exitCode(), 0) << output.toStdString();
}

TEST(HookSetsTest, EveryHookSetOfTheSourcesIsRegisteredWithTheCheck)
{
    for (const std::string& problem : UnregisteredHookSets())
        ADD_FAILURE() << problem;
}

TEST_F(HookSlotsTest, EverySlotIsInstalledByTheStartUpUnit)
{
    const std::map<SlotKey, bool> states = SlotsAfterInit();
    ASSERT_FALSE(states.empty()) << "the start-up child reported no slot";
    for (const auto& [key, installed] : states)
        if (!installed)
            ADD_FAILURE() << key.first << " " << key.second
                          << " is installed by no one: install it in src/manager/CoreWiring.cpp";
}

} // namespace
