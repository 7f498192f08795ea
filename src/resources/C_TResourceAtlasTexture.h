#pragma once

#include <QString>

#include "resources/C_TResourceImage.h"

class C_TResourceAtlasPage;

// An image placed in an atlas page: a sub-image of the page whose portion is
// its rectangle there. With a border, the rectangle is surrounded by a copy
// of the image's edge pixels, so that filtering never reads a neighbour.
class C_TResourceAtlasTexture : public C_TResourceImage
{
public:
    C_TResourceAtlasTexture(I_TResourceManager* resources, C_TResourceAtlasPage* page);
    // Leaves its page's list, so that no lookup answers a deleted texture.
    ~C_TResourceAtlasTexture() override;

    // The file path it was made from, or "Dynamic" for a pixmap.
    QString m_key;
    int m_pageIndex = 0;
    // Its rectangle in the page (the portion), border excluded.
    int m_placeX = 0;
    int m_placeY = 0;
    int m_placeWidth = 0;
    int m_placeHeight = 0;
    bool m_border = true;
    C_TResourceAtlasPage* m_page;
};
