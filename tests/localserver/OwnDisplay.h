#pragma once

#include "DisplayProgram.h"
#include "RootBackdrop.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

// An X server of the test's own, for a client shown apart from the tests'
// display, started and ended here with its window manager. Two kinds:
// - one screen of 1024 x 768 (Xvfb) with a compositing manager, so that a
//   translucent window shows what lies under it;
// - two heads of 1280 x 800 side by side, (0,0) and (1280,0): Xephyr nested
//   in an Xvfb of its own, with Xinerama on and RandR off. Qt reads screens
//   from RandR outputs, and Xvfb has a single one; without RandR it takes
//   Xinerama's heads, which Xvfb's Xinerama would all put at (0,0).
// xdotool clicks there and counts the visible windows; pictures are read
// from the server's root.
class OwnDisplay
{
public:
    enum class e_TKind
    {
        COMPOSITED_SCREEN,
        TWO_HEADS,
    };
    static constexpr int kHeadWidth = 1280;
    static constexpr int kHeadHeight = 800;

    // The tool of that kind that is not installed ("Xephyr is not
    // installed"); empty when all are.
    static QString Missing(e_TKind kind);
    // A free display number, its server answering with a black root, the
    // window manager (and, for one screen, the compositing manager) running.
    bool Start(e_TKind kind, QString* reason);
    const QString& Display() const { return m_display; }
    // The heads' rectangles, as Xinerama gives them.
    static QList<QRect> Heads();

    bool Click(const QPoint& at) const;
    // Whether the count of visible windows named so comes within the bound.
    bool WaitForWindows(const QString& nameStart, int count) const;
    // Some visible window whose name starts with the text, within 10 s: an
    // untitled pop-up of the client (a tool tip) carries its name too.
    bool WaitForAWindow(const QString& nameStart) const;
    bool SetRoot(const QColor& colour) { return m_backdrop.Show(colour); }
    // The visible windows whose name starts with the text.
    int VisibleWindows(const QString& nameStart) const;
    // The places on the root of the visible windows whose name starts with
    // the text (the client areas, without the window manager's frames).
    QList<QRect> WindowPlaces(const QString& nameStart) const;
    // What the server shows in that area of its root; null when it cannot be read.
    QImage Picture(const QRect& area) const;
    // xdotool on this display, with its arguments as given.
    bool RunTool(const QStringList& arguments, QByteArray* output = nullptr) const;

private:
    // A server on the first free display number from the one given, answering.
    std::unique_ptr<DisplayProgram> StartServer(const QString& program, const QStringList& arguments,
                                                const QString& host, int from, QString* display);

    // Declared first, ended last: the managers go before their server, the
    // nested server before its host.
    std::unique_ptr<DisplayProgram> m_host;
    std::unique_ptr<DisplayProgram> m_server;
    DisplayProgram m_windowManager;
    DisplayProgram m_compositor;
    RootBackdrop m_backdrop;
    QString m_display;
};
