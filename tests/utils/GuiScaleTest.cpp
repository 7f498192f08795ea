/*
 * Checks how the interface size is chosen, stored and applied. AutoChooseGuiScale picks 0, 1 or 2
 * from the override file or the screen density, WriteScaleValue turns a size and an area into a
 * factor in the GuiScale file, and ReadAndSetScale copies that file's text into QT_SCALE_FACTOR.
 * The fixture swaps the density source and clears the files and the variable, which would
 * otherwise carry over between tests. The last two tests work as a pair: the parent starts Xvfb at
 * a given density and runs the child test in a second process against it.
 */
#include "utils/GuiScale.h"

#include "utils/FileUtils.h"

#include "support/SkipOrFailWithoutTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Every test process has a private home (see the test main), so the two
// files these tests write can simply be cleared before each test.
class GuiScaleTest : public ::testing::Test
{
protected:
    // A density of 96 by 96 leads to size 0, so a test that sets no density of its own does not
    // depend on the machine's screen.
    void SetUp() override
    {
        m_folder = GetLocalAppDataPath();
        qunsetenv("QT_SCALE_FACTOR");
        QFile::remove(ScaleFile());
        QFile::remove(OverrideFile());
        SetScreenDensitySource([] { return QSizeF(96, 96); });
    }

    void TearDown() override
    {
        // An empty source hands the question back to the desktop, so a test's fixed density does
        // not reach later tests.
        SetScreenDensitySource({});
        qunsetenv("QT_SCALE_FACTOR");
    }

    // The names are appended without a separator, so m_folder has to end in a slash.
    QString ScaleFile() const { return m_folder + "GuiScale"; }
    QString OverrideFile() const { return m_folder + "CustomConf/application.conf"; }

    // A failed ASSERT_TRUE leaves only this helper; the calling test runs on with the failure
    // recorded. The QFile closes on leaving scope, so the bytes are readable as soon as the helper
    // returns.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        // Sections 0 to -2 drop the file name: ".../CustomConf/application.conf" leaves
        // ".../CustomConf", a folder that open() would not create.
        QDir().mkpath(path.section('/', 0, -2));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A missing file and an empty one both give an empty array.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_folder;
};

} // namespace

TEST_F(GuiScaleTest, WriteScaleValueFitsTheAreaAndWritesTheFactor)
{
    struct Row
    {
        int size;
        double width;
        double height;
        const char* text;
    };
    // The area is measured against 1024 by 700 and the tighter side decides: 1440 / 700 = 2.05714
    // is below 2560 / 1024 = 2.5. Size 2 gets that ratio, size 1 the midpoint between it and 1, (1
    // + 2.05714) / 2 = 1.52857, and size 0 or a size out of range gets 1. Small areas go below 1:
    // 800 / 1024 = 0.78125.
    const Row rows[] = {
        {2, 2560, 1440, "2.05714"}, {1, 2560, 1440, "1.52857"}, {0, 2560, 1440, "1"},      {1, 1280, 800, "1.07143"},
        {2, 1024, 700, "1"},        {2, 2048, 700, "1"},        {1, 800, 600, "0.890625"}, {2, 800, 600, "0.78125"},
        {5, 2560, 1440, "1"},       {-1, 2560, 1440, "1"},
    };
    for (const Row& row : rows) {
        const float factor = WriteScaleValue(row.size, QRectF(0, 0, row.width, row.height));
        // Six significant digits hide the float's rounding, so the returned factor and the stored
        // text can be held against the same string.
        EXPECT_EQ(QString::number(static_cast<double>(factor), 'g', 6), row.text) << row.size << " " << row.width;
        EXPECT_EQ(ReadFile(ScaleFile()), QByteArray(row.text)) << row.size << " " << row.width;
    }
}

TEST_F(GuiScaleTest, ReadAndSetScaleCopiesTheFileIntoTheEnvironment)
{
    // Without the file an unset variable stays unset.
    EXPECT_FALSE(ReadAndSetScale());
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));

    // Without the file a set variable falls back to 1.
    qputenv("QT_SCALE_FACTOR", "2");
    EXPECT_FALSE(ReadAndSetScale());
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("1"));

    WriteFile(ScaleFile(), "1.25");
    EXPECT_TRUE(ReadAndSetScale());
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.25"));

    // What WriteScaleValue wrote is what the next start applies.
    WriteScaleValue(1, QRectF(0, 0, 1280, 800));
    EXPECT_TRUE(ReadAndSetScale());
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.07143"));
}

TEST_F(GuiScaleTest, OverrideFileDecidesWhenItNamesTheSize)
{
    struct Row
    {
        const char* content;
        int size; // -1: the density decides
    };
    // A top-level interface_size settles the choice even when its value is not recognised: "Big"
    // and the number 2 give 0 rather than the density's answer. A nested key, broken JSON or an
    // empty file leaves the choice to the density.
    const Row rows[] = {
        {R"({"interface_size": "big"})", 2},
        {R"({"interface_size": "medium", "other": 1})", 1},
        {R"({"interface_size": "Big"})", 0},
        {R"({"interface_size": "small"})", 0},
        {R"({"interface_size": 2})", 0},
        {R"({"other": "big"})", -1},
        {R"({"nested": {"interface_size": "big"}})", -1},
        {R"({"interface_size": )", -1},
        {"not json at all", -1},
        {"", -1},
    };
    // 250 on one axis means size 1, so an override that is ignored shows up as 1 where 0 or 2 is
    // expected.
    SetScreenDensitySource([] { return QSizeF(250, 96); });
    for (const Row& row : rows) {
        WriteFile(OverrideFile(), row.content);
        EXPECT_EQ(AutoChooseGuiScale(), row.size < 0 ? 1 : row.size) << row.content;
    }
    QFile::remove(OverrideFile());
    EXPECT_EQ(AutoChooseGuiScale(), 1);
}

TEST_F(GuiScaleTest, DensityChoosesTheSize)
{
    struct Row
    {
        double x;
        double y;
        int size;
    };
    // The larger axis decides and the limits themselves belong to the smaller size: 200 is still 0
    // and 201 is 1, 300 is still 1 and 301 is 2.
    const Row rows[] = {
        {96, 96, 0},   {200, 200, 0}, {220, 96, 1}, {96, 201, 1},
        {300, 300, 1}, {301, 96, 2},  {96, 301, 2}, {450, 450, 2},
    };
    for (const Row& row : rows) {
        SetScreenDensitySource([row] { return QSizeF(row.x, row.y); });
        EXPECT_EQ(AutoChooseGuiScale(), row.size) << row.x << " x " << row.y;
    }
    // No desktop.
    SetScreenDensitySource([] { return QSizeF(); });
    // A default QSizeF is invalid, with -1 on both sides, and ends up at the smallest size.
    EXPECT_EQ(AutoChooseGuiScale(), 0);
    // The desktop's own answer is one of the sizes.
    SetScreenDensitySource({});
    const int desktop = AutoChooseGuiScale();
    EXPECT_TRUE(desktop >= 0 && desktop <= 2);
}

TEST(GuiScale, PerScreenQuestionsHaveFixedAnswers)
{
    EXPECT_EQ(GetScaleFactorForScreen(0), 100);
    EXPECT_EQ(GetScaleFactorForScreen(12345678901LL), 100);
    EXPECT_FALSE(ChangeScreenOrientationVertical(0, true));
    int x = 1, y = 2, pressure = 3, tiltX = 4, tiltY = 5;
    EXPECT_FALSE(GetPointerInformation(nullptr, x, y, pressure, tiltX, tiltY));
    // Each argument holds one decimal digit of the sum, 1 + 20 + 300 + 4000 + 50000, so a single
    // comparison covers all five staying as they were.
    EXPECT_EQ(x + y * 10 + pressure * 100 + tiltX * 1000 + tiltY * 10000, 54321);
}

// The desktop's density as Qt reads it from a real X server (Xvfb started
// with -dpi): the parent test starts the server and runs this one in a child
// process on the xcb platform; on its own this test does nothing.
TEST(GuiScaleXvfbChild, DesktopDensityChoosesTheSize)
{
    const QByteArray expected = qgetenv("CORVALE_XVFB_EXPECTED_SIZE");
    if (expected.isEmpty())
        GTEST_SKIP() << "runs inside GuiScaleXvfb only";
    // An override file that names a size would win over the density under test.
    if (QFile::exists(GetLocalAppDataPath() + "CustomConf/application.conf"))
        GTEST_SKIP() << "an override file is present";
    SetScreenDensitySource({});
    EXPECT_EQ(AutoChooseGuiScale(), expected.toInt());
}

TEST(GuiScaleXvfb, DesktopDensityChoosesTheSize)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("Xvfb is not installed");
    struct Row
    {
        int dpi;
        int size;
    };
    // One density for each size: 96 is under 200, 250 lies between the limits and 320 is over 300.
    const Row rows[] = {{96, 0}, {250, 1}, {320, 2}};
    for (const Row& row : rows) {
        QProcess server;
        server.setProcessChannelMode(QProcess::SeparateChannels);
        server.start("Xvfb", {"-displayfd", "1", "-dpi", QString::number(row.dpi), "-screen", "0", "1600x1200x24",
                              "-nolisten", "tcp"});
        ASSERT_TRUE(server.waitForStarted(10000));
        QByteArray display;
        // With -displayfd 1 the server picks a free display and writes its number and a newline to
        // standard output. The number may arrive in pieces, hence the loop up to the newline; a
        // timeout or an early exit of the server ends it too.
        while (!display.contains('\n') && server.waitForReadyRead(10000))
            display += server.readAllStandardOutput();
        ASSERT_FALSE(display.trimmed().isEmpty()) << server.readAllStandardError().constData();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        environment.insert("CORVALE_XVFB_EXPECTED_SIZE", QString::number(row.size));
        environment.remove("QT_SCALE_FACTOR");
        // The child runs its one test whichever share of the tests this is.
        environment.remove("GTEST_TOTAL_SHARDS");
        environment.remove("GTEST_SHARD_INDEX");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=GuiScaleXvfbChild.DesktopDensityChoosesTheSize"});
        const bool finished = child.waitForFinished(60000);
        // The output is collected and the server stopped before the first assertion on the child,
        // because a failing ASSERT returns at once and would skip that orderly shutdown.
        const QByteArray output = child.readAll();
        server.terminate();
        server.waitForFinished(10000);
        ASSERT_TRUE(finished) << output.constData();
        EXPECT_EQ(child.exitCode(), 0) << row.dpi << " dpi\n" << output.constData();
        // A skipped child also exits with 0, but gtest does not count it as passed, so this text
        // shows that the density check really ran.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }
}
