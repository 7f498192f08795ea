// The network settings of a running client: the sign-in panel's "Set up a
// proxy" opens them; a proxy that answers 407 gets its credentials from a
// second dialog, and the sign-in then goes through it.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The links' colour in the theme the client ships.
QColor ThemeLinkColour()
{
    QFile sheet(QStringLiteral(CORVALE_SOURCE_DIR "/themes/Default/Style/gui.css"));
    if (!sheet.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch found = QRegularExpression(QStringLiteral("@LINK_COLOR@\\s*=\\s*(#[0-9a-fA-F]{6})"))
                                              .match(QString::fromUtf8(sheet.readAll()));
    return found.hasMatch() ? QColor(found.captured(1)) : QColor();
}

// A pixel of link text: the theme's link colour, give or take what the
// text's smoothing blends in, and apart from the accent of the buttons.
bool IsLinkColour(const QColor& colour)
{
    static const QColor link = ThemeLinkColour();
    return link.isValid() && std::abs(colour.red() - link.red()) <= 24 && std::abs(colour.green() - link.green()) <= 24
           && std::abs(colour.blue() - link.blue()) <= 24;
}

// The middle of the link text that reaches furthest right, the lowest one
// of those: "Set up a proxy" stands alone at the right under the form.
QPoint ProxyLinkIn(const QImage& picture)
{
    QList<QRect> bands;
    QRect band;
    for (int y = 0; y < picture.height(); ++y) {
        QRect row;
        for (int x = 0; x < picture.width(); ++x)
            if (IsLinkColour(picture.pixelColor(x, y)))
                row |= QRect(x, y, 1, 1);
        if (!row.isNull()) {
            band |= row;
        } else if (!band.isNull()) {
            bands << band;
            band = QRect();
        }
    }
    QRect chosen;
    for (const QRect& found : bands)
        if (found.height() >= 4 && (chosen.isNull() || found.right() >= chosen.right() - 2))
            chosen = found;
    return chosen.isNull() ? QPoint() : chosen.center();
}

// The client's settings file, read as the client reads it.
C_TConfFile Settings(const QString& home)
{
    C_TConfFile conf;
    QDirIterator found(home, {QStringLiteral("vorl.client.conf")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    if (found.hasNext()) {
        conf.SetFile(found.next());
        conf.Load(true);
    }
    return conf;
}

TEST(ProxyClient, AProxyAskingForCredentialsGetsThemAndCarriesTheSignIn)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    // The framework sends loopback addresses past any proxy: the client
    // names the backend by the machine's name instead.
    const QString machine = LoopbackHostName();
    if (machine.isEmpty())
        GTEST_SKIP() << "the machine's name does not resolve to a loopback address";
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder proxyFolder;
    C_TProxyProcess proxy;
    proxy.LogConnections();
    proxy.AllowConnectPorts({server.BackendPort().toUShort()});
    if (!proxy.Start(C_TProxyProcess::eKind::Http, proxyFolder.Path(), QStringLiteral("annproxy"),
                     QStringLiteral("s3cret-proxy"), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    QFile original(server.ClientConfFile());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QJsonObject conf = QJsonDocument::fromJson(original.readAll()).object();
    conf.insert(QStringLiteral("hosts"), machine + QLatin1Char(':') + server.BackendPort());
    TempFolder confFolder;
    ASSERT_TRUE(confFolder.Write(QStringLiteral("network.conf"), QJsonDocument(conf).toJson()));

    SeatedClient ann(QStringLiteral("ann-proxy"));
    ASSERT_TRUE(ann.Start(confFolder.File(QStringLiteral("network.conf")))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage panel = SettledPicture(ann);
    Keep(panel, QStringLiteral("proxy-login-panel.png"));
    ASSERT_TRUE(ThemeLinkColour().isValid()) << "no link colour in the theme";
    const QPoint link = ProxyLinkIn(panel);
    ASSERT_FALSE(link.isNull()) << "no link to see on the sign-in panel";
    DisplayKeyboard window;
    QPoint origin;
    ASSERT_TRUE(window.Focus(ann.Pid(), QStringLiteral("corvale")) && window.Position(&origin))
        << window.LastError().toStdString();
    ASSERT_TRUE(ann.Click(origin + link)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > network settings shown"))) << ann.Trace();

    // The dialog stands in the middle of the screen.
    const QImage settings = ann.Picture(QStringLiteral("Network settings"));
    Keep(settings, QStringLiteral("proxy-network-settings.png"));
    ASSERT_FALSE(settings.isNull()) << "no \"Network settings\" window";
    DisplayKeyboard dialog;
    QPoint corner;
    ASSERT_TRUE(dialog.Focus(ann.Pid(), QStringLiteral("Network settings")) && dialog.Position(&corner));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(corner.x() + settings.width() / 2, screen.center().x(), 3);
    EXPECT_NEAR(corner.y() + settings.height() / 2, screen.center().y(), 3);

    // A first start has the proxy on, found automatically: the switch stays
    // ticked; HTTPS (the entry after automatic detection), its address and
    // port, no credentials; Return is OK.
    const QString proxyPort = QString::number(proxy.Port());
    ASSERT_TRUE(dialog.Press(QStringLiteral("Tab")) && dialog.Press(QStringLiteral("Down"))
                && dialog.Press(QStringLiteral("Tab")) && dialog.Type(QStringLiteral("127.0.0.1"))
                && dialog.Press(QStringLiteral("Tab")) && dialog.Type(proxyPort)
                && dialog.Press(QStringLiteral("Return")))
        << dialog.LastError().toStdString();

    // tinyproxy answers 407: the client asks for the credentials.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > proxy credentials asked"), 1, 60000)) << ann.Trace();
    Keep(ann.Picture(QStringLiteral("Network settings")), QStringLiteral("proxy-credentials.png"));
    const int accepted = ann.Count(QStringLiteral("C_TProxyManager::SetAndCheckProxy() > ok, use proxy."));
    DisplayKeyboard credentials;
    ASSERT_TRUE(credentials.Focus(ann.Pid(), QStringLiteral("Network settings")));
    ASSERT_TRUE(credentials.Type(QStringLiteral("annproxy")) && credentials.Press(QStringLiteral("Tab"))
                && credentials.Type(QStringLiteral("s3cret-proxy")) && credentials.Press(QStringLiteral("Return")))
        << credentials.LastError().toStdString();

    const QString key = QStringLiteral("127.0.0.1:%1_dialog_ask_proxy_credentials_login").arg(proxyPort);
    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Settings(home).Exists(key); }, kWindowReactionMs))
        << key.toStdString();

    // The next check of the network takes the proxy with its credentials;
    // the sign-in then reaches the backend through it.
    ASSERT_TRUE(
        ann.WaitFor(QStringLiteral("C_TProxyManager::SetAndCheckProxy() > ok, use proxy."), accepted + 1, 60000))
        << ann.Trace();
    const QString connect = QStringLiteral("CONNECT %1:%2").arg(machine, server.BackendPort());
    const int tunnels = proxy.Output().count(connect);
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    EXPECT_GT(proxy.Output().count(connect), tunnels) << proxy.Output().toStdString();
    EXPECT_FALSE(ann.Output().contains(QStringLiteral("s3cret-proxy"))) << "the proxy's password reached the log";
}

} // namespace
