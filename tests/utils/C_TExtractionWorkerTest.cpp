// The extraction on a worker thread: the calling thread processes its events
// while the tree is written, hears the progress grow to the whole, and gets
// the extractor's answer; a run into a target that another run is writing
// fails at once and leaves that run's tree whole.
#include "utils/C_TExtractionWorker.h"

#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace {

using e_TResult = C_TBoundedExtractor::e_TResult;

constexpr qint64 kBytes = 8 * 1024 * 1024;
constexpr int kEntries = 1000;

// Every file under folder, relative to it, sorted.
QStringList Files(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// A plain tree of scripts under "source/" of the folder: files in folders of
// ten, and one larger file.
QString MakeTree(const TempFolder& folder, int files)
{
    for (int i = 0; i < files; ++i)
        EXPECT_TRUE(folder.Write(QStringLiteral("source/part%1/script%2.lua").arg(i / 10).arg(i), "return 1\n"));
    EXPECT_TRUE(folder.Write(QStringLiteral("source/big.lua"), QByteArray(512 * 1024, ' ')));
    return folder.File(QStringLiteral("source"));
}

// Runs the action on this thread's event queue, after the events already posted.
template <class Action>
void Post(Action action)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::QueuedConnection);
}

TEST(ExtractionWorker, TheTreeIsWrittenWhileTheCallingThreadRunsItsEventsAndItsProgressGrowsToTheWhole)
{
    TempFolder folder;
    const QString source = MakeTree(folder, 300);
    const QString target = folder.File(QStringLiteral("cache/Packages/Table"));
    bool running = false;
    bool eventRanDuringRun = false;
    Post([&] { eventRanDuringRun = running; });

    C_TExtractionWorker worker(kBytes, kEntries);
    QList<int> heard;
    running = true;
    const e_TResult result = worker.Run(source, target, QStringLiteral(".lua"), [&](int permille) {
        EXPECT_TRUE(running);
        heard << permille;
    });
    running = false;

    ASSERT_EQ(result, e_TResult::Written) << worker.Reason().toStdString();
    EXPECT_TRUE(eventRanDuringRun);
    EXPECT_EQ(Files(target), Files(source));
    EXPECT_EQ(worker.BytesWritten(), 300 * 9 + 512 * 1024);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.last(), 1000);
    for (int i = 1; i < heard.size(); ++i)
        EXPECT_LT(heard.at(i - 1), heard.at(i)) << "at " << i;

    // In place, nothing is written again, and the progress is whole at once.
    heard.clear();
    EXPECT_EQ(worker.Run(source, target, QStringLiteral(".lua"), [&](int permille) { heard << permille; }),
              e_TResult::InPlace);
    EXPECT_EQ(worker.BytesWritten(), 0);
    EXPECT_EQ(heard, QList<int>{1000});
}

TEST(ExtractionWorker, ARunIntoATargetBeingWrittenFailsAtOnceAndTheFirstRunKeepsItsTree)
{
    TempFolder folder;
    const QString source = MakeTree(folder, 50);
    const QString target = folder.File(QStringLiteral("cache/Packages/Table/"));
    // What a second run into the same target, and one into another target,
    // answer while the first runs (the events posted before it run within it).
    e_TResult same = e_TResult::Written;
    QString sameReason;
    e_TResult other = e_TResult::Failed;
    Post([&] {
        C_TExtractionWorker second(kBytes, kEntries);
        same = second.Run(source, folder.File(QStringLiteral("cache/Packages/Table")), QStringLiteral(".lua"));
        sameReason = second.Reason();
        other = second.Run(source, folder.File(QStringLiteral("cache/Packages/Other")), QStringLiteral(".lua"));
    });

    C_TExtractionWorker first(kBytes, kEntries);
    ASSERT_EQ(first.Run(source, target, QStringLiteral(".lua")), e_TResult::Written) << first.Reason().toStdString();
    EXPECT_EQ(same, e_TResult::Failed);
    EXPECT_TRUE(sameReason.startsWith(QStringLiteral("another extraction is writing"))) << sameReason.toStdString();
    EXPECT_EQ(other, e_TResult::Written);
    EXPECT_EQ(Files(target), Files(source));
    EXPECT_EQ(Files(folder.File(QStringLiteral("cache/Packages/Other"))), Files(source));

    // Once the first run ended, the target is free again.
    C_TExtractionWorker later(kBytes, kEntries);
    later.SetStamped(false);
    EXPECT_EQ(later.Run(source, target, QStringLiteral(".lua")), e_TResult::Written);
}

TEST(ExtractionWorker, ARefusedTreeKeepsNothingAndItsProgressNeverReachesTheWhole)
{
    TempFolder folder;
    const QString source = MakeTree(folder, 120);
    ASSERT_TRUE(folder.Write(QStringLiteral("cache/Packages/Table/Table.lua"), "old"));
    const QString target = folder.File(QStringLiteral("cache/Packages/Table"));
    QList<int> heard;

    C_TExtractionWorker worker(kBytes, 100);
    EXPECT_EQ(worker.Run(source, target, QStringLiteral(".lua"), [&](int permille) { heard << permille; }),
              e_TResult::Refused);
    EXPECT_FALSE(worker.Reason().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".incoming")));
    EXPECT_FALSE(heard.contains(1000));
}

} // namespace
