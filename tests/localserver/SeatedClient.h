#pragma once

#include "ClientProcess.h"
#include "DisplayKeyboard.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class LocalServerProcess;

// What a client logs once its window shows a room's table, and what the
// sample package's script logs once the table's session runs.
inline const QString kTableEntered = QStringLiteral("UI Vorlequin > table entered");
inline const QString kSessionStarted = QStringLiteral("Sample > session started");
// The least time given to the window's reaction to an input (a click, a key,
// a window closed): a machine of two cores busy with a parallel build takes
// seconds where an idle one takes a fraction of one.
inline constexpr int kWindowReactionMs = 20000;
// Once signed in the window shows the side panel, docked at its right, in
// a room as outside one.
inline const QString kSidePanelShown = QStringLiteral("UI Vorlequin > side panel shown");
constexpr int kSidePanelWidth = 360;

// A person at one client process beside corvale-localserver: a user folder
// of its own, the process (in English), and the keyboard that drives its
// windows on the test's X display. Signs in and joins through the panels as a person does;
// every wait is bounded and ends early when the process ends.
class SeatedClient
{
public:
    explicit SeatedClient(const QString& name)
        : m_name(name)
    {
    }
    // What the process printed stays with the test's output
    // ("client-<name>.log").
    ~SeatedClient();
    SeatedClient(const SeatedClient&) = delete;
    SeatedClient& operator=(const SeatedClient&) = delete;

    // Shows the client on another X server's display (":5") and drives it
    // there, its windows found there; its window pictures stay those of the
    // tests' display (that server's own give them). Before Start.
    void UseDisplay(const QString& display)
    {
        m_display = display;
        m_input.SetDisplay(display);
    }
    // The environment's variables ("NAME=value") go to the process, such as
    // the board it draws with.
    bool Start(const QString& clientConf, const QStringList& arguments = {}, const QStringList& environment = {});
    // A second start of the program in the user folder of the running
    // client, with the arguments (a link): as when a person opens a link, it
    // hands them to the running client and ends. Waits only for its start;
    // SecondStartEnded waits for its end.
    bool StartSecond(const QStringList& arguments);
    // True once the second start ended by itself with status 0 (bounded).
    bool SecondStartEnded(int timeoutMs = 30000);
    // Ends the process, then starts it again in the same user folder, with
    // the settings the first one wrote; waits and counts then read the new
    // process's output.
    bool Restart(const QString& clientConf);
    // Another client program than the build's (an installation, another
    // build tree's). Before Start.
    void UseProgram(const QString& program) { m_process.SetProgram(program); }
    // The person keeps the settings' own choice of the microphone at a
    // room's entry (the table asks). Otherwise Start stores the choice "on
    // at entry", unless the user folder already holds one: the tests of a
    // meeting hear their participants from the start, and no question
    // stands over their boards. Before Start.
    void KeepMicrophoneQuestion() { m_microphoneOnAtEntry = false; }
    // The line that tells the sign-in panel shows, which Start waits for: the
    // window's own unless a home script leads it.
    void SetSignInShownLine(const QString& line) { m_signInShown = line; }
    // Where the process's settings files go (XDG_CONFIG_HOME).
    QString ConfigFolder() const { return m_home.Path() + QStringLiteral(".config/"); }
    // The user folder's override folder, where files written before Start are read.
    QString CustomConfFolder() const { return m_home.Path() + QStringLiteral(".local/share/corvale/CustomConf/"); }
    // From the login panel to the join panel: the address, then the
    // deployment's password, each with Return.
    ::testing::AssertionResult SignIn(LocalServerProcess& server, const QString& address);
    // Types the text and Return into the main window's focused field (a
    // join code on the join panel, an address on the login panel).
    ::testing::AssertionResult TypeCode(const QString& text);
    // Gives the keyboard to the process's window whose title starts with the
    // text, then presses the key there.
    ::testing::AssertionResult PressIn(const QString& titleStart, const QString& key);
    // Types the text and Return into the process's window whose title starts
    // with the text given (a dialog of the main window).
    ::testing::AssertionResult TypeIn(const QString& titleStart, const QString& text);

    // The process's window whose title starts with the text, raised, once it
    // shows more than a plain background (bounded); null when there is none.
    QImage Picture(const QString& titleStart);
    // The process's window whose title starts with the text; 0 when there is none.
    unsigned long Window(const QString& titleStart);

    // The main window: moved to that place of the screen or given that
    // inner size; raised, then clicked or dragged across at screen
    // coordinates.
    bool Place(int x, int y) { return m_input.Place(x, y); }
    bool Resize(int width, int height) { return m_input.Resize(width, height); }
    // The main window raised with the keyboard, as a window manager gives it
    // on a click of its title bar: a box over it stays open.
    bool Raise() { return m_input.Raise(); }
    bool Click(const QPoint& at) { return m_input.Raise() && m_input.Click(at); }
    // A key to whatever holds the keyboard now (an open menu, say).
    bool Press(const QString& key) { return m_input.Press(key); }
    // The text and Return to whatever holds the keyboard now, no window raised.
    bool TypeHere(const QString& text) { return m_input.Type(text) && m_input.Press(QStringLiteral("Return")); }
    // The text alone, no Return, to whatever holds the keyboard now.
    bool Type(const QString& text) { return m_input.Type(text); }
    // The pointer brought over that place of the screen, no button pressed
    // and no window raised.
    bool Hover(const QPoint& at) { return m_input.Hover(at); }
    bool Drag(const QPoint& from, const QPoint& to) { return m_input.Raise() && m_input.Drag(from, to); }
    bool RightClick(const QPoint& at) { return m_input.Raise() && m_input.RightClick(at); }
    bool Wheel(const QPoint& at, int notches) { return m_input.Raise() && m_input.Wheel(at, notches); }

    // Waits until the output holds the text that many times; false when it
    // does not within the bound or the process ended. A count is the number
    // seen before the action plus one: the process may have written the
    // line already (at its start, on an earlier round), which would then
    // end the wait before the action's line comes (see WaitAfter).
    bool WaitFor(const QString& text, int count = 1, int timeoutMs = 30000);
    // Counts the text's lines, runs the action, then waits for one more than
    // were written before it; false when the action fails, or no new line
    // comes within the bound or the process ended.
    bool WaitAfter(const QString& text, const std::function<bool()>& action, int timeoutMs = 30000);
    int Count(const QString& text) { return m_process.Output().count(text); }
    // Types into the process's standard input.
    bool WriteInput(const QByteArray& bytes) { return m_process.Write(bytes); }
    QString Output() { return m_process.Output(); }
    bool Running() const { return m_process.Running(); }
    qint64 Pid() const { return m_process.Pid(); }
    // How the process ended ("ended with code N"); empty while it runs.
    QString Ended() const { return m_process.Ended(); }
    const QString& Name() const { return m_name; }

    // The text, with what the process printed, for a failed expectation.
    std::string Trace()
    {
        return m_name.toStdString() + ":\n" + m_process.Output().toStdString() + m_process.Ended().toStdString() + "\n"
               + m_input.LastError().toStdString();
    }

private:
    QString m_name;
    QString m_signInShown = QStringLiteral("UI Vorlequin > login panel shown");
    TempFolder m_home;
    ClientProcess m_process;
    // The last second start, and what the first was given for it to share.
    std::unique_ptr<ClientProcess> m_second;
    QString m_clientConf;
    QStringList m_variables;
    // What the processes before a restart printed, for the log file.
    QString m_earlierOutput;
    QString m_display;
    DisplayKeyboard m_input;
    bool m_microphoneOnAtEntry = true;
};

// Whether the tests run on an X display (xvfb-run under CTest); offscreen
// there are no windows to drive or capture.
bool HasXDisplay();

// Ends the test as skipped without an X display, and without xdotool as
// skipped, or failed under CI.
#define SKIP_WITHOUT_DRIVABLE_DISPLAY()                                                                                \
    do {                                                                                                               \
        QString displayReason;                                                                                         \
        if (!HasXDisplay())                                                                                            \
            GTEST_SKIP() << "no X display to drive clients on";                                                        \
        if (!DisplayKeyboard::Available(&displayReason))                                                               \
            SKIP_OR_FAIL_WITHOUT_TOOL(displayReason.toStdString());                                                    \
    } while (false)
// The whole screen, or a picture, saved beside the test, its path in the
// test's output.
void KeepScreen(const QString& fileName);
void Keep(const QImage& picture, const QString& fileName);
// The colours of a picture, sampled every fourth pixel both ways.
int Colours(const QImage& picture);
// The share of a window picture that is plain black: a board painting its
// cleared framebuffer over the page, where the page's background belongs.
double BlackShare(const QImage& picture);
// The main window's picture once its page has painted: the splash and a
// window not painted yet are black too, a black board stays black.
QImage SettledPicture(SeatedClient& who);
// The centre of the near-white pixels of that area of the picture (the
// settings button's gear); null when there are none.
QPoint WhiteSpotIn(const QImage& picture, const QRect& area);
// Whether each channel of the pixel lies within the distance of the colour's.
bool Near(QRgb at, const QColor& colour, int distance);
// The pixels of the picture (every other one both ways, above the row when
// one is given) within a loose distance of the colour: video coding and
// picture compression move colours a little.
int PixelsNear(const QImage& picture, const QColor& colour, int belowRow = -1, int distance = 48);
// The client's camera: the synthetic one, painting the colour.
bool WriteCamera(const SeatedClient& client, const QColor& colour);
// The local server with the rooms the folder's "rooms.json" describes and
// the probe packages.
bool StartWithProbes(LocalServerProcess& server, const TempFolder& folder, QString* reason);
