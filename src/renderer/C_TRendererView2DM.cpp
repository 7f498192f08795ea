/*
 * Opens and closes the board's display and passes ticks, frames, items and camera state on to it.
 * The display is owned here while its scenes are held as plain pointers, so these are cleared
 * wherever the display is released. Items, the board widget and the save list are reached through
 * hooks that are tested before each call. Save gathers one record per scene camera and a preview
 * image; Load puts the records back and publishes them. Without an open display, scene lookups
 * give null and frames and ticks are skipped.
 */
#include "renderer/C_TRendererView2DM.h"

#include <QPixmap>

#include <vector>

#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "renderer/C_TViewFile.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

C_TRendererView2DM::S_THooks& RendererView2DMHooks()
{
    // Built on first use, so hooks can be set from another file's static initialisation.
    static C_TRendererView2DM::S_THooks hooks;
    return hooks;
}

constexpr unsigned char kAllZones = 255;
constexpr int kPreviewSize = 300;
// The scene item's property 1 mirrors the camera: x, y, scale, angle.
enum e_TCameraValue : int
{
    CameraX = 0,
    CameraY = 1,
    CameraScale = 2,
    CameraAngle = 3
};

QSize BoardSize()
{
    const C_TRendererDisplay::S_THooks& hooks = C_TRendererDisplay::GetHooks();
    return hooks.boardSize ? hooks.boardSize() : C_TScene::BoardSize();
}

} // namespace

void C_TRendererView2DM::SetHooks(const S_THooks& hooks)
{
    // Replaces the whole set: a hook left empty in the argument is cleared, not kept.
    RendererView2DMHooks() = hooks;
}

const C_TRendererView2DM::S_THooks& C_TRendererView2DM::GetHooks()
{
    return RendererView2DMHooks();
}

C_TRendererView2DM::C_TRendererView2DM() = default;

C_TRendererView2DM::~C_TRendererView2DM()
{
    // The same steps as CloseRenderer; after it they have no effect, because the display is
    // already null.
    if (m_display)
        m_display->Release();
    m_display.reset();
    m_scenes.fill(nullptr);
}

bool C_TRendererView2DM::OpenRenderer()
{
    m_display = std::make_unique<C_TRendererDisplay>();
    m_display->Init();
    // Read once before the loop, so that all scenes share one canvas size.
    const QSize board = BoardSize();
    for (int i = 0; i < kSceneCount; ++i) {
        // Not deleted in this class: addScene hands the scene to the display, which takes it down
        // with itself, and m_scenes merely refers to it.
        auto* scene = new C_TScene(m_display.get());
        m_scenes[static_cast<size_t>(i)] = scene;
        scene->Init();
        scene->setLayer(kFirstSceneLayer + i);
        scene->setCanvasBounds(kCanvasBounds, kCanvasBounds);
        auto* camera = new C_TCamera(scene);
        scene->setCamera(camera);
        camera->setAngle(0);
        scene->setVirtualTransform(board.width(), board.height(), 0.0f, C_TScene::FIT_INSIDE, C_TScene::ORIGIN_CENTER);
        m_display->addScene(scene);
        // Only the top scene is switched on here; the others stay as their Init left them.
        if (i == kTopScene) {
            scene->setActive(true);
            scene->setVisible(true);
        }
    }
    m_display->CreateSystemsObjects();
    return true;
}

// Release runs while the display still exists, then it is deleted. Closing an unopened view also
// returns true.
bool C_TRendererView2DM::CloseRenderer()
{
    if (m_display)
        m_display->Release();
    m_display.reset();
    m_scenes.fill(nullptr);
    return true;
}

bool C_TRendererView2DM::Update(unsigned int ms)
{
    if (m_display)
        m_display->Update(ms);
    return true;
}

void C_TRendererView2DM::Render()
{
    if (m_display)
        m_display->Render();
}

bool C_TRendererView2DM::OnAddItem(I_TItem* item)
{
    if (item == nullptr || !RendererView2DMHooks().sceneObjectOf)
        return false;
    C_TSceneObject* object = RendererView2DMHooks().sceneObjectOf(item);
    if (object == nullptr || object->getScene() == nullptr)
        return false;
    // The object must already know its scene; this only registers it there.
    object->getScene()->addObject(object);
    return true;
}

void C_TRendererView2DM::OnRemoveItem(I_TItem* item)
{
    if (item == nullptr || !RendererView2DMHooks().sceneObjectOf)
        return;
    C_TSceneObject* object = RendererView2DMHooks().sceneObjectOf(item);
    if (object == nullptr)
        return;
    // Both sides forget each other before the fade: the item may be gone
    // long before its object is.
    object->setItem(nullptr);
    if (RendererView2DMHooks().sceneObjectDeleted)
        RendererView2DMHooks().sceneObjectDeleted(item);
    // The fade starts at 1.0 and falls by 5 a second, so it lasts 1.0 / 5.0 = 0.2 s.
    object->setFading(1.0, -5.0, false, true);
}

C_TScene* C_TRendererView2DM::GetScene(int index)
{
    if (index < 0 || index >= kSceneCount)
        return nullptr;
    return m_scenes[static_cast<size_t>(index)];
}

bool C_TRendererView2DM::SetViewportSize(const unsigned int& width, const unsigned int& height)
{
    if (!m_fullScreen && RendererView2DMHooks().setBoardGeometry)
        RendererView2DMHooks().setBoardGeometry(static_cast<int>(width), static_cast<int>(height));
    return true;
}

void C_TRendererView2DM::GetViewportSize(unsigned int& width, unsigned int& height)
{
    const QSize board = BoardSize();
    // An invalid QSize is -1 x -1, which would turn into 4294967295 as a 32-bit unsigned value; it
    // is reported as 0 instead.
    width = static_cast<unsigned int>(std::max(0, board.width()));
    height = static_cast<unsigned int>(std::max(0, board.height()));
}

void C_TRendererView2DM::SetCameraSynch(I_TItem* item)
{
    C_TScene* table = GetScene(kTableScene);
    C_TCamera* camera = table != nullptr ? table->getCamera() : nullptr;
    if (camera == nullptr) {
        LOG_ERROR(QStringLiteral("C_TRendererView2DM::SetCameraSynch() No Table Camera"));
        return;
    }
    camera->setSynchItem(item);
}

bool C_TRendererView2DM::FollowInProgress() const
{
    const C_TScene* table = m_scenes[kTableScene];
    const C_TCamera* camera = table != nullptr ? table->getCamera() : nullptr;
    return camera != nullptr && camera->isFollowing();
}

void C_TRendererView2DM::Save(const QString& folder)
{
    // A failure is only logged, and the writes below are still tried and checked by themselves.
    if (!ForceDirectory(folder))
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" cannot create %1").arg(folder));
    std::vector<S_TViewCamera> cameras;
    for (int i = 0; i < kSceneCount; ++i) {
        const C_TScene* scene = m_scenes[static_cast<size_t>(i)];
        const C_TCamera* camera = scene != nullptr ? scene->getCamera() : nullptr;
        if (camera == nullptr)
            continue;
        S_TViewCamera record;
        // Scenes without a camera are skipped, so a record's place in the list does not tell its
        // scene; the stored index does.
        record.m_scene = static_cast<unsigned char>(i);
        record.m_x = static_cast<float>(camera->getPosition().x());
        record.m_y = static_cast<float>(camera->getPosition().y());
        record.m_angle = static_cast<float>(camera->getAngle());
        record.m_scale = static_cast<float>(camera->getScale());
        cameras.push_back(record);
    }
    const QString viewPath = folder + QStringLiteral("view.vorl");
    // The file is registered with the save only once it has been written.
    if (C_TViewFile::Write(viewPath, cameras) && RendererView2DMHooks().addFileToSave)
        RendererView2DMHooks().addFileToSave(viewPath);

    // Without a display the view file is still written, with no cameras in it, but there is no
    // preview.
    if (!m_display)
        return;
    // The zone count picks the preview's background: with two or more zones tile.jpg is asked for,
    // otherwise hometile.jpg.
    const bool severalZones = RendererView2DMHooks().zoneNameCount && RendererView2DMHooks().zoneNameCount() > 1;
    const QPixmap preview = m_display->PaintTableToPixmap(kPreviewSize, kPreviewSize, kAllZones, severalZones);
    const QString previewPath = folder + QStringLiteral("preview.jpg");
    if (preview.isNull() || !preview.save(previewPath))
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" cannot write %1").arg(previewPath));
}

void C_TRendererView2DM::Load(const QString& folder)
{
    std::vector<S_TViewCamera> cameras;
    // Any other result leaves the cameras where they are.
    if (C_TViewFile::Read(folder + QStringLiteral("view.vorl"), cameras) != C_TViewFile::e_TReadResult::Read)
        return;
    const auto& publish = C_TCamera::GetHooks().setSceneItemValue;
    // Records are applied in file order, so if a scene appears twice the last one holds.
    for (const S_TViewCamera& record : cameras) {
        // The index comes from the file and can be as high as 255, so it is tested before it
        // reaches the array.
        if (record.m_scene >= kSceneCount)
            continue;
        C_TScene* scene = m_scenes[record.m_scene];
        C_TCamera* camera = scene != nullptr ? scene->getCamera() : nullptr;
        if (camera == nullptr)
            continue;
        // Stopped first, so that a movement under way does not carry the camera off the restored
        // values.
        camera->StopMovement();
        camera->setPositionAndScale(record.m_x, record.m_y, record.m_scale);
        camera->setAngle(record.m_angle);
        if (!publish)
            continue;
        // Published values are keyed by layer, not by scene index: the table scene, index 2, goes
        // out as 52.
        const auto layer = static_cast<unsigned int>(scene->getLayer());
        publish(layer, CameraX, record.m_x);
        publish(layer, CameraY, record.m_y);
        publish(layer, CameraScale, record.m_scale);
        publish(layer, CameraAngle, record.m_angle);
    }
}
