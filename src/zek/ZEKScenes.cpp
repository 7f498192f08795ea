/*
 * Binds scenes and cameras to scripts and decides whether a pointer that a script still holds may
 * be used. Both Register functions hand LiveBinding a liveness test, and both tests ask the
 * liveScenes hook afresh for the current list, so no scene is cached or owned here. The small
 * functions in between adapt C_TScene calls whose arguments or results need translating, such as a
 * script object into a scene object and back. Until SetHooks has supplied liveScenes, no scene or
 * camera counts as alive.
 */
#include "zek/ZEKScenes.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>

#include "renderer/C_TCamera.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEK.h"
#include "zek/ZEKLiveMethod.h"
#include "zek/ZEKSynchObjectBinding.h"

namespace ZEKScenes {

namespace {

S_THooks _scenesHooks;

std::vector<C_TScene*> LiveScenes()
{
    // Calling an empty std::function throws, so an unset hook answers an empty list instead.
    return _scenesHooks.liveScenes ? _scenesHooks.liveScenes() : std::vector<C_TScene*>();
}

// A camera the scene does not hold yet stays where it is: the scene refuses
// null, another scene's camera and one no live scene holds (logged).
void SetCamera(C_TScene* scene, C_TCamera* camera)
{
    // IsLiveCamera compares the camera's address without reading through it, so a camera already
    // destroyed becomes null here before setCamera could use it.
    scene->setCamera(IsLiveCamera(camera) ? camera : nullptr);
}

} // namespace

void SetHooks(const S_THooks& hooks)
{
    _scenesHooks = hooks;
}

const S_THooks& GetHooks()
{
    return _scenesHooks;
}

bool IsLiveScene(const C_TScene* scene)
{
    // Held in a local because begin and end must come from the same vector, and each LiveScenes
    // call returns a new one. scene itself is only compared, not dereferenced, so it may dangle.
    const std::vector<C_TScene*> scenes = LiveScenes();
    return scene != nullptr && std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

bool IsLiveCamera(const C_TCamera* camera)
{
    if (camera == nullptr)
        return false;
    // A camera is found through its holder: if scene A holds camera 1 and swaps it for camera 3,
    // camera 1 matches no scene any more and is dead, although A lives on.
    for (const C_TScene* scene : LiveScenes()) {
        if (scene != nullptr && scene->getCamera() == camera)
            return true;
    }
    return false;
}

void RegisterZEKCamera()
{
    ZEK::Class<C_TCamera, ZEK::Instance::NoCopy> binding("Camera");
    ZEK::Private::LiveBinding<C_TCamera>(binding.classInfo(), &IsLiveCamera)
        .set("SetPositionAndScale", &C_TCamera::setPositionAndScale)
        .set("SetPosition", &C_TCamera::setPosition)
        .set("SetDestPosition", &C_TCamera::setDestPosition)
        .set("GetPosition", &C_TCamera::getPosition)
        .set("SetScale", &C_TCamera::setScale)
        .set("GetScale", &C_TCamera::getScale)
        .set("SetDestScale", &C_TCamera::setDestScale)
        .set("SetAngle", &C_TCamera::setAngle)
        .set("GetAngle", &C_TCamera::getAngle)
        .set("SetZoomRange", &C_TCamera::SetZoomRange)
        .set("SetMargin", &C_TCamera::setMargin)
        .set("GetMargin", &C_TCamera::getMargin);
}

namespace {

// The script object of a found scene object's item, under its own class;
// nil for none.
ZEKSynchObjectBinding::S_TAnyObject ObjectOf(const C_TSceneObject* found)
{
    // The null test comes first because getItem is called through found, and a search may hit
    // nothing.
    return {found != nullptr ? C_ZEKSynchObject::ObjectOf(found->getItem()) : nullptr};
}

ZEKSynchObjectBinding::S_TAnyObject FindObject(const C_TScene* scene, int x, int y, bool focusable, bool container,
                                               C_ZEKSynchObject* exclude, int maxLayer)
{
    // A script object without an item excludes nothing, the same as passing none; the package host
    // is asked only when there is an item to look up.
    C_TSceneObject* excluded = exclude != nullptr && exclude->GetItem() != nullptr
                                   ? I_TPackageHost::Get()->ItemSceneObject(exclude->GetItem(), false)
                                   : nullptr;
    return ObjectOf(scene->FindObject(x, y, focusable, container, excluded, maxLayer));
}

// The searches by distance answer the script object of what they find, so
// scripts can use it.
ZEKSynchObjectBinding::S_TAnyObject FindClosestObject(const C_TScene* scene, int x, int y, int type)
{
    return ObjectOf(scene->findClosestObject(x, y, type));
}

ZEKSynchObjectBinding::S_TAnyObject FindFurthestObject(const C_TScene* scene, int x, int y, int type)
{
    return ObjectOf(scene->findFurthestObject(x, y, type));
}

} // namespace

void RegisterZEKScene()
{
    ZEK::Class<C_TScene, ZEK::Instance::NoCopy> binding("Scene");
    // SetCamera and the Find functions are free functions that take the scene as their first
    // parameter, so they are bound beside the members of C_TScene.
    ZEK::Private::LiveBinding<C_TScene>(binding.classInfo(), &IsLiveScene)
        .set("GetID", &C_TScene::getLayer)
        .set("SetActive", &C_TScene::setActive)
        .set("GetActive", &C_TScene::isActive)
        .set("SetVisible", &C_TScene::setVisible)
        .set("GetVisible", &C_TScene::isVisible)
        .set("SetCamera", &SetCamera)
        .set("GetCamera", &C_TScene::getCamera)
        .set("GetWidth", &C_TScene::getVirtualWidth)
        .set("GetHeight", &C_TScene::getVirtualHeight)
        .set("ScreenToScene", &C_TScene::ScreenToScene)
        .set("SceneToScreen", &C_TScene::SceneToScreen)
        .set("AutoZoomAllObjects", &C_TScene::AutoZoomAllObjects)
        .set("SetClippingArea", &C_TScene::setClippingArea)
        .set("GetClippingArea", &C_TScene::getClippingArea)
        .set("SetScrollingArea", &C_TScene::setScrollingArea)
        .set("GetScrollingArea", &C_TScene::getScrollingArea)
        .set("FindObject", &FindObject)
        .set("FindClosestObject", &FindClosestObject)
        .set("FindFurthestObject", &FindFurthestObject)
        .set("SetContraintAreaActivatedFlag", &C_TScene::setContraintAreaActivatedFlag)
        .set("GetContraintAreaActivatedFlag", &C_TScene::getContraintAreaActivatedFlag)
        .set("SetContraintAreaRect", &C_TScene::setContraintAreaRect)
        .set("GetContraintAreaRect", &C_TScene::getContraintAreaRect);
}

} // namespace ZEKScenes
