// Cameras steered and strokes drawn by Lua scripts, on the real render
// view's scenes with real scene objects of real board items and the pointer
// state of the real input.
#include "PackageTestSupport.h"
#include "ScriptItemFixture.h"

#include <QDir>
#include <QFile>

#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemStabilineSprite.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "support/TempFolder.h"
#include "synch/C_TSynchCommonManager.h"
#include "zek/C_TLUABridge.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCameraFunctions.h"

namespace {

using scriptitems::ScriptItemFixture;

// Scene indices of the render view. Box() adds 50 to one of them to get the parent ID that puts an
// item in that scene, so the table scene's items have parent 52.
constexpr int kBoardScene = 0;
constexpr int kTableScene = 2;
constexpr int kOtherScene = 3;

// Each test runs Lua through Eval() and then reads the result from the view's cameras, the stroke
// items' properties, the undo history or the log. The renderer and the input are opened and closed
// per test.
class ScriptCameraDrawFunctionsTest : public ScriptItemFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown(), so what it sets up outlasts
        // the renderer and the input.
        ScriptItemFixture::SetUp();
        C_TScene::S_THooks hooks;
        // Pointer() depends on this size: its 640 and 400 are half of 1280 and 800. Change both
        // together, or the strokes land beside the boards.
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        C_TInput::Create();
        C_TInput::getInstance()->Init();
        m_view = C_TRendererView2DM::getInstance();
        ASSERT_TRUE(m_view->OpenRenderer());
        for (int index : {kBoardScene, kTableScene, kOtherScene}) {
            m_view->GetScene(index)->setActive(true);
            m_view->GetScene(index)->setVisible(true);
            // Room for the scales the scripts ask for.
            m_view->GetScene(index)->getCamera()->SetZoomRange(0.5, 4);
        }
        // Cleared before and after each test, so a camera place saved by one test's TCenterOnItem
        // cannot be the one another test's TUncenterFromItem goes back to.
        ForgetCameraCentring();
    }
    void TearDown() override
    {
        ForgetCameraCentring();
        // The table goes while the renderer is still open, because its items have scene objects in
        // the view's scenes.
        m_table.reset();
        m_view->CloseRenderer();
        C_TInput::Destroy();
        // Empty hooks replace the fixed board size, which would otherwise stay set for tests that
        // run later.
        C_TScene::SetHooks({});
        ScriptItemFixture::TearDown();
    }

    C_TScene* Scene(int index) const { return m_view->GetScene(index); }
    C_TCamera* Camera(int index) const { return Scene(index)->getCamera(); }

    // A width × height image item of the scene, centred at (x, y).
    I_TItem* Box(int scene, float x, float y, int width = 100, int height = 100)
    {
        I_TItem* item = Shared();
        item->SetType(ITEM_TYPE_LAYER);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, y, true);
        // The parent chooses the scene, so it has to be set before CreateSceneObject().
        item->SetParentID(50 + static_cast<unsigned int>(scene));
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        C_TSceneObject* object = item->GetSceneObject();
        object->CreateDummySprite(width, height);
        object->SetSize(width, height);
        // One update here, so that a test gets an item its scene has already processed once.
        Scene(scene)->Update(30);
        return item;
    }
    // Puts the item's decimal ID in place of each '$': with ID 17, "TCenterOnItem($, 12)" becomes
    // "TCenterOnItem(17, 12)". The search starts over after each replacement and ends because an
    // ID has no '$' in it. A script passed here can't use '$' for anything else.
    std::string With(const std::string& code, const I_TItem* item)
    {
        std::string text = code;
        const std::string id = std::to_string(item->GetID());
        for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$'))
            text.replace(at, 1, id);
        return text;
    }
    // Pointer 0 over the table scene's point (x, y): the scene shows its
    // origin in the middle of the 1280 × 800 board.
    static void Pointer(double x, double y, bool down = true)
    {
        s_TTouch* touch = C_TInput::getInstance()->getTouch(0);
        // For example, scene point (-150, 0) becomes touch position (490, 400). The match between
        // the two holds while the table camera shows the origin at scale 1.
        touch->m_x = 640 + static_cast<int>(x);
        touch->m_y = 400 + static_cast<int>(y);
        touch->m_down = down;
    }
    // Moving the pointer alone adds nothing to a stroke: a drawing test sets the pointer and then
    // ticks, once per point.
    void Tick() { Scene(kTableScene)->Update(30); }
    static float Value(I_TItem* item, unsigned short property, int index)
    {
        // Starts at -1, so a read that writes nothing is not mistaken for a stored 0.
        float value = -1;
        item->GetPropertyValue(property, index, &value);
        return value;
    }
    static int Int(I_TItem* item, unsigned short property, int index = 0)
    {
        int value = -1;
        item->GetPropertyValue(property, index, &value);
        return value;
    }
    C_TItemHistory* History() const { return m_table->GetHistory(); }

    C_TRendererView2DM* m_view = nullptr;
};

TEST_F(ScriptCameraDrawFunctionsTest, CentringTwiceInOneSceneThenUncentringReturnsToTheFirstPlace)
{
    I_TItem* first = Box(kTableScene, 100, 50);
    I_TItem* second = Box(kTableScene, -80, 30);
    // This is the place both uncentrings at the end must lead back to.
    ASSERT_TRUE(Camera(kTableScene)->setPosition(5, 7));

    // The second argument is added to the item's y: 50 + 12 = 62. The board scene's camera gets
    // the same destination as the table's.
    Eval(With("TCenterOnItem($, 12)", first));
    EXPECT_EQ(Camera(kTableScene)->getDestination(), QPointF(100, 62));
    EXPECT_EQ(Camera(kBoardScene)->getDestination(), QPointF(100, 62));
    // The camera arrived; a second centring in the same scene keeps what
    // was saved before the first.
    ASSERT_TRUE(Camera(kTableScene)->setPosition(100, 62));
    Eval(With("TCenterOnItem($, 0)", second));
    EXPECT_EQ(Camera(kTableScene)->getDestination(), QPointF(-80, 30));

    // The second round shows that uncentring again does not send the camera anywhere else.
    for (int call = 0; call < 2; ++call) {
        Eval("TUncenterFromItem()");
        EXPECT_EQ(Camera(kTableScene)->getDestination(), QPointF(5, 7)) << "call " << call;
    }
}

TEST_F(ScriptCameraDrawFunctionsTest, CentringInAnotherSceneSendsTheFirstCameraBack)
{
    I_TItem* table = Box(kTableScene, 100, 50);
    I_TItem* other = Box(kOtherScene, 40, -20);
    ASSERT_TRUE(Camera(kTableScene)->setPosition(5, 7));
    ASSERT_TRUE(Camera(kOtherScene)->setPosition(-3, 4));

    Eval(With("TCenterOnItem($, 0)", table));
    // Centring in a new scene does two things: the table camera is sent to its saved (5, 7), and
    // the other scene's (-3, 4) becomes the saved place, which the next uncentring uses.
    Eval(With("TCenterOnItem($, 0)", other));
    EXPECT_EQ(Camera(kTableScene)->getDestination(), QPointF(5, 7));
    EXPECT_EQ(Camera(kOtherScene)->getDestination(), QPointF(40, -20));
    Eval("TUncenterFromItem()");
    EXPECT_EQ(Camera(kOtherScene)->getDestination(), QPointF(-3, 4));

    // A package that shuts down leaves nothing to go back to.
    TempFolder folder;
    const QString libraries = I_TPackageHost::Get()->GetLuaLibrariesPath();
    ASSERT_FALSE(libraries.isEmpty());
    ASSERT_TRUE(QDir().mkpath(libraries));
    QFile library(libraries + QStringLiteral("utf8_filenames.lua"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    // The library function returns its text unchanged. The file is in the library folder before
    // InitLocal() runs.
    library.write("function convertFromUtf8(text) return text end\n");
    library.close();
    ASSERT_TRUE(folder.Write("pkg/Main.lua", "function TInitLocal(p) end\nfunction TShut() return true end\n"));
    C_TLUABridge bridge(nullptr);
    ASSERT_TRUE(bridge.InitLocal(folder.File("pkg/Main.lua")));
    ASSERT_TRUE(bridge.Shut());
    // The camera is put away from the saved (-3, 4) and stopped. If the place had survived the
    // shutdown, the uncentring would set the camera moving again, and the last check would see it.
    ASSERT_TRUE(Camera(kOtherScene)->setPosition(9, 9));
    Camera(kOtherScene)->StopMovement();
    Eval("TUncenterFromItem()");
    EXPECT_FALSE(Camera(kOtherScene)->isMoving());
}

TEST_F(ScriptCameraDrawFunctionsTest, ScaleAndFitOfACentring)
{
    // Twice as large as the view once scaled by 2, on both axes.
    const QSize view = I_TPackageHost::Get()->ViewportSize();
    ASSERT_GT(view.width(), 0);
    I_TItem* big = Box(kTableScene, 0, 0, view.width(), view.height());
    const double scale = Camera(kTableScene)->getDestScale();
    // An item as large as the view has, at scale 2, an excess of one whole view size, and the
    // camera shifts by half of it towards the top left. For a view 1000 wide: 2 × 1000 - 1000 =
    // 1000, so x is -500. The halves are integer divisions, which matters for odd sizes.
    const QPointF fitted(-(view.width() / 2), -(view.height() / 2));
    const struct
    {
        const char* code;
        double scale;
        QPointF destination;
    } cases[] = {
        // No scale: the scale stays and nothing passes the view.
        {"TCenterOnItem($, 0)", scale, {0, 0}},
        {"TCenterOnItem($, 0, 2)", 2, fitted},
        {"TCenterOnItem($, 0, 2, false)", 2, {0, 0}},
        {"TCenterOnItem($, 0, 2, true)", 2, fitted},
        // Past four arguments the fit is on, whatever the fourth says.
        {"TCenterOnItem($, 0, 2, false, false)", 2, fitted},
    };
    for (const auto& c : cases) {
        // Each case starts from the same scale, so the case without a scale argument does not
        // depend on its place in the table.
        Camera(kTableScene)->setDestScale(scale);
        Eval(With(c.code, big));
        EXPECT_DOUBLE_EQ(Camera(kTableScene)->getDestScale(), c.scale) << c.code;
        EXPECT_EQ(Camera(kTableScene)->getDestination(), c.destination) << c.code;
    }
}

TEST_F(ScriptCameraDrawFunctionsTest, AScalePastEveryViewShiftsByTheLargestShift)
{
    // A script's scale has no bound: the excess over the view is no int then,
    // and the shift stops at the largest one (half the largest int) instead
    // of wrapping to none. The camera then stops at its scene's edge, as it
    // does for a shift past it that fits an int.
    I_TItem* big = Box(kTableScene, 0, 0, 100, 100);
    // 100 × 1e6 is 1e8, which still fits an int, so this call gives the edge by the ordinary path.
    // The calls below, with 1e30 and infinity, must end at the same point.
    Eval(With("TCenterOnItem($, 0, 1e6)", big));
    const QPointF edge = Camera(kTableScene)->getDestination();
    // Both coordinates must be negative; with an edge of (0, 0) the cases below could not tell a
    // full shift from none.
    ASSERT_LT(edge.x(), 0);
    ASSERT_LT(edge.y(), 0);
    const struct
    {
        const char* code;
        QPointF destination;
    } cases[] = {
        {"TCenterOnItem($, 0, 1e30)", edge},
        {"TCenterOnItem($, 0, math.huge)", edge},
        {"TCenterOnItem($, 0, -1e30)", {0, 0}},
    };
    for (const auto& c : cases) {
        Eval(With(c.code, big));
        EXPECT_EQ(Camera(kTableScene)->getDestination(), c.destination) << c.code;
    }
}

TEST_F(ScriptCameraDrawFunctionsTest, FollowingAndMovingTheCameras)
{
    I_TItem* item = Box(kTableScene, 10, 10);
    // Without a fourth argument the speed factor is 5.75; with one, it is the value given. The
    // table and board cameras both take the settings.
    const struct
    {
        const char* code;
        int margin;
        double factor;
    } cases[] = {
        {"TCameraFollowItem($, 10, true)", 10, 5.75},
        {"TCameraFollowItem($, 4, true, 2)", 4, 2},
    };
    for (const auto& c : cases) {
        Eval(With(c.code, item));
        for (int scene : {kTableScene, kBoardScene}) {
            EXPECT_EQ(Camera(scene)->getFollowMargin(), c.margin) << c.code;
            EXPECT_DOUBLE_EQ(Camera(scene)->getFollowSpeedFactor(), c.factor) << c.code;
        }
    }

    // The destination set here is also the reference for the refused calls below, which must leave
    // it at (30, -40).
    Eval("TMoveCamera(30, -40, 1.5)");
    for (int scene : {kTableScene, kBoardScene}) {
        EXPECT_EQ(Camera(scene)->getDestination(), QPointF(30, -40));
        EXPECT_DOUBLE_EQ(Camera(scene)->getDestScale(), 1.5);
    }
    // A wrong count and unknown items change nothing.
    for (const char* code : {"TMoveCamera(1, 2)", "TCenterOnItem(999999)", "TCenterOnItem(999999, 0)",
                             "TCameraFollowItem(999999, 1, true)"}) {
        Eval(code);
        EXPECT_EQ(Camera(kTableScene)->getDestination(), QPointF(30, -40)) << code;
    }
    EXPECT_TRUE(m_log.Contains("SYSTEM > TMoveCamera() > bad argument list size"));
}

TEST_F(ScriptCameraDrawFunctionsTest, WithoutTheViewsScenesNoCameraMovesAndARedrawIsStillAsked)
{
    ASSERT_TRUE(Camera(kTableScene)->setPosition(5, 7));
    // Stopped first, so that isMoving() at the end can only be true if a script call started a
    // movement.
    Camera(kTableScene)->StopMovement();
    // Kept so that it can be installed again once the test host's scope has ended; the camera
    // checks that follow run with it back in place.
    I_TPackageHost* core = I_TPackageHost::Get();
    {
        // A host whose render view has no scenes.
        TestPackageHost host;
        Eval("TMoveCamera(30, -40, 1.5)");
        Eval("TUncenterFromItem()");
        Eval("ForceNewRender(1, 2)");
        // One redraw for the three calls together.
        EXPECT_EQ(host.redraws, 1);
    }
    I_TPackageHost::Install(core);
    EXPECT_FALSE(Camera(kTableScene)->isMoving());
    EXPECT_FALSE(Camera(kBoardScene)->isMoving());
    EXPECT_EQ(Camera(kTableScene)->getPosition(), QPointF(5, 7));
}

TEST_F(ScriptCameraDrawFunctionsTest, ALongFreehandStrokeFillsSplinesAndEndsAsOneUndoableStep)
{
    I_TItem* board = Box(kTableScene, 0, 0, 400, 400);
    // The pointer is placed before TStartDraw, because the stroke takes its first point from it.
    Pointer(-150, 0);
    const std::string made = Eval(With("result = TStartDraw($, '#ff0000', 3, 1, false)", board));
    ASSERT_NE(made, "0");
    I_TItem* stroke = Item(static_cast<unsigned int>(std::stoul(made)));
    ASSERT_NE(stroke, nullptr);
    // A visible stroke gets an ID that is not local, unlike the eraser's in the invisible pen
    // test.
    EXPECT_FALSE(C_TSynchCommonManager::IsLocal(stroke->GetID()));
    EXPECT_EQ(stroke->GetParentID(), board->GetID());
    EXPECT_EQ(Int(stroke, PROPERTY_RESSOURCE_TYPE), 9);
    // The colour is stored as four numbers, red, green, blue and alpha; '#ff0000' names no alpha
    // and ends up opaque.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Int(stroke, PROPERTY_COLOR, i), (QList<int>{255, 0, 0, 255}[i]));
    EXPECT_EQ(Value(stroke, PROPERTY_PEN_WIDTH, 0), 3);
    EXPECT_TRUE(stroke->GetFlag(C_TSceneObjectAnnotation::kPenDrawingFlag));
    auto* drawing = dynamic_cast<C_TSceneObjectAnnotation*>(stroke->GetSceneObject());
    ASSERT_NE(drawing, nullptr);
    // Scripts count fingers from 1 and the input counts pointers from 0, so finger 1 is pointer 0.
    EXPECT_TRUE(drawing->isPenDown(0));
    EXPECT_FALSE(drawing->isEraserMode());
    EXPECT_TRUE(m_log.Contains(QString::fromStdString("TStartDraw() create anotation " + made)));

    // 60 positions 3 units apart: the first at the start, 58 at ticks, the
    // last at the end.
    for (int i = 1; i < 59; ++i) {
        Pointer(-150 + 3 * i, (i % 2) * 3);
        Tick();
    }
    // No tick follows: TEndDraw itself has to pick up this last position, or the stroke would have
    // 59 points.
    Pointer(-150 + 3 * 59, 3);
    ASSERT_FALSE(History()->CanUndo());
    Eval("TEndDraw(" + made + ", 1)");
    EXPECT_FALSE(drawing->isPenDown(0));
    EXPECT_EQ(Int(stroke, PROPERTY_SPLINE), 3);
    // PROPERTY_SPLINE holds the number of splines, and spline k is the property k places after it.
    // Its value 0 is the point count, followed by x, y pairs.
    const auto spline = [&](int k, int index) {
        return Value(stroke, static_cast<unsigned short>(PROPERTY_SPLINE + k), index);
    };
    // A spline holds 25 points, and each one after the first repeats a point, so it adds 24 new
    // ones at most: 25 + 24 + 11 = 60, the 11 being the last spline's 12 less the shared one.
    EXPECT_EQ(spline(1, 0), 25);
    EXPECT_EQ(spline(2, 0), 25);
    EXPECT_EQ(spline(3, 0), 12);
    // Each spline begins with the point the one before ended on.
    EXPECT_EQ(spline(2, 1), spline(1, 2 * 24 + 1));
    EXPECT_EQ(spline(2, 2), spline(1, 2 * 24 + 2));
    EXPECT_TRUE(History()->CanUndo());
}

TEST_F(ScriptCameraDrawFunctionsTest, AStrokePastTheLastSplineStopsGrowing)
{
    I_TItem* board = Box(kTableScene, 0, 0, 400, 400);
    Pointer(-180, -180);
    const std::string made = Eval(With("result = TStartDraw($, 'green', 1, 1, false)", board));
    I_TItem* stroke = Item(static_cast<unsigned int>(std::stoul(made)));
    ASSERT_NE(stroke, nullptr);
    // Rows of points 3 units apart over the board: more than 199 splines hold.
    constexpr int kRow = 120;
    // The splines together hold kMaxSplines × 24 + 1 different points, so about 100 of these
    // positions find no room.
    const int points = C_TSceneObjectAnnotation::kMaxSplines * 24 + 100;
    for (int i = 1; i < points; ++i) {
        // After 120 positions the row starts again at x = -180, 3 units lower: position 119 is
        // (177, -180) and position 120 is (-180, -177).
        Pointer(-180 + 3 * (i % kRow), -180 + 3 * (i / kRow));
        Tick();
    }
    Eval("TEndDraw(" + made + ", 1)");
    EXPECT_EQ(Int(stroke, PROPERTY_SPLINE), C_TSceneObjectAnnotation::kMaxSplines);
    // The last allowed spline is full, and the property after it was never created. What was drawn
    // up to the limit is kept and can still be undone.
    EXPECT_EQ(Value(stroke, static_cast<unsigned short>(PROPERTY_SPLINE + C_TSceneObjectAnnotation::kMaxSplines), 0),
              25);
    EXPECT_EQ(
        stroke->GetIProperty(static_cast<unsigned short>(PROPERTY_SPLINE + C_TSceneObjectAnnotation::kMaxSplines + 1)),
        nullptr);
    EXPECT_TRUE(m_log.Contains("C_TSceneObjectAnnotation::NewPoint() Too much spline, no more property available!"));
    EXPECT_TRUE(History()->CanUndo());
}

TEST_F(ScriptCameraDrawFunctionsTest, AnInvisiblePenErasesLocallyAndLeavesNoStep)
{
    I_TItem* board = Box(kTableScene, 0, 0, 400, 400);
    Pointer(10, 10);
    // Qt reads an eight-digit colour with alpha first, so '#00ffffff' is a fully transparent
    // white, and that alpha of 0 makes the stroke an eraser.
    const std::string made = Eval(With("result = TStartDraw($, '#00ffffff', 8, 2, false)", board));
    // The input's first pointer drew nothing: this stroke follows the second.
    const auto id = static_cast<unsigned int>(std::stoul(made));
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(C_TSynchCommonManager::IsLocal(id));
    auto* eraser = dynamic_cast<C_TSceneObjectAnnotation*>(Item(id)->GetSceneObject());
    ASSERT_NE(eraser, nullptr);
    EXPECT_TRUE(eraser->isEraserMode());
    EXPECT_TRUE(eraser->isPenDown(1));
    // Ending the stroke also removes its item, so the eraser pointer must not be used after this
    // call.
    Eval("TEndDraw(" + made + ", 2)");
    EXPECT_FALSE(History()->CanUndo());
    EXPECT_FALSE(m_table->ItemExists(id));
}

TEST_F(ScriptCameraDrawFunctionsTest, AStraightStrokeSnapsAndStoresItsEnds)
{
    I_TItem* board = Box(kTableScene, 0, 0, 400, 400);
    // The end stays where the pointer is, and the start moves to straighten the line. An end of
    // (40, 10) is mostly horizontal, so the start takes its y and becomes (0, 10); (10, 40) is
    // mostly vertical, so the start takes its x. Exact diagonals keep their start.
    const struct
    {
        QPoint end;
        QPointF start;
    } cases[] = {
        {{40, 10}, {0, 10}},
        {{10, 40}, {10, 0}},
        {{30, 30}, {0, 0}},
        {{15, 15}, {0, 0}},
    };
    for (const auto& c : cases) {
        Pointer(0, 0);
        const std::string made = Eval(With("result = TStartDraw($, 'blue', 2, 1, true)", board));
        I_TItem* stroke = Item(static_cast<unsigned int>(std::stoul(made)));
        ASSERT_NE(stroke, nullptr);
        // A straight stroke has resource type 10, where a freehand one has 9.
        EXPECT_EQ(Int(stroke, PROPERTY_RESSOURCE_TYPE), 10);
        ASSERT_NE(dynamic_cast<C_TSceneObjectStabiline*>(stroke->GetSceneObject()), nullptr);
        Pointer(c.end.x(), c.end.y());
        Tick();
        Eval("TEndDraw(" + made + ", 1)");
        const QPointF start(Value(stroke, PROPERTY_LINE_POINTS, 0), Value(stroke, PROPERTY_LINE_POINTS, 1));
        const QPointF end(Value(stroke, PROPERTY_LINE_POINTS, 2), Value(stroke, PROPERTY_LINE_POINTS, 3));
        EXPECT_EQ(start, c.start) << c.end.x() << "," << c.end.y();
        EXPECT_EQ(end, QPointF(c.end)) << c.end.x() << "," << c.end.y();
    }
}

TEST_F(ScriptCameraDrawFunctionsTest, FingersOutsideTheInputsAreRefused)
{
    I_TItem* board = Box(kTableScene, 0, 0, 400, 400);
    // Counts the board's children, with 0 when the script gets no table. The same count before and
    // after shows that no refused call left a stroke behind.
    const std::string children = "local c = TGetChildren($); result = c and #c or 0";
    const std::string before = Eval(With(children, board));
    // 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, a valid finger, so the range has to be
    // checked on the full number.
    for (const char* finger : {"0", "10", "-1", "4294967297"}) {
        m_log.Clear();
        // select('#', ...) counts the returned values, so "0" means that the refused call returns
        // nothing at all, not even a nil.
        EXPECT_EQ(
            Eval(With(std::string("result = select('#', TStartDraw($, 'red', 2, ") + finger + ", false))", board)), "0")
            << finger;
        EXPECT_TRUE(m_log.Contains("SYSTEM > TStartDraw() > finger number out of range")) << finger;
        Eval(With(std::string("TEndDraw($, ") + finger + ")", board));
        EXPECT_TRUE(m_log.Contains("SYSTEM > TEndDraw() > finger number out of range")) << finger;
    }
    EXPECT_EQ(Eval(With(children, board)), before);
    EXPECT_FALSE(History()->CanUndo());
}

} // namespace
