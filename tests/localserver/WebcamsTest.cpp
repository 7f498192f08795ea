// Two participants see each other's webcam: each client's synthetic camera
// paints its own colour, the probe package puts each participant's stream in
// a stream sprite, the streams go through the room's video servers, and each
// window shows the other's colour.
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Cameras", "code": "CAMS1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "WebcamProbe" } ]
})";

// The probe takes the media out in this room, then turns the visio mode on.
constexpr char kDockRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Docking", "code": "DOCK1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "WebcamProbe" } ]
})";

bool WriteCamera(const SeatedClient& client, const QColor& colour)
{
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    return QDir().mkpath(client.CustomConfFolder()) && conf.open(QIODevice::WriteOnly)
           && conf.write("{\"video_device\": \"synthetic\", \"video_colour\": \"" + colour.name().toUtf8()
                         + "\", \"video_name\": \"Test camera\", \"video_id\": \"synthetic:test\", \"video_fps\": 30}")
                  > 0;
}

// The pixels of the picture within a loose distance of the colour: video
// coding moves colours a little, the camera's white bar covers a part.
int PixelsNear(const QImage& picture, const QColor& colour, int belowRow = -1)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    const int rows = belowRow >= 0 ? std::min(belowRow, image.height()) : image.height();
    for (int y = 0; y < rows; y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb at = image.pixel(x, y);
            if (std::abs(qRed(at) - colour.red()) < 48 && std::abs(qGreen(at) - colour.green()) < 48
                && std::abs(qBlue(at) - colour.blue()) < 48)
                ++count;
        }
    return count;
}

// The window once it shows enough of that colour (bounded).
QImage PictureWith(SeatedClient& who, const QColor& colour, int pixels)
{
    QElapsedTimer timer;
    timer.start();
    QImage picture;
    while (timer.elapsed() < kMeetingWaitMs) {
        picture = who.Picture(QStringLiteral("corvale"));
        if (PixelsNear(picture, colour) >= pixels)
            break;
        QThread::msleep(250);
    }
    return picture;
}

TEST(Webcams, EachWindowShowsTheOthersCameraInItsStreamSprite)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(folder.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json")),
                       QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES)}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    const QColor annColour(224, 32, 32);
    const QColor bobColour(32, 64, 224);
    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(WriteCamera(ann, annColour));
    ASSERT_TRUE(WriteCamera(bob, bobColour));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CAMS1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("WebcamProbe > sharing stream"))) << ann.Trace();
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("CAMS1")));
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("WebcamProbe > sharing stream"))) << bob.Trace();
    for (SeatedClient* client : {&ann, &bob})
        EXPECT_TRUE(client->WaitFor(QStringLiteral("Receiving video data for stream res"))) << client->Trace();

    // A 320 x 240 stream sprite holds some 19,000 pixels of its camera's colour (a quarter sampled).
    constexpr int kShown = 2000;
    const QImage annSees = PictureWith(ann, bobColour, kShown);
    const QImage bobSees = PictureWith(bob, annColour, kShown);
    Keep(annSees, QStringLiteral("webcams-ann.png"));
    Keep(bobSees, QStringLiteral("webcams-bob.png"));
    EXPECT_GE(PixelsNear(annSees, bobColour), kShown) << ann.Trace();
    EXPECT_GE(PixelsNear(bobSees, annColour), kShown) << bob.Trace();
    // The still a script took of the other's stream shows above the streams.
    for (SeatedClient* client : {&ann, &bob})
        ASSERT_TRUE(client->WaitFor(QStringLiteral("WebcamProbe > still"))) << client->Trace();
    constexpr int kAboveStreams = 190;
    constexpr int kStillShown = 1000;
    QImage annStill;
    QImage bobStill;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kMeetingWaitMs
           && (PixelsNear(annStill, bobColour, kAboveStreams) < kStillShown
               || PixelsNear(bobStill, annColour, kAboveStreams) < kStillShown)) {
        annStill = ann.Picture(QStringLiteral("corvale"));
        bobStill = bob.Picture(QStringLiteral("corvale"));
        QThread::msleep(250);
    }
    Keep(annStill, QStringLiteral("webcams-ann-still.png"));
    Keep(bobStill, QStringLiteral("webcams-bob-still.png"));
    EXPECT_GE(PixelsNear(annStill, bobColour, kAboveStreams), kStillShown) << ann.Trace();
    EXPECT_GE(PixelsNear(bobStill, annColour, kAboveStreams), kStillShown) << bob.Trace();
}

// The probe's Dedock takes the webcams, the chat and the participants out
// into a window of their own, titled with the room's code and state; a click
// on its webcams button brings the webcams back into the side panel, and the
// probe then turns the visio mode on, which brings the rest home and covers
// the main window.
TEST(Webcams, TheMediaGoOutIntoTheirWindowAndComeBackByItsButton)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kDockRooms));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(folder.File(QStringLiteral("data")), &reason,
                      {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json")),
                       QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES)}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(WriteCamera(ann, QColor(224, 32, 32)));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("DOCK1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > participants out"))) << ann.Trace();
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("UI Vorlequin > webcams out"))) << ann.Trace();
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("UI Vorlequin > chat out"))) << ann.Trace();
    // The webcams' button where the last column left it.
    QRegularExpressionMatch redock;
    QRegularExpressionMatchIterator places =
        QRegularExpression(QStringLiteral("UI Vorlequin > webcams re-attach at (\\d+),(\\d+)"))
            .globalMatch(ann.Output());
    while (places.hasNext())
        redock = places.next();
    ASSERT_TRUE(redock.hasMatch()) << ann.Trace();

    // The window's title names the room (the client speaks English here).
    const QString title = QStringLiteral("corvale  -  Code: DOCK1  -  Room open");
    DisplayKeyboard media;
    ASSERT_TRUE(media.Focus(ann.Pid(), title) && media.Place(0, 0)) << media.LastError().toStdString() << ann.Trace();
    ASSERT_TRUE(media.Raise() && media.Click(QPoint(redock.captured(1).toInt(), redock.captured(2).toInt())))
        << media.LastError().toStdString();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > webcams in"))) << ann.Trace();
    Keep(ann.Picture(title), QStringLiteral("docking-media.png"));

    // The probe's visio mode comes after the click, and brings the chat and
    // the participants home.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > visio mode"))) << ann.Trace();
    const QString output = ann.Output();
    EXPECT_LT(output.indexOf(QStringLiteral("UI Vorlequin > webcams in")),
              output.indexOf(QStringLiteral("WebcamProbe > visio mode")))
        << "the click brought the webcams back";
    for (const char* part : {"chat", "participants"})
        EXPECT_TRUE(output.contains(QStringLiteral("UI Vorlequin > %1 in").arg(QLatin1String(part))))
            << part << ann.Trace();
    Keep(ann.Picture(QStringLiteral("corvale - ")), QStringLiteral("docking-visio.png"));
}

} // namespace
