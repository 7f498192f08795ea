#include "renderer/C_TItemDummySprite.h"

void C_TItemDummySprite::Render()
{
    m_transformDirty = false;
    m_appearanceDirty = false;
    m_clipPending = false;
}

void C_TItemDummySprite::RenderinPixmapWithChildren(C_TRendererPixmap* pixmap)
{
    if (m_visible)
        DrawChildrenInPixap(pixmap);
}
