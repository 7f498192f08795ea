/*
 * Steers running clients through sign-in, a table, contact requests and saved meetings, and reads
 * results back from two sources: the client's growing text output and pictures of its window.
 * Coloured spots found in a picture are matched with a place the table's script logged, which
 * gives the offset that turns logged board places into places to click. The output is never
 * cleared, so the helpers either search for the last matching line or count a line before acting
 * and wait for one more. Logged window places need the window at 0,0 or its origin added before a
 * click.
 */
#include "Meeting.h"

#include "LocalServerProcess.h"

#include "manager/C_TSaveManager.h"
#include "support/C_TLoopbackPeer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

::testing::AssertionResult Enter(SeatedClient& who, LocalServerProcess& server, const QString& address,
                                 const QString& code, const QStringList& environment)
{
    // Each step relies on the one before, so the first failure ends the entry. Failures at the
    // start and at the table carry the client's trace, and the last one also the server's lines,
    // since either side can explain a missing table.
    if (!who.Start(server.ClientConfFile(), {}, environment))
        return ::testing::AssertionFailure() << "the client did not start\n" << who.Trace();
    const ::testing::AssertionResult signedIn = who.SignIn(server, address);
    if (!signedIn)
        return signedIn;
    const ::testing::AssertionResult typed = who.TypeCode(code);
    if (!typed)
        return typed;
    if (!who.WaitFor(kTableEntered, 1, kMeetingWaitMs))
        return ::testing::AssertionFailure() << "no table\n"
                                             << server.Lines().join('\n').toStdString() << "\n"
                                             << who.Trace();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SeatAnnAndBob(LocalServerProcess& server, std::unique_ptr<SeatedClient>& ann,
                                         std::unique_ptr<SeatedClient>& bob)
{
    // Both clients exist before anything can fail, so a caller can still read both after a
    // failure. Clients the pointers held before are destroyed here.
    ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    for (SeatedClient* who : {ann.get(), bob.get()}) {
        const ::testing::AssertionResult entered =
            Enter(*who, server, who->Name() + QStringLiteral("@corvale.local"), QStringLiteral("SALON1"));
        if (!entered)
            return entered;
        if (!who->WaitFor(kSessionStarted))
            return ::testing::AssertionFailure() << who->Output().toStdString();
    }
    if (!ann->Place(0, 0) || !bob->Place(0, 0))
        return ::testing::AssertionFailure() << "the windows could not be placed";
    return ::testing::AssertionSuccess();
}

// Returns the lines with an error that neither a missing device nor the loading of scripts
// accounts for; an empty list means nothing is left to explain. One identical bridge report is
// tolerated per script loaded: with two loads in the output, the third copy of a report is
// returned.
QStringList UnexplainedErrors(const QString& output)
{
    // The bridge's words for a script function it called and could not run.
    static const QStringList kBridgeCalls = {QStringLiteral("LUA function doesn't exists"),
                                             QStringLiteral("LUA error during"),
                                             QStringLiteral("LUA function internal error")};
    // The test machines have no camera, and no sound unless a test gives a fake device.
    const QLatin1String noCamera("NO VIDEO DEVICE FOUND");
    const QLatin1String noSound("cannot create AudioDeviceModule");
    const QLatin1String error("<ERROR>");
    // Counted over the whole output before the loop, so a report may stand ahead of the load lines
    // that allow it.
    const int scripts = output.count(QLatin1String("SYSTEM > Load script "));
    QHash<QString, int> reports;
    QStringList unexplained;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(error);
        if (at < 0 || line.contains(noCamera) || line.contains(noSound))
            continue;
        // An error that is not the bridge's is listed at its first appearance and never reaches
        // the counter, because the condition below stops at its first half.
        const bool bridge = std::any_of(kBridgeCalls.begin(), kBridgeCalls.end(),
                                        [&](const QString& words) { return line.contains(words); });
        // The same report without its time.
        if (!bridge || ++reports[line.mid(at)] > scripts)
            unexplained << line;
    }
    return unexplained;
}

// Finds the tokens as connected areas of red or blue pixels and returns the centre of each in the
// picture's coordinates, in the order in which a scan by rows first meets them. An empty picture
// gives no spots.
std::vector<S_TTokenSpot> TokensIn(const QImage& picture)
{
    // In this format each pixel is one 32-bit QRgb, which the cast of the scan line below depends
    // on.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // 0 nothing, 1 red, 2 blue.
    std::vector<unsigned char> colour(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = qRed(line[x]);
            const int g = qGreen(line[x]);
            const int b = qBlue(line[x]);
            // The limits on red exclude each other, so a pixel has one colour at most. For example
            // 200,40,40 is red and 40,100,200 is blue, while white fails both because its green is
            // too high.
            if (r > 150 && g < 90 && b < 90)
                colour[static_cast<size_t>(y * width + x)] = 1;
            else if (b > 150 && r < 90 && g < 130)
                colour[static_cast<size_t>(y * width + x)] = 2;
        }
    }
    // Smaller areas are dropped as specks: a square of 12 by 12 pixels (144) is ignored, one of 13
    // by 13 (169) counts as a token.
    constexpr int kMinimumPixels = 150;
    std::vector<S_TTokenSpot> spots;
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        const unsigned char kind = colour[static_cast<size_t>(start)];
        if (kind == 0)
            continue;
        // The sums are 64-bit because a large area overflows an int: a filled picture of 2560 by
        // 1440 adds up to about 4.7 thousand million in x.
        long long sumX = 0;
        long long sumY = 0;
        int count = 0;
        // The colour map also serves as the visited mark. A pixel is cleared when it is put on the
        // stack, not when it is taken off, or several neighbours could push it and it would be
        // counted more than once.
        colour[static_cast<size_t>(start)] = 0;
        stack.assign(1, start);
        while (!stack.empty()) {
            // An index is y * width + x: with a width of 100, index 205 is x 5, y 2.
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width;
            const int y = at / width;
            sumX += x;
            sumY += y;
            ++count;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                    continue;
                // The bounds check comes first, since x - 1 at the left edge would otherwise give
                // the index of the previous row's last pixel. Growing through one colour keeps a
                // red and a blue token that touch apart; two touching tokens of the same colour
                // become one spot.
                const size_t index = static_cast<size_t>(n[1] * width + n[0]);
                if (colour[index] == kind) {
                    colour[index] = 0;
                    stack.push_back(n[1] * width + n[0]);
                }
            }
        }
        if (count >= kMinimumPixels)
            spots.push_back({QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count)), kind == 1});
    }
    return spots;
}

// Makes places independent of where the board lies, so that two windows can be compared: spots at
// 100,50 and 200,50 have their centre at 150,50 and become -50,0 and 50,0. The list is taken by
// value, and the caller's own stays as it was.
std::vector<S_TTokenSpot> AroundTheirCentre(std::vector<S_TTokenSpot> spots)
{
    // Without spots the mean below would divide by zero.
    if (spots.empty())
        return spots;
    QPoint sum;
    for (const S_TTokenSpot& spot : spots)
        sum += spot.centre;
    const QPoint centre = sum / static_cast<int>(spots.size());
    for (S_TTokenSpot& spot : spots)
        spot.centre -= centre;
    return spots;
}

// Gives text such as "red 10,20 blue -5,3 ", with a space after each spot; an empty list gives an
// empty string.
std::string Describe(const std::vector<S_TTokenSpot>& spots)
{
    std::string text;
    for (const S_TTokenSpot& spot : spots)
        text += (spot.red ? "red " : "blue ") + std::to_string(spot.centre.x()) + "," + std::to_string(spot.centre.y())
                + " ";
    return text;
}

// The order of the lists does not matter, but their lengths and colours must agree. The tolerance
// limits the sum of both distances: with 2, a shift of 1,1 passes and one of 2,1 does not. Tokens
// should stand more than twice the tolerance apart, since one spot of b may answer for several of
// a.
bool SameTokens(const std::vector<S_TTokenSpot>& a, const std::vector<S_TTokenSpot>& b, int tolerance)
{
    if (a.size() != b.size())
        return false;
    for (const S_TTokenSpot& spot : a) {
        const bool matched = std::any_of(b.begin(), b.end(), [&](const S_TTokenSpot& other) {
            return other.red == spot.red && (other.centre - spot.centre).manhattanLength() <= tolerance;
        });
        if (!matched)
            return false;
    }
    return true;
}

// Picks the spot of one colour that lies furthest in the direction dx,dy. As y grows downwards,
// 0,-1 means the topmost: of 10,50 and 30,20 the values are -50 and -20, so 30,20 wins. A tie
// keeps the earlier spot, and with no spot of that colour the result is 0,0, so callers check the
// spots first.
QPoint Extreme(const std::vector<S_TTokenSpot>& spots, bool red, int dx, int dy)
{
    QPoint best;
    int bestValue = std::numeric_limits<int>::min();
    for (const S_TTokenSpot& spot : spots) {
        const int value = spot.centre.x() * dx + spot.centre.y() * dy;
        if (spot.red == red && value > bestValue) {
            bestValue = value;
            best = spot.centre;
        }
    }
    return best;
}

// Reads the newest logged place of a token for one action. On false neither output is touched;
// image may be null when the caller has no use for it.
bool LoggedPlace(const QString& output, const QString& token, const QString& action, QPoint* place, int* image)
{
    // The token is escaped, while the action goes into the pattern as it is and must hold no
    // special characters.
    const QRegularExpression line(QStringLiteral("Sample > token %1 %2 at (-?\\d+), (-?\\d+) image (\\d+)")
                                      .arg(QRegularExpression::escape(token), action));
    QRegularExpressionMatch last;
    auto it = line.globalMatch(output);
    while (it.hasNext())
        last = it.next();
    if (!last.hasMatch())
        return false;
    *place = QPoint(last.captured(1).toInt(), last.captured(2).toInt());
    if (image != nullptr)
        *image = last.captured(3).toInt();
    return true;
}

// The size is optional in the line: "12,-4 30x20" gives a rectangle at 12,-4 of 30 by 20, and
// "12,-4" alone gives the same corner with size 0 by 0, because an empty capture converts to 0.
bool LastLoggedRect(const QString& output, const QString& text, QRect* place)
{
    const QRegularExpression logged(QRegularExpression::escape(text)
                                    + QStringLiteral(" (-?\\d+),(-?\\d+)(?: (\\d+)x(\\d+))?"));
    QRegularExpressionMatch last;
    for (auto it = logged.globalMatch(output); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return false;
    *place =
        QRect(last.captured(1).toInt(), last.captured(2).toInt(), last.captured(3).toInt(), last.captured(4).toInt());
    return true;
}

// After a time-out the last picture is returned all the same, so the caller has to count its
// tokens again, as BoardOffset does.
QImage PictureWithTokens(SeatedClient& who, size_t count)
{
    // Two pictures in a row with the tokens at the same places: a board
    // that is being resized (the side panel docking as the table opens)
    // shows its tokens where they were for a frame or two before it draws
    // them where a click will find them.
    QImage picture;
    std::vector<S_TTokenSpot> previous;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = who.Picture(QStringLiteral("corvale"));
            std::vector<S_TTokenSpot> spots = TokensIn(picture);
            // The previous list is empty at first, so any count above zero needs at least two
            // pictures. The comparison must come before the move below, which replaces the earlier
            // spots.
            const bool settled = spots.size() == count && previous.size() == count && SameTokens(spots, previous, 2);
            previous = std::move(spots);
            return settled;
        },
        kMeetingWaitMs);
    return picture;
}

bool WritePdf(const QString& path, int pages, QPageSize::PageSizeId size)
{
    // The page size is set before the painter starts, so that it holds from the first page on.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(size));
    QPainter painter(&writer);
    // The painter does not start when the file cannot be opened for writing.
    if (!painter.isActive())
        return false;
    // Starting the painter has already opened the first page, so a new one is asked for from the
    // second on; otherwise the document would begin with a blank page.
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 48));
        painter.drawText(QPointF(1000, 2000), QStringLiteral("Page %1").arg(page + 1));
    }
    return painter.end();
}

// Finds what to add to a place logged by the table's script to get its place in the window's
// picture. It takes the topmost red token for the one logged as "north": seen at 500,220 and
// logged at 380,100, it gives 120,120. The board must show exactly four tokens.
bool BoardOffset(SeatedClient& who, QPoint* offset)
{
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(who, 4));
    QPoint north;
    if (spots.size() != 4
        || !LoggedPlace(who.Output(), QStringLiteral("north"), QStringLiteral("shown"), &north, nullptr))
        return false;
    *offset = Extreme(spots, true, 0, -1) - north;
    return true;
}

// The result is in the coordinates of the window's picture. It can be clicked directly when the
// window stands at 0,0, so callers place the window first.
bool ControlOnScreen(SeatedClient& who, const QString& control, QPoint* at)
{
    QPoint offset;
    if (!BoardOffset(who, &offset))
        return false;
    // The last place: each entry into a room shows the controls again.
    QRegularExpressionMatch shown;
    auto it = QRegularExpression(QStringLiteral("Sample > control %1 shown at (-?\\d+), (-?\\d+)").arg(control))
                  .globalMatch(who.Output());
    while (it.hasNext())
        shown = it.next();
    if (!shown.hasMatch())
        return false;
    *at = QPoint(shown.captured(1).toInt(), shown.captured(2).toInt()) + offset;
    return true;
}

// Reads a line such as "prefix: door at 10,20; lamp at -3,4" into a map from name to place. The
// last line with the prefix counts, entries of another form are skipped, and a name that occurs
// twice keeps its later place.
QMap<QString, QPoint> LoggedPlaces(const QString& output, const QString& prefix)
{
    QMap<QString, QPoint> places;
    const int at = output.lastIndexOf(prefix + QStringLiteral(": "));
    if (at < 0)
        return places;
    // The 2 steps over the colon and the space after the prefix; the section cuts the text at the
    // end of that line.
    const QString line = output.mid(at + prefix.size() + 2).section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression place(QStringLiteral("^(.+) at (-?\\d+),(-?\\d+)$"));
    for (const QString& entry : line.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = place.match(entry);
        if (match.hasMatch())
            places.insert(match.captured(1), QPoint(match.captured(2).toInt(), match.captured(3).toInt()));
    }
    return places;
}

::testing::AssertionResult AskForContact(SeatedClient& who, const QString& address)
{
    // With the window at 0,0 the logged place of the button can be clicked below without adding an
    // origin.
    if (!who.Place(0, 0))
        return ::testing::AssertionFailure() << "the window cannot be placed";
    // The client writes where the button stands once it is painted there.
    const QString button = QStringLiteral("UI Vorlequin > add a contact at");
    if (!who.WaitFor(button, 1, kWindowReactionMs))
        return ::testing::AssertionFailure() << "no \"ADD A CONTACT\" painted\n" << who.Trace();
    const QRegularExpression logged(QRegularExpression::escape(button) + QStringLiteral(" (-?\\d+),(-?\\d+)"));
    QRegularExpressionMatch last;
    for (auto it = logged.globalMatch(who.Output()); it.hasNext();)
        last = it.next();
    if (!who.Click(QPoint(last.captured(1).toInt(), last.captured(2).toInt())))
        return ::testing::AssertionFailure() << "no click\n" << who.Trace();
    // The dialog opens some time after the click, so the address is typed once its window exists.
    if (!C_TLoopbackPeer::WaitUntil([&] { return who.Window(QStringLiteral("corvale - Add a contact")) != 0; },
                                    kWindowReactionMs))
        return ::testing::AssertionFailure() << "no \"Add a contact\" dialog\n" << who.Trace();
    return who.TypeIn(QStringLiteral("corvale - Add a contact"), address);
}

::testing::AssertionResult AnswerRequest(SeatedClient& who, const QString& requester, const QString& answer)
{
    const QString box = QStringLiteral("corvale - New contact");
    if (!C_TLoopbackPeer::WaitUntil([&] { return who.Window(box) != 0; }, kMeetingWaitMs))
        return ::testing::AssertionFailure() << "no request box\n" << who.Trace();
    // The text leads up to the coordinates and names the requester, so a request from somebody
    // else is not taken for this one.
    const QString answers = QStringLiteral("contact request of %1: yes at").arg(requester);
    // Counted before the box is closed, so that the wait below needs a line written afterwards,
    // not one left from an earlier layout.
    const int shown = who.Count(answers);
    if (!who.PressIn(box, QStringLiteral("Return")) || !who.Place(0, 0)
        || !who.WaitFor(answers, shown + 1, kWindowReactionMs))
        return ::testing::AssertionFailure() << "no request in a chat\n" << who.Trace();
    QRegularExpressionMatch last;
    auto it =
        QRegularExpression(QRegularExpression::escape(answers) + QStringLiteral(" (\\d+),(\\d+), no at (\\d+),(\\d+)"))
            .globalMatch(who.Output());
    while (it.hasNext())
        last = it.next();
    // Captures 1 and 2 hold the place of "yes", 3 and 4 that of "no". Any answer other than "yes"
    // clicks "no".
    const int column = answer == QLatin1String("yes") ? 1 : 3;
    if (!who.Click(QPoint(last.captured(column).toInt(), last.captured(column + 1).toInt())))
        return ::testing::AssertionFailure() << "no click\n" << who.Trace();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SaveAtTheDoor(SeatedClient& who, const QString& homeLine)
{
    QPoint door;
    // The window is placed before the door is looked up, because the place found is clicked as a
    // place on the screen.
    if (!who.Place(0, 0) || !ControlOnScreen(who, QStringLiteral("door"), &door))
        return ::testing::AssertionFailure() << "no door on the screen\n" << who.Trace();
    // Both counts are taken before the click: a client that has been home or asked to leave
    // earlier already has these lines in its output.
    const int homes = who.Count(homeLine);
    const QString asked = QStringLiteral("Sample > leaving asked, save offered");
    const int asks = who.Count(asked);
    if (!who.Click(door) || !who.WaitFor(asked, asks + 1, kWindowReactionMs))
        return ::testing::AssertionFailure() << "the door asked nothing\n" << who.Trace();
    // The two dialogs follow each other, and each is answered with Return. A failure is passed on
    // unchanged to keep its own message.
    if (const ::testing::AssertionResult yes =
            who.PressIn(QStringLiteral("corvale - Leave the room"), QStringLiteral("Return"));
        !yes)
        return yes;
    if (const ::testing::AssertionResult save =
            who.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"));
        !save)
        return save;
    if (!who.WaitFor(homeLine, homes + 1, kMeetingWaitMs))
        return ::testing::AssertionFailure() << "no home after the save\n" << who.Trace();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenTheFirstSavedMeeting(SeatedClient& who, const QString& homeLine, QString* name)
{
    static const QRegularExpression row(QStringLiteral("Vorlequin > saved meeting row (.+) at (-?\\d+),(-?\\d+)"));
    QRegularExpressionMatch first;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            // Rows are searched from the last home line on, since rows logged for an earlier visit
            // may name other saves or old places. Until a row follows that line, the poll goes on.
            const QString output = who.Output();
            const int home = output.lastIndexOf(homeLine);
            first = home < 0 ? QRegularExpressionMatch() : row.match(output, home);
            return first.hasMatch();
        },
        kWindowReactionMs);
    if (!first.hasMatch())
        return ::testing::AssertionFailure() << "the home lists no saved meeting\n" << who.Trace();
    const QString shown = QStringLiteral("UI Vorlequin > saved meeting shown: ") + first.captured(1);
    const int shownBefore = who.Count(shown);
    DisplayKeyboard window;
    QPoint origin;
    // This window is not moved, so its position is read and added to the row's place, which is
    // logged relative to the window.
    if (!window.Focus(who.Pid(), QStringLiteral("corvale")) || !window.Position(&origin))
        return ::testing::AssertionFailure() << window.LastError().toStdString();
    const QPoint place(first.captured(2).toInt(), first.captured(3).toInt());
    if (!who.Click(origin + place) || !who.WaitFor(shown, shownBefore + 1, kWindowReactionMs))
        return ::testing::AssertionFailure() << "the click showed no saved meeting\n" << who.Trace();
    // Return opens the save that the click has shown. The client may have been at a table before,
    // so one more entry and one more session start are awaited.
    const int entered = who.Count(kTableEntered);
    const int started = who.Count(kSessionStarted);
    if (!who.Press(QStringLiteral("Return")) || !who.WaitFor(kTableEntered, entered + 1, kMeetingWaitMs)
        || !who.WaitFor(kSessionStarted, started + 1, kMeetingWaitMs))
        return ::testing::AssertionFailure() << "the saved meeting did not open\n" << who.Trace();
    if (who.Count(QStringLiteral("Sample > table from its save")) == 0)
        return ::testing::AssertionFailure() << "the table did not start from the save\n" << who.Trace();
    // The name is handed over only on success, and a caller that does not need it may pass null.
    if (name != nullptr)
        *name = first.captured(1);
    return ::testing::AssertionSuccess();
}

bool WriteSavedMeeting(const SeatedClient& who)
{
    // Dated saves sit in "<year>/<month>/<date time>/" under the save root.
    const QString saved = who.CustomConfFolder() + QStringLiteral("../Save/2024/03/2024-03-05 14-07-09/");
    QFile descriptor(saved + QStringLiteral("save.vrso"));
    // The folder has to exist before the file can be opened in it, so the order of these
    // conditions matters.
    if (!QDir().mkpath(saved) || !descriptor.open(QIODevice::WriteOnly)
        || descriptor.write("version=4\nRevue\nSample\n2a2b3c4d5e\n0\n2024.03.05 14:07:09\n0\n1f:Bob\n") < 0)
        return false;
    // The file is closed first so that its whole content is on disk when the hash is recorded; the
    // call gets just the path.
    descriptor.close();
    C_TSaveManager::RecordFileHash(descriptor.fileName());
    return true;
}

::testing::AssertionResult SavedMeetingsWhole(SeatedClient& who, const QString& shownLine)
{
    // The window shows at a small size before it takes its own.
    QImage picture;
    // The panel is judged against the window's bounds further down, so a picture taken at the
    // small size would give a wrong verdict.
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = SettledPicture(who);
            return picture.size() == QSize(1024, 640);
        },
        kWindowReactionMs);
    if (picture.size() != QSize(1024, 640))
        return ::testing::AssertionFailure()
               << "the window is " << picture.width() << "x" << picture.height() << ", not its default size\n"
               << who.Trace();
    static const QRegularExpression extentLine(
        QStringLiteral("Vorlequin > saved meetings panel from (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"));
    static const QRegularExpression placeLine(
        QStringLiteral("Vorlequin > saved meeting (row .+|rename|delete) at (-?\\d+),(-?\\d+)"));
    // The extent and the places of the layout that follows the line, the
    // rows and both buttons logged once the panel shows a save.
    QRect extent;
    QMap<QString, QPoint> places;
    // Each poll reads the output anew and starts from empty values, so nothing from a layout
    // before the newest shown line is mixed in. When lines repeat after it, the last extent and
    // the last place of each name win.
    const auto laidOut = [&] {
        const QString output = who.Output();
        const int shown = output.lastIndexOf(shownLine);
        if (shown < 0)
            return false;
        extent = QRect();
        places.clear();
        for (auto it = extentLine.globalMatch(output, shown); it.hasNext();) {
            const QRegularExpressionMatch line = it.next();
            // Both corners belong to the rectangle: from 0,0 to 99,49 is 100 by 50, and describe
            // prints the same corners again.
            extent = QRect(QPoint(line.captured(1).toInt(), line.captured(2).toInt()),
                           QPoint(line.captured(3).toInt(), line.captured(4).toInt()));
        }
        for (auto it = placeLine.globalMatch(output, shown); it.hasNext();) {
            const QRegularExpressionMatch line = it.next();
            places.insert(line.captured(1), QPoint(line.captured(2).toInt(), line.captured(3).toInt()));
        }
        // The lines arrive one by one, so the layout counts as complete once it has a valid
        // extent, both buttons and at least one row.
        return extent.isValid() && places.contains(QStringLiteral("rename"))
               && places.contains(QStringLiteral("delete"))
               && std::any_of(places.keyBegin(), places.keyEnd(),
                              [](const QString& what) { return what.startsWith(QStringLiteral("row ")); });
    };
    if (!C_TLoopbackPeer::WaitUntil(laidOut, kWindowReactionMs))
        return ::testing::AssertionFailure()
               << "no rows and buttons logged after \"" << shownLine.toStdString() << "\"\n"
               << who.Trace();
    const auto describe = [](const QRect& rect) {
        return QStringLiteral("%1,%2 to %3,%4")
            .arg(rect.left())
            .arg(rect.top())
            .arg(rect.right())
            .arg(rect.bottom())
            .toStdString();
    };
    // In a window of 1024 by 640 the last pixel is 1023,639: a panel that reaches it passes, one
    // that reaches 1024 fails.
    if (!picture.rect().contains(extent))
        return ::testing::AssertionFailure()
               << "the panel lies from " << describe(extent) << ", past the window's " << describe(picture.rect());
    for (auto place = places.cbegin(); place != places.cend(); ++place)
        if (!extent.contains(place.value()))
            return ::testing::AssertionFailure()
                   << place.key().toStdString() << " at " << place.value().x() << "," << place.value().y()
                   << " lies outside the panel's " << describe(extent);
    return ::testing::AssertionSuccess();
}

// Searches all subfolders, hidden files included, and compares the end of the whole path, so
// either an extension or a file name can be given. The order of the result is not fixed; a missing
// folder gives an empty list.
QStringList FilesEndingWith(const QString& folder, const QString& end)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(end))
            found << path;
    }
    return found;
}

// Here what is "rename", "delete" or "row " and a save's name. The name is escaped because it may
// hold characters with a meaning in a pattern. The place is relative to the window and is left
// untouched on false.
bool SavedMeetingPlace(const QString& output, const QString& what, QPoint* place)
{
    const QRegularExpression line(
        QStringLiteral("Vorlequin > saved meeting %1 at (-?\\d+),(-?\\d+)").arg(QRegularExpression::escape(what)));
    QRegularExpressionMatch last;
    for (auto it = line.globalMatch(output); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return false;
    *place = QPoint(last.captured(1).toInt(), last.captured(2).toInt());
    return true;
}

::testing::AssertionResult ClickSavedMeetingPanel(SeatedClient& who, const QString& what, int logged)
{
    // The parameter logged is how many such lines must have been written in total. After a change
    // of the panel a caller passes one more than it counted before, which keeps the click off an
    // outdated place.
    const QString line = QStringLiteral("Vorlequin > saved meeting %1 at ").arg(what);
    if (!who.WaitFor(line, logged, kWindowReactionMs))
        return ::testing::AssertionFailure() << "no place for " << what.toStdString() << "\n" << who.Trace();
    DisplayKeyboard window;
    QPoint origin;
    QPoint place;
    if (!window.Focus(who.Pid(), QStringLiteral("corvale")) || !window.Position(&origin))
        return ::testing::AssertionFailure() << window.LastError().toStdString();
    // The output is read again after the wait, so the click goes to the newest place, moved by the
    // window's origin.
    if (!SavedMeetingPlace(who.Output(), what, &place) || !who.Click(origin + place))
        return ::testing::AssertionFailure() << "no click on " << what.toStdString() << "\n" << who.Trace();
    return ::testing::AssertionSuccess();
}
