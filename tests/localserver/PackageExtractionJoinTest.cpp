// A table package whose files take long to write: corvale-localserver offers
// a package of nine thousand small scripts and one of 128 MiB, and the
// participant entering the room writes them out while the window keeps
// painting its join page, the bar moving through the files' share.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "ProbePackage.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kSlowSession = ProbeSessionLine(QStringLiteral("SlowProbe"));
const QString kExtracting = QStringLiteral("C_TPackage::ReplaceFolder() > extracting :/QRCPackage/SlowProbe");
const QString kExtracted = QStringLiteral("C_TPackage::ReplaceFolder() > extracted :/QRCPackage/SlowProbe: ");
constexpr int kSmallFiles = 9000;
constexpr int kPaddingBytes = 128 * 1024 * 1024;

// The package "SlowProbe.dat": the small scripts in folders of a hundred,
// and 128 MiB of spaces, compressed to a few hundred kilobytes.
bool MakeSlowProbe(const TempFolder& work, QString* reason)
{
    QList<S_TProbeFile> files;
    files.reserve(kSmallFiles + 1);
    for (int i = 0; i < kSmallFiles; ++i)
        files.append({QStringLiteral("part%1/script%2.lua").arg(i / 100).arg(i), QByteArrayLiteral("return 1\n")});
    files.append({QStringLiteral("padding.lua"), QByteArray(kPaddingBytes, ' ')});
    return MakeProbePackage(work, QStringLiteral("SlowProbe"),
                            QStringLiteral("a table whose package holds thousands of files."), files, true, reason);
}

// The shares the join page painted between the two lines of the output.
QSet<int> PaintedBetween(const QString& output, const QString& from, const QString& to)
{
    const int start = output.indexOf(from);
    const int end = start < 0 ? -1 : output.indexOf(to, start);
    QSet<int> painted;
    if (end < 0)
        return painted;
    static const QRegularExpression line(QStringLiteral("UI Vorlequin > join page painted at (\\d+)%"));
    QRegularExpressionMatchIterator it = line.globalMatch(output.mid(start, end - start));
    while (it.hasNext())
        painted.insert(it.next().captured(1).toInt());
    return painted;
}

TEST(PackageExtractionJoin, TheJoinPageKeepsPaintingItsProgressWhileThePackagesFilesAreWritten)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder work;
    QString reason;
    ASSERT_TRUE(MakeSlowProbe(work, &reason)) << reason.toStdString();
    // Small enough that the package's download is quick: the time goes to its files.
    ASSERT_LT(QFileInfo(work.File(QStringLiteral("packages/SlowProbe.dat"))).size(), 8LL * 1024 * 1024);
    ASSERT_TRUE(work.Write(QStringLiteral("rooms.json"), ProbeRooms(QStringLiteral("Cellier"), QStringLiteral("SLOW1"),
                                                                    QStringLiteral("SlowProbe"))));
    LocalServerProcess server;
    if (!server.Start(work.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), work.File(QStringLiteral("rooms.json")), QStringLiteral("--packages"),
                       work.File(QStringLiteral("packages"))}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-slow-package"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SLOW1")));
    ASSERT_TRUE(ann.WaitFor(kSlowSession, 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_EQ(ann.Count(kExtracted), 1) << ann.Trace();

    // While the files were written the window painted the bar as it moved
    // through their share: several shares, each above the step before.
    const QSet<int> painted = PaintedBetween(ann.Output(), kExtracting, kExtracted);
    QSet<int> withinShare;
    for (const int share : painted)
        if (share > 30 && share <= 40)
            withinShare.insert(share);
    QStringList shown;
    for (const int share : painted)
        shown << QString::number(share);
    EXPECT_GE(withinShare.size(), 3) << "painted while the files were written: " << shown.join(',').toStdString()
                                     << "\n"
                                     << ann.Trace();

    // The tree is the package's, whole.
    const QString extracted = ann.CustomConfFolder() + QStringLiteral("../cache/ELFolder/Packages/SlowProbe/");
    EXPECT_TRUE(QFileInfo::exists(extracted + QStringLiteral("part89/script8999.lua"))) << extracted.toStdString();
    EXPECT_EQ(QFileInfo(extracted + QStringLiteral("padding.lua")).size(), kPaddingBytes);
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
