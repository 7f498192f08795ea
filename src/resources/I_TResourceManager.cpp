/*
 * Gives back one use of a texture and of a mask, deleting each with its last use.
 */
#include "resources/I_TResourceManager.h"

#include "resources/C_TBitMask.h"
#include "resources/C_TTexture.h"

void I_TResourceManager::TextureToDelete(C_TTexture* texture, C_TBitMask* mask)
{
    if (texture && texture->dropUse() <= 1)
        delete texture;
    if (mask && mask->dropUse() <= 1)
        delete mask;
}
