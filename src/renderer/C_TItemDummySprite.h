#pragma once

#include "renderer/C_TItemSprite.h"

// The sprite of an item that draws nothing of its own (layers) but takes
// part in linking, ordering and hit tests. Its scene object sets kind 4.
class C_TItemDummySprite : public C_TItemSprite
{
public:
    // Nothing to draw: only the marks of a drawn sprite are cleared.
    void Render() override;
    void RenderinPixmap(C_TRendererPixmap* /*pixmap*/) override {}
    void RenderinPixmapWithChildren(C_TRendererPixmap* pixmap) override;
};
