#pragma once

#include "zek/C_ZEKSynchObject.h"

// The scripted object of a layer item (type 10): it shows nothing of its
// own and carries what every scripted object has.
class C_ZEKLayer : public C_ZEKSynchObject
{
public:
    // Id 0 makes a new item of type 10; another id binds the existing item.
    C_ZEKLayer(int itemId, bool global);

    // Binds "Layer" (C_ZEKLayerHybrid).
    static void RegisterZEKClass();
};
