#pragma once

#include "zek/I_ZEK.h"

class C_ZEKSynchObject;

// The scripts' handle on the undo and redo of board changes ("History"). It
// holds nothing: every instance drives the item table's one history through
// the script services, so two handles always agree. An object argument that
// is nil, or bound to no item, counts as no object. GUI thread only.
class C_ZEKHistory : public I_ZEK
{
public:
    // False, nothing changed, when there is nothing to restore.
    bool Undo();
    bool Redo();
    bool CanUndo();
    bool CanRedo();
    // Brackets a change of the object: the step runs from its state at the
    // start to its state at the end. An end without a start records nothing.
    void StartChangeObject(C_ZEKSynchObject* object);
    void EndChangeObject(C_ZEKSynchObject* object);
    // A created object: undoing the step takes it off the board.
    void NewObject(C_ZEKSynchObject* object);
    // Takes the object off the board at once; undoing the step brings it back.
    void DeleteObject(C_ZEKSynchObject* object);
    void Clear();

    static void RegisterZEKClass();
};
