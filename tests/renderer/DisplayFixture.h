/*
 * Opens the render view over a software board widget and an item table, so that tests can send it
 * mouse events and see what the display asks of its surroundings. SetUp installs the hooks and the
 * renderer before it opens the view, and TearDown closes the view before it takes them away. Some
 * display hooks answer from the fixture's maps, others merely note the request in a vector for the
 * test to compare. Box adds objects, Mouse and MoveTo send events, and Tick lets the view handle
 * them.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "items/ItemTableFixture.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/C_TImageSoftRenderer.h"

namespace boardview {

// The real render view opened on a 160 × 100 software board widget, over a
// real item table; mouse events go to the widget, and Tick runs what the
// core's tick does for the board. Scene point (0, 0) is board pixel (80, 50).
class DisplayFixture : public itemtable::ItemTableFixture
{
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 100;

    void SetUp() override
    {
        ItemTableFixture::SetUp();
        C_TScene::S_THooks sceneHooks;
        sceneHooks.boardSize = [this] { return m_board; };
        C_TScene::SetHooks(sceneHooks);
        C_TInput::Create();
        C_TInput::getInstance()->Init();
        C_TInput::S_THooks inputHooks;
        inputHooks.boardSize = [this] { return m_board; };
        C_TInput::SetHooks(inputHooks);
        m_renderer = C_TImageSoftRenderer::Install(kWidth, kHeight);
        InstallDisplayHooks();

        // TearDown closes the view but does not destroy it, so an instance from an earlier test
        // may still exist; each test starts with a new one.
        C_TRendererView2DM::Destroy();
        C_TRendererView2DM::Create();
        m_view = C_TRendererView2DM::getInstance();
        m_view->OpenRenderer();
        m_display = m_view->GetDisplay();
    }

    void TearDown() override
    {
        // Closing the view may delete the scene objects, so the map is emptied first and
        // sceneObjectOf cannot hand out a dead one.
        m_objects.clear();
        m_view->CloseRenderer();
        // Deletes the widget behind m_renderer, which must not be used afterwards.
        C_TRenderer2DQtSoft::Destroy();
        C_TInput::Destroy();
        C_TInput::SetHooks({});
        C_TRendererDisplay::SetHooks({});
        ItemTableFixture::TearDown();
        C_TScene::SetHooks({});
    }

    void InstallDisplayHooks()
    {
        C_TRendererDisplay::S_THooks hooks;
        hooks.boardSize = [this] { return m_board; };
        // The write is noted and not passed on, so the item in the table keeps its value.
        hooks.setItemIntValue = [this](unsigned int id, unsigned short property, int index, int value) {
            m_writes.push_back({static_cast<int>(id), property, index, value});
        };
        // An item without an object gives a null pointer.
        hooks.sceneObjectOf = [this](I_TItem* item) -> C_TSceneObject* {
            auto it = m_objects.find(item);
            return it != m_objects.end() ? it->second : nullptr;
        };
        // Answers from m_parents, which a test fills itself, and not from the table; 0 stands for
        // no parent.
        hooks.parentOf = [this](unsigned int id) -> unsigned int {
            auto it = m_parents.find(id);
            return it != m_parents.end() ? it->second : 0;
        };
        // The item stays in the table; only its id is kept.
        hooks.deleteItem = [this](unsigned int id) { m_deleted.push_back(id); };
        hooks.forceAcquire = [this](unsigned int id) { m_acquired.push_back(id); };
        hooks.mayForceItems = [this] { return m_mayForce; };
        C_TRendererDisplay::SetHooks(hooks);
    }

    // One core tick for the board: the view's update, then the input's reset.
    void Tick()
    {
        // The view has to read the input before it is reset, or the events sent since the last
        // tick would be lost.
        m_view->Update(30);
        C_TInput::getInstance()->Reset();
    }

    // A box object of the scene with an empty sprite, linked to a new item of
    // the table when asked; one tick places its sprite.
    C_TSceneObject* Box(int sceneIndex, double x, double y, int layer, bool withItem = true, int size = 40)
    {
        C_TScene* scene = m_view->GetScene(sceneIndex);
        auto* object = new C_TSceneObject(scene, nullptr);
        object->CreateDummySprite(size, size);
        object->SetSize(size, size);
        object->setForcePosition(x, y);
        object->setForceLayer(layer);
        object->setFocusable(true);
        if (withItem) {
            I_TItem* item = Settled();
            object->setItem(item);
            // Object and item are tied in both directions before the tick, so the hook already
            // finds the object while the view updates.
            m_objects[item] = object;
        }
        // This tick also resets the input, so a box made between a press and its release uses up
        // the press.
        Tick();
        return object;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The event carries the widget position and the matching global one. sendEvent delivers it
        // before it returns, which is why the event can live on the stack.
        QMouseEvent event(type, at, at, m_renderer->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_renderer, &event);
    }
    void MoveTo(QPoint at, bool pressed = false)
    {
        Mouse(QEvent::MouseMove, at, pressed ? Qt::LeftButton : Qt::NoButton);
    }

    struct S_TWrite
    {
        int id;
        unsigned short property;
        int index;
        int value;
        // Lets a test compare m_writes as a whole with the expected list.
        bool operator==(const S_TWrite& o) const
        {
            return id == o.id && property == o.property && index == o.index && value == o.value;
        }
    };

    // Starts at the widget's size; the hooks read it at each call, so assigning it changes the
    // board size the scene and the input see.
    QSize m_board{kWidth, kHeight};
    C_TImageSoftRenderer* m_renderer = nullptr;
    C_TRendererView2DM* m_view = nullptr;
    C_TRendererDisplay* m_display = nullptr;
    // Borrowed pointers on both sides; a test that deletes an item or object has to take out its
    // entry.
    std::map<I_TItem*, C_TSceneObject*> m_objects;
    std::map<unsigned int, unsigned int> m_parents;
    std::vector<S_TWrite> m_writes;
    std::vector<unsigned int> m_deleted;
    std::vector<unsigned int> m_acquired;
    // Read at each call of mayForceItems, so a test can withdraw the permission midway.
    bool m_mayForce = true;
};

} // namespace boardview
