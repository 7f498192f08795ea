#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/TestScene.h"

namespace {

// An object that counts its pushes: every push of a shown object asks for
// the draw layer.
// Quiet: the scene may skip its tick while it rests, as it does for images.
class C_TCountingObject : public C_TSceneObject
{
public:
    C_TCountingObject(C_TScene* scene, bool quiet)
        : C_TSceneObject(scene, nullptr)
    {
        if (quiet)
            RestQuietly();
    }
    mutable int pushes = 0;

protected:
    int DrawLayer() const override
    {
        ++pushes;
        return C_TSceneObject::DrawLayer();
    }
};

// Objects with 40 × 40 sprites in an active, visible scene, driven by the
// scene's own tick.
class C_TSceneObjectPushTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_scene = MakeTestScene(&m_display);
    }

    void TearDown() override
    {
        m_scene.reset();
        C_TScene::SetHooks({});
    }

    C_TCountingObject* Make(bool quiet = false)
    {
        auto* object = new C_TCountingObject(m_scene.get(), quiet);
        object->CreateDummySprite(40, 40);
        object->SetSize(40, 40);
        return object;
    }

    void Tick() { m_scene->Update(30); }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
};

TEST_F(C_TSceneObjectPushTest, AChangeReachesTheSpriteOnTheNextTickAndStillnessPushesNothing)
{
    struct Case
    {
        const char* change;
        std::function<void(C_TSceneObject*)> apply;
        std::function<bool(const C_TItemSprite*)> shows;
    };
    const Case cases[] = {
        {"position", [](C_TSceneObject* o) { o->setForcePosition(40, -20); },
         [](const C_TItemSprite* s) { return s->getPosX() == 40 && s->getPosY() == -20; }},
        {"angle", [](C_TSceneObject* o) { o->setForceAngle(30); },
         [](const C_TItemSprite* s) { return s->getAngle() == 30; }},
        {"layer", [](C_TSceneObject* o) { o->setForceLayer(7); },
         [](const C_TItemSprite* s) { return s->getLayer() == 7; }},
        {"colour", [](C_TSceneObject* o) { o->setColour(10, 20, 30, 200); },
         [](const C_TItemSprite* s) { return s->getColor() == QColor(10, 20, 30, 200); }},
        {"second colour", [](C_TSceneObject* o) { o->setSecondColour(QColor(1, 2, 3)); },
         [](const C_TItemSprite* s) { return s->getHighLightColor() == QColor(1, 2, 3); }},
        {"no scale", [](C_TSceneObject* o) { o->setNoScaleRender(true); },
         [](const C_TItemSprite* s) { return s->isNoscaleRender(); }},
        {"hidden", [](C_TSceneObject* o) { o->setVisible(false); },
         [](const C_TItemSprite* s) { return !s->isVisible(); }},
        {"inactive", [](C_TSceneObject* o) { o->setActive(false); },
         [](const C_TItemSprite* s) { return !s->isVisible(); }},
        {"fade", [](C_TSceneObject* o) { o->setFading(0.5, 0, false, false); },
         [](const C_TItemSprite* s) { return s->getColor().alpha() == 127; }},
        {"animated move", [](C_TSceneObject* o) { o->setPosition(60, 0, 60); },
         [](const C_TItemSprite* s) { return s->getPosX() == 30; }},
        {"animated turn", [](C_TSceneObject* o) { o->setAngle(90, 60); },
         [](const C_TItemSprite* s) { return s->getAngle() == 45; }},
        // Someone else changing the sprite: the object's state wins again.
        {"sprite hidden elsewhere", [](C_TSceneObject* o) { o->getSprite()->setVisible(false); },
         [](const C_TItemSprite* s) { return s->isVisible(); }},
        {"sprite moved elsewhere", [](C_TSceneObject* o) { o->getSprite()->setPosAngle(5, 5, 5); },
         [](const C_TItemSprite* s) { return s->getPosX() == 0 && s->getAngle() == 0; }},
        {"sprite recoloured elsewhere", [](C_TSceneObject* o) { o->getSprite()->setColor(Qt::red, false); },
         [](const C_TItemSprite* s) { return s->getColor() == QColor(255, 255, 255); }},
        {"sprite layered elsewhere", [](C_TSceneObject* o) { o->getSprite()->setLayer(99); },
         [](const C_TItemSprite* s) { return s->getLayer() == 0; }},
    };
    for (const bool quiet : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (quiet ? ", resting quietly" : ""));
            C_TCountingObject* object = Make(quiet);
            Tick();
            object->pushes = 0;
            Tick();
            // Still: the scene need not even look at its objects.
            Tick();
            EXPECT_EQ(object->pushes, 0) << "an unchanged object pushed its state";

            c.apply(object);
            Tick();
            EXPECT_TRUE(c.shows(object->getSprite()));
            // Settled (the animations end after 60 ms): nothing more to push.
            Tick();
            Tick();
            const int settled = object->pushes;
            Tick();
            EXPECT_EQ(object->pushes, settled);
            object->RemoveFromScene();
            Tick();
        }
}

TEST_F(C_TSceneObjectPushTest, ObjectsReadingOthersPushEveryTick)
{
    C_TCountingObject* parent = Make();
    C_TCountingObject* child = Make();
    child->setForceLinkedTo(parent, false);
    Tick();
    parent->pushes = child->pushes = 0;
    Tick();
    EXPECT_EQ(parent->pushes, 0);
    EXPECT_EQ(child->pushes, 1);

    // The parent's change is the child's too.
    parent->setVisible(false);
    Tick();
    EXPECT_FALSE(child->getSprite()->isVisible());
    parent->setVisible(true);
    parent->setForceLayer(100);
    Tick();
    EXPECT_TRUE(child->getSprite()->isVisible());
    EXPECT_EQ(child->getSprite()->getLayer(), 100);

    // The camera's angle reaches an upright object without a change of its own.
    C_TCountingObject* upright = Make();
    upright->setNoRotationRender(true);
    Tick();
    ASSERT_TRUE(m_scene->getCamera()->setAngle(30));
    Tick();
    ASSERT_NE(m_scene->getCamera()->getAngle(), 0);
    EXPECT_EQ(upright->getSprite()->getAngle(), -m_scene->getCamera()->getAngle());
}

TEST_F(C_TSceneObjectPushTest, AHiddenSceneHidesItsSpritesAndShowsThemAgain)
{
    C_TCountingObject* object = Make();
    Tick();
    Tick();
    m_scene->setVisible(false);
    Tick();
    EXPECT_FALSE(object->getSprite()->isVisible());
    m_scene->setVisible(true);
    Tick();
    EXPECT_TRUE(object->getSprite()->isVisible());
}

} // namespace

// A size mark lasts until the end of the next scene tick, whether it was set
// inside the scene or before the object entered it.
TEST_F(C_TSceneObjectPushTest, SizeMarksLastUntilTheEndOfTheNextTick)
{
    C_TCountingObject* object = Make();
    EXPECT_TRUE(object->isSizeChanged());
    Tick();
    EXPECT_FALSE(object->isSizeChanged());
    object->SetSize(50, 50);
    EXPECT_TRUE(object->isSizeChanged());
    Tick();
    EXPECT_FALSE(object->isSizeChanged());

    auto* entering = new C_TCountingObject(nullptr, false);
    entering->SetSize(10, 10);
    m_scene->addObject(entering);
    EXPECT_TRUE(entering->isSizeChanged());
    Tick();
    EXPECT_FALSE(entering->isSizeChanged());
}

namespace {

// An object that writes its name in a shared journal at each update, and
// may change other objects or add one while updating.
class C_TJournalObject : public C_TSceneObject
{
public:
    C_TJournalObject(C_TScene* scene, std::string name, std::string* journal)
        : C_TSceneObject(scene, nullptr)
        , m_name(std::move(name))
        , m_journal(journal)
    {
        RestQuietly();
        CreateDummySprite(10, 10);
        SetSize(10, 10);
    }
    bool Update(int ms) override
    {
        *m_journal += m_name;
        if (onUpdate) {
            auto once = std::move(onUpdate);
            onUpdate = nullptr;
            once();
        }
        return C_TSceneObject::Update(ms);
    }
    std::function<void()> onUpdate;

private:
    std::string m_name;
    std::string* m_journal;
};

} // namespace

// A tick updates the changed objects of a large still board in the scene's
// order, whatever the order of the changes; an object changed during the
// tick is updated in that same tick when it comes later in the scene (an
// object added meanwhile too), at the next one when it came before.
TEST_F(C_TSceneObjectPushTest, ChangedObjectsUpdateInTheScenesOrder)
{
    std::string journal;
    std::vector<C_TJournalObject*> objects;
    for (char name = 'a'; name <= 'h'; ++name)
        objects.push_back(new C_TJournalObject(m_scene.get(), std::string(1, name), &journal));
    for (int i = 0; i < 500; ++i)
        new C_TJournalObject(m_scene.get(), "", &journal);
    Tick();
    EXPECT_EQ(journal, "abcdefgh");
    Tick();
    journal.clear();
    Tick();
    EXPECT_EQ(journal, "") << "a still board updates nothing";

    C_TJournalObject* added = nullptr;
    objects[6]->setForcePosition(5, 5);
    objects[1]->setForcePosition(5, 5);
    objects[3]->setForcePosition(5, 5);
    objects[1]->onUpdate = [&] {
        objects[7]->setForcePosition(9, 9);
        objects[0]->setForcePosition(9, 9);
        objects[3]->setForceAngle(10);
        added = new C_TJournalObject(m_scene.get(), "z", &journal);
    };
    objects[6]->onUpdate = [&] { objects[2]->getSprite()->setPosAngle(1, 1, 1); };
    Tick();
    EXPECT_EQ(journal, "bdghz");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(objects[3]->getSprite()->getAngle(), 10);
    journal.clear();
    Tick();
    // Those changed behind the walk; the pushed ones look again and rest.
    EXPECT_EQ(journal, "ac");
    EXPECT_EQ(objects[2]->getSprite()->getPosX(), 0) << "the object's state wins over the sprite's";
    journal.clear();
    Tick();
    EXPECT_EQ(journal, "");

    // Removing an object, or showing the scene again, looks at every object
    // once; the others stay at rest.
    objects[4]->RemoveFromScene();
    Tick();
    m_scene->setVisible(false);
    Tick();
    m_scene->setVisible(true);
    Tick();
    Tick();
    journal.clear();
    Tick();
    EXPECT_EQ(journal, "");
    objects[5]->setForcePosition(2, 2);
    Tick();
    EXPECT_EQ(journal, "f");
}
