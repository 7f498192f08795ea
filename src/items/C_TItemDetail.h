#pragma once
// Helpers the board item's source files share; nothing outside C_TItem*.cpp
// includes this header.

#include "items/C_TItem.h"

class C_TScene;

namespace ItemDetail {

// The trash: deleted items lie under this system item.
constexpr unsigned int kTrash = 99;

// How deep the item-to-item recursions of this thread are (see kMaxRecursion).
inline thread_local int g_recursion = 0;

class RecursionLevel
{
public:
    RecursionLevel() { ++g_recursion; }
    ~RecursionLevel() { --g_recursion; }
    RecursionLevel(const RecursionLevel&) = delete;
    RecursionLevel& operator=(const RecursionLevel&) = delete;
    bool Allowed() const { return g_recursion <= C_TItem::kMaxRecursion; }
};

// The system items that stand for the scenes.
inline bool IsSceneItem(unsigned int id)
{
    return id >= 50 && id <= 65;
}

// Reads one value of a property that may be absent, without a log line for
// the absence (the property logs a wrong type or index itself).
template <typename T>
bool ReadValue(const I_TItem& item, unsigned short id, int index, T& out)
{
    I_TProperty* property = item.GetIProperty(id);
    return property && property->GetPropertyValue(index, &out);
}

// The scene of the renderer's view at index, or null without a view.
C_TScene* SceneAt(int index);

} // namespace ItemDetail
