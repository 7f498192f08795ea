#include "zek/ScriptCameraFunctions.h"

#include <QPointF>
#include <QSize>

#include <lua.hpp>

#include <limits>

#include "renderer/C_TCamera.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCallFunctions.h"

using namespace ScriptCall;

namespace {

// The board scene and the table scene of the render view.
constexpr int kBoardScene = 0;
constexpr int kTableScene = 2;
constexpr int kViewScenes = 16;
// How slowly a following camera catches up when the script gives no factor.
constexpr double kDefaultFollowFactor = 5.75;

// The scene the last centring moved and where its camera stood before the
// first centring on it; one for the process, whatever package centres.
struct S_TCentring
{
    const C_TScene* scene = nullptr;
    QPointF saved;
};

S_TCentring& Centring()
{
    static S_TCentring centring;
    return centring;
}

// The camera of a scene of the render view; null when the view has no
// such scene (any more) or the scene no camera. The centring memory holds
// a scene only by address: it is found among the view's scenes again
// before its camera is touched.
C_TCamera* ViewCamera(const C_TScene* scene)
{
    if (scene == nullptr)
        return nullptr;
    I_TPackageHost* host = I_TPackageHost::Get();
    for (int index = 0; index < kViewScenes; ++index) {
        if (const C_TScene* candidate = host->ViewScene(index); candidate == scene)
            return candidate->getCamera();
    }
    return nullptr;
}

C_TCamera* SceneCamera(int index)
{
    const C_TScene* scene = I_TPackageHost::Get()->ViewScene(index);
    return scene != nullptr ? scene->getCamera() : nullptr;
}

void GlideTo(C_TCamera* camera, double x, double y)
{
    if (camera != nullptr)
        camera->setDestPosition(x, y, 0, 0, 0, 0);
}

// The scene object of the item whose id is at index 1, with the item
// lookup's lines; null without item or object.
C_TSceneObject* ItemObject(lua_State* L, const char* name)
{
    I_TItem* board = nullptr;
    if (T_GetItem(L, 1, QString::fromLatin1(name) + QStringLiteral("()"), board) == nullptr)
        return nullptr;
    return I_TPackageHost::Get()->ItemSceneObject(board, false);
}

// How far an object of this extent, at the scale, passes the view: half of
// it shifts the target so that the object's start stays in view.
double FitShift(double extent, float scale, int view)
{
    // A script's scale has no bound: the whole pixels of the excess, up to
    // the largest int (none for a NaN).
    const double excess = extent * static_cast<double>(scale) - view;
    if (!(excess >= 1.0))
        return 0;
    constexpr int kLargest = std::numeric_limits<int>::max();
    const int whole = excess >= static_cast<double>(kLargest) ? kLargest : static_cast<int>(excess);
    return whole / 2;
}

} // namespace

int TMoveCamera(lua_State* L)
{
    static const char name[] = "TMoveCamera";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 3))
        return 0;
    const float x = Float(L, 1);
    const float y = Float(L, 2);
    const float scale = Float(L, 3);
    C_TCamera* board = SceneCamera(kBoardScene);
    C_TCamera* table = SceneCamera(kTableScene);
    if (board == nullptr || table == nullptr)
        return 0;
    board->setDestScale(scale);
    table->setDestScale(scale);
    GlideTo(board, x, y);
    GlideTo(table, x, y);
    return 0;
}

int TCenterOnItem(lua_State* L)
{
    static const char name[] = "TCenterOnItem";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 2))
        return 0;
    C_TSceneObject* object = ItemObject(L, name);
    if (object == nullptr)
        return 0;
    const float offset = Float(L, 2);
    const float scale = count >= 3 ? Float(L, 3) : 0.0F;
    const bool fit = count == 4 ? lua_toboolean(L, 4) != 0 : true;
    const C_TScene* scene = object->getScene();
    C_TCamera* camera = scene != nullptr ? scene->getCamera() : nullptr;
    if (camera == nullptr)
        return 0;
    C_TCamera* board = SceneCamera(kBoardScene);

    S_TCentring& centring = Centring();
    if (scene != centring.scene) {
        GlideTo(ViewCamera(centring.scene), centring.saved.x(), centring.saved.y());
        centring.scene = scene;
        centring.saved = camera->getPosition();
    }

    QPointF target;
    double angle = 0;
    object->GetGlobalCoord(target, angle);
    if (fit) {
        const QSize view = I_TPackageHost::Get()->ViewportSize();
        target.rx() -= FitShift(object->getWidth(), scale, view.width());
        target.ry() -= FitShift(object->getHeight(), scale, view.height());
    }
    if (scale != 0.0F) {
        camera->setDestScale(scale);
        if (board != nullptr)
            board->setDestScale(scale);
    }
    GlideTo(camera, target.x(), target.y() + offset);
    GlideTo(board, target.x(), target.y() + offset);
    return 0;
}

int TUncenterFromItem(lua_State* /*L*/)
{
    const S_TCentring& centring = Centring();
    GlideTo(ViewCamera(centring.scene), centring.saved.x(), centring.saved.y());
    return 0;
}

int TCameraFollowItem(lua_State* L)
{
    static const char name[] = "TCameraFollowItem";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 3))
        return 0;
    C_TSceneObject* object = ItemObject(L, name);
    if (object == nullptr)
        return 0;
    const int margin = ClampedInt(L, 2);
    const bool follow = lua_toboolean(L, 3) != 0;
    const double factor = count >= 4 ? static_cast<double>(Float(L, 4)) : kDefaultFollowFactor;
    const C_TScene* scene = object->getScene();
    C_TCamera* camera = scene != nullptr ? scene->getCamera() : nullptr;
    if (camera == nullptr)
        return 0;
    const unsigned int id = Id(L, 1);
    camera->FollowWithMargin(id, margin, follow, factor);
    if (C_TCamera* board = SceneCamera(kBoardScene))
        board->FollowWithMargin(id, margin, follow, factor);
    return 0;
}

int ForceNewRender(lua_State* /*L*/)
{
    I_TPackageHost::Get()->ForceNewrender();
    return 0;
}

void ForgetCameraCentring()
{
    Centring() = S_TCentring();
}
