/*
 * Turns script calls into touch drags, item searches and coordinate conversions on the renderer's
 * scenes. Item ids are resolved to scene objects through the package host, and scene ids to scenes
 * of the render display. Numbers are clamped or checked for being finite before most of them reach
 * the board's arithmetic. A drag started by one call stays with its scene objects until a later
 * call ends it, so nothing about it is stored here. Where an item or scene can't be found, most
 * functions return no value at all.
 */
#include "zek/ScriptMoveFunctions.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCallFunctions.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ScriptCall;

namespace {

// Scene ids count from here: id 50 is scene 0 and id 53 is scene 3.
constexpr int kFirstScene = 50;
// How many of the view's scenes are asked whether they scroll; with the ids starting at 50, the
// last one is 65.
constexpr int kViewScenes = 16;
// Group drags stack their items this far apart on both axes.
constexpr float kStackStep = 0.333F;
// Pixels from scripts are held inside this range, so that the board's
// arithmetic on them (offsets, clip edges, hit boxes) stays inside int.
constexpr long long kMaxPixel = 1LL << 24;

// Clamps while the value is still 64 bits wide, so the cast to int can't change it: 20000000
// becomes 16777216.
int Pixel(lua_State* L, int index)
{
    return static_cast<int>(std::clamp(Integer(L, index), -kMaxPixel, kMaxPixel));
}

// The scene object of the item whose id is at index, found with one search;
// null when there is no such item (with the lookup's lines) or no object.
C_TSceneObject* SceneObjectAt(lua_State* L, int index, const QString& lookup)
{
    I_TItem* board = nullptr;
    if (T_GetItem(L, index, lookup, board) == nullptr)
        return nullptr;
    return I_TPackageHost::Get()->ItemSceneObject(board, false);
}

// The scene of a scene id (50 to 65) in the render display; null (with the
// function's line) for any other id.
C_TScene* SceneOf(lua_State* L, const char* name, int index)
{
    // Kept in 64 bits until the range check has passed. Cut to int first, an id such as 4294967346
    // would give position 0 and pass for scene 50.
    const long long position = Integer(L, index) - kFirstScene;
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    const C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    C_TScene* scene = display != nullptr && position >= 0 && position < display->getSceneCount()
                          ? display->getScene(static_cast<int>(position))
                          : nullptr;
    // A caller that passes a null name gets the null scene without an error line.
    if (scene == nullptr && name != nullptr)
        Error(L, name, QStringLiteral("scene id invalide "));
    return scene;
}

// Begins a drag of the object with the touch; true when the drag began. The
// scene object answers whether it asked the server for the item, which a
// script's own item never needs: the touch holding the object tells instead.
bool BeginTouch(C_TSceneObject* object, int touch, int x, int y)
{
    // Must be read before OnBeginTouch, which can change who holds the object. An object already
    // held counts as begun only if that call itself returns true.
    const bool held = object->isTouched() || object->getTouchId() >= 0;
    const bool asked = object->OnBeginTouch(touch, x, y);
    return asked || (!held && object->isTouched() && object->getTouchId() == touch);
}

// An item without a synch item is pushed as 0, so the number of values pushed stays one per item.
void PushItemId(lua_State* L, I_TItem* item)
{
    const I_TSynchItem* synch = I_TPackageHost::Get()->SynchItem(item);
    lua_pushnumber(L, static_cast<lua_Number>(synch != nullptr ? synch->GetID() : 0));
}

// Starts a drag of each item in the table at index 1, all with the same touch id. Pushes true only
// if every item was found, had a scene object and began its drag; a failure doesn't stop the items
// after it.
int BeginGroupMove(lua_State* L, int touch, int x, int y)
{
    const int count = static_cast<int>(lua_rawlen(L, 1));
    // An empty table counts as success, with nothing to drag.
    if (count == 0) {
        lua_pushboolean(L, 1);
        return 1;
    }
    // Two or three items fan out from a point beside the touch.
    const bool fan = count == 2 || count == 3;
    // The offsets add up from item to item. With three items and a touch at 100, 50 the start is
    // 112, 53, and the items are touched at 104, 51, then 88, 47, then 64, 41.
    int touchX = fan ? x + 4 * count : x;
    int touchY = fan ? y + count : y;
    I_TPackageHost* host = I_TPackageHost::Get();
    bool began = true;
    float firstX = 0.0F;
    float firstY = 0.0F;
    for (int key = 1; key <= count; ++key) {
        const int i = key - 1;
        lua_rawgeti(L, 1, key);
        // The id is read before the pop, which leaves the stack as it was for the next key.
        const unsigned int id = Id(L, -1);
        lua_pop(L, 1);
        I_TItem* item = id != 0 ? host->FindBoardItem(id) : nullptr;
        if (item == nullptr) {
            LOG_ERROR(QStringLiteral("TBeginMove() Table item ") + QString::number(key) + QStringLiteral(" is null"));
            began = false;
            continue;
        }
        I_TProperty* position = host->ItemProperty(item, PROPERTY_POSITION_VALUE);
        // The first item stays where it is and gives the base for the others: the third one lands
        // 0.666 further on both axes.
        if (i == 0) {
            if (position != nullptr) {
                position->GetPropertyValue(0, &firstX);
                position->GetPropertyValue(1, &firstY);
            }
        } else if (position != nullptr) {
            const float step = kStackStep * static_cast<float>(i);
            position->SetPropertyValue(0, firstX + step, false);
            position->SetPropertyValue(1, firstY + step, false);
        }
        // The positions are written before the drag begins, so each object is picked up from its
        // place in the stack.
        C_TSceneObject* object = host->ItemSceneObject(item, false);
        if (object == nullptr) {
            began = false;
            continue;
        }
        // Small groups move the touch point for each item; groups of four or more keep the
        // script's own point and set position value 3 to zero instead.
        if (fan) {
            touchX -= 8 * (i + 1);
            touchY -= 2 * (i + 1);
        } else if (count >= 4 && position != nullptr) {
            position->SetPropertyValue(3, 0.0F, false);
        }
        // BeginTouch stands on the left of the && so that it still runs after an earlier item has
        // failed.
        began = BeginTouch(object, touch, touchX, touchY) && began;
    }
    lua_pushboolean(L, began ? 1 : 0);
    return 1;
}

} // namespace

int TGetGlobalPos(lua_State* L)
{
    static const char name[] = "TGetGlobalPos";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const C_TSceneObject* object = SceneObjectAt(L, 1, QStringLiteral("TGetGlobalPos()"));
    // The script gets no values, not zeros, so a missing item can't be taken for one at the
    // origin.
    if (object == nullptr)
        return 0;
    QPointF position;
    double angle = 0.0;
    object->GetGlobalCoord(position, angle);
    lua_pushnumber(L, position.x());
    lua_pushnumber(L, position.y());
    return 2;
}

// Pushes left, top, width and height in that order, or nothing when the item, its scene object or
// its sprite is missing.
int TGetSceneBBox(lua_State* L)
{
    static const char name[] = "TGetSceneBBox";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const C_TSceneObject* object = SceneObjectAt(L, 1, QStringLiteral("TGetSceneBBox()"));
    C_TItemSprite* sprite = object != nullptr ? object->getSprite() : nullptr;
    if (sprite == nullptr)
        return 0;
    const QRectF box = sprite->getBoundingRect();
    lua_pushnumber(L, box.left());
    lua_pushnumber(L, box.top());
    lua_pushnumber(L, box.width());
    lua_pushnumber(L, box.height());
    return 4;
}

// Takes an item id or a table of ids, then the touch id and the point. A single item that doesn't
// exist returns no value, while one that exists but can't be dragged returns false.
int TBeginMove(lua_State* L)
{
    static const char name[] = "TBeginMove";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 4))
        return 0;
    const int touch = ClampedInt(L, 2);
    const int x = Pixel(L, 3);
    const int y = Pixel(L, 4);
    if (lua_istable(L, 1))
        return BeginGroupMove(L, touch, x, y);
    I_TItem* board = nullptr;
    if (T_GetItem(L, 1, QStringLiteral("TBeginMove()"), board) == nullptr)
        return 0;
    C_TSceneObject* object = I_TPackageHost::Get()->ItemSceneObject(board, false);
    lua_pushboolean(L, object != nullptr && BeginTouch(object, touch, x, y) ? 1 : 0);
    return 1;
}

int TFollow(lua_State* L)
{
    static const char name[] = "TFollow";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 7))
        return 0;
    I_TItem* follower = nullptr;
    I_TItem* followed = nullptr;
    // Both lookups run before either result is judged, so when both ids are wrong each one gets
    // its own lookup.
    const bool found = T_GetItem(L, 1, QStringLiteral("TFollow()"), follower) != nullptr;
    if (T_GetItem(L, 2, QStringLiteral("TFollow()"), followed) == nullptr || !found)
        return 0;
    const float dx = Float(L, 3);
    const float dy = Float(L, 4);
    // An infinite or NaN offset is turned away here, before it can reach the follower's position.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    const auto docking = static_cast<e_TSceneDocking>(static_cast<unsigned int>(Integer(L, 5)));
    const bool turn = lua_toboolean(L, 6) != 0;
    const bool keepVisible = lua_toboolean(L, 7) != 0;
    I_TPackageHost* host = I_TPackageHost::Get();
    C_TSceneObject* object = host->ItemSceneObject(follower, true);
    C_TSceneObject* target = host->ItemSceneObject(followed, false);
    // Both ends need a scene object; otherwise the call ends without effect and without a value.
    if (object != nullptr && target != nullptr)
        object->FollowObject(target, dx, dy, docking, turn, keepVisible);
    return 0;
}

// Counterpart of TBeginMove: takes the same single id or table of ids, but no touch id. It pushes
// nothing, and further arguments are ignored.
int TEndMove(lua_State* L)
{
    static const char name[] = "TEndMove";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) >= 1))
        return 0;
    if (!lua_istable(L, 1)) {
        if (C_TSceneObject* object = SceneObjectAt(L, 1, QStringLiteral("TEndMove()")))
            object->OnEndTouch(false);
        return 0;
    }
    I_TPackageHost* host = I_TPackageHost::Get();
    // Dropped in reverse, so the first item lands last, on top.
    for (int key = static_cast<int>(lua_rawlen(L, 1)); key >= 1; --key) {
        lua_rawgeti(L, 1, key);
        const unsigned int id = Id(L, -1);
        lua_pop(L, 1);
        I_TItem* item = id != 0 ? host->FindBoardItem(id) : nullptr;
        // A missing item is logged and skipped, so the rest of the group is still released.
        if (item == nullptr) {
            LOG_ERROR(QStringLiteral("TEndMove() Table index ") + QString::number(key) + QStringLiteral(" itemID ")
                      + QString::number(id) + QStringLiteral(" is null"));
            continue;
        }
        if (C_TSceneObject* object = host->ItemSceneObject(item, false))
            object->OnEndTouch(false);
    }
    return 0;
}

// Searches one scene when given seven arguments and the whole display otherwise. Pushes the ids
// found as separate values, not as a table, and no value when nothing is hit.
int TGetNItemAt(lua_State* L)
{
    static const char name[] = "TGetNItemAt";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 6))
        return 0;
    const auto wanted = static_cast<unsigned int>(static_cast<unsigned long long>(Integer(L, 1)));
    if (wanted == 0) {
        Error(L, name, QStringLiteral("ask for 0 item"));
        lua_pushinteger(L, 0);
        return 1;
    }
    const int x = Pixel(L, 2);
    const int y = Pixel(L, 3);
    const auto flag = static_cast<short>(static_cast<unsigned short>(Short(L, 4)));
    I_TPackageHost* host = I_TPackageHost::Get();
    const unsigned int leftOutId = Id(L, 5);
    C_TSceneObject* leftOut = leftOutId != 0 ? host->ItemSceneObject(host->FindBoardItem(leftOutId), false) : nullptr;
    const int highestLayer = ClampedInt(L, 6);
    // The argument count decides what the last one means: seven name a scene, eight give a
    // tolerance in pixels.
    const C_TScene* scene = count == 7 ? SceneOf(L, nullptr, 7) : nullptr;
    const int tolerance = count == 8 ? Pixel(L, 8) : 0;
    // An invalid scene id ends the call here; otherwise the search would fall back to the whole
    // display.
    if (count == 7 && scene == nullptr)
        return 0;

    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    const C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    // The display is needed only when no scene was named.
    if (scene == nullptr && display == nullptr)
        return 0;
    if (wanted == 1) {
        I_TItem* found = scene != nullptr ? scene->FindItem(x, y, flag, leftOut, highestLayer, tolerance, false)
                                          : display->FindItem(x, y, flag, leftOut, highestLayer, tolerance);
        if (found == nullptr)
            return 0;
        PushItemId(L, found);
        return 1;
    }
    const QList<I_TItem*> found = scene != nullptr
                                      ? scene->FindNItem(wanted, x, y, flag, leftOut, highestLayer, tolerance, false)
                                      : display->FindNItem(wanted, x, y, flag, leftOut, highestLayer, tolerance);
    // Lua guarantees a C function only a limited number of free stack slots, so room for all the
    // ids is reserved before the first push.
    if (found.isEmpty() || !lua_checkstack(L, found.size()))
        return 0;
    for (I_TItem* item : found)
        PushItemId(L, item);
    return found.size();
}

// Both pixel arguments are clamped before the mapping; the place comes back as two fractional
// numbers.
int TScreenToScene(lua_State* L)
{
    static const char name[] = "TScreenToScene";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 3))
        return 0;
    const C_TScene* scene = SceneOf(L, name, 1);
    if (scene == nullptr)
        return 0;
    const QPointF point = scene->ScreenToScene(Pixel(L, 2), Pixel(L, 3));
    lua_pushnumber(L, point.x());
    lua_pushnumber(L, point.y());
    return 2;
}

int TSceneToScreen(lua_State* L)
{
    static const char name[] = "TSceneToScreen";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 3))
        return 0;
    const C_TScene* scene = SceneOf(L, name, 1);
    if (scene == nullptr)
        return 0;
    const float x = Float(L, 2);
    const float y = Float(L, 3);
    // A place that maps outside the pixel range has no pixel to give.
    const QPointF mapped = scene->getTransform().map(QPointF(static_cast<double>(x), static_cast<double>(y)));
    // NaN and infinity fail the first test, and a value of exactly 16777216 fails the second.
    const auto inRange = [](double value) {
        return std::isfinite(value) && std::abs(value) < static_cast<double>(kMaxPixel);
    };
    if (!inRange(mapped.x()) || !inRange(mapped.y()))
        return 0;
    // Reached only once the mapped place is known to fit, because SceneToScreen gives integer
    // pixels.
    const QPoint point = scene->SceneToScreen(x, y);
    lua_pushinteger(L, point.x());
    lua_pushinteger(L, point.y());
    return 2;
}

int TFindNotOverllapingArea(lua_State* L)
{
    static const char name[] = "TFindNotOverllapingArea";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 5))
        return 0;
    C_TScene* scene = SceneOf(L, name, 1);
    if (scene == nullptr)
        return 0;
    const float x = Float(L, 2);
    const float y = Float(L, 3);
    // The starting place must be finite before the search begins; the two pixel arguments after it
    // are already clamped.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0;
    const QPointF place = scene->FindNotOverlappingArea(x, y, Pixel(L, 4), Pixel(L, 5));
    lua_pushnumber(L, place.x());
    lua_pushnumber(L, place.y());
    return 2;
}

// Reads twelve arguments: the scene, two pixels and the docking, four margins, two scroll
// switches, and the width and height of the scroll area.
int TSetScrollArea(lua_State* L)
{
    static const char name[] = "TSetScrollArea";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 12))
        return 0;
    C_TScene* scene = SceneOf(L, name, 1);
    if (scene == nullptr)
        return 0;
    const auto docking = static_cast<e_TSceneDocking>(static_cast<unsigned int>(Integer(L, 4)));
    // Placed with the margins held until now; the new ones count from the
    // next change of the view's size.
    scene->setClippingDocking(docking, Pixel(L, 2), Pixel(L, 3));
    // The script's order differs from the setter's: arguments 5, 6, 7, 8 are handed over as 7, 5,
    // 8, 6.
    scene->setClippingMargins(Pixel(L, 7), Pixel(L, 5), Pixel(L, 8), Pixel(L, 6));
    // The area starts at 0, 0, so the script gives only its size.
    scene->setScrollingArea(QRect(0, 0, Pixel(L, 11), Pixel(L, 12)));
    // A scene without a camera still gets its clipping and scroll area; only the two switches are
    // left out.
    if (C_TCamera* camera = scene->getCamera()) {
        camera->setAllowScrollX(lua_toboolean(L, 9) != 0);
        camera->setAllowScrollY(lua_toboolean(L, 10) != 0);
    }
    return 0;
}

// Stops at the first scene that scrolls. Without a view the loop never runs and the script gets
// false.
int TScrollInProgress(lua_State* L)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    bool scrolling = false;
    for (int index = 0; view != nullptr && index < kViewScenes && !scrolling; ++index) {
        const C_TScene* scene = view->GetScene(index);
        scrolling = scene != nullptr && scene->ScrollInProgress();
    }
    lua_pushboolean(L, scrolling ? 1 : 0);
    return 1;
}
