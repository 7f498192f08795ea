// The cameras a running client lists at start: the synthetic camera that the
// user folder's "media.conf" names, with its unique id and name, or none at
// all, which the client reports as such.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

bool WriteMediaConfInVideoDevices(const SeatedClient& client, const QByteArray& json)
{
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    return QDir().mkpath(client.CustomConfFolder()) && conf.open(QIODevice::WriteOnly) && conf.write(json) > 0;
}

using VideoDevices = C_TMeetingFixture;

TEST_F(VideoDevices, TheClientListsTheCameraMediaConfNamesOrNone)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(WriteMediaConfInVideoDevices(ann,
                                             "{\"video_device\": \"synthetic\", \"video_colour\": \"#20c040\", "
                                             "\"video_name\": \"Test camera\", \"video_id\": \"synthetic:test\"}"));
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(WriteMediaConfInVideoDevices(bob, "{\"video_device\": \"none\"}"));
    for (SeatedClient* client : {&ann, &bob})
        ASSERT_TRUE(client->Start(m_server.ClientConfFile())) << client->Trace();

    EXPECT_TRUE(ann.WaitFor(QStringLiteral("the synthetic camera \"Test camera\", colour #20c040"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("C_TVideoManager::GetVideoDevices() > device synthetic:test : Test camera")))
        << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("NO VIDEO DEVICE FOUND")), 0) << ann.Trace();
    EXPECT_TRUE(bob.WaitFor(QStringLiteral("VIDEO >  C_TVideoManager::GetVideoDevices() > NO VIDEO DEVICE FOUND ")))
        << bob.Trace();
}

} // namespace
