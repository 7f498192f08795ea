#include "zek/ScriptDrawFunctions.h"

#include <QColor>
#include <QList>

#include <lua.hpp>

#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/I_TLog.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCallFunctions.h"
#include "zek/ScriptHelpers.h"

using namespace ScriptCall;

namespace {

// What PROPERTY_RESSOURCE_TYPE makes of the item: its scene object's kind.
constexpr int kFreehandStroke = 9;
constexpr int kStraightStroke = 10;
// Drawing strokes lie above their parent's pictures.
constexpr int kStrokeLayer = 1;
// The pointers the input knows, numbered from 1 by scripts.
constexpr long long kFingers = C_TSceneObjectAnnotation::kPointerCount;
static_assert(C_TSceneObjectAnnotation::kPointerCount == C_TSceneObjectStabiline::kPointerCount,
              "both stroke kinds follow the same pointers");

// The pointer index (0 based) of the finger at index; -1 with the script
// error line when the finger is none of the input's.
int Pointer(lua_State* L, const char* name, int index)
{
    const long long finger = Integer(L, index);
    if (finger >= 1 && finger <= kFingers)
        return static_cast<int>(finger - 1);
    Error(L, name, QStringLiteral("finger number out of range ") + QString::number(finger));
    return -1;
}

void BeginStroke(C_TSceneObject* object, bool straight, bool eraser, int pointer)
{
    if (straight) {
        if (auto* line = dynamic_cast<C_TSceneObjectStabiline*>(object)) {
            line->setLayer(kStrokeLayer);
            line->Draw(true, pointer);
        }
        return;
    }
    if (auto* stroke = dynamic_cast<C_TSceneObjectAnnotation*>(object)) {
        stroke->setLayer(kStrokeLayer);
        stroke->SetOneLineMode(false);
        stroke->SetEraserMode(eraser);
        stroke->Draw(true, pointer);
    }
}

} // namespace

int TStartDraw(lua_State* L)
{
    static const char name[] = "TStartDraw";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 5))
        return 0;
    I_TSynchItem* parent = T_GetItem(L, 1, QStringLiteral("TStartDraw()"));
    if (parent == nullptr)
        return 0;
    const int pointer = Pointer(L, name, 4);
    if (pointer < 0)
        return 0;
    QColor colour;
    colour.setNamedColor(lua_getString(L, 2));
    const float width = Float(L, 3);
    const bool straight = lua_toboolean(L, 5) != 0;
    // An invisible pen erases: its stroke stays on this participant's board.
    const bool eraser = colour.alpha() == 0;

    I_TPackageHost* host = I_TPackageHost::Get();
    const unsigned int id = host->CreateItem(parent->GetID(), eraser, 0);
    if (id == 0) {
        lua_pushinteger(L, 0);
        return 1;
    }
    host->AddItemValues(id, PROPERTY_RESSOURCE_TYPE, QList<int>{straight ? kStraightStroke : kFreehandStroke}, false);
    host->AddItemValues(id, PROPERTY_COLOR, QList<int>{colour.red(), colour.green(), colour.blue(), colour.alpha()},
                        false);
    host->AddItemValues(id, PROPERTY_PEN_WIDTH, QList<float>{width}, false);
    host->AddItemValues(id, PROPERTY_POSITION_VALUE, QList<float>{0, 0, 1, 0}, false);
    host->AddItemValues(id, PROPERTY_ORIGIN_SIZE, QList<float>{0, 0}, false);
    host->SetItemFlag(id, C_TSceneObjectAnnotation::kPenDrawingFlag, true);
    lua_pushinteger(L, static_cast<lua_Integer>(id));
    if (I_TLog* log = GetLogInterface())
        log->LogScript(QStringLiteral("TStartDraw() create anotation ") + QString::number(id));

    if (C_TSceneObject* object = host->ItemSceneObject(host->FindBoardItem(id), true))
        BeginStroke(object, straight, eraser, pointer);
    return 1;
}

int TEndDraw(lua_State* L)
{
    static const char name[] = "TEndDraw";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    I_TItem* board = nullptr;
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TEndDraw()"), board);
    if (item == nullptr)
        return 0;
    const int pointer = Pointer(L, name, 2);
    if (pointer < 0)
        return 0;
    I_TPackageHost* host = I_TPackageHost::Get();
    C_TSceneObject* object = host->ItemSceneObject(board, false);
    if (auto* line = dynamic_cast<C_TSceneObjectStabiline*>(object)) {
        line->Draw(false, pointer);
    } else if (auto* stroke = dynamic_cast<C_TSceneObjectAnnotation*>(object)) {
        const bool eraser = stroke->isEraserMode();
        // Ending an eraser's stroke deletes its item: nothing is left to undo.
        stroke->Draw(false, pointer);
        if (eraser)
            return 0;
    } else {
        return 0;
    }
    host->RecordNewItem(item->GetID());
    return 0;
}
