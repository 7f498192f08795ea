/*
 * Builds and configures a scene in a fixed order, then hands its ownership to the caller.
 */
#include "support/TestScene.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TScene.h"

std::unique_ptr<C_TScene> MakeTestScene(C_TRendererDisplay* display, int layer, bool wideCanvas)
{
    auto scene = std::make_unique<C_TScene>(display);
    scene->Init();
    // Layer 0 is a real choice; only a negative value keeps the default.
    if (layer >= 0)
        scene->setLayer(layer);
    if (wideCanvas)
        scene->setCanvasBounds(65000, 65000);
    scene->setCamera(new C_TCamera(scene.get()));
    scene->setVirtualTransform(1280, 800, 0, C_TScene::FIT_INSIDE, C_TScene::ORIGIN_CENTER);
    scene->setActive(true);
    scene->setVisible(true);
    return scene;
}
