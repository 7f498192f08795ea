/*
 * Checks how a scene finds objects: by board pixel, by type and distance, by overlap, and by
 * looking for a free place; the last test covers the line window and default size of text objects.
 * Pixel and overlap searches depend on where the sprites are, so those tests build boxes, run one
 * update through Settle and only then search. Searches by type work from the objects' own
 * positions and need neither sprites nor an update.
 */
#include <gtest/gtest.h>

#include <memory>

#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "renderer/C_TSceneObjectText.h"
#include "support/TestScene.h"

namespace {

// Objects with empty sprites in an active, visible scene on a 1280 × 800
// board: the scene point (0, 0) is the board pixel (640, 400).
class C_TSceneSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_scene = MakeTestScene(&m_display, 52);
    }

    void TearDown() override
    {
        m_scene.reset();
        C_TScene::SetHooks({});
    }

    // The position is the centre of the box. The sprite and the object get the same size, and the
    // box is focusable because most searches here ask for focusable objects only. Call Settle
    // before searching by pixel.
    C_TSceneObject* Box(double x, double y, int layer, int width = 100, int height = 100)
    {
        auto* object = new C_TSceneObject(m_scene.get(), nullptr);
        object->CreateDummySprite(width, height);
        object->SetSize(width, height);
        object->setForcePosition(x, y);
        object->setForceLayer(layer);
        object->setFocusable(true);
        return object;
    }

    // One update places the sprites where their objects are.
    void Settle() { m_scene->Update(30); }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
};

TEST_F(C_TSceneSearchTest, TheTopmostHitWinsWhateverTheListOrder)
{
    C_TSceneObject* upper = Box(0, 0, 20);
    C_TSceneObject* lower = Box(10, 10, 10);
    Settle();
    // Pixel (645, 405) is the scene point (5, 5), inside both boxes: upper covers -50 to 50 and
    // lower -40 to 60 on each axis. The last argument, -1, sets no layer limit.
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, nullptr, -1), upper);
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, upper, -1), lower) << "the excluded object is skipped";
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, nullptr, 15), lower) << "above the layer limit";
    EXPECT_EQ(m_scene->FindObject(645, 405, false, true, nullptr, -1), nullptr) << "no container there";
    EXPECT_EQ(m_scene->FindObject(100, 100, true, false, nullptr, -1), nullptr);
    EXPECT_EQ(m_scene->FindObjectGreater(645, 405, true, false, lower, nullptr), upper);
    EXPECT_EQ(m_scene->FindObjectSmaller(645, 405, true, false, upper, nullptr), lower);
    // Without a reference object there is nothing to compare with, so the result is null and not
    // the topmost hit.
    EXPECT_EQ(m_scene->FindObjectGreater(645, 405, true, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_scene->FindObjectBigger(645, 405, 100, 50, true, false, nullptr, -1), nullptr) << "not wider than 100";
    // The width must exceed the limit, so 100 passes at 99 but not at 100. Both boxes qualify here
    // and the upper one wins.
    EXPECT_EQ(m_scene->FindObjectBigger(645, 405, 99, 50, true, false, nullptr, -1), upper);
}

// A search that found no focusable object at all stops looking until one
// becomes focusable, in the scene or by entering it.
TEST_F(C_TSceneSearchTest, AnObjectMadeFocusableAfterAnEmptySearchIsFound)
{
    C_TSceneObject* box = Box(0, 0, 20);
    box->setFocusable(false);
    Settle();
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, nullptr, -1), nullptr);
    EXPECT_EQ(m_scene->FindObject(645, 405, false, false, nullptr, -1), box) << "unfocusable objects still hit";
    // No Settle follows: the flag alone must end the scene's memory of the empty search, without
    // waiting for a tick.
    box->setFocusable(true);
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, nullptr, -1), box);

    box->setFocusable(false);
    // Repeats the empty search, so that the scene has again stopped looking when the next object
    // enters.
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, nullptr, -1), nullptr);
    // Made focusable outside any scene, then brought in.
    auto* entering = new C_TSceneObject(nullptr, nullptr);
    entering->setFocusable(true);
    // The scene did not see the flag being set, so adding the object is its first chance to learn
    // that there is something focusable again.
    m_scene->addObject(entering);
    entering->CreateDummySprite(100, 100);
    entering->SetSize(100, 100);
    entering->setForceLayer(30);
    Settle();
    EXPECT_EQ(m_scene->FindObject(645, 405, true, false, nullptr, -1), entering);
}

TEST_F(C_TSceneSearchTest, AnExactSearchAgreesWithTheOutlineNearItsEdges)
{
    // A 100 × 100 box turned by 45°: a diamond reaching 70.7 from its centre
    // along the axes, inside a 142 × 142 box.
    C_TSceneObject* diamond = Box(0, 0, 10);
    diamond->setForceAngle(45);
    Settle();
    struct Case
    {
        int dx, dy;
        bool hit;
    };
    // A point is inside while |dx| + |dy| stays within 70.7: (-35, 35) adds up to 70 and hits,
    // (40, -40) to 80 and misses. (72, 0) lies outside even the surrounding box, which ends at 71.
    const Case cases[] = {
        {0, 0, true},     {0, -70, true},   {69, 0, true},
        {-35, 35, true},  {40, -40, false}, // inside the box, outside the diamond
        {-50, 45, false}, {72, 0, false},   {0, 200, false},
    };
    for (const Case& c : cases) {
        const int x = 640 + c.dx, y = 400 + c.dy;
        EXPECT_EQ(m_scene->FindObject(x, y, true, false, nullptr, -1) == diamond, c.hit) << c.dx << ", " << c.dy;
        // Asks the sprite directly as well, so a quick rejection in the scene's search cannot
        // drift away from the real outline.
        EXPECT_EQ(diamond->getSprite()->HitTest(x, y, 0), c.hit) << c.dx << ", " << c.dy;
    }

    // Before its first update a sprite answers its own hit test.
    C_TSceneObject* fresh = Box(300, 0, 20);
    // Tries the board centre and the pixel of (300, 0), which is 640 + 300 = 940. The test does
    // not fix where an unplaced sprite is, only that the search and the sprite agree. The diamond
    // is excluded because it covers the centre.
    for (const QPoint& at : {QPoint(640, 400), QPoint(940, 400)})
        EXPECT_EQ(m_scene->FindObject(at.x(), at.y(), true, false, diamond, -1) == fresh,
                  fresh->getSprite()->HitTest(at.x(), at.y(), 0));
}

TEST_F(C_TSceneSearchTest, ClosestAndFurthestByType)
{
    struct Case
    {
        QPointF position;
        int type;
    };
    // Squared distances from the origin are 100, 100, 8e8 and 5000, so the first two tie for
    // closest and the last is the furthest of type 3.
    const Case objects[] = {{{10, 0}, 3}, {{0, 10}, 3}, {{20000, 20000}, 4}, {{50, 50}, 3}};
    std::vector<C_TSceneObject*> made;
    for (const Case& c : objects) {
        auto* object = new C_TSceneObject(m_scene.get(), nullptr);
        object->setForcePosition(c.position.x(), c.position.y());
        object->setType(c.type);
        made.push_back(object);
    }
    EXPECT_EQ(m_scene->findClosestObject(0, 0, 3), made[0]) << "a tie keeps the first";
    EXPECT_EQ(m_scene->findFurthestObject(0, 0, 3), made[3]);
    EXPECT_EQ(m_scene->findClosestObject(0, 0, 4), nullptr) << "8e8 away is never found";
    EXPECT_EQ(m_scene->findObject(3), made[0]);
    m_scene->removeObject(made[0]);
    // No update has run since the removal: the search must pass over the object at once.
    EXPECT_EQ(m_scene->findObject(3), made[1]) << "a removed object is not found";
}

TEST_F(C_TSceneSearchTest, OverlapsAndFreePlaces)
{
    C_TSceneObject* table = Box(0, 0, 5, 400, 300);
    C_TSceneObject* card = Box(150, 100, 10, 60, 80);
    Settle();
    // The card spans 120 to 180 by 60 to 140, wholly within the table's 200 by 150 half extents.
    EXPECT_EQ(m_scene->FindFirstObjectOverlap(card, false, false, nullptr, -1), table);
    // The second argument narrows the search: 0 finds the table, 7 finds nothing.
    EXPECT_EQ(m_scene->FindObjectOverlap(card, 0, false, false, nullptr, nullptr, -1), table);
    EXPECT_EQ(m_scene->FindObjectOverlap(card, 7, false, false, nullptr, nullptr, -1), nullptr);

    // A free place for a 100 × 100 object away from both.
    const QPointF free = m_scene->FindNotOverlappingArea(0, 0, 100, 100);
    // To clear the table, the new centre must be 200 + 50 = 250 away in x or 150 + 50 = 200 away
    // in y. Checking the sum accepts a place on whichever side the search picks.
    EXPECT_GT(std::abs(free.x()) + std::abs(free.y()), 200);
}

TEST_F(C_TSceneSearchTest, FreePlaceOnAnEmptySceneIsTheStart)
{
    EXPECT_EQ(m_scene->FindNotOverlappingArea(30, -40, 100, 100), QPointF(30, -40));
    m_scene->setContraintAreaRect(0, 0, 1000, 600);
    m_scene->setContraintAreaActivatedFlag(true);
    // The start has y = -40, outside the area, and the result is the area's centre: 1000 / 2 and
    // 600 / 2.
    EXPECT_EQ(m_scene->FindNotOverlappingArea(30, -40, 100, 100), QPointF(500, 300));
}

TEST_F(C_TSceneSearchTest, MagnetPlacementWithAZeroStepReturnsAtOnce)
{
    // Lies under the card, so there is an overlap to resolve. Moving by a step of 0 would never
    // get clear of it, and a search that kept trying would not end.
    Box(0, 0, 5, 400, 300);
    C_TSceneObject* card = Box(0, 0, 10, 60, 80);
    card->setMagnetStep(0, 20);
    Settle();
    m_scene->FindNotOverlappingAreaMagnetize(card);
    EXPECT_EQ(card->getPosition(), QPointF(0, 0));

    QPointF point(23.4, 23.4);
    // Only x snaps, to the centre of the cell from 20 to 30; the step of 0 leaves y alone.
    C_TScene::Magnetize(point, 10, 0);
    EXPECT_EQ(point, QPointF(25, 23.4));
}

TEST_F(C_TSceneSearchTest, TextShowsAWindowOfLines)
{
    const QString five = QStringLiteral("l0\nl1\nl2\nl3\nl4");
    struct Case
    {
        int count;
        int first;
        QString shown;
    };
    // The first line is held between 0 and the line count less the window: with 5 lines and a
    // window of 2, a start of 4 becomes 3 and -3 becomes 0. A window of 0, or one larger than the
    // text, shows every line.
    const Case cases[] = {
        {2, 4, QStringLiteral("l3\nl4")},  {2, 1, QStringLiteral("l1\nl2")}, {6, 0, five}, {0, 3, five},
        {2, -3, QStringLiteral("l0\nl1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C_TSceneObjectText::VisibleLines(five, c.count, c.first), c.shown) << c.count << ", " << c.first;

    auto* text = new C_TSceneObjectText(m_scene.get(), nullptr);
    // The literal is split because \x takes every hex digit after it: "\x07b" would be the single
    // character 0x7b. The control character is dropped from the text, and the empty size gives way
    // to 256 × 25.
    ASSERT_TRUE(text->Init(nullptr, QSizeF(0, 0), QStringLiteral("a\x07") + QStringLiteral("b")));
    EXPECT_EQ(text->getWidth(), 256);
    EXPECT_EQ(text->getHeight(), 25);
    EXPECT_EQ(text->getText(), QStringLiteral("ab"));
}

} // namespace
