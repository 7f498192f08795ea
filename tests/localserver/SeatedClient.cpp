/*
 * Runs one client as a separate process and works it from outside: keys go in through the display,
 * and what happened is read back as lines of its output. Starting, signing in and typing a room
 * code build on each other in that order, each leaving the keyboard where the next one needs it.
 * Waits count how often a text has appeared, so a caller who expects a new line compares with a
 * count taken beforehand. The free functions judge window pictures by sampled pixels and prepare
 * the server and camera settings a test needs.
 */
#include "SeatedClient.h"

#include "LocalServerProcess.h"

#include "manager/C_TMain.h"
#include "support/C_TLoopbackPeer.h"
#include "utils/C_TConfFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <iostream>

SeatedClient::~SeatedClient()
{
    // A copy, because replace() edits the string in place: a client named "ann b" writes
    // client-ann-b.log.
    QString name = m_name;
    QFile file(QDir::current().absoluteFilePath(
        QStringLiteral("client-%1.log").arg(name.replace(QLatin1Char(' '), QLatin1Char('-')))));
    // The process member still exists in the destructor's body, so its output can be read here; a
    // later client of the same name overwrites the log.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((m_earlierOutput + m_process.Output()).toUtf8());
}

bool SeatedClient::Restart(const QString& clientConf)
{
    // Saved before Start launches the next run, so the log keeps both runs with the marker between
    // them.
    m_earlierOutput += m_process.Output() + QStringLiteral("--- restarted ---\n");
    // The new run gets Start's default arguments and environment, not those given to the first
    // one.
    return m_process.Stop() && Start(clientConf);
}

bool SeatedClient::Start(const QString& clientConf, const QStringList& arguments, const QStringList& environment)
{
    // The window speaks the system's language: the tests read its English
    // titles, whatever the machine's.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    if (m_microphoneOnAtEntry) {
        // Where the client reads its settings; an entry already there stays.
        C_TConfFile conf;
        conf.SetFile(CustomConfFolder() + QStringLiteral("../vorl.client.conf"));
        const QString key = C_TMain::ConfValue(I_TCore::START_SESSION_MIC);
        // The folder must exist even though the file lies beside it, since the path goes through
        // it and back by "..". A file that exists but can't be loaded ends the start, so that Save
        // doesn't replace it.
        if (!QDir().mkpath(CustomConfFolder()) || (QFile::exists(conf.GetFileName()) && !conf.Load(true)))
            return false;
        if (!conf.Exists(key)) {
            conf[key] = QStringLiteral("1");
            if (!conf.Save(true))
                return false;
        }
    }
    QStringList variables = environment;
    if (!m_display.isEmpty())
        variables << QStringLiteral("DISPLAY=") + m_display;
    // Kept for StartSecond, which runs with the same settings file and variables.
    m_clientConf = clientConf;
    m_variables = variables;
    // Success means more than a launched process: the sign-in panel has shown and m_input holds
    // the main window, as SignIn and TypeCode expect.
    return m_process.Start(m_home.Path(), clientConf, arguments, variables) && WaitFor(m_signInShown, 1, 60000)
           && m_input.Focus(m_process.Pid(), QStringLiteral("corvale"));
}

bool SeatedClient::StartSecond(const QStringList& arguments)
{
    // A second start is meaningful only beside a running first one, whose home folder it shares.
    if (!m_process.Running())
        return false;
    m_second = std::make_unique<ClientProcess>();
    return m_second->Start(m_home.Path(), m_clientConf, arguments, m_variables);
}

bool SeatedClient::SecondStartEnded(int timeoutMs)
{
    // False without a second start, after the timeout, and for any ending other than exit code 0.
    return m_second != nullptr && m_second->WaitEnded(timeoutMs)
           && m_second->Ended() == QStringLiteral("ended with code 0");
}

::testing::AssertionResult SeatedClient::SignIn(LocalServerProcess& server, const QString& address)
{
    // The counts are taken before any key is typed, so that lines of an earlier sign-in don't
    // satisfy the waits: with one answer already logged, the wait is for the second.
    const QString exists = QStringLiteral("POST /api/users/exists -> 200");
    const int asked = server.CountLines(exists);
    // The client's own receipt of the answer: the password field follows it,
    // and keys typed before that would land in the address field.
    const QString answered = QStringLiteral("/api/users/exists > http result");
    const int received = Count(answered);
    const int joinPanels = Count(QStringLiteral("UI Vorlequin > join panel shown"));
    // The client's start goes on after its sign-in panel shows: on a slow
    // machine a sign-in typed meanwhile brings the join panel before the
    // start's end, which then shows the home and takes the keyboard.
    if (!WaitFor(QStringLiteral("C_TMain::Start() End"), 1, 30000))
        return ::testing::AssertionFailure() << "the client's start did not end\n" << Trace();
    if (!m_input.Raise() || !m_input.Type(address) || !m_input.Press(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "the keyboard did not type into " << m_name.toStdString();
    // The address step leads to the password field of the same panel.
    if (!server.WaitForLines(exists, asked + 1, 20000))
        return ::testing::AssertionFailure() << server.Lines().join(QLatin1Char('\n')).toStdString() << Trace();
    if (!WaitFor(answered, received + 1, 20000))
        return ::testing::AssertionFailure() << "the client heard no answer to its address\n" << Trace();
    // The password is fixed, so an account signed in here must have "corvale" as its password.
    if (!m_input.Type(QStringLiteral("corvale")) || !m_input.Press(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "the keyboard did not type into " << m_name.toStdString();
    if (!WaitFor(QStringLiteral("UI Vorlequin > join panel shown"), joinPanels + 1, 30000))
        return ::testing::AssertionFailure() << "no join panel\n" << Trace();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SeatedClient::TypeCode(const QString& text)
{
    // Success says only that the keys were sent; whether the room opened is for the caller to wait
    // for.
    if (!m_input.Raise() || !m_input.Type(text) || !m_input.Press(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "the keyboard did not type into " << m_name.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SeatedClient::PressIn(const QString& titleStart, const QString& key)
{
    // A keyboard of its own, so that m_input stays on the main window.
    DisplayKeyboard window;
    window.SetDisplay(m_display);
    if (!window.Focus(m_process.Pid(), titleStart))
        return ::testing::AssertionFailure()
               << "no window \"" << titleStart.toStdString() << "\" of " << m_name.toStdString();
    if (!window.Press(key))
        return ::testing::AssertionFailure() << "the key did not reach \"" << titleStart.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SeatedClient::TypeIn(const QString& titleStart, const QString& text)
{
    DisplayKeyboard window;
    window.SetDisplay(m_display);
    if (!window.Focus(m_process.Pid(), titleStart))
        return ::testing::AssertionFailure()
               << "no window \"" << titleStart.toStdString() << "\" of " << m_name.toStdString();
    if (!window.Type(text) || !window.Press(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "the text did not reach \"" << titleStart.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

QImage SeatedClient::Picture(const QString& titleStart)
{
    DisplayKeyboard window;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !window.Focus(m_process.Pid(), titleStart) || !window.Raise())
        return {};
    // Declared outside the wait so the last grab survives it: after a timeout the caller gets that
    // picture, even with two colours or fewer.
    QImage picture;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = screen->grabWindow(static_cast<WId>(window.Window())).toImage();
            return Colours(picture) > 2;
        },
        kWindowReactionMs);
    return picture;
}

unsigned long SeatedClient::Window(const QString& titleStart)
{
    DisplayKeyboard window;
    window.SetDisplay(m_display);
    return window.Focus(m_process.Pid(), titleStart) ? window.Window() : 0UL;
}

// Counts lines already there: with count 1, an old line ends the wait at once. A client that ends
// also ends the wait, and the result is then false even if the text had come.
bool SeatedClient::WaitFor(const QString& text, int count, int timeoutMs)
{
    C_TLoopbackPeer::WaitUntil([&] { return !m_process.Running() || Count(text) >= count; }, timeoutMs);
    return Count(text) >= count && m_process.Running();
}

bool SeatedClient::WaitAfter(const QString& text, const std::function<bool()>& action, int timeoutMs)
{
    // Counted before the action, as its line may come before the action returns.
    const int before = Count(text);
    return action() && WaitFor(text, before + 1, timeoutMs);
}

bool HasXDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen() != nullptr;
}

void KeepScreen(const QString& fileName)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        Keep(screen->grabWindow(0).toImage(), fileName);
}

void Keep(const QImage& picture, const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    if (!picture.isNull() && picture.save(path))
        std::cout << "screenshot: " << path.toStdString() << std::endl;
}

// Reads every fourth pixel both ways, 30000 of an 800x600 picture, so small details can be missed.
// A null picture gives 0.
int Colours(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    return colours.size();
}

double BlackShare(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    long long black = 0;
    long long all = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            // The conditional covers the whole chain of &&: a pixel adds 1 only when all three
            // channels are below 12.
            black += qRed(pixel) < 12 && qGreen(pixel) < 12 && qBlue(pixel) < 12 ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? static_cast<double>(black) / static_cast<double>(all) : 0.0;
}

QImage SettledPicture(SeatedClient& who)
{
    QImage picture;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = who.Picture(QStringLiteral("corvale"));
            // The null check is needed because BlackShare gives 0.0 for an empty picture, which
            // would pass as settled.
            return !picture.isNull() && BlackShare(picture) < 0.25;
        },
        kWindowReactionMs);
    return picture;
}

// The mean position of the near-white pixels: (10, 10) and (20, 10) give (15, 10), so two separate
// spots yield a point between them. Without any, the result is QPoint().
QPoint WhiteSpotIn(const QImage& picture, const QRect& area)
{
    QPoint sum;
    int count = 0;
    // Clipped, since pixels outside the picture can't be read.
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() > 220 && colour.green() > 220 && colour.blue() > 220) {
                sum += QPoint(x, y);
                ++count;
            }
        }
    return count == 0 ? QPoint() : sum / count;
}

// The bound is strict and per channel: with distance 10 a difference of 9 matches and 10 does not.
bool Near(QRgb at, const QColor& colour, int distance)
{
    return std::abs(qRed(at) - colour.red()) < distance && std::abs(qGreen(at) - colour.green()) < distance
           && std::abs(qBlue(at) - colour.blue()) < distance;
}

// Counts in the rows above belowRow, or in the whole picture when it is negative. Every second
// pixel is read both ways, so belowRow 100 reads rows 0 to 98 and the count is about a quarter of
// the true area.
int PixelsNear(const QImage& picture, const QColor& colour, int belowRow, int distance)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    const int rows = belowRow >= 0 ? std::min(belowRow, image.height()) : image.height();
    for (int y = 0; y < rows; y += 2)
        for (int x = 0; x < image.width(); x += 2)
            count += Near(image.pixel(x, y), colour, distance) ? 1 : 0;
    return count;
}

// Replaces the whole media.conf. The colour's name has the form #rrggbb, which needs no escaping
// in JSON.
bool WriteCamera(const SeatedClient& client, const QColor& colour)
{
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    return QDir().mkpath(client.CustomConfFolder()) && conf.open(QIODevice::WriteOnly)
           && conf.write("{\"video_device\": \"synthetic\", \"video_colour\": \"" + colour.name().toUtf8()
                         + "\", \"video_name\": \"Test camera\", \"video_id\": \"synthetic:test\", \"video_fps\": 30}")
                  > 0;
}

// The folder must already hold rooms.json; the server's data goes into "data" beside it.
bool StartWithProbes(LocalServerProcess& server, const TempFolder& folder, QString* reason)
{
    return server.Start(folder.File(QStringLiteral("data")), reason,
                        {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json")),
                         QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES)});
}
