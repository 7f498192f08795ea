#include "video/C_TBitmapStreamManager.h"
#include "video/C_TDllBitmapStream.h"
#include "video/I_TBitmapStream.h"

#include <gtest/gtest.h>

namespace {

// Only the plug-in image stream has a source: other numbers, the screen share
// among them, answer null and register nothing; a source is made once.
TEST(BitmapStreamManager, SourcesAreMadeOnceAndOnlyForKnownNumbers)
{
    C_TBitmapStreamManager manager;
    for (unsigned int id : {0u, 1u, 3u, 0xFFFFFFFFu}) {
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

} // namespace
