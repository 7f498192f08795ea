// The scripts' renderer object on the real render view, its scenes and the
// scene objects of real board items: the size of the drawing area, the
// objects under a board pixel and the scene map.
#include "ScriptItemFixture.h"

#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "zek/C_ZEKRenderer.h"

namespace {

using scriptitems::ScriptItemFixture;

constexpr int kTableScene = 2; // scene id 52
constexpr int kUpperScene = 5; // scene id 55

class ScriptRenderer : public ScriptItemFixture
{
protected:
    void SetUp() override
    {
        ScriptItemFixture::SetUp();
        // All the hooks installed here work on m_board: two read the board size from it and one
        // writes it. They must be in place before the view is created below.
        C_TScene::S_THooks hooks;
        hooks.boardSize = [this] { return m_board; };
        C_TScene::SetHooks(hooks);
        m_savedDisplay = C_TRendererDisplay::GetHooks();
        // Working on a copy of the saved hooks replaces the board size alone and keeps the other
        // hooks as they were.
        C_TRendererDisplay::S_THooks display = m_savedDisplay;
        display.boardSize = [this] { return m_board; };
        C_TRendererDisplay::SetHooks(display);
        m_savedView = C_TRendererView2DM::GetHooks();
        C_TRendererView2DM::S_THooks view = m_savedView;
        // This closes the loop: a size set by a script ends up in m_board, where the size hooks
        // read it back.
        view.setBoardGeometry = [this](int width, int height) { m_board = QSize(width, height); };
        C_TRendererView2DM::SetHooks(view);
        // The real view, which reads its size from the board.
        C_TRendererView2DM::Destroy();
        C_TRendererView2DM::Create();
        m_view = C_TRendererView2DM::getInstance();
        // On failure SetUp returns here and TearDown still runs, so m_view has to be set before
        // this line.
        ASSERT_TRUE(m_view->OpenRenderer());
        for (int index : {kTableScene, kUpperScene}) {
            m_view->GetScene(index)->setActive(true);
            m_view->GetScene(index)->setVisible(true);
        }
        Eval("r = ZEK.Renderer(); result = 1");
    }
    void TearDown() override
    {
        // The items go first, while the scenes that their scene objects belong to are still open.
        m_table.reset();
        m_view->CloseRenderer();
        // The hooks capture this fixture, so they must be replaced before it is destroyed.
        C_TRendererView2DM::SetHooks(m_savedView);
        C_TRendererDisplay::SetHooks(m_savedDisplay);
        C_TScene::SetHooks({});
        ScriptItemFixture::TearDown();
    }

    // A 100 × 100 layer item of the scene centred at (x, y) on the given
    // layer; bound to a plain scripted object, the global "name", when named.
    I_TItem* Box(int sceneIndex, float x, float y, int layer, const std::string& name = std::string())
    {
        I_TItem* item = Shared();
        item->SetType(ITEM_TYPE_LAYER);
        // Of the four values, the first two are the x and y of the centre.
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, y, true);
        // The parent chooses the scene: index 2 gives id 52. It is set before the scene object is
        // created.
        item->SetParentID(static_cast<unsigned int>(50 + sceneIndex));
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        C_TSceneObject* object = item->GetSceneObject();
        // The dummy sprite gives the object an extent without a bitmap, so a box at (0, 0) covers
        // -50 to 50 both ways.
        object->CreateDummySprite(100, 100);
        object->SetSize(100, 100);
        // The layer decides which of two overlapping boxes is found first.
        object->setForceLayer(layer);
        m_view->GetScene(sceneIndex)->Update(30);
        // An unnamed box stays without a script object, which the test of the object made by a
        // search depends on.
        if (!name.empty())
            EvalWith(name + " = ZEK.SynchObject($a, true); result = 1", {item->GetID()});
        return item;
    }
    // The board pixel of a scene point, as "x, y" for a script.
    std::string Pixel(float x, float y) const
    {
        // The table scene converts the point for every caller, also when the box looked for is in
        // the upper scene.
        const QPoint at = m_view->GetScene(kTableScene)->SceneToScreen(x, y);
        return std::to_string(at.x()) + ", " + std::to_string(at.y());
    }
    std::string Found(const std::string& arguments)
    {
        // The arguments are the pixel's x and y, then four more, among them the excluded object
        // second and the layer limit third.
        return Eval("local o = r:FindObject(" + arguments + "); result = o and o:GetID() or 'nil'");
    }
    std::string FoundN(const std::string& arguments)
    {
        // The IDs are joined in the list's own order, so the tests check the order of the answers
        // too; an empty list gives "".
        return Eval("local l = r:FindNObjects(" + arguments
                    + "); local ids = {}; for i = 1, l:size() do ids[i] = l[i]:GetID() end; "
                      "result = table.concat(ids, ',')");
    }
    static std::string Id(const I_TItem* item) { return std::to_string(item->GetID()); }

    QSize m_board{1024, 768};
    C_TRendererView2DM::S_THooks m_savedView;
    C_TRendererDisplay::S_THooks m_savedDisplay;
    C_TRendererView2DM* m_view = nullptr;
};

TEST_F(ScriptRenderer, OneDimensionChangesAtATimeAndEveryRendererSeesIt)
{
    // The sizes build on each other from 1024 x 768: each call must keep the dimension it does not
    // name. A negative width becomes 0, so the last row ends at 0 x 480.
    const struct
    {
        const char* code;
        QSize board;
    } steps[] = {
        {"r:SetWidth(800)", {800, 768}},
        {"r:SetHeight(600)", {800, 600}},
        {"ZEK.Renderer():SetSize(640, 480)", {640, 480}},
        {"r:SetWidth(-5)", {0, 480}},
    };
    for (const auto& step : steps) {
        Eval(std::string(step.code) + "; result = 1");
        EXPECT_EQ(m_board, step.board) << step.code;
        const std::string expected =
            std::to_string(std::max(0, step.board.width())) + "x" + std::to_string(step.board.height());
        // The width is read through "r" and the height through a new renderer, so a size held by
        // one object alone would fail.
        EXPECT_EQ(Eval("local other = ZEK.Renderer(); result = r:GetWidth() .. 'x' .. other:GetHeight()"), expected)
            << step.code;
    }
}

TEST_F(ScriptRenderer, FindObjectAnswersTheTopmostObjectOfTheHighestActiveScene)
{
    I_TItem* low = Box(kTableScene, 0, 0, 10, "low");
    I_TItem* high = Box(kTableScene, 0, 0, 20, "high");
    const std::string at = Pixel(0, 0);
    // With nil nothing is excluded, and a layer limit of -1 lets both layers, 10 and 20, through.
    const std::string any = ", -1, nil, -1, 0";
    EXPECT_EQ(Found(at + any), Id(high));
    EXPECT_EQ(Found(at + ", -1, high, -1, 0"), Id(low)) << "the excluded object is passed over";
    // The limit 15 shuts out the box on layer 20 and leaves the one on layer 10.
    EXPECT_EQ(Found(at + ", -1, nil, 15, 0"), Id(low)) << "layers above the limit are passed over";
    EXPECT_EQ(Found(Pixel(300, 300) + any), "nil");
    EXPECT_EQ(FoundN("3, " + at + any), Id(high) + "," + Id(low));
    EXPECT_EQ(FoundN("1, " + at + any), Id(high));
    EXPECT_EQ(FoundN("0, " + at + any), "");
    EXPECT_EQ(FoundN("-1, " + at + any), Id(high) + "," + Id(low)) << "a count past the objects takes them all";
    EXPECT_EQ(FoundN("3, " + at + ", -1, low, -1, 0"), Id(high));

    // An active scene above the table's answers first; an inactive one is not searched.
    I_TItem* upper = Box(kUpperScene, 0, 0, 1, "upper");
    // The upper box is only on layer 1 yet comes before layer 20: the scene counts first, the
    // layer only within a scene.
    EXPECT_EQ(Found(at + any), Id(upper));
    EXPECT_EQ(FoundN("3, " + at + any), Id(upper) + "," + Id(high) + "," + Id(low)) << "then the scenes below";
    // The count runs across scenes: one object from the upper scene, one from the table's, and
    // "low" is cut off.
    EXPECT_EQ(FoundN("2, " + at + any), Id(upper) + "," + Id(high));
    m_view->GetScene(kUpperScene)->setActive(false);
    EXPECT_EQ(Found(at + any), Id(high));
}

TEST_F(ScriptRenderer, AnObjectLinkedWithTheExcludedOneIsNotFound)
{
    I_TItem* only = Box(kTableScene, 0, 0, 10, "only");
    I_TItem* child = Box(kTableScene, 200, 200, 20, "child");
    child->GetSceneObject()->setLinkedTo(only->GetSceneObject());
    m_view->GetScene(kTableScene)->Update(30);
    // The link may move the child away from (200, 200), so the position is read back after the
    // update.
    const QPointF drawn = child->GetSceneObject()->getPosition();
    const std::string at = Pixel(static_cast<float>(drawn.x()), static_cast<float>(drawn.y()));
    // This proves that the child lies under the pixel, so the nil that follows comes from the
    // exclusion.
    ASSERT_EQ(Found(at + ", -1, nil, -1, 0"), Id(child));
    EXPECT_EQ(Found(at + ", -1, only, -1, 0"), "nil");
    EXPECT_EQ(Found(Pixel(0, 0) + ", -1, only, -1, 0"), "nil");
}

TEST_F(ScriptRenderer, AnItemWithoutScriptObjectGetsOneUnderItsOwnClass)
{
    I_TItem* bare = Box(kTableScene, 0, 0, 10);
    ASSERT_EQ(bare->GetZEKObject(false), nullptr);
    const std::string at = Pixel(0, 0);
    // The global "first" keeps the answer for the class check below.
    EXPECT_EQ(Eval("first = r:FindObject(" + at + ", -1, nil, -1, 0); result = first:GetID()"), Id(bare));
    C_ZEKSynchObject* made = bare->GetZEKObject(false);
    EXPECT_NE(made, nullptr);
    // A string in place of the excluded object is no error; it excludes nothing.
    EXPECT_EQ(Eval("result = r:FindObject(" + at + ", -1, 'x', -1, 0):GetID()"), Id(bare));
    EXPECT_EQ(bare->GetZEKObject(false), made) << "later searches answer the same object";
    // The class follows the item's type, set in Box, where the named boxes are bound to
    // ZEK.SynchObject instead.
    EXPECT_EQ(Eval("result = ZEK.type(first)"), "Layer");
    // A list of plain scripted objects has no place for a layer.
    EXPECT_EQ(FoundN("3, " + at + ", -1, nil, -1, 0"), "");
}

TEST_F(ScriptRenderer, TheSceneMapReachesTheSixteenScenes)
{
    // Indices start at 1, so index i answers scene id 49 + i: 1 gives 50 and 16 gives 65. Any
    // other index in the table gives nil, even the smallest 32-bit integer, from which 1 cannot be
    // subtracted without overflow.
    const struct
    {
        const char* index;
        const char* result;
    } cases[] = {
        {"1", "50"}, {"3", "52"}, {"16", "65"}, {"0", "nil"}, {"17", "nil"}, {"-1", "nil"}, {"-2147483648", "nil"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(std::string("local s = r:GetScene()[") + c.index + "]; result = s and s:GetID() or 'nil'"),
                  c.result)
            << c.index;
    }
    // Scripts cannot construct the map themselves; they get it from GetScene.
    EXPECT_NE(Run("ZEK.MapRendererScene()").find("ClassInfo 'MapRendererScene' is abstract"), std::string::npos);
    EXPECT_NE(Run("r.GetWidth(5)").find("Invalid object for this method"), std::string::npos);
    EXPECT_NE(Run("r:FindObject(1, 2)").find("Error number of arguments (given 2 -> expected 6)"), std::string::npos);
}

TEST_F(ScriptRenderer, ARendererItsOwnerDeletedIsDeadToScripts)
{
    // As the application object hands its renderer out.
    auto owned = std::make_unique<C_ZEKRenderer>();
    // Lua gets a plain pointer while the unique_ptr keeps ownership, so the object can be deleted
    // while scripts still hold it.
    ZEK::Private::ClassArg<C_ZEKRenderer>::push_ptr(m_lua->get(), owned.get());
    lua_setglobal(m_lua->get(), "given");
    // The scene map is kept in a global so that it, too, can be tried after the deletion.
    EXPECT_EQ(Eval("scenes = given:GetScene(); result = given:GetWidth() .. ' ' .. scenes[1]:GetID()"), "1024 50");

    owned.reset();
    EXPECT_NE(Run("given:GetWidth()").find("Invalid object for this method"), std::string::npos);
    EXPECT_NE(Run("local s = scenes[1]").find("Invalid object"), std::string::npos);
    EXPECT_EQ(Eval("result = r:GetWidth()"), "1024") << "the script's own renderer lives on";
}

} // namespace
