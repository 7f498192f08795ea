/*
 * Checks the helpers that report on the machine, CPU load, host addresses and system strings, and
 * the generator for Qt resource files. The CPU load is a difference between two readings, and the
 * earlier one is kept process-wide, so the order of calls decides the result and tests with exact
 * loads reset the sample first. GetCpuAvalaible reads the tick counts from a file in the
 * /proc/stat format, and fixtures stand in for the real one. The GenerateQrc tests write into
 * temporary folders and compare the output both as text and as parsed XML.
 */
#include "utils/MachineInfo.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(CORVALE_TEST_DATA "/utils/") + QLatin1String(name);
}

// The previous sample is process-wide: (0, 0) puts it back to its start.
void ResetCpuSample()
{
    // The load returned here means nothing; the call matters only for the sample it leaves behind.
    CalculateCPULoad(0, 0);
}

} // namespace

TEST(CalculateCPULoad, SharesOneSampleBetweenCalls)
{
    struct Row
    {
        unsigned long long idle;
        unsigned long long total;
        int load;
    };
    // Each row is measured against the one before it, so rows cannot be moved or removed on their
    // own. In the last row idle grows from 5 to 100 while the total grows only from 40 to 50: the
    // 95 idle ticks are cut to 10 of 10, which is a load of 0.
    const Row rows[] = {
        {50, 100, 50},                    // since start
        {50, 100, 100},                   // no tick elapsed
        {150, 300, 50},                   // 100 idle of 200
        {150, 400, 100},                  // no idle tick
        {550, 800, 0},                    // all idle
        {560, 810, 0},   {600, 1100, 87}, // 40 of 290: 100 - 13 (integer division)
        {10, 20, 50},                     // counters restarted below the previous total: measured from zero
        {5, 40, 100},                     // idle went backwards: no idle share
        {100, 50, 0},                     // idle share larger than the elapsed ticks is cut to them
    };
    ResetCpuSample();
    for (const Row& row : rows)
        EXPECT_EQ(CalculateCPULoad(row.idle, row.total), row.load) << row.idle << "/" << row.total;
}

TEST(GetCpuAvalaible, ReadsTheMachineLineOfProcStat)
{
    ResetCpuSample();
    // 8200 idle (idle + iowait) of 9850 ticks since boot.
    EXPECT_EQ(GetCpuAvalaible(Fixture("proc_stat_first")), 17);
    // 400 idle of 1350 ticks since then.
    EXPECT_EQ(GetCpuAvalaible(Fixture("proc_stat_second")), 71);
    // Reading the same file again means that no tick has passed, which counts as full load.
    EXPECT_EQ(GetCpuAvalaible(Fixture("proc_stat_second")), 100);

    ResetCpuSample();
    // Further numbers behind the known fields leave the result at 17, and a line with only four
    // numbers is still accepted.
    EXPECT_EQ(GetCpuAvalaible(Fixture("proc_stat_extra_fields")), 17);
    ResetCpuSample();
    EXPECT_EQ(GetCpuAvalaible(Fixture("proc_stat_four_fields")), 20);

    // Without an argument the live statistics are read, so only the range can be checked.
    const int live = GetCpuAvalaible();
    EXPECT_GE(live, 0);
    EXPECT_LE(live, 100);
}

TEST(GetCpuAvalaible, UnreadableStatisticsAnswerMinusOneAndKeepTheSample)
{
    ResetCpuSample();
    ASSERT_EQ(GetCpuAvalaible(Fixture("proc_stat_first")), 17);
    for (const char* name : {"proc_stat_garbage", "proc_stat_no_cpu_line", "proc_stat_empty", "proc_stat_missing"})
        EXPECT_EQ(GetCpuAvalaible(Fixture(name)), -1) << name;
    TempFolder folder;
    // A folder is a path that exists but cannot be read as a file.
    EXPECT_EQ(GetCpuAvalaible(folder.Path()), -1);
    // The failures left the first sample in place.
    EXPECT_EQ(GetCpuAvalaible(Fixture("proc_stat_second")), 71);
}

TEST(GetIp, DottedTextsSkipTheLookupAndNamesResolve)
{
    struct Row
    {
        const char* host;
        QHostAddress expected;
    };
    // A default QHostAddress is the null address, the answer for a text that yields no address.
    // The .invalid domain is reserved and never resolves, which keeps that row independent of the
    // network.
    const Row rows[] = {
        {"10.0.0.1", QHostAddress("10.0.0.1")},
        {"127.0.0.1", QHostAddress(QHostAddress::LocalHost)},
        {"999.1.1.1", QHostAddress()}, // four numeric parts: parsed, out of range
        {"::1", QHostAddress(QHostAddress::LocalHostIPv6)},
        {"2001:db8::5", QHostAddress("2001:db8::5")},
        {"", QHostAddress()},
        {"no-such-host.invalid", QHostAddress()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetIp(row.host), row.expected) << row.host;

    // localhost may resolve to the IPv4 or the IPv6 loopback address, so no fixed address is
    // compared.
    EXPECT_TRUE(GetIp("localhost").isLoopback());
}

TEST(MachineInfo, ReportsTheSystemAndThePlaceholders)
{
    const QString os = GetDeviceOSVersionString();
    EXPECT_FALSE(os.isEmpty());
    EXPECT_FALSE(os.contains(' '));
    EXPECT_EQ(GetProcessorNameString(), "unknown CPU");
    // QString compares null and empty as equal, so this accepts either.
    EXPECT_EQ(GetRam(), QString());
    EXPECT_TRUE(IsProd());
    FreeC_TUtils();
}

TEST(GenerateQrc, EmptyFolderGivesOnlyTheFrame)
{
    TempFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.File("empty")));
    GenerateQrc(folder.File("empty/"), "/res", "img/", folder.File("out.qrc"));
    // With no file to list, the "img/" prefix appears nowhere in the output.
    EXPECT_EQ(folder.Read("out.qrc"), QByteArray("<RCC>\n  <qresource prefix=\"/res\">\n  </qresource>\n</RCC>\n"));
}

TEST(GenerateQrc, EscapesNamesSoTheFileStaysReadable)
{
    TempFolder folder;
    const QStringList names = {"a&b.png", "x<y>.txt", "plain.js", QString::fromUtf8("\xc3\xa9t\xc3\xa9 \"q\".svg")};
    for (const QString& name : names)
        ASSERT_TRUE(folder.Write("in/" + name, "x"));
    // The subfolder is there to be left out: the expected list at the end holds only the four
    // files.
    ASSERT_TRUE(QDir().mkpath(folder.File("in/sub folder")));
    // An older, longer output is replaced whole.
    ASSERT_TRUE(folder.Write("out.qrc", QByteArray(4096, 'z')));

    GenerateQrc(folder.File("in/"), "/p&q", "pre/", folder.File("out.qrc"));

    const QByteArray text = folder.Read("out.qrc");
    EXPECT_TRUE(text.contains("    <file>pre/a&amp;b.png</file>\n")) << text.constData();
    EXPECT_TRUE(text.contains("    <file>pre/x&lt;y&gt;.txt</file>\n")) << text.constData();
    EXPECT_TRUE(text.endsWith("  </qresource>\n</RCC>\n"));

    // Parsing the output undoes the escaping, so the names can be compared in their original form,
    // including the accented and quoted one.
    QXmlStreamReader reader(text);
    QString prefix;
    QStringList listed;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("qresource"))
            prefix = reader.attributes().value("prefix").toString();
        if (reader.isStartElement() && reader.name() == QLatin1String("file"))
            listed << reader.readElementText();
    }
    // A syntax error also ends the loop above, so it has to be ruled out before the collected
    // names mean anything.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(prefix, "/p&q");
    QStringList expected;
    for (const QString& name : names)
        expected << "pre/" + name;
    // Both lists are sorted because the order of the entries in the file is not part of the check.
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
}

// A missing folder differs from an empty one, which still gets a file with the bare frame.
TEST(GenerateQrc, MissingFolderWritesNothing)
{
    TempFolder folder;
    GenerateQrc(folder.File("absent/"), "/", "", folder.File("out.qrc"));
    EXPECT_FALSE(QFile::exists(folder.File("out.qrc")));
}
