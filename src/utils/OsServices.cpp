#include "utils/OsServices.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QUrl>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int RunAndWait(QProcess& process, const QString& program, const QStringList& arguments, const QString& outputFile)
{
    // Like a command run from a terminal: what is not redirected reaches our own streams.
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(outputFile, QIODevice::Append);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return -1;
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QClipboard* Clipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

bool OsOpenUrl(const QUrl& url)
{
    if (url.isEmpty())
        return false;
    // Never waited for: xdg-open may take seconds, or, in its generic mode,
    // last as long as the browser it starts, and the caller is mostly the
    // GUI thread.
    return OsLaunchDetach(QStringLiteral("xdg-open"), url.toString());
}

void OsOpenUrl(const QUrl& url, const std::function<void(bool shown)>& answer)
{
    if (url.isEmpty()) {
        if (answer)
            answer(false);
        return;
    }
    // It lives until the opener ends, then goes; the application takes
    // what is left at its end.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (answer)
            answer(false);
        opener->deleteLater();
    });
    QObject::connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), opener,
                     [opener, answer](int code, QProcess::ExitStatus status) {
                         if (answer)
                             answer(status == QProcess::NormalExit && code == 0);
                         opener->deleteLater();
                     });
    opener->start(QStringLiteral("xdg-open"), {url.toString()});
}

bool OsLaunchDetach(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool OsLaunchDetach(const QString& program, const QString& argument)
{
    return OsLaunchDetach(program, QStringList{argument});
}

int OsExecute(const QString& command, const QString& outputFile)
{
    QProcess shell;
    return RunAndWait(shell, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, outputFile);
}

int OsExecute(const QString& program, const QStringList& arguments, const QString& outputFile)
{
    QProcess process;
    return RunAndWait(process, program, arguments, outputFile);
}

void OsWriteNewLine(QFile* file)
{
    if (file)
        file->write("\n", 1);
}

void PutStringInClipboard(const QString& text)
{
    if (QClipboard* clipboard = Clipboard())
        clipboard->setText(text);
}

void PutImageInClipboard(const QPixmap& image)
{
    if (QClipboard* clipboard = Clipboard())
        clipboard->setPixmap(image);
}

void OsReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void OsKeepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    // The largest threshold the C library takes on 64-bit systems; setting
    // it also ends the library's own adjustment of both thresholds, so the
    // trim threshold is set with it.
    constexpr int kMapThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}
