#pragma once

#include "zek/C_ZEKRendererMapScene.h"
#include "zek/C_ZEKSynchObjectHybridList.h"
#include "zek/I_ZEK.h"
#include "zek/ZEKInstance.h"
#include "zek/ZEKSynchObjectBinding.h"

class C_ZEKSynchObject;

// The scripts' handle on the board view ("Renderer"): the size of the
// board's drawing area, the scripted objects under a board pixel and the
// board's scenes. It holds nothing of its own: every instance drives the one
// render view through the script services, so all instances agree. The
// application object makes one and hands it to scripts, which find it dead
// ("Invalid object for this method") once the application object is gone;
// scripts may make their own. GUI thread only.
class C_ZEKRenderer : public I_ZEK, public ZEK::Tracked
{
public:
    // One dimension at a time; the other keeps its current value.
    void SetWidth(int width);
    int GetWidth();
    void SetHeight(int height);
    int GetHeight();
    void SetViewportSize(unsigned int width, unsigned int height);

    // The script object of the item drawn on top under the board pixel, in
    // the highest active scene that has one (made on demand); nil for none.
    // flag -1 takes every item, another value only items with that flag set;
    // exclude, and what is linked with it, is never found; a negative
    // maxLayer takes every layer; tolerance widens each object's hit test.
    ZEKSynchObjectBinding::S_TAnyObject FindObject(int x, int y, short flag, C_ZEKSynchObject* exclude, int maxLayer,
                                                   int tolerance);
    // Up to count of them, topmost first, scene by scene from the highest;
    // a new list the script owns. Only plain scripted objects ("SynchObject")
    // fit the list: the others are left out.
    C_ZEKSynchObjectHybridList FindNObjects(unsigned int count, int x, int y, short flag, C_ZEKSynchObject* exclude,
                                            int maxLayer, int tolerance);

    // The scene map, read-only for scripts.
    const C_ZEKRendererMapScene& GetScene() const { return m_scenes; }

    // "MapRendererScene", then "Renderer".
    static void RegisterZEKClass();

private:
    C_ZEKRendererMapScene m_scenes;
};
