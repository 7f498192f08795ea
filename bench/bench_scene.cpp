// The board scene's two hot paths against their own floor:
// - the scene's per-tick Update over 5,000 objects with 1 % of them moving,
//   and the frame that follows (the software renderer redrawing what moved),
//   against the sprite manager's own Update and Render of the same sprites
//   (goal: within 2x: the scene adds the objects' fade, animation and visual
//   push);
// - the searches over 2,000 objects: the five topmost items under a point
//   among those that may move (FindNItem), and the topmost object
//   (FindObject), each against a plain loop asking each sprite's HitTest at
//   the same point (goal: within 1.5x).
#include <QApplication>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "BenchSoftRenderer.h"

#include "items/C_TItem.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "synch/C_TSynchCommonManager.h"

namespace {

// A screen point over the grid's middle, where about a dozen boxes overlap.
constexpr int kPointX = 640;
constexpr int kPointY = 100;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_scene";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
    }
}

// A board object as the board's pictures are: nothing of its own to do per
// tick, so that the scene leaves it alone while it rests, and the 99 % that
// stay still cost the tick nothing but a few reads.
class RestingObject : public C_TSceneObject
{
public:
    explicit RestingObject(C_TScene* scene)
        : C_TSceneObject(scene, nullptr)
    {
        RestQuietly();
    }
};

// An active, visible scene on a 1280 × 800 board with a grid of 40 × 40 boxes,
// drawn by the software renderer.
struct Board
{
    explicit Board(int count, bool withItems = false)
    {
        EnsureApplication();
        renderer = C_TBenchSoftRenderer::Install(1280, 800);
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        scene.Init();
        scene.setCamera(new C_TCamera(&scene));
        scene.setVirtualTransform(1280, 800, 0, C_TScene::FIT_INSIDE, C_TScene::ORIGIN_CENTER);
        scene.setActive(true);
        scene.setVisible(true);
        for (int i = 0; i < count; ++i) {
            C_TItem* item = nullptr;
            if (withItems) {
                items.push_back(std::make_unique<C_TItem>(nullptr, C_TSynchCommonManager::kLocalBase
                                                                       + static_cast<unsigned int>(i)));
                item = items.back().get();
                // Every other item may move: the search's flag filter keeps half.
                item->SetFlag(kFlagMove, i % 2 == 0);
            }
            auto* object = new RestingObject(&scene);
            object->CreateDummySprite(40, 40);
            object->SetSize(40, 40);
            object->setForcePosition((i % 100) * 12 - 600, (i / 100) * 12 - 380);
            object->setForceLayer(i);
            if (item)
                object->setItem(item);
            objects.push_back(object);
        }
        scene.Update(30);
        Draw();
    }
    ~Board()
    {
        C_TScene::SetHooks({});
        C_TRenderer2DQtSoft::Destroy();
    }

    // The frame after a tick: what the sprites reported is drawn again.
    void Draw()
    {
        renderer->Begin();
        scene.getSpriteManager()->Render();
        renderer->End();
        renderer->ResetItemsClipping();
    }

    // Every step-th object moves one unit.
    void Move(int step, double dx)
    {
        for (size_t i = 0; i < objects.size(); i += static_cast<size_t>(step))
            objects[i]->setForcePosition(objects[i]->getPosition().x() + dx, objects[i]->getPosition().y());
    }

    static constexpr unsigned short kFlagMove = 1;

    C_TBenchSoftRenderer* renderer = nullptr;
    // Declared first: the scene's objects go before their items.
    std::vector<std::unique_ptr<C_TItem>> items;
    C_TScene scene;
    std::vector<C_TSceneObject*> objects;
};

void BM_SceneUpdate(benchmark::State& state)
{
    Board board(5000);
    double dx = 1;
    const int frames = board.scene.getFrameCounter();
    for (auto _ : state) {
        board.Move(100, dx = -dx);
        board.scene.Update(30);
        board.Draw();
    }
    corvale_bench::Produced(state, board.scene.getFrameCounter() - frames >= state.iterations(),
                            "the scene did not update");
    state.SetItemsProcessed(state.iterations() * 5000);
}

// The sprites alone: the same moves written straight to the sprites.
void BM_SpriteManagerUpdate(benchmark::State& state)
{
    Board board(5000);
    double dx = 1;
    for (auto _ : state) {
        dx = -dx;
        for (size_t i = 0; i < board.objects.size(); i += 100) {
            C_TSceneObject* object = board.objects[i];
            object->setForcePosition(object->getPosition().x() + dx, object->getPosition().y());
            object->getSprite()->setPosAngle(object->getPosition().x(), object->getPosition().y(), 0);
        }
        board.scene.getSpriteManager()->Update();
        board.Draw();
    }
    // One more move: the manager places the moved sprite's corners anew.
    C_TItemSprite* moved = board.objects.front()->getSprite();
    const QPointF corner = moved->getVertex(0);
    moved->setPosAngle(moved->getPosX() + 5, moved->getPosY(), 0);
    board.scene.getSpriteManager()->Update();
    corvale_bench::Produced(state, moved->getVertex(0) != corner, "the manager did not place the moved sprite");
    state.SetItemsProcessed(state.iterations() * 5000);
}

void BM_FindObject(benchmark::State& state)
{
    Board board(2000);
    int found = 0;
    for (auto _ : state)
        found += static_cast<int>(board.scene.FindObject(kPointX, kPointY, false, false, nullptr, -1) != nullptr);
    benchmark::DoNotOptimize(found);
    corvale_bench::Produced(state, found == state.iterations(), "no object found under the point");
}

void BM_FindNItem(benchmark::State& state)
{
    Board board(2000, true);
    int found = 0;
    for (auto _ : state)
        found += board.scene.FindNItem(5, kPointX, kPointY, Board::kFlagMove, nullptr, -1, 0, false).size();
    corvale_bench::Produced(state, found >= state.iterations(), "no movable item under the point");
    benchmark::DoNotOptimize(found);
}

void BM_HitTestLoop(benchmark::State& state)
{
    Board board(2000);
    int found = 0;
    for (auto _ : state) {
        for (C_TSceneObject* object : board.objects)
            found += object->getSprite()->HitTest(kPointX, kPointY, 0) ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
    corvale_bench::Produced(state, found >= state.iterations(), "no sprite hit under the point");
}

} // namespace

BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return corvale_bench::RunWithRatios(argc, argv,
                                        {{"BM_SceneUpdate", "BM_SpriteManagerUpdate"},
                                         {"BM_FindObject", "BM_HitTestLoop"},
                                         {"BM_FindNItem", "BM_HitTestLoop"}});
}
