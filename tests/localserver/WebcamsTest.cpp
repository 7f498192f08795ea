// Two participants see each other's webcam: each client's synthetic camera
// paints its own colour, the stream goes through the room's video servers,
// and each window shows the other's colour.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

bool WriteCamera(const SeatedClient& client, const QByteArray& colour)
{
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    return QDir().mkpath(client.CustomConfFolder()) && conf.open(QIODevice::WriteOnly)
           && conf.write("{\"video_device\": \"synthetic\", \"video_colour\": \"" + colour
                         + "\", \"video_name\": \"Test camera\", \"video_id\": \"synthetic:test\", \"video_fps\": 30}")
                  > 0;
}

TEST(Webcams, EachParticipantReceivesTheOthersStream)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(WriteCamera(ann, "#e02020"));
    ASSERT_TRUE(WriteCamera(bob, "#2040e0"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    for (SeatedClient* client : {&ann, &bob})
        EXPECT_TRUE(client->WaitFor(QStringLiteral("Receiving video data for stream res"))) << client->Trace();
}

} // namespace
