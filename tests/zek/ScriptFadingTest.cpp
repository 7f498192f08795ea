// A board item faded by its script, on the real render view's scene with the
// item's real scene object.
#include "ScriptItemFixture.h"

#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"

namespace {

using scriptitems::ScriptItemFixture;

constexpr int kFadingScene = 2; // scene id 52

// The scene belongs to the renderer singleton, so SetUp opens the renderer before it fetches the
// scene, and m_scene is used only until TearDown closes the renderer again.
class ScriptFadingTest : public ScriptItemFixture
{
protected:
    void SetUp() override
    {
        ScriptItemFixture::SetUp();
        // The hooks are set before OpenRenderer(), so whatever asks for the board size while
        // opening already gets 1280 by 800.
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_view = C_TRendererView2DM::getInstance();
        ASSERT_TRUE(m_view->OpenRenderer());
        m_scene = m_view->GetScene(kFadingScene);
        m_scene->setActive(true);
        m_scene->setVisible(true);
    }
    void TearDown() override
    {
        // m_table goes first, while the renderer is still open; the hooks are cleared only once it
        // has closed.
        m_table.reset();
        m_view->CloseRenderer();
        C_TScene::SetHooks({});
        ScriptItemFixture::TearDown();
    }
    // The scene's updates over ms, in frames of 30 ms.
    void Play(int ms)
    {
        // Whole frames only, rounded up: Play(990) is 33 frames, while 1000 would run 34 frames,
        // or 1020 ms.
        for (int done = 0; done < ms; done += 30)
            m_scene->Update(30);
    }

    C_TRendererView2DM* m_view = nullptr;
    C_TScene* m_scene = nullptr;
};

TEST_F(ScriptFadingTest, FadesOutInTwoSecondsAndStaysOut)
{
    I_TItem* item = Shared();
    item->SetType(ITEM_TYPE_LAYER);
    item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
    item->SetParentID(52);
    ASSERT_TRUE(item->CreateSceneObject(false, false));
    C_TSceneObject* object = item->GetSceneObject();
    object->CreateDummySprite(100, 100);
    m_scene->Update(30);

    EvalWith("TSetFading($a, 1, -0.5)", {item->GetID()});
    EXPECT_DOUBLE_EQ(object->getFade(), 1.0);
    // At -0.5 a second, 990 ms take 0.495 off the starting 1, leaving about 0.505, within the
    // tolerance.
    Play(990);
    EXPECT_NEAR(object->getFade(), 0.5, 0.02);
    // 2040 ms in all would take off 1.02, so an exact 0.0 shows that the value is clamped.
    Play(1050);
    EXPECT_EQ(object->getFade(), 0.0);
    Play(3000);
    EXPECT_EQ(object->getFade(), 0.0) << "the fade stops at invisible";

    // And back in, at twice the speed.
    EvalWith("TSetFading($a, 0, 1)", {item->GetID()});
    // 1020 ms at +1 a second would reach 1.02; the exact 1.0 shows the upper clamp.
    Play(1020);
    EXPECT_EQ(object->getFade(), 1.0);
    EXPECT_EQ(m_log.Lines().size(), 0) << m_log.Text().toStdString();
}

TEST_F(ScriptFadingTest, RefusedCalls)
{
    Eval("TSetFading(4242, 1, -0.5)");
    EXPECT_EQ(m_log.Count("TSetFading()"), 1) << m_log.Text().toStdString();
    // The log is not cleared between these calls, so a count still at 1 means this call added
    // nothing.
    Eval("TSetFading(-1, 1, -0.5)");
    EXPECT_EQ(m_log.Count("TSetFading()"), 1) << "-1 is looked up silently";
    Eval("TSetFading(1, 1)");
    EXPECT_EQ(m_log.Count("SYSTEM > TSetFading() > bad argument list size"), 1);

    // An item without scene object is left alone.
    I_TItem* item = Shared();
    m_log.Clear();
    EvalWith("TSetFading($a, 1, -0.5)", {item->GetID()});
    EXPECT_EQ(item->GetSceneObject(), nullptr);
    EXPECT_EQ(m_log.Lines().size(), 0) << m_log.Text().toStdString();
}

} // namespace
