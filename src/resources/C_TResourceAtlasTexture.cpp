/*
 * Ties a placed image to its page; the destructor calls Forget unless the page went first and
 * cleared m_page.
 */
#include "resources/C_TResourceAtlasTexture.h"

#include "resources/C_TResourceAtlasPage.h"

C_TResourceAtlasTexture::C_TResourceAtlasTexture(I_TResourceManager* resources, C_TResourceAtlasPage* page)
    : C_TResourceImage(resources, page)
    , m_page(page)
{
}

C_TResourceAtlasTexture::~C_TResourceAtlasTexture()
{
    if (m_page)
        m_page->Forget(this);
}
