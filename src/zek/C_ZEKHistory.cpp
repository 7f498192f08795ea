/*
 * Forwards the scripts' undo and redo calls to the script services, turning each object argument
 * into its item on the way. The service's answers to the undo, redo and can-do calls go straight
 * back to the script. Start and end of a change are forwarded even when the item is null, while
 * NewObject and DeleteObject stop before the service in that case.
 */
#include "zek/C_ZEKHistory.h"

#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TScriptServices.h"
#include "zek/ZEK.h"

namespace {

// Gives the same null for a null object and for one whose GetItem is null, so callers need one
// test only.
I_TItem* ItemOf(const C_ZEKSynchObject* object)
{
    return object != nullptr ? object->GetItem() : nullptr;
}

} // namespace

bool C_ZEKHistory::Undo()
{
    return I_TScriptServices::Get()->HistoryUndo();
}

bool C_ZEKHistory::Redo()
{
    return I_TScriptServices::Get()->HistoryRedo();
}

bool C_ZEKHistory::CanUndo()
{
    return I_TScriptServices::Get()->HistoryCanUndo();
}

bool C_ZEKHistory::CanRedo()
{
    return I_TScriptServices::Get()->HistoryCanRedo();
}

void C_ZEKHistory::StartChangeObject(C_ZEKSynchObject* object)
{
    I_TScriptServices::Get()->HistoryStartChange(ItemOf(object));
}

void C_ZEKHistory::EndChangeObject(C_ZEKSynchObject* object)
{
    I_TScriptServices::Get()->HistoryEndChange(ItemOf(object));
}

void C_ZEKHistory::NewObject(C_ZEKSynchObject* object)
{
    if (I_TItem* item = ItemOf(object))
        I_TScriptServices::Get()->HistoryNewItem(item);
}

void C_ZEKHistory::DeleteObject(C_ZEKSynchObject* object)
{
    // The item is tested before the services are fetched, so a nil argument ends here without a
    // call.
    if (I_TItem* item = ItemOf(object))
        I_TScriptServices::Get()->HistoryDeleteItem(item);
}

void C_ZEKHistory::Clear()
{
    I_TScriptServices::Get()->HistoryClear();
}

void C_ZEKHistory::RegisterZEKClass()
{
    ZEK::Class<C_ZEKHistory, ZEK::Instance::NoCopy>("History")
        .constructor<C_ZEKHistory()>()
        .inherits<I_ZEK>()
        .set("Undo", &C_ZEKHistory::Undo)
        .set("Redo", &C_ZEKHistory::Redo)
        .set("CanUndo", &C_ZEKHistory::CanUndo)
        .set("CanRedo", &C_ZEKHistory::CanRedo)
        .set("StartChangeObject", &C_ZEKHistory::StartChangeObject)
        .set("EndChangeObject", &C_ZEKHistory::EndChangeObject)
        .set("NewObject", &C_ZEKHistory::NewObject)
        .set("DeleteObject", &C_ZEKHistory::DeleteObject)
        .set("Clear", &C_ZEKHistory::Clear);
}
