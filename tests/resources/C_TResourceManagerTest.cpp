/*
 * Checks when C_TResourceManager really frees textures and masks. TextureToDelete() gives back one
 * use, an object with no use left goes on a list, and Update(true) deletes what is listed and
 * still unused. The tests watch instance counts against a starting value, because a pointer to a
 * deleted texture can't be examined. The last test ties the atlas manager to C_TMain::openGLOK.
 */
#include "resources/C_TResourceManager.h"
#include "manager/C_TMain.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"
#include "utils/InstanceCounters.h"

#include <gtest/gtest.h>

namespace {

int ManagerBalance(const char* name)
{
    return NewCounts().value(QString::fromLatin1(name)) - DeleteCounts().value(QString::fromLatin1(name));
}

} // namespace

TEST(ResourceManagerTest, DeferredDeletionWaitsForTheLastUseAndAFullTick)
{
    const int textures = ManagerBalance("C_TTexture");
    const int masks = ManagerBalance("C_TBitMask");
    {
        C_TResourceManager table;
        auto* texture = new C_TTexture(false);
        auto* mask = new C_TBitMask(2, 2);
        texture->takeUse();
        texture->takeUse();
        mask->takeUse();

        table.TextureToDelete(texture, nullptr);
        EXPECT_EQ(texture->useCount(), 1);
        EXPECT_TRUE(table.TexturesToDelete().empty());
        // The texture started with two uses: the first call left one and listed nothing, this one
        // reaches zero and lists it. The mask had a single use, so it is listed at once.
        table.TextureToDelete(texture, mask);
        table.TextureToDelete(nullptr, nullptr);
        EXPECT_EQ(table.TexturesToDelete().size(), 1u);
        EXPECT_EQ(table.MasksToDelete().size(), 1u);

        table.Update(false);
        EXPECT_EQ(ManagerBalance("C_TTexture"), textures + 1) << "only full ticks delete";
        table.Update(true);
        EXPECT_EQ(ManagerBalance("C_TTexture"), textures);
        EXPECT_EQ(ManagerBalance("C_TBitMask"), masks);
        EXPECT_TRUE(table.TexturesToDelete().empty());
    }
    // The table has been destroyed by now. A second deletion there would push the count below its
    // starting value.
    EXPECT_EQ(ManagerBalance("C_TTexture"), textures);
}

TEST(ResourceManagerTest, ATextureTakenBackSurvivesAndLeavesTheList)
{
    const int textures = ManagerBalance("C_TTexture");
    C_TResourceManager table;
    auto* texture = new C_TTexture(false);
    texture->takeUse();
    table.TextureToDelete(texture, nullptr);
    EXPECT_EQ(table.TexturesToDelete().size(), 1u);
    // Taken again while already listed: the next full tick has to look at the use count, drop the
    // entry and leave the texture alive.
    texture->takeUse();
    table.Update(true);
    EXPECT_TRUE(table.TexturesToDelete().empty());
    EXPECT_EQ(ManagerBalance("C_TTexture"), textures + 1);
    table.TextureToDelete(texture, nullptr);
    table.Update(true);
    EXPECT_EQ(ManagerBalance("C_TTexture"), textures);
}

TEST(ResourceManagerTest, AnExtraGiveBackListsOnceAndDeletesOnce)
{
    const int textures = ManagerBalance("C_TTexture");
    C_TResourceManager table;
    auto* texture = new C_TTexture(false);
    texture->takeUse();
    table.TextureToDelete(texture, nullptr);
    // No use is left to give back here. A second entry would make the tick delete the same texture
    // twice.
    table.TextureToDelete(texture, nullptr);
    EXPECT_EQ(table.TexturesToDelete().size(), 1u);
    table.Update(true);
    EXPECT_EQ(ManagerBalance("C_TTexture"), textures);
}

TEST(ResourceManagerTest, AtlasOnlyWithOpenGl)
{
    const bool saved = C_TMain::openGLOK;
    C_TMain::openGLOK = false;
    EXPECT_EQ(C_TResourceManager().GetResourceAtlasManager(), nullptr);
    C_TMain::openGLOK = true;
    EXPECT_NE(C_TResourceManager().GetResourceAtlasManager(), nullptr);
    C_TMain::openGLOK = saved;
}
