// Releasing a held object over real items of a real table: the drop and
// attach events, the new parent, and handlers that delete items while the
// release is still running.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "renderer/DisplayFixture.h"

namespace {

constexpr int kOnDrop = 4;
constexpr int kOnAttach = 5;

struct S_TPosted
{
    int type;
    unsigned int item;
    unsigned int id32;
    bool queued;
    bool operator==(const S_TPosted& o) const
    {
        return type == o.type && item == o.item && id32 == o.id32 && queued == o.queued;
    }
};

class SceneTouchItems : public boardview::DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        C_TSceneObject::S_THooks hooks;
        hooks.findItem = [this](unsigned int id) -> I_TItem* {
            return m_table->ItemExists(id) ? m_table->GetClientItem(id) : nullptr;
        };
        hooks.postEvent = [this](int type, unsigned int item, unsigned int id32, double, double, bool queued) {
            m_posted.push_back({type, item, id32, queued});
            if (type == kOnAttach && !queued && m_onAttach)
                m_onAttach();
        };
        C_TSceneObject::SetHooks(hooks);

        m_container = Box(kScene, 0, 0, 10, true, 80);
        m_container->setContainer(true);
        m_card = Box(kScene, 0, 0, 20, true, 30);
        m_card->setMovable(true);
        m_card->setLinkable(true);
        m_cardId = m_card->GetItemID();
        m_containerId = m_container->GetItemID();
    }

    void TearDown() override
    {
        C_TSceneObject::SetHooks({});
        DisplayFixture::TearDown();
    }

    // An item deleted the way a board item with its object goes: the object
    // is detached and left to its scene, then the item leaves the table.
    void Delete(C_TSceneObject* object)
    {
        const unsigned int id = object->GetItemID();
        m_objects.erase(object->getItem());
        object->setItem(nullptr);
        object->RemoveFromScene();
        m_table->DeleteItem(id);
    }

    // Holds the card over the container's centre and lets it go.
    bool DragAndRelease()
    {
        m_card->OnBeginTouch(0, 80, 50);
        Tick();
        return m_card->OnEndTouch(true);
    }

    static constexpr int kScene = 15;
    C_TSceneObject* m_container = nullptr;
    C_TSceneObject* m_card = nullptr;
    unsigned int m_cardId = 0;
    unsigned int m_containerId = 0;
    std::vector<S_TPosted> m_posted;
    std::function<void()> m_onAttach;
};

TEST_F(SceneTouchItems, ACardReleasedOnAContainerJoinsIt)
{
    DragAndRelease();
    const std::vector<S_TPosted> expected = {
        {kOnDrop, m_containerId, m_cardId, true},
        {kOnAttach, m_cardId, m_containerId, false},
    };
    EXPECT_EQ(m_posted, expected);
    EXPECT_EQ(m_card->getItem()->GetParentID(), m_containerId);
    EXPECT_TRUE(m_container->getItem()->GetChildren().contains(m_cardId));
    EXPECT_FALSE(m_card->isTouched());
}

TEST_F(SceneTouchItems, AnAttachHandlerDeletingTheCardEndsTheRelease)
{
    m_onAttach = [this] { Delete(m_card); };
    EXPECT_FALSE(DragAndRelease());
    EXPECT_FALSE(m_table->ItemExists(m_cardId));
    // The object goes at the end of the next update, never linked anywhere.
    C_TScene* scene = m_view->GetScene(kScene);
    Tick();
    EXPECT_FALSE(scene->isObject(m_card));
    EXPECT_FALSE(m_container->getItem()->GetChildren().contains(m_cardId));
}

TEST_F(SceneTouchItems, AnAttachHandlerDeletingTheContainerLeavesTheCardOnTheTable)
{
    m_onAttach = [this] { Delete(m_container); };
    DragAndRelease();
    ASSERT_TRUE(m_table->ItemExists(m_cardId));
    EXPECT_NE(m_card->getItem()->GetParentID(), m_containerId);
    EXPECT_EQ(m_card->getLinkedTo(), nullptr);
    Tick();
    EXPECT_FALSE(m_view->GetScene(kScene)->isObject(m_container));
}

} // namespace
