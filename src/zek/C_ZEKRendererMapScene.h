#pragma once

#include "zek/ZEKInstance.h"

class C_TScene;

// The scripts' view of the board's sixteen scenes ("MapRendererScene"):
// indexing it with 1 to 16 gives the render view's scenes 0 to 15, any other
// index nil. It holds nothing; the render view owns the scenes. A script
// keeps it only while its renderer lives.
class C_ZEKRendererMapScene : public ZEK::Tracked
{
public:
    C_TScene* GetScene(int index) const;
};
