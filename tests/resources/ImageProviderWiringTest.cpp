#include "global/I_TMessageEmitter.h"
#include "global/S_TTextureBuffer.h"
#include "manager/C_TMain.h"
#include "resources/C_TResourceImageProvider.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include "ResourceTable.h"

#include <gtest/gtest.h>

namespace {

// The program's wiring: room messages reach the provider through the
// emitter while it lives and never after; the core keeps the memory mode.
TEST(ImageProviderWiringTest, EmitterAndCoreReachTheProvider)
{
    TempFolder user;
    TempFolder machine;
    QByteArray savedMachine;
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);
    const bool savedOpenGL = C_TMain::openGLOK;
    C_TMain::openGLOK = false;
    const bool ownEmitter = I_TMessageEmitter::getInstance() == nullptr;
    if (ownEmitter)
        I_TMessageEmitter::Create();
    LogCapture log;

    S_TTextureBuffer low;
    low.m_resID = 77;
    low.m_buff = QByteArray("jpeg bytes");
    {
        ResourceTable table;
        core->SetMemoryHighMode(true);
        core->SetMemoryHighMode(true);
        EXPECT_EQ(log.Count("Entering High Memory mode (too much loaded textures)"), 1);
        C_TResourceImageProvider provider(&table);
        EXPECT_FALSE(core->IsMemoryHighMode()) << "a new provider starts in the normal mode";

        I_TMessageEmitter::getInstance()->Emit(&low);
        EXPECT_EQ(provider.LowResolution(77), QByteArray("jpeg bytes"));
        EXPECT_EQ(provider.GetNbResource(), 1u);
    }
    // The provider is gone: the same message reaches nobody.
    I_TMessageEmitter::getInstance()->Emit(&low);

    if (ownEmitter)
        I_TMessageEmitter::Destroy();
    C_TMain::openGLOK = savedOpenGL;
    DestroyTempCore(savedMachine);
}

} // namespace
