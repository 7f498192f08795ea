#pragma once

#include <functional>
#include <vector>

class C_TCamera;
class C_TScene;

// The script classes of the board's scenes ("Scene") and their cameras
// ("Camera"). Scripts get both by pointer; the render display owns the scenes
// and each scene its camera. A scene is alive while the display lists it, a
// camera while a live scene holds it, so a replaced camera or a closed scene
// answers "Invalid object for this method".
namespace ZEKScenes {

struct S_THooks
{
    // The scenes the render display holds now (none without a display).
    std::function<std::vector<C_TScene*>()> liveScenes;
};
void SetHooks(const S_THooks& hooks);
const S_THooks& GetHooks();

bool IsLiveScene(const C_TScene* scene);
bool IsLiveCamera(const C_TCamera* camera);

void RegisterZEKCamera();
void RegisterZEKScene();

} // namespace ZEKScenes
