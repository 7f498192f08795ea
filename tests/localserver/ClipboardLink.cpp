/*
 * Keeps an xclip child process serving one file's link: Hold starts and feeds it, and the
 * destructor kills it.
 */
#include "ClipboardLink.h"

#include "support/C_TLoopbackPeer.h"

#include <QStringList>
#include <QUrl>

bool ClipboardLink::Hold(const QString& file)
{
    // With -quiet xclip stays in the foreground, so m_xclip remains the process that serves the
    // link and can be killed later.
    m_xclip.start(QStringLiteral("xclip"),
                  {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                   QStringLiteral("-t"), QStringLiteral("text/uri-list")});
    if (!m_xclip.waitForStarted(5000))
        return false;
    m_xclip.write(QUrl::fromLocalFile(file).toEncoded() + "\r\n");
    m_xclip.waitForBytesWritten(5000);
    // xclip reads its input to the end before it offers anything, so the wait below needs this
    // close.
    m_xclip.closeWriteChannel();
    return C_TLoopbackPeer::WaitUntil(
        [] {
            QProcess targets;
            targets.start(QStringLiteral("xclip"),
                          {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                           QStringLiteral("-t"), QStringLiteral("TARGETS")});
            return targets.waitForFinished(2000) && targets.readAllStandardOutput().contains("text/uri-list");
        },
        5000);
}

ClipboardLink::~ClipboardLink()
{
    if (m_xclip.state() != QProcess::NotRunning) {
        m_xclip.kill();
        m_xclip.waitForFinished(5000);
    }
}
