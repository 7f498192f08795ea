#include "zek/C_ZEKRendererMapScene.h"

#include "zek/I_TScriptServices.h"

C_TScene* C_ZEKRendererMapScene::GetScene(int index) const
{
    // The view answers null outside its scenes; index - 1 cannot overflow
    // for the lowest int, since that is refused first.
    if (index < 1)
        return nullptr;
    return I_TScriptServices::Get()->RenderScene(index - 1);
}
