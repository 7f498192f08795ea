/*
 * Checks how images are packed into shared 4096 x 4096 atlas pages. The manager picks or adds a
 * page, and the page places the image on its current shelf, in a free rectangle left by earlier
 * images, or on a new shelf. The returned texture knows its page and its position there. Tests on
 * the fixture go through the manager with files on disk, while the last two drive a page directly.
 * Textures must be destroyed before the page that lists them.
 */
#include "manager/C_TMain.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TResourceAtlasManager.h"
#include "resources/C_TResourceAtlasPage.h"
#include "resources/C_TResourceAtlasTexture.h"
#include "resources/C_TTexture.h"
#include "resources/ResourceTable.h"
#include "support/TempFolder.h"
#include "utils/InstanceCounters.h"

#include <QImage>

#include <memory>

#include <gtest/gtest.h>

namespace {

QImage Plain(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

struct S_TRect
{
    int x, y, w, h;
    bool operator==(const S_TRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Copies the list in its stored order, so comparisons check the order of the free rectangles too.
std::vector<S_TRect> FreeSpaces(const C_TResourceAtlasPage& page)
{
    std::vector<S_TRect> spaces;
    for (const auto& space : page.m_freeSpaces)
        spaces.push_back({space.x, space.y, space.width, space.height});
    return spaces;
}

// Pages exist only with OpenGL; the flag also keeps software mipmaps of the
// 4096 x 4096 pages from being made.
class ResourceAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // openGLOK is shared by the whole program, so its old value is kept here and put back in
        // TearDown.
        m_saved = C_TMain::openGLOK;
        C_TMain::openGLOK = true;
        m_table = std::make_unique<ResourceTable>();
        // Number of textures alive before the test; TearDown expects the same number again.
        m_textures = NewCounts().value("C_TTexture") - DeleteCounts().value("C_TTexture");
    }
    void TearDown() override
    {
        // The order matters: the held atlas textures go first, then the pages, then the table's
        // pending work is run. The texture count is compared after these steps, while the table
        // still exists.
        m_table->m_held.clear();
        m_table->GetResourceAtlasManager()->Reset();
        m_table->Update(true);
        EXPECT_EQ(NewCounts().value("C_TTexture") - DeleteCounts().value("C_TTexture"), m_textures);
        m_table.reset();
        C_TMain::openGLOK = m_saved;
    }
    C_TResourceAtlasManager& Atlas() { return *m_table->GetResourceAtlasManager(); }
    QString File(const QString& name, int w, int h, QColor colour = Qt::red)
    {
        const QString path = m_folder.File(name);
        EXPECT_TRUE(Plain(w, h, colour).save(path));
        return path;
    }
    // Keeps an atlas texture as the table would, so that it dies first.
    C_TResourceAtlasTexture* Keep(C_TResourceAtlasTexture* texture, unsigned int id)
    {
        // Null passes through, so a refused image is reported by the caller's own assertion.
        if (texture) {
            texture->SetID(id);
            m_table->Hold(texture);
        }
        return texture;
    }

    TempFolder m_folder;
    std::unique_ptr<ResourceTable> m_table;
    bool m_saved = false;
    int m_textures = 0;
};

} // namespace

TEST_F(ResourceAtlasTest, ShelvesAndTheirFreeSpace)
{
    ASSERT_NE(m_table->GetResourceAtlasManager(), nullptr);
    // Starts as true so that the false expected below proves AddFile wrote it.
    bool already = true;
    C_TResourceAtlasTexture* first = Keep(Atlas().AddFile(File("a.png", 100, 50), false, true, 0, already), 1000);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(already);
    C_TResourceAtlasPage* page = Atlas().Pages().front();
    EXPECT_EQ(first->GetRoot(), page);
    EXPECT_EQ(first->PortionX(), 1);
    EXPECT_EQ(first->PortionY(), 1);
    EXPECT_EQ(first->width(), 100);
    EXPECT_EQ(first->height(), 50);
    // A border of one pixel surrounds the image: 100 + 2 = 102 columns and 50 + 2 = 52 rows. This
    // is also why the image itself starts at (1, 1).
    EXPECT_EQ(page->m_cursorX, 102);
    EXPECT_EQ(page->m_shelfBottom, 52);
    EXPECT_EQ(FreeSpaces(*page), (std::vector<S_TRect>{{0, 0, -1, 51}}));

    C_TResourceAtlasTexture* second = Keep(Atlas().AddFile(File("b.png", 100, 30), false, true, 0, already), 1001);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PortionX(), 103);
    EXPECT_EQ(second->PortionY(), 1);
    // The second image takes 102 x 32 with its border on a shelf 52 high, which leaves 52 - 32 =
    // 20 rows below it, from x = 102 and y = 32.
    EXPECT_EQ(FreeSpaces(*page), (std::vector<S_TRect>{{0, 0, -1, 51}, {102, 32, 102, 20}}));

    // The free rectangle below the second image takes a small one.
    C_TResourceAtlasTexture* third = Keep(Atlas().AddFile(File("c.png", 20, 10), false, false, 0, already), 1002);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->PortionX(), 103);
    EXPECT_EQ(third->PortionY(), 33);
    // With its border the third image needs 22 x 12 and fits the 102 x 20 rectangle, so the shelf
    // cursor stays at 102 + 102 = 204.
    EXPECT_EQ(page->m_cursorX, 204);

    // Pixels and border are painted, the page's mask follows, the page's
    // OpenGL texture is marked for remaking.
    const QImage pixels = page->GetImage()->toImage();
    EXPECT_EQ(pixels.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(0, 0), QColor(Qt::red)) << "border corner";
    EXPECT_EQ(pixels.pixelColor(101, 51), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(102, 40), QColor(Qt::red)) << "the border of the third image";
    // Below the second image and to the right of the third, so nothing has been painted here.
    EXPECT_EQ(pixels.pixelColor(150, 45).alpha(), 0);
    EXPECT_TRUE(page->GetImage()->IsDirty());
    EXPECT_TRUE(first->GetAlpha()->isOn(2, 2));
    EXPECT_FALSE(first->GetAlpha()->isOn(300, 300));

    // The same path again: the first texture, nothing added.
    EXPECT_EQ(Atlas().AddFile(File("a.png", 100, 50), false, true, 0, already), first);
    EXPECT_TRUE(already);
    EXPECT_TRUE(Atlas().CheckFileAlreadyInAtlas(m_folder.File("a.png")));
    // Paths are compared with case, so A.png is a different file from a.png.
    EXPECT_FALSE(Atlas().CheckFileAlreadyInAtlas(m_folder.File("A.png")));
}

TEST_F(ResourceAtlasTest, NewShelfAndBorderlessImages)
{
    bool already = false;
    C_TResourceAtlasTexture* wide = Keep(Atlas().AddFile(File("w.png", 4095, 10), false, true, 0, already), 1);
    ASSERT_NE(wide, nullptr);
    // 4094 + 2 just fills the page width of 4096. At 4095 the border would no longer fit, so the
    // image is placed without one.
    EXPECT_EQ(wide->PortionX(), 0) << "no border above 4094";
    EXPECT_EQ(wide->PortionY(), 0);
    C_TResourceAtlasPage* page = Atlas().Pages().front();
    EXPECT_EQ(page->m_cursorX, 4095);

    C_TResourceAtlasTexture* next = Keep(Atlas().AddFile(File("n.png", 30, 30), false, true, 0, already), 2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->PortionX(), 1);
    // One column is left on the first shelf, too few for 30 + 2, so a new shelf opens at y = 10.
    // It ends at 10 + 32 = 42, and the border puts the image at y = 11.
    EXPECT_EQ(next->PortionY(), 11);
    EXPECT_EQ(page->m_shelfTop, 10);
    EXPECT_EQ(page->m_shelfBottom, 42);
    EXPECT_EQ(Atlas().PageCount(), 1);
}

TEST_F(ResourceAtlasTest, ImagesLargerThanAPageAreRefusedBeforeAPageIsAdded)
{
    bool already = false;
    EXPECT_EQ(Atlas().AddFile(File("huge.png", 5000, 10), false, true, 0, already), nullptr);
    // The size has to be checked before a page is made, or a refused image would leave an empty
    // page behind.
    EXPECT_EQ(Atlas().PageCount(), 0);
    EXPECT_EQ(Atlas().AddFile(m_folder.File("missing.png"), false, true, 0, already), nullptr);
    EXPECT_EQ(Atlas().AddFile(QString(), false, true, 0, already), nullptr);
}

TEST_F(ResourceAtlasTest, MipmapPagesAreNeverMixed)
{
    bool already = false;
    C_TResourceAtlasTexture* plain = Keep(Atlas().AddFile(File("p.png", 10, 10), false, true, 0, already), 1);
    C_TResourceAtlasTexture* mipmapped = Keep(Atlas().AddFile(File("m.png", 10, 10), true, true, 0, already), 2);
    C_TResourceAtlasTexture* plain2 = Keep(Atlas().AddFile(File("q.png", 10, 10), false, true, 0, already), 3);
    ASSERT_TRUE(plain && mipmapped && plain2);
    ASSERT_EQ(Atlas().PageCount(), 2);
    EXPECT_EQ(plain->GetRoot(), Atlas().Pages()[0]);
    EXPECT_EQ(mipmapped->GetRoot(), Atlas().Pages()[1]);
    // The third image returns to the first page although a mipmapped page was added after it, so
    // the search must cover earlier pages and not just the newest.
    EXPECT_EQ(plain2->GetRoot(), Atlas().Pages()[0]);
    EXPECT_TRUE(Atlas().Pages()[1]->GetImage()->IsMipmapped());
    EXPECT_FALSE(Atlas().Pages()[0]->GetImage()->IsMipmapped());
}

TEST_F(ResourceAtlasTest, RoundedCornersOnEveryPlacement)
{
    // Declared before the textures so that it is destroyed after them; a dying texture removes
    // itself from its page's list.
    C_TResourceAtlasPage page(m_table.get(), 0);
    // Current shelf, then a new shelf: both rounded.
    std::unique_ptr<C_TResourceAtlasTexture> shelf(page.TryToAddImage(Plain(4000, 40), "s", true, 20));
    std::unique_ptr<C_TResourceAtlasTexture> fresh(page.TryToAddImage(Plain(200, 40), "f", true, 20));
    ASSERT_TRUE(shelf && fresh);
    // The first image uses 4002 columns and leaves 94, too few for 202. The new shelf starts at
    // 42, and the border adds 1.
    EXPECT_EQ(fresh->PortionY(), 43) << "a new shelf";
    const QImage pixels = page.GetImage()->toImage();
    for (const auto* texture : {shelf.get(), fresh.get()}) {
        EXPECT_EQ(pixels.pixelColor(texture->PortionX(), texture->PortionY()).alpha(), 0);
        // 20 rows down is the middle of the image, away from its rounded corners.
        EXPECT_EQ(pixels.pixelColor(texture->PortionX() + 100, texture->PortionY() + 20).alpha(), 255);
    }
    shelf.reset();
    EXPECT_EQ(page.m_textures.size(), 1u) << "a deleted texture leaves its page's list";
}

TEST_F(ResourceAtlasTest, FreeSpaceSplitsAndTheSmallestWasteWins)
{
    C_TResourceAtlasPage page(m_table.get(), 0);
    page.AddFreeSpace(0, 100, 50, 50);
    page.AddFreeSpace(200, 100, 30, 30);
    page.AddFreeSpace(300, 100, 30, 30);
    // The size is given without border and grows to 22 x 22 inside the call. By the same formula
    // the 50 x 50 space would waste (50 - 22 + 1)^2 = 841, so the 30 x 30 ones win.
    EXPECT_EQ(page.ComputeWastedSpace(20, 20), 81) << "(30 - 22 + 1)^2";
    int x = 0;
    int y = 0;
    // Unlike ComputeWastedSpace, this call takes the size with the border already included.
    ASSERT_TRUE(page.TryToAddImageInFreeSpace(22, 22, x, y));
    EXPECT_EQ(x, 200) << "first of equal wastes";
    EXPECT_EQ(y, 100);
    // The used rectangle leaves the list and its two remainders go to the end: 30 - 22 = 8 columns
    // to the right, as high as the image, and 8 rows below over the full width of 30.
    EXPECT_EQ(FreeSpaces(page),
              (std::vector<S_TRect>{{0, 100, 50, 50}, {300, 100, 30, 30}, {222, 100, 8, 22}, {200, 122, 30, 8}}));
    EXPECT_FALSE(page.TryToAddImageInFreeSpace(60, 10, x, y));
    // -1 means that no free rectangle is large enough, which keeps it apart from any real waste.
    EXPECT_EQ(page.ComputeWastedSpace(60, 10), -1);
}
