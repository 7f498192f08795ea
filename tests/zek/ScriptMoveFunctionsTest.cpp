// Drags, follows, picking and coordinates asked by Lua scripts, on the real
// render view's scenes with real scene objects of real board items.
#include "ScriptItemFixture.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"

namespace {

using scriptitems::ScriptItemFixture;

// GetScene() takes an index while scripts use an id that is 50 higher, so index 2 is scene 52 and
// index 3 is scene 53. Box() and the scripts below rely on that offset.
constexpr int kMoveTableScene = 2; // scene id 52
constexpr int kOnAttach = 5;

class ScriptMoveFunctionsTest : public ScriptItemFixture
{
protected:
    void SetUp() override
    {
        ScriptItemFixture::SetUp();
        C_TScene::S_THooks hooks;
        // A fixed board size keeps the pixel positions written in the tests independent of the
        // screen they run on.
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_view = C_TRendererView2DM::getInstance();
        ASSERT_TRUE(m_view->OpenRenderer());
        m_scene = m_view->GetScene(kMoveTableScene);
        m_scene->setActive(true);
        m_scene->setVisible(true);
    }
    void TearDown() override
    {
        // The items own scene objects that stand in the view's scenes, so the table goes while the
        // renderer is still open. The base teardown then runs with the table already gone.
        m_table.reset();
        m_view->CloseRenderer();
        C_TScene::SetHooks({});
        ScriptItemFixture::TearDown();
    }

    // A movable 100 × 100 layer item of the table scene, at (x, y) on the given layer.
    I_TItem* Box(float x, float y, int layer = 10)
    {
        I_TItem* item = Shared();
        item->SetType(ITEM_TYPE_LAYER);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, y, true);
        // Index 3 starts at 45 and not at 0, so a test can tell whether beginning a drag has reset
        // it. Indexes 0 and 1 hold x and y.
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 3, 45.0F, true);
        item->SetParentID(52);
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        C_TSceneObject* object = item->GetSceneObject();
        object->CreateDummySprite(100, 100);
        object->SetSize(100, 100);
        object->setForceLayer(layer);
        item->SetFlag(FLAG_MOVE, true);
        // One update lets the scene take in the new object before a test touches it. Only then are
        // the traffic and log emptied, so that Sent() and the log checks count nothing from
        // building the box.
        m_scene->Update(30);
        m_client->sent.clear();
        m_log.Clear();
        return item;
    }
    static float At(I_TItem* item, int index)
    {
        float value = -1;
        item->GetPropertyValue(PROPERTY_POSITION_VALUE, index, &value);
        return value;
    }
    // The board pixel a drag of the object began at.
    QPoint TouchPoint(I_TItem* item) const
    {
        const C_TSceneObject* object = item->GetSceneObject();
        const QPointF touched = object->getPosition() - object->getDragAnchor();
        return m_scene->SceneToScreen(static_cast<float>(touched.x()), static_cast<float>(touched.y()));
    }
    // The comma list serves two purposes: placed in a script it works as arguments or table
    // contents, and as an expected result it matches what table.concat(..., ',') gives.
    std::string Ids(std::initializer_list<I_TItem*> items)
    {
        std::string text;
        for (I_TItem* item : items)
            text += (text.empty() ? "" : ",") + std::to_string(item->GetID());
        return text;
    }

    C_TRendererView2DM* m_view = nullptr;
    C_TScene* m_scene = nullptr;
};

// The touch points fan out from the last item of the group. For two items they are 16 by 4 pixels
// apart, (100, 50) and (84, 46). For three the steps are 16 by 4 and then 24 by 6, starting from
// (104, 51). From four items on they all share the touched pixel and index 3 is set to 0.
TEST_F(ScriptMoveFunctionsTest, GroupsStackOnTheFirstItemAndFanTheirTouches)
{
    const struct
    {
        int count;
        QList<QPoint> touches;
    } cases[] = {
        {2, {{100, 50}, {84, 46}}},
        {3, {{104, 51}, {88, 47}, {64, 41}}},
        {4, {{100, 50}, {100, 50}, {100, 50}, {100, 50}}},
    };
    for (const auto& c : cases) {
        QList<I_TItem*> items;
        std::string list;
        for (int i = 0; i < c.count; ++i) {
            // Each already at its stacked place, so its object stands where the touch finds it.
            items.append(Box(10 + 0.333F * i, 20 + 0.333F * i));
            list += (i == 0 ? "" : ",") + std::to_string(items.last()->GetID());
        }
        Eval("TBeginMove({" + list + "}, 1, 100, 50)");
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(testing::Message() << c.count << " items, item " << i);
            EXPECT_EQ(items[i]->GetSceneObject()->getTouchId(), 1);
            EXPECT_EQ(TouchPoint(items[i]), c.touches[i]);
            EXPECT_FLOAT_EQ(At(items[i], 0), 10 + 0.333F * i);
            EXPECT_FLOAT_EQ(At(items[i], 1), 20 + 0.333F * i);
            EXPECT_EQ(At(items[i], 3), c.count >= 4 ? 0.0F : 45.0F) << "only groups of four or more lie flat";
        }
        // Ends the drags so that touch 1 is free again when the next group begins with it.
        Eval("TEndMove({" + list + "})");
    }
}

TEST_F(ScriptMoveFunctionsTest, LaterItemsOfAGroupAreMovedOntoTheFirst)
{
    I_TItem* a = Box(10, 20);
    I_TItem* b = Box(300, -200);
    I_TItem* c = Box(-300, 200);
    Eval("TBeginMove({" + Ids({a, b, c}) + "}, 1, 100, 50)");
    // Each later item lands on the first one's place plus 0.333 per rank on both axes: 10 + 0.333
    // for the second and 10 + 0.666 for the third, wherever they stood before.
    EXPECT_FLOAT_EQ(At(b, 0), 10.333F);
    EXPECT_FLOAT_EQ(At(b, 1), 20.333F);
    EXPECT_FLOAT_EQ(At(c, 0), 10.666F);
    EXPECT_FLOAT_EQ(At(c, 1), 20.666F);
}

// The answer is true only if no element failed, so an empty table gives true. One bad element
// turns it to false but does not undo or stop the others. A lone unknown id or a missing argument
// returns no value at all, which a script sees as nil and not as false.
TEST_F(ScriptMoveFunctionsTest, BeginAnswersWhetherEveryDragBegan)
{
    I_TItem* a = Box(10, 20);
    I_TItem* theirs = Box(200, 20);
    theirs->Release();
    theirs->Acquire(0xB0B);
    const std::string id = std::to_string(a->GetID());
    EXPECT_EQ(Eval("result = TBeginMove({}, 1, 0, 0)"), "true");
    // The log counts table elements from 1 as Lua does, so the unknown second id is reported as
    // item 2.
    EXPECT_EQ(Eval("result = TBeginMove({" + id + ", 999999}, 1, 100, 50)"), "false");
    EXPECT_TRUE(m_log.Contains("TBeginMove() Table item 2 is null"));
    EXPECT_EQ(a->GetSceneObject()->getTouchId(), 1) << "the other elements still begin";
    EXPECT_EQ(Eval("result = TBeginMove(" + id + ", 2, 100, 50)"), "false") << "already dragged";
    EXPECT_EQ(Eval("result = select('#', TBeginMove(987654, 2, 100, 50))"), "0");
    EXPECT_EQ(Eval("result = select('#', TBeginMove(" + id + ", 2, 100))"), "0");

    // Another participant's item: its drag begins by asking for it.
    const std::string other = std::to_string(theirs->GetID());
    EXPECT_EQ(Eval("result = TBeginMove(" + other + ", 3, 400, 50)"), "true");
    // Exactly one request goes out. The second call is refused while the first drag is still held,
    // and no test here expects it to ask again.
    EXPECT_EQ(Sent(103), 1);
    EXPECT_EQ(Eval("result = TBeginMove(" + other + ", 3, 400, 50)"), "false");
}

// The board answers whether it had to ask the server for an item; a script
// asks whether its drag began, and its own items need no asking.
TEST_F(ScriptMoveFunctionsTest, TheScriptsOwnItemsBeginAtOnce)
{
    I_TItem* a = Box(10, 20);
    I_TItem* b = Box(200, 20);
    // This box already stands at its stacked place, 0.333 from b on both axes, so the touch at
    // (300, 50) finds it there.
    I_TItem* c = Box(200.333F, 20.333F);
    I_TItem* fixed = Box(400, 20);
    fixed->SetFlag(FLAG_MOVE, false);
    // The flag on the item and the movable state of its scene object are separate, and both are
    // cleared here for the refusal.
    fixed->GetSceneObject()->setMovable(false);
    struct Case
    {
        std::string code;
        const char* result;
    };
    const Case cases[] = {
        {"result = TBeginMove(" + Ids({a}) + ", 1, 100, 50)", "true"},
        {"result = TBeginMove(" + Ids({a}) + ", 1, 100, 50)", "false"}, // the same touch again
        {"result = TBeginMove({" + Ids({b, c}) + "}, 2, 300, 50)", "true"},
        {"result = TBeginMove(" + Ids({fixed}) + ", 3, 500, 50)", "false"},
        {"TEndMove(" + Ids({a}) + ") result = TBeginMove(" + Ids({a}) + ", 4, 100, 50)", "true"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(Eval(row.code), row.result) << row.code;
    EXPECT_EQ(a->GetSceneObject()->getTouchId(), 4);
    EXPECT_EQ(c->GetSceneObject()->getTouchId(), 2);
    EXPECT_EQ(Sent(103), 0) << "nothing of ours is asked for";
}

// The scripted object's own scene methods on the same board.
TEST_F(ScriptMoveFunctionsTest, AScriptedObjectLeavesItsParentAndIsDropped)
{
    I_TItem* a = Box(10, 20);
    I_TItem* holder = Box(300, 20);
    // The objects o and h are Lua globals, so they stay reachable in the later Eval() calls of
    // this test.
    Eval("o = ZEK.SynchObject(" + Ids({a}) + ", true); h = ZEK.SynchObject(" + Ids({holder}) + ", true)");
    Eval("o:SetParent(h)");
    EXPECT_EQ(a->GetParentID(), holder->GetID());
    Eval("o:SetParent(nil)");
    EXPECT_EQ(a->GetParentID(), 52U) << "straight into the scene it lies in";

    C_TSceneObject* object = a->GetSceneObject();
    // The link is set by hand so that there is something for DropIt() to cut. The drop must clear
    // the touch id, the touched state and the link together, or the item could not be picked up
    // cleanly by touch 2.
    object->setLinkedTo(holder->GetSceneObject());
    ASSERT_EQ(Eval("result = TBeginMove(" + Ids({a}) + ", 1, 100, 50)"), "true");
    Eval("o:DropIt()");
    EXPECT_EQ(object->getTouchId(), -1);
    EXPECT_FALSE(object->isTouched());
    EXPECT_EQ(object->getLinkedTo(), nullptr);
    EXPECT_EQ(Eval("result = TBeginMove(" + Ids({a}) + ", 2, 100, 50)"), "true") << "free to be held again";
}

// One call must aim the scene's own camera and that of scene 0 alike. The destinations are
// compared, not the current positions, so the result does not depend on how far a camera has
// travelled.
TEST_F(ScriptMoveFunctionsTest, CenterCameraAimsBothCamerasAtTheObject)
{
    I_TItem* a = Box(10, 20);
    Eval("o = ZEK.SynchObject(" + Ids({a}) + ", true)");
    C_TCamera* own = m_scene->getCamera();
    C_TCamera* board = m_view->GetScene(0)->getCamera();
    QPointF position;
    double angle = 0;
    a->GetSceneObject()->GetGlobalCoord(position, angle);
    // Both scales are read before the first call, because scale 0 must leave them as they are and
    // they need not be equal to each other.
    const double ownScale = own->getDestScale();
    const double boardScale = board->getDestScale();

    Eval("o:CenterCamera(0, false)");
    EXPECT_EQ(own->getDestination(), position);
    EXPECT_EQ(board->getDestination(), position);
    EXPECT_EQ(own->getDestScale(), ownScale) << "scale 0 keeps the scales";
    EXPECT_EQ(board->getDestScale(), boardScale);

    Eval("o:CenterCamera(0.5, false)");
    EXPECT_EQ(own->getDestScale(), 0.5);
    EXPECT_EQ(board->getDestScale(), 0.5);
    // 14 times the 100 wide box overflows the 1280 pixels of the view by
    // 120, and 14 times its height the 720 by 680: the aim moves by half.
    Eval("o:CenterCamera(14, true)");
    EXPECT_EQ(own->getDestination(), position - QPointF(60, 340));
    EXPECT_EQ(board->getDestination(), own->getDestination());
    // At scale 1 the box takes 100 by 100 pixels and fits in 1280 by 720, so the aim returns to
    // the plain position even though the previous call had shifted it.
    Eval("o:CenterCamera(1, true)");
    EXPECT_EQ(own->getDestination(), position) << "what fits is not moved";
}

TEST_F(ScriptMoveFunctionsTest, GroupsAreDroppedInReverse)
{
    I_TItem* a = Box(10, 20);
    I_TItem* b = Box(10.333F, 20.333F);
    I_TItem* c = Box(10.666F, 20.666F);
    const std::string list = Ids({a, b, c});
    Eval("TBeginMove({" + list + "}, 1, 100, 50)");
    // Beginning the drags may send events too, so the record is emptied to leave only those of the
    // drop.
    m_scriptEvents.sent.clear();
    // The unknown id sits at the end, where a walk in reverse meets it first. It is logged with
    // its place in the table, 4, and the three real items are still dropped.
    Eval("TEndMove({" + list + ", 424242})");
    QList<unsigned int> dropped;
    for (const S_TEvent& event : m_scriptEvents.sent) {
        if (event.m_type == kOnAttach)
            dropped.append(event.m_itemID);
    }
    // The order is part of the check: the item picked up last is let go first.
    EXPECT_EQ(dropped, QList<unsigned int>({c->GetID(), b->GetID(), a->GetID()}));
    EXPECT_TRUE(m_log.Contains("TEndMove() Table index 4 itemID 424242 is null"));
    for (I_TItem* item : {a, b, c})
        EXPECT_EQ(item->GetSceneObject()->getTouchId(), -1);
}

// The arguments after the point are a flag mask, an item id to leave out, a highest layer and
// optionally a scene id, with -1 for no limit. Three boxes overlap at (5, 5) on layers 10, 20 and
// 30, and results come from the top layer down. A limit of 25 passes over layer 30 and finds the
// fixed box on 20.
TEST_F(ScriptMoveFunctionsTest, PickingFindsTheTopmostItemsUnderAPoint)
{
    I_TItem* low = Box(0, 0, 10);
    I_TItem* high = Box(20, 20, 30);
    I_TItem* fixed = Box(-20, -20, 20);
    fixed->SetFlag(FLAG_MOVE, false);
    // This box has the highest layer of all but does not cover the point, so finding it in a
    // result would mean that the layer was weighed without the place.
    I_TItem* elsewhere = Box(400, 300, 40);
    m_scene->Update(30);
    const QPoint point = m_scene->SceneToScreen(5, 5);
    const std::string at = std::to_string(point.x()) + ", " + std::to_string(point.y());
    const struct
    {
        std::string code;
        std::string result;
    } cases[] = {
        {"result = TGetNItemAt(1, " + at + ", -1, 0, -1)", std::to_string(high->GetID())},
        {"result = table.concat({TGetNItemAt(3, " + at + ", -1, 0, -1)}, ',')", Ids({high, fixed, low})},
        {"result = table.concat({TGetNItemAt(3, " + at + ", FLAG_MOVE, 0, -1, 52)}, ',')", Ids({high, low})},
        {"result = table.concat({TGetNItemAt(2, " + at + ", -1, " + std::to_string(high->GetID()) + ", -1)}, ',')",
         Ids({fixed, low})},
        {"result = TGetNItemAt(1, " + at + ", -1, 0, 25)", std::to_string(fixed->GetID())},
        // Eight arguments: every scene, whatever the seventh holds.
        {"result = TGetNItemAt(1, " + at + ", -1, 0, -1, 60, 0)", std::to_string(high->GetID())},
        {"result = select('#', TGetNItemAt(1, " + at + ", -1, 0, -1, 60))", "0"},
        {"result = select('#', TGetNItemAt(1, " + at + ", -1, 0, -1, 70))", "0"},
        {"result = select('#', TGetNItemAt(1, 0, 0, -1, 0, -1))", "0"},
        {"result = TGetNItemAt(0, " + at + ", -1, 0, -1)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code;
    // Asking for 0 items returns the number 0 and writes this line. The exact count of 1 also
    // shows that no other row was taken as a request for none.
    EXPECT_EQ(m_log.Count("SYSTEM > TGetNItemAt() > ask for 0 item"), 1);
    (void)elsewhere;
}

// Script scene ids 49 and 66 are refused with no values, so a script gets nil instead of a made up
// point. Numbers that cannot become a pixel, 0/0 and 1e300, are refused in the same way although
// scene 50 is valid.
TEST_F(ScriptMoveFunctionsTest, CoordinatesMapThroughTheScenesAndInvalidScenesAreRefused)
{
    // The identity transform: the board's own pixels from its top-left corner.
    C_TScene* identity = m_view->GetScene(0);
    identity->setVirtualTransform(1280, 800, 0, C_TScene::FIT_INSIDE, C_TScene::ORIGIN_TOP_LEFT);
    // With one scene unit equal to one pixel, the expected numbers below show rounding alone: 10.5
    // becomes 11 and -10.5 becomes -10, so halves go up.
    ASSERT_EQ(identity->SceneToScreen(7, 9), QPoint(7, 9));
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"local x, y = TSceneToScreen(50, 10.5, -10.5) result = x .. ',' .. y", "11,-10"},
        {"local x, y = TScreenToScene(50, 12, -3) result = x .. ',' .. y", "12,-3"},
        {"result = select('#', TScreenToScene(49, 0, 0))", "0"},
        {"result = select('#', TScreenToScene(66, 0, 0))", "0"},
        {"result = select('#', TSceneToScreen(50, 0/0, 1))", "0"},
        {"result = select('#', TSceneToScreen(50, 1e300, 1))", "0"},
        {"result = select('#', TFindNotOverllapingArea(49, 0, 0, 10, 10))", "0"},
        {"result = select('#', TSetScrollArea(66, 1, 1, 0, 0, 0, 0, 0, true, true, 10, 10))", "0"},
        {"result = select('#', TFindNotOverllapingArea(50, 0, 0, 10, 10))", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code;
    EXPECT_EQ(m_log.Count("SYSTEM > TScreenToScene() > scene id invalide "), 2);
    EXPECT_EQ(m_log.Count("SYSTEM > TFindNotOverllapingArea() > scene id invalide "), 1);
    EXPECT_EQ(m_log.Count("SYSTEM > TSetScrollArea() > scene id invalide "), 1);
}

// The second call changes docking and margins together, but the area is placed at x = width - 200
// and y = 0 as if the margins were still 0. UpdateClipDocking() then applies them: 40 from the
// right gives width - 240 and 30 from the top gives y = 30. For a width of 1280 that is x = 1080,
// then 1040.
TEST_F(ScriptMoveFunctionsTest, ScrollAreasKeepTheOldMarginsUntilTheViewIsResized)
{
    C_TScene* scene = m_view->GetScene(3);
    // The width is read from the scene, since the right docked positions are counted from it.
    const int width = scene->getScreenWidth();
    Eval("TSetScrollArea(53, 200, 100, DK_TopLeft, 0, 0, 0, 0, true, true, 1000, 500)");
    EXPECT_EQ(scene->getClippingArea(), QRect(0, 0, 200, 100));
    Eval("TSetScrollArea(53, 200, 100, DK_TopRight, 30, 0, 0, 40, false, true, 1000, 500)");
    EXPECT_EQ(scene->getClippingArea(), QRect(width - 200, 0, 200, 100)) << "placed with the margins held before";
    EXPECT_EQ(scene->getScrollingArea(), QRect(0, 0, 1000, 500));
    EXPECT_FALSE(scene->getCamera()->isScrollXAllowed());
    EXPECT_TRUE(scene->getCamera()->isScrollYAllowed());
    scene->UpdateClipDocking();
    EXPECT_EQ(scene->getClippingArea(), QRect(width - 240, 30, 200, 100)) << "the new ones from the next placement";
}

TEST_F(ScriptMoveFunctionsTest, ScrollingIsReportedOnlyWhileAScenesCameraMoves)
{
    // Extra arguments are ignored, and with no camera moving the answer is false.
    EXPECT_EQ(Eval("result = TScrollInProgress(1, 2, 3)"), "false");
    // One moving camera is enough, even in a scene the script did not name. The state is set back
    // at the end so that the view is left as it was found.
    m_view->GetScene(9)->getCamera()->setSceneScrolling(true);
    EXPECT_EQ(Eval("result = TScrollInProgress()"), "true");
    m_view->GetScene(9)->getCamera()->setSceneScrolling(false);
}

TEST_F(ScriptMoveFunctionsTest, PlacesBoxesAndFollowersComeFromTheSceneObjects)
{
    I_TItem* leader = Box(100, 50);
    I_TItem* follower = Box(0, 0);
    const std::string ids = Ids({leader, follower});
    // Whole coordinates reach the script without a decimal part, so the joined text is "100,50".
    EXPECT_EQ(Eval("local x, y = TGetGlobalPos(" + std::to_string(leader->GetID()) + ") result = x .. ',' .. y"),
              "100,50");
    EXPECT_EQ(Eval("result = select('#', TGetSceneBBox(" + std::to_string(leader->GetID()) + "))"), "4");
    EXPECT_EQ(Eval("result = select('#', TGetGlobalPos(987654))"), "0");
    Eval("TFollow(" + std::to_string(follower->GetID()) + ", " + std::to_string(leader->GetID())
         + ", 5, 7, DK_None, false, false)");
    EXPECT_EQ(follower->GetSceneObject()->getFollowed(), leader->GetSceneObject());
    // With only two arguments the call is refused and logged, after the complete call above has
    // already set the leader.
    EXPECT_EQ(Eval("result = select('#', TFollow(" + ids + "))"), "0");
    EXPECT_TRUE(m_log.Contains("SYSTEM > TFollow() > bad argument list size"));
}

// Each row passes numbers that do not fit an int or are not numbers. 2^40 has only zeros in its
// low 32 bits, and 2^32 + 50 cut to 32 bits would be 50, a valid scene id, so the last row shows
// that such an id is refused and not wrapped onto a real scene.
TEST_F(ScriptMoveFunctionsTest, HostileNumbersGiveNothingOrAHeldValueNeverAWrappedOne)
{
    I_TItem* item = Box(10, 20);
    const std::string id = std::to_string(item->GetID());
    const struct
    {
        std::string code;
        std::string result;
    } cases[] = {
        {"result = TGetNItemAt(2^40, 0/0, 1e300, -1, 0, 0/0)", "0"}, // a count cut to 0
        {"result = select('#', TFindNotOverllapingArea(52, 0/0, 0, 1e300, -1e300))", "0"},
        {"result = select('#', TFindNotOverllapingArea(52, 0, 0, 1e300, -1e300))", "2"},
        {"result = select('#', TSetScrollArea(52, 2^40, -2^40, 2^40, 2^40, -2^40, 0/0, 1e300, 1, 1, 2^40, 2^40))", "0"},
        {"result = select('#', TFollow(" + id + ", " + id + ", 0/0, 1, 2^40, 1, 1))", "0"},
        {"result = select('#', TBeginMove({" + id + ", 'x', {}}, 0/0, 2^40, -2^40))", "1"},
        {"TEndMove({" + id + "}) result = select('#', TBeginMove(" + id + ", 1, 1e300, 0/0))", "1"},
        {"result = select('#', TScreenToScene(2^32 + 50, 0, 0))", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code;
    // The width of 2^40 asked for above was held at 2^24, or 16777216. Checking the area matters
    // because the call returns no values either way.
    EXPECT_EQ(m_scene->getClippingArea().width(), 1 << 24);
    // An item told to follow itself is left without a leader, which keeps a loop out of the follow
    // chain.
    EXPECT_EQ(item->GetSceneObject()->getFollowed(), nullptr);
}

} // namespace
