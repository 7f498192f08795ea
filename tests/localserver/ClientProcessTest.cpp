// The client as a person starts it beside corvale-localserver: its own user
// folder with the override file the server wrote, on the display the test
// runs on (Xvfb under CTest). The client takes the server as its backend and
// trusts the server's authority for 127.0.0.1; its window is captured into
// the test's folder.
#include "ClientProcess.h"
#include "LocalServerProcess.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

constexpr int kClientWaitMs = 60000;

// The whole screen; empty when no display can be read (offscreen).
QImage Grab()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || screen == nullptr)
        return {};
    return screen->grabWindow(0).toImage();
}

// Saved beside the test, its path in the test's output.
void Keep(const QImage& image, const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    if (image.save(path))
        std::cout << "screenshot: " << path.toStdString() << std::endl;
}

int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(ClientProcess, StartsAgainstTheLocalServerAndReachesItOverTls)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    ClientProcess client;
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));

    // The override file made the server the backend, its authority trusted
    // for 127.0.0.1, and the core started.
    const QStringList expected{QStringLiteral("hosts : ") + server.BackendHost(),
                               QStringLiteral("local_authority for 127.0.0.1"), QStringLiteral("C_TMain::Start() End")};
    const bool started = C_TLoopbackPeer::WaitUntil(
        [&] {
            const QString output = client.Output();
            return !client.Running() || std::all_of(expected.cbegin(), expected.cend(), [&](const QString& text) {
                return output.contains(text);
            });
        },
        kClientWaitMs);
    ASSERT_TRUE(started && client.Running()) << client.Output().toStdString();
    EXPECT_FALSE(client.Output().contains(QLatin1String("local_authority not for")));

    // The window paints on the display; a picture of it stays with the test's output.
    QImage screen;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            screen = Grab();
            return screen.isNull() || Colours(screen) > 2;
        },
        15000);
    if (!screen.isNull()) {
        Keep(screen, QStringLiteral("client-window.png"));
        EXPECT_GT(Colours(screen), 2) << "the window drew something on the display";
    }
    EXPECT_TRUE(client.Running()) << client.Output().toStdString();
}

} // namespace
