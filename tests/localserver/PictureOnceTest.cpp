// A picture pasted on the table reaches every other participant's board
// first as its coarse copy, sent once to each of them: neither the paster's
// push nor the file server's answer to a request that crossed it may come
// on top of the other. A participant who comes in after the paste gets the
// coarse copy once too, from the file server, and then the picture itself.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture of stripes of several colours, so that its coarse copy is a
// picture of its own and not a plain fill.
QImage Stripes(int width, int height, const QColor& first)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int x = 0; x < width; x += 16)
        painter.fillRect(QRect(x, 0, 8, height), x % 32 == 0 ? first : QColor(30, 30, 30));
    return picture;
}

QString LowResolutionReceived(const QString& resource)
{
    return QStringLiteral("Ret_TextureBuffer() res ") + resource + QStringLiteral(" low resolution received");
}

QString DownloadComplete(const QString& resource)
{
    return QStringLiteral("res ") + resource + QStringLiteral(" download complete.");
}

class PictureOnce : public C_TMeetingFixture
{
protected:
    PictureOnce()
        : C_TMeetingFixture({{QStringLiteral("xclip"), "xclip is not installed"}})
    {
    }

    // Who pastes the picture saved at `photo` on the table; its resource id
    // comes back (empty when the paste failed).
    QString Paste(SeatedClient& who, const QString& photo)
    {
        ClipboardLink clipboard;
        if (!clipboard.Hold(photo))
            return QString();
        const int pasted = who.Count(QStringLiteral("complete with 1 pages"));
        if (!who.Click(QPoint(520, 420)) || !who.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))
            || !who.WaitFor(QStringLiteral("complete with 1 pages"), pasted + 1, kMeetingWaitMs))
            return QString();
        const QRegularExpression page(QStringLiteral("Sample > document \\d+ page 1 resource (\\d+)"));
        QString resource;
        auto it = page.globalMatch(who.Output());
        while (it.hasNext())
            resource = it.next().captured(1);
        return resource;
    }
};

// Each receiver's board shows the picture whole once its content arrived;
// its coarse copy came once before, whether it sat at the table when the
// picture was pasted or came in after.
TEST_F(PictureOnce, EveryReceiverGetsAPicturesCoarseCopyOnce)
{
    ASSERT_TRUE(SeatAnnAndBob());
    TempFolder documents;
    const QString first = documents.File(QStringLiteral("first.png"));
    const QString second = documents.File(QStringLiteral("second.png"));
    ASSERT_TRUE(Stripes(320, 240, QColor(210, 40, 40)).save(first));
    ASSERT_TRUE(Stripes(320, 240, QColor(40, 60, 210)).save(second));

    // Ann pastes while Bob sits at the table.
    const QString annsPicture = Paste(*m_ann, first);
    ASSERT_FALSE(annsPicture.isEmpty()) << m_ann->Trace();
    // The full content is asked after the coarse copy is shown, on the same
    // link as any request for the coarse copy: once it is complete, every
    // answer to such a request has come.
    ASSERT_TRUE(m_bob->WaitFor(DownloadComplete(annsPicture), 1, kMeetingWaitMs)) << m_bob->Trace();
    EXPECT_EQ(m_bob->Count(LowResolutionReceived(annsPicture)), 1) << m_bob->Trace();

    // Cleo comes in after the paste: the file server gives her what lies on
    // the table, once.
    SeatedClient cleo(QStringLiteral("cleo-once"));
    ASSERT_TRUE(Enter(cleo, m_server, QStringLiteral("cleo@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo.WaitFor(kSessionStarted)) << cleo.Trace();
    ASSERT_TRUE(cleo.WaitFor(DownloadComplete(annsPicture), 1, kMeetingWaitMs)) << cleo.Trace();
    EXPECT_EQ(cleo.Count(LowResolutionReceived(annsPicture)), 1) << cleo.Trace();

    // Bob pastes while Ann and Cleo sit at the table.
    const QString bobsPicture = Paste(*m_bob, second);
    ASSERT_FALSE(bobsPicture.isEmpty()) << m_bob->Trace();
    for (SeatedClient* who : {m_ann.get(), &cleo}) {
        ASSERT_TRUE(who->WaitFor(DownloadComplete(bobsPicture), 1, kMeetingWaitMs)) << who->Trace();
        EXPECT_EQ(who->Count(LowResolutionReceived(bobsPicture)), 1) << who->Trace();
    }
    ExpectBothWellAndRunning();
}

} // namespace
