// The bitmap sources: which numbers have one, made once on demand; the
// plug-in stream's pictures; the remote control's view of the screen share.
#include "ShareScreenFixture.h"

#include "video/C_TBitmapStreamManager.h"
#include "video/C_TDllBitmapStream.h"
#include "video/C_TShareScreen.h"
#include "video/I_TBitmapStream.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The screen share (1) and the plug-in image stream (2) have sources; other
// numbers answer null and register nothing; a source is made once.
TEST(BitmapStreamManager, SourcesAreMadeOnceAndOnlyForKnownNumbers)
{
    C_TBitmapStreamManager manager;
    for (unsigned int id : {0u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(manager.GetBitmapSource(id), nullptr) << id;
        EXPECT_FALSE(manager.IsVideoSourceDeviceRunning(id)) << id;
    }
    EXPECT_EQ(manager.SourceCount(), 0);

    EXPECT_FALSE(manager.IsVideoSourceDeviceRunning(2)) << "made on demand, never running";
    ASSERT_EQ(manager.SourceCount(), 1);
    I_TBitmapStream* source = manager.GetBitmapSource(2);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(manager.GetBitmapSource(2), source);
    EXPECT_EQ(manager.SourceCount(), 1);
    EXPECT_EQ(static_cast<C_TDllBitmapStream*>(source)->GetSourceID(), 2u);
    EXPECT_EQ(source->GetScaleFactor(), 100);
    EXPECT_TRUE(source->GetCaptureRect().isNull());

    EXPECT_EQ(manager.ExistingBitmapSource(1), nullptr);
    auto* share = dynamic_cast<C_TShareScreen*>(manager.GetBitmapSource(1));
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->GetSourceID(), 1u);
    EXPECT_EQ(manager.ExistingBitmapSource(1), share);
    EXPECT_EQ(share->GetScaleFactor(), 100);
    EXPECT_EQ(share->GetCaptureRect(), QRect());
    EXPECT_FALSE(manager.IsVideoSourceDeviceRunning(1));
    EXPECT_EQ(manager.SourceCount(), 2);
}

// StopAll stops every source and keeps it registered.
TEST(BitmapStreamManager, StopAllStopsAndKeepsTheSources)
{
    C_TBitmapStreamManager manager;
    auto* source = static_cast<C_TDllBitmapStream*>(manager.GetBitmapSource(2));
    ASSERT_NE(source, nullptr);
    source->Start(77);
    EXPECT_EQ(source->GetStreamResourceID(), 77u);
    EXPECT_FALSE(source->IsRunning());
    manager.Reset();
    EXPECT_EQ(source->GetStreamResourceID(), 0u);
    EXPECT_EQ(manager.GetBitmapSource(2), source);
}

class PluginStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table.AddStream(kStream);
        C_TBitmapStreamManager::S_THooks hooks;
        hooks.resources = [this]() -> I_TResourceManager* { return &m_table; };
        C_TBitmapStreamManager::SetHooks(hooks);
    }
    void TearDown() override { C_TBitmapStreamManager::SetHooks({}); }
    static QImage Picture(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        return picture;
    }

    static constexpr unsigned int kStream = 900;
    ImageStreamTable m_table;
    C_TDllBitmapStream m_stream;
};

// Pictures from any thread go whole to the provider, which gives back the
// size it published; null pictures, pictures while stopped and pictures of a
// stream the table does not hold are dropped.
TEST_F(PluginStreamTest, PicturesFromAnyThreadGoWholeWhileStarted)
{
    m_stream.OnIncomingImage(Picture(64, 64));
    EXPECT_EQ(m_table.Provider().Count(), 0u) << "not started";

    m_stream.Start(kStream);
    m_stream.OnIncomingImage(QImage());
    EXPECT_EQ(m_table.Provider().Count(), 0u);
    std::thread plugin([this] {
        m_stream.OnIncomingImage(Picture(320, 200));
        m_stream.OnIncomingImage(Picture(5000, 100));
    });
    plugin.join();
    const std::vector<RecordingStreamProvider::S_TPicture> pictures = m_table.Provider().Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].resId, kStream);
    EXPECT_TRUE(pictures[0].force);
    EXPECT_TRUE(pictures[1].force);
    EXPECT_EQ(pictures[1].size, QSize(4096, 81));
    EXPECT_EQ(m_stream.GetWidth(), 4096u);
    EXPECT_EQ(m_stream.GetHeight(), 81u);
    EXPECT_FALSE(m_stream.IsRunning());

    m_stream.Stop();
    m_stream.OnIncomingImage(Picture(64, 64));
    EXPECT_EQ(m_table.Provider().Count(), 2u) << "after Stop";
    m_stream.Start(kStream + 1);
    m_stream.OnIncomingImage(Picture(64, 64));
    EXPECT_EQ(m_table.Provider().Count(), 2u) << "a stream the table does not hold";
}

} // namespace
