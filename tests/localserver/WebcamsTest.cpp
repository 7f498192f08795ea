// Two participants see each other's webcam: each client's synthetic camera
// paints its own colour, the probe package puts each participant's stream in
// a stream sprite, the streams go through the room's video servers, and each
// window shows the other's colour. In the side panel's webcams tab, each
// window shows the other's tile: its colour, the speaking waveform while the
// other's voice is heard, and the tile's placeholder once the other's webcam
// stops.
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "Voices.h"
#include "WindowClose.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/TextContrast.h"
#include "support/UnderSanitizers.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// The room's configuration keeps the bandwidth regulation's webcam cut out
// of the way: a window that enters on a busy machine measures its first round
// trips while it loads the table, seconds on two busy cores under the
// sanitizers; past 1.5 s (the cut's default) the regulation turns its webcam
// off, rightly, and for as long as the round trips take to come down, which
// can outlast any bound. The cut has its own scenario (PoorNetwork); here the
// video's road is the matter, whatever the machine's speed.
constexpr char kWebcamsProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Cameras", "code": "CAMS1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "WebcamProbe", "conf": { "webcam_rtt_stop": 10000, "webcam_rtt_restart": 1000 } } ]
})";

// The probe takes the media out in this room, then turns the visio mode on.
constexpr char kDockRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Docking", "code": "DOCK1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "WebcamProbe" } ]
})";

// Each participant's synthetic camera paints its own colour.
const QColor kWebcamsAnnColour(224, 32, 32);
const QColor kWebcamsBobColour(32, 64, 224);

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

// The window's picture once the condition holds on it (bounded); the last
// picture taken.
template <typename Condition>
QImage PictureWhen(SeatedClient& who, Condition holds, int timeoutMs = kMeetingWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage picture;
    do {
        picture = who.Picture(QStringLiteral("corvale"));
        if (holds(picture))
            break;
        QThread::msleep(150);
    } while (timer.elapsed() < timeoutMs);
    return picture;
}

const QString kWebcamsJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");

// The theme's colours: the pages' slate, which the visio frame shows too,
// the side panel's lighter one, and the accent of its switches (microphone,
// sound, webcam) at its bottom left.
const QColor kPageSlate(0x1f, 0x26, 0x30);
const QColor kPanelSlate(0x27, 0x30, 0x3b);
const QColor kSwitchGreen(0x2a, 0x9d, 0x8f);
constexpr int kThemeDistance = 4;

double Share(const QImage& picture, const QColor& colour)
{
    const int sampled = ((picture.width() + 1) / 2) * ((picture.height() + 1) / 2);
    return sampled > 0 ? static_cast<double>(PixelsNear(picture, colour, -1, kThemeDistance)) / sampled : 0.0;
}

std::string DescribeColours(const QImage& picture)
{
    return "page slate " + std::to_string(Share(picture, kPageSlate)) + ", panel slate "
           + std::to_string(Share(picture, kPanelSlate)) + ", board black " + std::to_string(BlackShare(picture))
           + ", switches " + std::to_string(PixelsNear(picture, kSwitchGreen, -1, kThemeDistance)) + ", camera "
           + std::to_string(PixelsNear(picture, kWebcamsAnnColour));
}

// The visio frame over the whole window: its slate over much of it and in
// each corner, its switches and the participant's own tile; neither the
// side panel nor the board (black where the probe puts no stream) shows.
// The side panel is looked for above the tile, in its own place: the tile's
// header wears the panels' colour too.
bool VisioCovers(const QImage& picture)
{
    if (picture.width() < 200 || picture.height() < 200)
        return false;
    constexpr int kCorner = 12;
    const int right = picture.width() - 4 - kCorner;
    const int bottom = picture.height() - 4 - kCorner;
    for (const QPoint& corner : {QPoint(4, 4), QPoint(right, 4), QPoint(4, bottom), QPoint(right, bottom)})
        if (Share(picture.copy(QRect(corner, QSize(kCorner, kCorner))), kPageSlate) < 0.9)
            return false;
    const QImage panelPlace = picture.copy(picture.width() - kSidePanelWidth, 0, kSidePanelWidth, 140);
    return Share(picture, kPageSlate) >= 0.4 && Share(panelPlace, kPanelSlate) < 0.02 && BlackShare(picture) < 0.02
           && PixelsNear(picture, kSwitchGreen, -1, kThemeDistance) >= 40
           && PixelsNear(picture, kWebcamsAnnColour) >= 2000;
}

// The share of sampled pixels of two pictures of one size that are close.
double AlikeShare(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 0.0;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int alike = 0;
    int sampled = 0;
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2) {
            const QRgb one = first.pixel(x, y);
            const QRgb other = second.pixel(x, y);
            ++sampled;
            if (std::abs(qRed(one) - qRed(other)) < 24 && std::abs(qGreen(one) - qGreen(other)) < 24
                && std::abs(qBlue(one) - qBlue(other)) < 24)
                ++alike;
        }
    return static_cast<double>(alike) / sampled;
}

// Loosely the same page: a field's text, a caret, a selection may differ.
bool Alike(const QImage& a, const QImage& b)
{
    return AlikeShare(a, b) >= 0.9;
}

// Text reads at 4.5:1 or better against its background.
constexpr double kWebcamsReadable = 4.5;

// The participants' list marks its current row (the room's) in this blue.
const QColor kSelectionBlue(0x30, 0x8c, 0xc6);

// The smallest rectangle holding every pixel near the colour; empty if none.
QRect BoxOf(const QImage& picture, const QColor& colour, int distance)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixel(x, y), colour, distance))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The last word of a row of a list or a tile's header, with a small margin:
// the rightmost group of columns that differ from the strip's most frequent
// colour, which is the name after its icons (those stand further apart than
// a name's letters do). Empty if the strip holds no text.
QRect NameIn(const QImage& picture, const QRect& strip)
{
    const QImage image = picture.copy(strip).convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const QColor plain = QColor::fromRgb(background);
    constexpr int kInk = 12;
    const auto inked = [&](int x, int y) { return !Near(image.pixel(x, y), plain, kInk); };
    constexpr int kWordGap = 4;
    QRect name;
    int blank = 0;
    for (int x = image.width() - 1; x >= 0 && blank <= kWordGap; --x) {
        QRect column;
        for (int y = 0; y < image.height(); ++y)
            if (inked(x, y))
                column |= QRect(x, y, 1, 1);
        // A column inked from top to bottom is a rule or a frame, not a letter.
        const bool letter = !column.isNull() && column.height() < image.height();
        if (letter)
            name |= column;
        blank = letter || name.isNull() ? 0 : blank + 1;
    }
    if (name.isNull())
        return name;
    constexpr int kMargin = 2;
    return name.translated(strip.topLeft()).adjusted(-kMargin, -kMargin, kMargin, kMargin) & picture.rect();
}

// The name in ann's webcam tile: the header above her camera's picture (part
// of which her camera paints light), as wide as the picture and as tall as
// the panel's slate reaches above it.
QRect TileName(const QImage& picture)
{
    const QRect camera = BoxOf(picture, kWebcamsAnnColour, 48);
    if (camera.isEmpty() || camera.top() == 0)
        return QRect();
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int row = camera.top() + 2;
    int left = camera.left();
    const auto slate = [&](int x, int y) {
        return Near(image.pixel(x, y), kPanelSlate, kThemeDistance)
               || Near(image.pixel(x, y), kPageSlate, kThemeDistance);
    };
    while (left > 0 && !slate(left - 1, row))
        --left;
    int top = camera.top();
    while (top > 0 && Near(image.pixel(left, top - 1), kPanelSlate, kThemeDistance))
        --top;
    if (top == camera.top())
        return QRect();
    return NameIn(picture, QRect(QPoint(left, top), QPoint(camera.right(), camera.top() - 1)));
}

// The name of the row below the participants' current one (the room's: its
// first participant), as tall as a line of text.
QRect ParticipantName(const QImage& picture)
{
    const QRect current = BoxOf(picture, kSelectionBlue, kThemeDistance);
    if (current.isEmpty())
        return QRect();
    constexpr int kLine = 18;
    return NameIn(picture, QRect(current.left(), current.bottom() + 1, current.width(), kLine) & picture.rect());
}

TEST(Webcams, EachWindowShowsTheOthersCameraInItsStreamSprite)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kWebcamsProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(WriteCamera(ann, kWebcamsAnnColour));
    ASSERT_TRUE(WriteCamera(bob, kWebcamsBobColour));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CAMS1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("WebcamProbe > sharing stream"))) << ann.Trace();
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("CAMS1")));
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("WebcamProbe > sharing stream"))) << bob.Trace();
    for (SeatedClient* client : {&ann, &bob})
        EXPECT_TRUE(client->WaitFor(QStringLiteral("Receiving video data for stream res"))) << client->Trace();

    // A 320 x 240 stream sprite holds some 19,000 pixels of its camera's colour (a quarter sampled).
    constexpr int kShown = 2000;
    const QImage annSees = PictureWith(ann, kWebcamsBobColour, kShown);
    const QImage bobSees = PictureWith(bob, kWebcamsAnnColour, kShown);
    Keep(annSees, QStringLiteral("webcams-ann.png"));
    Keep(bobSees, QStringLiteral("webcams-bob.png"));
    EXPECT_GE(PixelsNear(annSees, kWebcamsBobColour), kShown) << ann.Trace();
    EXPECT_GE(PixelsNear(bobSees, kWebcamsAnnColour), kShown) << bob.Trace();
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
           && (PixelsNear(annStill, kWebcamsBobColour, kAboveStreams) < kStillShown
               || PixelsNear(bobStill, kWebcamsAnnColour, kAboveStreams) < kStillShown)) {
        annStill = ann.Picture(QStringLiteral("corvale"));
        bobStill = bob.Picture(QStringLiteral("corvale"));
        QThread::msleep(250);
    }
    Keep(annStill, QStringLiteral("webcams-ann-still.png"));
    Keep(bobStill, QStringLiteral("webcams-bob-still.png"));
    EXPECT_GE(PixelsNear(annStill, kWebcamsBobColour, kAboveStreams), kStillShown) << ann.Trace();
    EXPECT_GE(PixelsNear(bobStill, kWebcamsAnnColour, kAboveStreams), kStillShown) << bob.Trace();
}

// The probe's Dedock takes the webcams, the chat and the participants out
// into a window of their own, titled with the room's code and state; a click
// on its webcams button brings the webcams back into the side panel, closing
// the window brings the rest home and keeps its place, and the probe's
// visio mode (V typed on the board) then covers the main window. Leaving the meeting ends the visio
// mode: the side panel and the join page show as before the meeting.
TEST(Webcams, TheMediaGoOutIntoTheirWindowAndComeBackByItsButton)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kDockRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(WriteCamera(ann, kWebcamsAnnColour));
    // The join page as it shows before the meeting, to compare with the one
    // after it.
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    const QImage joinBefore = SettledPicture(ann);
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("DOCK1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered)) << ann.Trace();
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
    // Its names read, once painted: ann's in the participants' list and on
    // her webcam's tile.
    QImage mediaWindow;
    QRect listed;
    QRect tiled;
    QElapsedTimer painting;
    painting.start();
    do {
        mediaWindow = ann.Picture(title);
        listed = ParticipantName(mediaWindow);
        tiled = TileName(mediaWindow);
        if (!listed.isEmpty() && !tiled.isEmpty())
            break;
        QThread::msleep(150);
    } while (painting.elapsed() < kMeetingWaitMs);
    Keep(mediaWindow, QStringLiteral("docking-media.png"));
    ASSERT_FALSE(listed.isEmpty()) << "no participant's row to see";
    ASSERT_FALSE(tiled.isEmpty()) << "no webcam tile's name to see";
    Keep(mediaWindow.copy(listed), QStringLiteral("docking-media-participant.png"));
    Keep(mediaWindow.copy(tiled), QStringLiteral("docking-media-tile.png"));
    // The list's small font smooths most of a short name's pixels: few keep its full colour.
    constexpr int kFullColourPixels = 5;
    EXPECT_GE(TextContrast(mediaWindow.copy(listed), kFullColourPixels), kWebcamsReadable);
    EXPECT_GE(TextContrast(mediaWindow.copy(tiled)), kWebcamsReadable);
    ASSERT_TRUE(media.Raise() && media.Click(QPoint(redock.captured(1).toInt(), redock.captured(2).toInt())))
        << media.LastError().toStdString();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > webcams in"))) << ann.Trace();

    // Closing the window, as a window manager's close button does, brings the
    // chat and the participants home and keeps the window's place.
    QString closeReason;
    ASSERT_TRUE(AskWindowToClose(media.Window(), &closeReason)) << closeReason.toStdString();
    for (const char* part : {"chat", "participants"})
        EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > %1 in").arg(QLatin1String(part)), 1, kWindowReactionMs))
            << part << ann.Trace();
    QFile settings(ann.ConfigFolder() + QStringLiteral("corvale/VorlequinGUI.conf"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
    const QByteArray kept = settings.readAll();
    for (const char* key : {"geometry_dedocked", "pos_dedocked", "size_dedocked"})
        EXPECT_TRUE(kept.contains(key)) << key;

    // The probe's visio mode covers the window.
    const int visioModes = ann.Count(QStringLiteral("UI Vorlequin > visio mode"));
    ASSERT_TRUE(ann.Place(0, 0) && ann.Click(QPoint(500, 420))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("v"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > visio mode"), visioModes + 1, kWindowReactionMs))
        << ann.Trace();
    const unsigned long window = ann.Window(QStringLiteral("corvale - "));
    ASSERT_NE(window, 0UL) << ann.Trace();
    const QImage visio = PictureWhen(ann, [](const QImage& picture) { return VisioCovers(picture); });
    Keep(visio, QStringLiteral("docking-visio.png"));
    EXPECT_TRUE(VisioCovers(visio)) << DescribeColours(visio);

    // Leaving the meeting, as the window manager's close button asks it,
    // ends the table: the window goes back to its panels and its home page,
    // which shows the join panel again as before the meeting.
    const int joinPanels = ann.Count(kWebcamsJoinPanel);
    ASSERT_TRUE(AskWindowToClose(window, &closeReason)) << closeReason.toStdString();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > panel mode"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kWebcamsJoinPanel, joinPanels + 1)) << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
    const QImage joinAfter = PictureWhen(ann, [&](const QImage& picture) { return Alike(picture, joinBefore); });
    Keep(joinBefore, QStringLiteral("docking-join-before.png"));
    Keep(joinAfter, QStringLiteral("docking-join-after.png"));
    EXPECT_TRUE(Alike(joinAfter, joinBefore)) << "alike " << AlikeShare(joinAfter, joinBefore);
    // The side panel's two tab bars, whose titles and detach buttons stay as they were.
    const QRect tabBars(joinBefore.width() - kSidePanelWidth, 0, kSidePanelWidth, 150);
    EXPECT_GE(AlikeShare(joinAfter.copy(tabBars), joinBefore.copy(tabBars)), 0.97);
    EXPECT_GE(Share(joinAfter, kPanelSlate), 0.2) << DescribeColours(joinAfter);
    EXPECT_LT(PixelsNear(joinAfter, kWebcamsAnnColour), 100) << "the visio frame's tile is gone";
}

constexpr char kTilesRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Tiles", "code": "TILES1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "TilesProbe" } ]
})";

// The theme's pictures: the tile's placeholder is a camera on slate, the
// speaking waveform green bars. Drawn here, not coded: found closely (the
// side panel's own dark background is not far from the slate).
const QColor kPlaceholderSlate(0x40, 0x4a, 0x54);
const QColor kWaveformGreen(0x2e, 0xcc, 0x71);
constexpr int kDrawnDistance = 10;

int PlaceholderPixels(const QImage& panel)
{
    return PixelsNear(panel, kPlaceholderSlate, -1, kDrawnDistance);
}

int WaveformPixels(const QImage& panel)
{
    return PixelsNear(panel, kWaveformGreen, -1, kDrawnDistance);
}

QImage SidePanelInWebcams(const QImage& window)
{
    return window.copy(window.width() - kSidePanelWidth, 0, kSidePanelWidth, window.height());
}

// Polls the window's side panel until the condition holds on it (bounded);
// the last picture taken.
template <typename Condition>
QImage PanelWhenInWebcams(SeatedClient& who, Condition holds, int timeoutMs = kMeetingWaitMs)
{
    return SidePanelInWebcams(PictureWhen(
        who, [&](const QImage& picture) { return holds(SidePanelInWebcams(picture)); }, timeoutMs));
}

TEST(Webcams, EachWebcamsTabShowsTheOthersTileItsVoiceAndItsPlaceholderOnceStopped)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    // Under the sanitizers the video round trip passes the room's webcam stop
    // limit, and the bandwidth regulation rightly turns every webcam off; the
    // tiles' roads run there in the stream-sprite scenario above.
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizers slow the video past the webcams' round-trip limit";
    TempFolder sound;
    QString reason;
    // Some two seconds of words in a loop of some six; bob says nothing.
    const QString annVoice = sound.File(QStringLiteral("ann.wav"));
    const QString silence = sound.File(QStringLiteral("bob.wav"));
    if (!MakeVoice(QStringLiteral("the red fox jumps over the wall"), 0.2, 3.5, annVoice, &reason)
        || !MakeSilence(4, silence, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kTilesRooms));
    LocalServerProcess server;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(WriteMediaConf(ann, annVoice, sound.File(QStringLiteral("ann-played.raw")), kWebcamsAnnColour));
    ASSERT_TRUE(WriteMediaConf(bob, silence, sound.File(QStringLiteral("bob-played.raw")), kWebcamsBobColour));
    const QString tabShown = QStringLiteral("TilesProbe > webcams tab shown");
    for (SeatedClient* client : {&ann, &bob}) {
        ASSERT_TRUE(
            Enter(*client, server, client->Name() + QStringLiteral("@corvale.local"), QStringLiteral("TILES1")));
        ASSERT_TRUE(client->WaitFor(tabShown)) << client->Trace();
    }

    // A tile of some 170 x 128 pixels holds some 5,000 pixels of its
    // camera's colour (a quarter sampled).
    constexpr int kShown = 1000;
    const QImage annSees =
        PanelWhenInWebcams(ann, [&](const QImage& panel) { return PixelsNear(panel, kWebcamsBobColour) >= kShown; });
    // Bob's picture once both tiles show their camera: his own tile shows its
    // placeholder until his camera runs, which a busy machine delays.
    const QImage bobSees = PanelWhenInWebcams(bob, [&](const QImage& panel) {
        return PixelsNear(panel, kWebcamsAnnColour) >= kShown && PixelsNear(panel, kWebcamsBobColour) >= kShown;
    });
    Keep(annSees, QStringLiteral("tiles-ann.png"));
    Keep(bobSees, QStringLiteral("tiles-bob.png"));
    EXPECT_GE(PixelsNear(annSees, kWebcamsBobColour), kShown) << ann.Trace();
    EXPECT_GE(PixelsNear(bobSees, kWebcamsAnnColour), kShown) << bob.Trace();

    // Ann's waveform shows in bob's tab while her voice is heard, and goes
    // in her silence.
    constexpr int kWaveform = 15;
    const auto speaking = [&](const QImage& panel) { return WaveformPixels(panel) >= kWaveform; };
    const QImage talking = PanelWhenInWebcams(bob, speaking);
    Keep(talking, QStringLiteral("tiles-bob-hears-ann.png"));
    ASSERT_TRUE(speaking(talking)) << bob.Trace();
    const QImage silent = PanelWhenInWebcams(bob, [&](const QImage& panel) { return WaveformPixels(panel) == 0; });
    EXPECT_EQ(WaveformPixels(silent), 0) << bob.Trace();

    // Ann's script stops her webcam: bob's tab shows her tile's placeholder.
    constexpr int kPlaceholder = 800;
    EXPECT_LT(PlaceholderPixels(bobSees), kPlaceholder) << "no placeholder while the video flows";
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.Click(QPoint(300, 420))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("s"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("TilesProbe > webcam stopped"))) << ann.Trace();
    constexpr int kStopBoundMs = 10000;
    const QImage stopped = PanelWhenInWebcams(
        bob,
        [&](const QImage& panel) {
            return PlaceholderPixels(panel) >= kPlaceholder && PixelsNear(panel, kWebcamsAnnColour) < kShown / 10;
        },
        kStopBoundMs);
    Keep(stopped, QStringLiteral("tiles-bob-after-stop.png"));
    EXPECT_GE(PlaceholderPixels(stopped), kPlaceholder) << bob.Trace();
    EXPECT_LT(PixelsNear(stopped, kWebcamsAnnColour), kShown / 10) << bob.Trace();
    EXPECT_GE(PixelsNear(stopped, kWebcamsBobColour), kShown) << "bob's own tile goes on";
}

// A client whose board is drawn without OpenGL (Mesa's software rasterizer
// only, as on the tests' display) maps nothing of the OpenGL driver, even
// with its webcam tile painting: Mesa and LLVM would take some 65 MB of its
// resident memory for nothing. (The vendor-neutral dispatch libraries hold
// no driver: libGL.so.1 and libGLX.so.0 come with Qt's Gui library itself,
// libEGL.so.1 with the media framework's plug-ins.)
constexpr char kOwnTileRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Tiles", "code": "TILES1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "TilesProbe", "conf": { "webcam_rtt_stop": 10000, "webcam_rtt_restart": 1000 } } ]
})";

// The mappings of the process's OpenGL driver: Mesa's GLX and EGL vendors,
// its DRI drivers, its dispatch table and LLVM; one line per library.
QStringList OpenGLDriverMappings(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    const QRegularExpression driver(
        QStringLiteral("/(libGLX_mesa|libEGL_mesa|libgallium|libglapi|libLLVM|[a-z0-9_]+_dri\\.so)[^/]*$"));
    QStringList found;
    for (const QString& line : QString::fromLatin1(maps.readAll()).split(QLatin1Char('\n'))) {
        const QString path = line.section(QLatin1Char(' '), -1);
        if (driver.match(path).hasMatch() && !found.contains(path))
            found << path;
    }
    return found;
}

qint64 ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return rss.hasMatch() ? rss.captured(1).toLongLong() : -1;
}

TEST(Webcams, ASoftwareBoardsClientMapsNoOpenGLDriverWithItsTileShown)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kOwnTileRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-soft-tile"));
    ASSERT_TRUE(WriteCamera(ann, kWebcamsAnnColour));
    // The tests' clients draw with OpenGL unless told otherwise.
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {}, {QStringLiteral("CORVALE_OPENGL=0")})) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("TILES1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, kMeetingWaitMs)) << ann.Trace();
    if (!ann.Output().contains(QStringLiteral("Renderer Soft")))
        GTEST_SKIP() << "the display's driver draws the board with OpenGL";
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("TilesProbe > webcams tab shown"))) << ann.Trace();
    // Her own tile shows her camera's colour: it has painted, more than once.
    constexpr int kShown = 1000;
    const QImage sees =
        PanelWhenInWebcams(ann, [&](const QImage& panel) { return PixelsNear(panel, kWebcamsAnnColour) >= kShown; });
    Keep(sees, QStringLiteral("soft-tile-ann.png"));
    ASSERT_GE(PixelsNear(sees, kWebcamsAnnColour), kShown) << ann.Trace();

    const QStringList driver = OpenGLDriverMappings(ann.Pid());
    EXPECT_TRUE(driver.isEmpty()) << driver.join(QLatin1Char('\n')).toStdString();
    RecordProperty("resident_kb", std::to_string(ResidentKb(ann.Pid())));
    std::cout << "seated with the software board and its tile: VmRSS " << ResidentKb(ann.Pid()) << " kB\n";
}

} // namespace
