// Board items in a real item table driving their scene objects and sprites
// in real scenes.
#include <gtest/gtest.h>

#include <memory>

#include "items/C_TItem.h"
#include "items/ItemTableFixture.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/TestScene.h"

namespace {

using namespace itemtable;

// The render view's sixteen scenes, built as the view builds them.
class SceneView : public C_TRendererView2DM
{
public:
    static SceneView* Install()
    {
        auto* view = new SceneView();
        SetInstance(view);
        return view;
    }
    SceneView()
    {
        for (int i = 0; i < 16; ++i) {
            auto scene = MakeTestScene(&m_display, 50 + i, true);
            m_display.addScene(scene.get());
            m_scenes[i] = std::move(scene);
        }
    }
    C_TScene* GetScene(int index) override { return index >= 0 && index < 16 ? m_scenes[index].get() : nullptr; }
    // The object of a removed item fades out on its own; item and object
    // forget each other first.
    void OnRemoveItem(I_TItem* item) override
    {
        if (C_TSceneObject* object = item->GetSceneObject()) {
            object->setItem(nullptr);
            item->SceneObjectDeleted();
            object->setFading(1.0, -5.0, false, true);
        }
    }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scenes[16];
};

class C_TItemSceneTest : public ItemTableFixture
{
protected:
    void SetUp() override
    {
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        ItemTableFixture::SetUp();
        m_view = SceneView::Install();
    }

    void TearDown() override
    {
        ItemTableFixture::TearDown();
        C_TScene::SetHooks({});
    }

    // A layer item under the table scene's item (52), placed at (x, y).
    I_TItem* Layer(float x, float y)
    {
        I_TItem* item = Settled();
        item->SetType(ITEM_TYPE_LAYER);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, y, true);
        item->SetParentID(52);
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        return item;
    }

    SceneView* m_view = nullptr;
};

TEST_F(C_TItemSceneTest, AnItemShowsItsLifeInItsObjectAndSprite)
{
    C_TScene* table = m_view->GetScene(2);
    I_TItem* item = Layer(10, 20);
    C_TSceneObject* object = item->GetSceneObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getScene(), table);
    EXPECT_EQ(object->getPosition(), QPointF(10, 20));
    ASSERT_NE(object->getSprite(), nullptr);

    // Moved: the object, and after the scene's update its sprite.
    EXPECT_TRUE(item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, 110.0F, false));
    table->Update(30);
    EXPECT_EQ(object->getPosition(), QPointF(110, 20));
    EXPECT_EQ(QPointF(object->getSprite()->getPosX(), object->getSprite()->getPosY()), QPointF(110, 20));

    // Re-parented under another layer: the objects and sprites link.
    I_TItem* parent = Layer(-50, 0);
    ASSERT_TRUE(item->SetParentID(parent->GetID()));
    EXPECT_EQ(object->getLinkedTo(), parent->GetSceneObject());
    EXPECT_EQ(object->getSprite()->getLinkedTo(), parent->GetSceneObject()->getSprite());

    // Deleted: the object fades out in 200 ms, then goes.
    const int before = table->ObjectCount();
    m_table->DeleteItem(item->GetID());
    for (int elapsed = 0; elapsed < 180; elapsed += 30)
        table->Update(30);
    EXPECT_EQ(table->ObjectCount(), before);
    table->Update(30);
    EXPECT_EQ(table->ObjectCount(), before - 1);
}

// Script handlers of "OnAttach" run at once; this one deletes the dropped item.
class DeletingHandlers : public RecordingEvents
{
public:
    bool SendEvent(const S_TEvent& event) override
    {
        RecordingEvents::SendEvent(event);
        if (event.m_type == kOnAttach && table != nullptr)
            table->DeleteItem(event.m_itemID);
        return false;
    }
    static constexpr int kOnAttach = 5;
    C_TItemManager* table = nullptr;
};

TEST_F(C_TItemSceneTest, AReleaseWhoseAttachHandlerDeletesTheItemStops)
{
    DeletingHandlers handlers;
    handlers.table = m_table.get();
    m_core->m_eventManager = &handlers;
    C_TScene* table = m_view->GetScene(2);
    I_TItem* item = Layer(10, 20);
    const unsigned int id = item->GetID();
    C_TSceneObject* object = item->GetSceneObject();
    ASSERT_NE(object, nullptr);
    const int before = table->ObjectCount();

    EXPECT_FALSE(object->OnEndTouch(true));
    // "OnAttach" first; the deletion's own events follow it.
    ASSERT_FALSE(handlers.sent.isEmpty());
    EXPECT_EQ(handlers.sent[0].m_type, DeletingHandlers::kOnAttach);
    EXPECT_EQ(handlers.sent[0].m_itemID, id);
    EXPECT_EQ(handlers.sent[0].m_ID32, 0u) << "no container";
    EXPECT_EQ(object->getItem(), nullptr);
    // Nothing more reached the deleted item; the object fades out as usual.
    for (int i = 0; i < 8; ++i)
        table->Update(30);
    EXPECT_EQ(table->ObjectCount(), before - 1);
    m_core->m_eventManager = &m_events;
}

// An item made on this table that its own scene cannot draw (a text that
// names no font, a sprite without a picture, one without a place) leaves the
// table at the end of the tick and never reaches the room, where every
// later participant, and a permanent room's store, would keep it unseen.
// What the scene can draw goes out, and so does an item that only lacks a
// scene to stand in.
TEST_F(C_TItemSceneTest, AnItemItsOwnSceneCannotDrawNeverReachesTheRoom)
{
    struct Row
    {
        const char* name;
        unsigned char type;
        unsigned int parent;
        bool placed;
        bool announced;
    };
    const Row rows[] = {
        {"text without a font", ITEM_TYPE_TEXT, 52, true, false},
        {"sprite without a picture", ITEM_TYPE_SPRITE, 52, true, false},
        {"layer without a place", ITEM_TYPE_LAYER, 52, false, false},
        {"layer", ITEM_TYPE_LAYER, 52, true, true},
        {"text outside every scene", ITEM_TYPE_TEXT, 1, true, true},
    };
    m_table->status = I_TNetwork::eTabbled;
    for (const Row& row : rows) {
        m_client->sent.clear();
        m_client->added.clear();
        I_TItem* item = m_table->CreateItem(row.parent, false, 0);
        ASSERT_NE(item, nullptr) << row.name;
        const unsigned int id = item->GetID();
        item->SetType(row.type);
        if (row.placed) {
            item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
            item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, 10.0F, true);
        }
        if (row.type == ITEM_TYPE_TEXT) {
            item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TString, 1, false);
            item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, QStringLiteral("Notes for the meeting"), true);
        }
        m_table->Update(true);
        EXPECT_EQ(m_client->added.contains(id), row.announced) << row.name;
        if (!row.announced) {
            EXPECT_TRUE(m_client->sent.isEmpty()) << row.name << ": nothing of it goes out";
            EXPECT_FALSE(m_table->ItemExists(id)) << row.name;
        }
    }
}

} // namespace
