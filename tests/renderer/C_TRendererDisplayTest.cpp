/*
 * Steps a renderer display through its updates and checks what it publishes, finds under the
 * pointer, colours and deletes. The tests place boxes in scene 2, the table, or scene 15 above it,
 * move the pointer and call Tick, since hovering, marking and item actions are worked out during
 * an update. Switching a mode off, by contrast, gives colours back at once. The last test uses a
 * bare display without the fixture, to follow the lifetime of its scenes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/DisplayFixture.h"
#include "resources/C_TTexture.h"
#include "support/LogCapture.h"

namespace {

using boardview::DisplayFixture;

class C_TRendererDisplayTest : public DisplayFixture
{
protected:
    // Scene 2 is not active at the start, so objects in it are not found until this has been
    // called.
    void ShowTable()
    {
        m_view->GetScene(2)->setActive(true);
        m_view->GetScene(2)->setVisible(true);
    }
    void Frame()
    {
        // Clearing and asking for a redraw makes the picture depend on the scenes as they are now,
        // not on what an earlier frame left.
        m_renderer->Clear();
        m_renderer->RequestRedraw();
        m_view->Render();
    }
};

TEST_F(C_TRendererDisplayTest, ABoardResizeIsLoggedAndPublishedOnce)
{
    m_board = QSize(1024, 768);
    Tick();
    // The first resize only sets a known starting size; its writes are dropped, and the log
    // capture begins after it, so the second resize is counted alone.
    m_writes.clear();
    LogCapture log;
    m_board = QSize(1280, 800);
    Tick();
    EXPECT_TRUE(m_display->isSizeChanged());
    Tick();
    EXPECT_FALSE(m_display->isSizeChanged()) << "only the update that saw the new size";
    // One write for each dimension, index 0 for the width and 1 for the height. The second Tick,
    // with the size unchanged, adds none.
    const std::vector<S_TWrite> expected{{10, 20, 0, 1280}, {10, 20, 1, 800}};
    EXPECT_EQ(m_writes, expected);
    EXPECT_EQ(log.Count(QStringLiteral("Screen size 1280 800")), 1) << log.Text().toStdString();
}

TEST_F(C_TRendererDisplayTest, SearchesLookAtActiveScenesFromTheTopDown)
{
    C_TSceneObject* table = Box(2, 0, 0, 10);
    Tick();
    // Only scene 15 is active at start: the table scene's object is not found.
    EXPECT_EQ(m_display->FindItem(80, 50, -1, nullptr, -1, 0), nullptr);
    C_TSceneObject* top = Box(15, 0, 0, 10);
    ShowTable();
    Tick();
    EXPECT_EQ(m_display->FindItem(80, 50, -1, nullptr, -1, 0), top->getItem()) << "the upper scene answers first";
    // The object passed in is where the search resumes, so the answer is the next one below it.
    EXPECT_EQ(m_display->FindItem(80, 50, -1, top, -1, 0), table->getItem()) << "then the scenes below";

    C_TSceneObject* top2 = Box(15, 5, 0, 20);
    C_TSceneObject* table2 = Box(2, 5, 0, 20);
    Tick();
    const QList<I_TItem*> three = m_display->FindNItem(3, 80, 50, -1, nullptr, -1, 0);
    // Within a scene the box made with 20 comes before the one with 10, but scene order counts
    // first: both boxes of scene 15 precede table2.
    const QList<I_TItem*> expected{top2->getItem(), top->getItem(), table2->getItem()};
    EXPECT_EQ(three, expected);
    // Asking for more than there are gives the four that match, without padding.
    EXPECT_EQ(m_display->FindNItem(10, 80, 50, -1, nullptr, -1, 0).size(), 4);
}

TEST_F(C_TRendererDisplayTest, TheFocusableObjectUnderThePointerIsHighlighted)
{
    auto* green = new C_TTexture(QPixmap(8, 8), true);
    green->fill(QColor(0, 255, 0));
    // The test takes a use of its own on both textures, so they outlive the image object that is
    // removed further down.
    green->takeUse();
    auto* blue = new C_TTexture(QPixmap(8, 8), true);
    blue->fill(QColor(0, 0, 255));
    blue->takeUse();
    {
        C_TScene* scene = m_view->GetScene(15);
        auto* image = new C_TSceneObjectImage(scene, nullptr);
        ASSERT_TRUE(image->Init(green, nullptr, 40, 40));
        // The image object keeps its size to itself today: its sprite is sized here.
        image->getSprite()->setSize(40, 40);
        image->SetHighLightImage(blue, nullptr);
        image->setFocusable(true);
        image->setForcePosition(0, 0);
        Tick();
        Frame();
        const QRect rect = image->getSprite()->getScreenRect();
        EXPECT_EQ(m_renderer->Pixel(80, 50), QColor(0, 255, 0))
            << rect.x() << " " << rect.y() << " " << rect.width() << " " << rect.height() << " visible "
            << image->isVisible() << image->getSprite()->isVisible() << " size " << image->getWidth();

        MoveTo(QPoint(82, 52));
        Tick();
        EXPECT_EQ(m_display->getHighlightedObject(), image);

        MoveTo(QPoint(5, 5));
        Tick();
        EXPECT_EQ(m_display->getHighlightedObject(), nullptr);
        // Drawn after the pointer has left, to show that the normal green texture is back.
        Frame();
        EXPECT_EQ(m_renderer->Pixel(80, 50), QColor(0, 255, 0));

        // A highlighted object that dies takes the reference with it.
        MoveTo(QPoint(82, 52));
        Tick();
        ASSERT_EQ(m_display->getHighlightedObject(), image);
        image->RemoveFromScene();
        // Removal may take more than one update. The limit of three makes a failure end at the
        // check below instead of looping for ever.
        for (int i = 0; i < 3 && m_display->getHighlightedObject() != nullptr; ++i)
            Tick();
        // Compares addresses only; the image may already be deleted and must not be used.
        EXPECT_NE(m_display->getHighlightedObject(), image);
    }
    // Closed before the textures are dropped, as objects in the scenes may still refer to them.
    m_view->CloseRenderer();
    for (C_TTexture* texture : {green, blue}) {
        if (texture->dropUse() <= 1)
            delete texture;
    }
}

TEST_F(C_TRendererDisplayTest, DeleteLinkColoursLinksAndGivesTheirColourBack)
{
    ShowTable();
    C_TSceneObject* link = Box(2, 0, 0, 10);
    link->setType(C_TRendererDisplay::kLinkLineType);
    const QColor own(10, 20, 30, 200);
    link->setColour(own);
    C_TSceneObject* plain = Box(2, 0, 0, 5);
    const QColor plainColour = plain->getColour();
    m_display->SetDeleteLink(true);
    MoveTo(QPoint(80, 50));
    // Several updates over the same link on purpose: if each one saved the current colour, the
    // second would save the mode's colour and the link's own would be lost.
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(link->getColour(), C_TRendererDisplay::kDeleteLinkColour);
    EXPECT_EQ(plain->getColour(), plainColour) << "only link lines are coloured";

    MoveTo(QPoint(5, 5));
    Tick();
    EXPECT_EQ(link->getColour(), own) << "the colour from before the mode, not the orange";

    MoveTo(QPoint(80, 50));
    Tick();
    ASSERT_EQ(link->getColour(), C_TRendererDisplay::kDeleteLinkColour);
    m_display->SetDeleteLink(false);
    // No Tick in between: leaving the mode restores the colour by itself.
    EXPECT_EQ(link->getColour(), own);
    EXPECT_TRUE(m_display->getColouredLinks().empty());
}

TEST_F(C_TRendererDisplayTest, ObjectModesMarkAndActOnThePressedMovingPointer)
{
    ShowTable();
    // Placed away from the pointer, so it can be reached only as the parent of the other box.
    C_TSceneObject* parentBox = Box(2, -60, -30, 1, true, 10);
    C_TSceneObject* object = Box(2, 0, 0, 10);
    const QColor own(1, 2, 3, 255);
    object->setColour(own);
    const unsigned int id = object->GetItemID();
    m_parents[id] = parentBox->GetItemID();

    m_display->SetKillMode(true);
    m_display->SetUnlockMode(true);
    MoveTo(QPoint(80, 50));
    Tick();
    EXPECT_EQ(object->getColour(), C_TRendererDisplay::kMarkColour);
    m_display->SetKillMode(false);
    Tick();
    EXPECT_EQ(object->getColour(), C_TRendererDisplay::kMarkColour) << "unlock still on";
    EXPECT_TRUE(m_acquired.empty()) << "the pointer is not pressed";

    // Unlock: the topmost parent that is not a system item is seized.
    Mouse(QEvent::MouseButtonPress, QPoint(80, 50), Qt::LeftButton);
    // The position changes by one pixel before each action, because a press without a move does
    // nothing.
    MoveTo(QPoint(81, 50), true);
    Tick();
    EXPECT_EQ(m_acquired, std::vector<unsigned int>{parentBox->GetItemID()});

    // Kill: the item, then its parent.
    m_display->SetKillMode(true);
    // Kill is switched on before unlock goes off, so there is no moment with both off, which would
    // unmark the object.
    m_display->SetUnlockMode(false);
    MoveTo(QPoint(82, 50), true);
    Tick();
    const std::vector<unsigned int> killed{id, parentBox->GetItemID()};
    EXPECT_EQ(m_deleted, killed);
    Tick();
    EXPECT_EQ(m_deleted, killed) << "nothing without a move";

    // Nobody but the owner or a master may take items.
    m_deleted.clear();
    m_mayForce = false;
    MoveTo(QPoint(83, 50), true);
    Tick();
    EXPECT_TRUE(m_deleted.empty());

    m_display->SetKillMode(false);
    EXPECT_EQ(object->getColour(), own) << "both modes off: the colour comes back";
    EXPECT_EQ(m_display->getMarkedObject(), nullptr);
}

TEST_F(C_TRendererDisplayTest, ObjectModesNeverTouchSystemItems)
{
    ShowTable();
    C_TSceneObject* object = Box(2, 0, 0, 10, false);
    I_TItem* system = m_table->GetClientItem(C_TRendererDisplay::kRendererViewItem);
    ASSERT_NE(system, nullptr);
    object->setItem(system);
    m_display->SetKillMode(true);
    Mouse(QEvent::MouseButtonPress, QPoint(80, 50), Qt::LeftButton);
    MoveTo(QPoint(81, 50), true);
    Tick();
    // The object is marked, which shows that the pointer did reach it; the empty list below is
    // therefore due to the system item.
    EXPECT_EQ(m_display->getMarkedObject(), object);
    EXPECT_TRUE(m_deleted.empty());
    // The item came from the table and was only lent to the object, so it is detached before the
    // test ends.
    object->setItem(nullptr);
}

// A scene that counts its deletions.
class CountedScene : public C_TScene
{
public:
    explicit CountedScene(int* deletions)
        : m_deletions(deletions)
    {
    }
    // Counts through a pointer, so the counter must outlive every scene that refers to it.
    ~CountedScene() override { ++*m_deletions; }

private:
    int* m_deletions;
};

TEST(C_TRendererDisplayScenes, ARemovedSceneIsDeletedOnceAtTheEndOfTheUpdate)
{
    // Declared before the display, so it still exists when the display is destroyed.
    int deletions = 0;
    C_TRendererDisplay display;
    display.Init();
    auto* kept = new CountedScene(&deletions);
    auto* removed = new CountedScene(&deletions);
    for (C_TScene* scene : {static_cast<C_TScene*>(kept), static_cast<C_TScene*>(removed)}) {
        scene->Init();
        display.addScene(scene);
    }
    display.removeScene(removed);
    // The repeated call must not queue a second deletion of the same scene.
    display.removeScene(removed);
    EXPECT_EQ(display.getSceneCount(), 2) << "still listed until the update ends";
    display.Update(30);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(display.getSceneCount(), 1);
    display.removeAllScenes(nullptr);
    display.removeAllScenes(nullptr);
    display.Update(30);
    EXPECT_EQ(deletions, 2);
    display.Release();
    // Both scenes are already gone, so Release has nothing left to delete.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(display.getScene(0), nullptr);
}

} // namespace
