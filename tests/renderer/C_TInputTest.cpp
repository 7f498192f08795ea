/*
 * Feeds hand-built Qt events to the C_TInput singleton and checks both the state it keeps and what
 * it passes on. The fixture creates the singleton for each test and installs static hooks that
 * append script events, system events, inactivity levels and end reasons to vectors, while its
 * bool fields decide what the hooks answer. Time comes from a test clock, so inactivity is driven
 * by advancing it and calling Update(). Reset() stands for the end of a tick: it turns movement
 * into deltas and clears per-tick counters. The last test adds a small render view with two scenes
 * to follow a pinch through to the cameras.
 */
#include <QApplication>
#include <QClipboard>
#include <QGestureEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "support/TestClock.h"

namespace {

// A clipboard text far past what a paste hands to scripts.
constexpr int kHugePaste = 1 << 20;

// The input state with recording hooks on a 1280 × 800 board.
class C_TInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TInput::Create();
        m_input = C_TInput::getInstance();
        m_input->Init();
        C_TInput::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        hooks.addEvent = [this](const S_TInputScriptEvent& event) { m_events.push_back(event); };
        // Only the type is kept; the event itself dies with the unique_ptr when the lambda
        // returns.
        hooks.systemEvent = [this](std::unique_ptr<QEvent> event) { m_system.push_back(event->type()); };
        hooks.platformCallBack = [this](const QString& name, const QVariantList& args) {
            // Answering false means the level was not delivered, so the input state must offer it
            // again later.
            if (!m_bridgeLoaded)
                return false;
            EXPECT_EQ(name, QStringLiteral("INACTIVITY"));
            m_levels.push_back(args.value(0).toInt());
            return true;
        };
        hooks.inAMeeting = [this] { return m_inMeeting; };
        hooks.unplugged = [this] { return m_unplugged; };
        hooks.endTable = [this](int reason) { m_endReasons.push_back(reason); };
        hooks.dropData = [this](const QMimeData*) { return m_dropTakes; };
        C_TInput::SetHooks(hooks);
    }

    void TearDown() override
    {
        // The hooks are static and capture this fixture, so they are emptied before it goes away
        // and before the singleton is destroyed.
        C_TInput::SetHooks({});
        C_TInput::Destroy();
    }

    void Mouse(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The screen position is shifted by (100, 50) so that a mix-up of local and screen
        // coordinates shows in the results.
        QMouseEvent event(type, local, local, local + QPointF(100, 50), button, held, Qt::NoModifier);
        m_input->MouseEvent(&event);
    }

    void Key(QEvent::Type type, int key, const QString& text, bool repeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, key, modifiers, text, repeat);
        m_input->KeyEvent(&event);
    }

    const s_TTouch& Slot(int index) const { return *m_input->getTouch(index); }

    TestClock m_clock;
    C_TInput* m_input = nullptr;
    std::vector<S_TInputScriptEvent> m_events;
    std::vector<QEvent::Type> m_system;
    std::vector<int> m_levels;
    std::vector<int> m_endReasons;
    bool m_bridgeLoaded = true;
    bool m_inMeeting = true;
    bool m_unplugged = false;
    bool m_dropTakes = false;
};

TEST_F(C_TInputTest, MousePositionsRoundHalfUpAndStayOnTheBoard)
{
    struct Case {
        QPointF local;
        QPoint expected;
    };
    // Rounding comes before clamping to 0..1280 and 0..800, both ends included. For example 10.5
    // becomes 11 and 2.5 becomes 3, while -3.6 ends at 0 and 1285 at 1280.
    const Case cases[] = {
        {{-3.6, 10.5}, {0, 11}},
        {{2.5, -2.5}, {3, 0}},
        {{1285.0, 805.0}, {1280, 800}},
        {{1280.0, 799.4}, {1280, 799}},
    };
    for (const Case& c : cases) {
        Mouse(QEvent::MouseMove, c.local, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(QPoint(Slot(0).m_x, Slot(0).m_y), c.expected) << c.local.x() << ", " << c.local.y();
    }
    // The screen position is rounded the same way but not clamped.
    Mouse(QEvent::MouseMove, {-3.6, 10.5}, Qt::NoButton, Qt::NoButton);
    // -3.6 + 100 = 96.4 gives 96, and 10.5 + 50 = 60.5 gives 61.
    EXPECT_EQ(Slot(0).m_screenX, 96);
    EXPECT_EQ(Slot(0).m_screenY, 61);
}

TEST_F(C_TInputTest, LeftButtonTransitionsAndDeltasAcrossTicks)
{
    Mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Slot(0).m_down);
    // Both edges fall within one tick, so `m_down` alone would hide the click; the transition
    // count still shows it.
    EXPECT_EQ(Slot(0).m_transitions, 2);
    // The previous position follows the release, so the 20 pixels between press and release leave
    // no delta behind.
    EXPECT_EQ(QPoint(Slot(0).m_prevX, Slot(0).m_prevY), QPoint(30, 40));
    EXPECT_EQ(m_system.size(), 2u);

    m_input->Reset();
    EXPECT_EQ(Slot(0).m_transitions, 0);

    // Pressed across a tick: the movement becomes the delta.
    Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    m_input->Reset();
    Mouse(QEvent::MouseMove, {110, 95}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {115, 90}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(m_input->getMainPointerMoves(), 2);
    // The delta is worked out here, not on each move, and spans the whole tick: x from 100 to 115
    // gives 15, y from 100 to 90 gives -10.
    m_input->Reset();
    EXPECT_EQ(Slot(0).m_deltaX, 15);
    EXPECT_EQ(Slot(0).m_deltaY, -10);
    EXPECT_TRUE(m_input->isDragging(0));
    EXPECT_EQ(m_input->getMainPointerMoves(), 0);
}

// Slot 0 tracks the state of the left button only. Other buttons still go out through the system
// event hook, which is how they can become script events.
TEST_F(C_TInputTest, OtherButtonsMoveTheSlotOnly)
{
    Mouse(QEvent::MouseButtonPress, {50, 60}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(QPoint(Slot(0).m_x, Slot(0).m_y), QPoint(50, 60));
    EXPECT_FALSE(Slot(0).m_down);
    EXPECT_EQ(Slot(0).m_transitions, 0);
    ASSERT_EQ(m_system.size(), 1u);
    EXPECT_EQ(m_system[0], QEvent::MouseButtonPress);
}

TEST_F(C_TInputTest, SynthesisedAndNullEventsAreIgnored)
{
    // A mouse event that the system made up from another input is skipped entirely: no slot change
    // and no system event, though it stays accepted.
    QMouseEvent synthesised(QEvent::MouseButtonPress, {5, 5}, {5, 5}, {5, 5}, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier, Qt::MouseEventSynthesizedBySystem);
    m_input->MouseEvent(&synthesised);
    m_input->MouseEvent(nullptr);
    m_input->WheelEvent(nullptr);
    m_input->KeyEvent(nullptr);
    m_input->InputEvent(nullptr);
    m_input->TouchEvent(nullptr);
    EXPECT_FALSE(m_input->GesturesEvent(nullptr));
    EXPECT_FALSE(Slot(0).m_down);
    EXPECT_EQ(Slot(0).m_transitions, 0);
    EXPECT_TRUE(synthesised.isAccepted());
    EXPECT_TRUE(m_system.empty());
    EXPECT_TRUE(m_events.empty());
}

TEST_F(C_TInputTest, WheelNotchesReachTheirSlotAndScripts)
{
    struct Case {
        QPoint delta;
        int slot;
        int transitions;
        float notches;
    };
    // Qt reports 120 per wheel notch. -240 is two notches down, giving slot 4 and two transitions.
    // 60 is half a notch up: scripts get 0.5, but no whole notch means no transition. A purely
    // horizontal turn counts as 0 and lands in slot 3.
    const Case cases[] = {
        {{0, -240}, 4, 2, -2.0f},
        {{0, 60}, 3, 0, 0.5f},
        {{120, 0}, 3, 0, 0.0f},
    };
    for (const Case& c : cases) {
        m_events.clear();
        m_input->Reset();
        QWheelEvent event({200.7, 300.2}, {200.7, 300.2}, QPoint(), c.delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        m_input->WheelEvent(&event);
        const s_TTouch& slot = Slot(c.slot);
        EXPECT_TRUE(slot.m_down);
        EXPECT_EQ(slot.m_transitions, c.transitions);
        // Wheel positions are cut, not rounded: 200.7 becomes 200, where a mouse move would give
        // 201.
        EXPECT_EQ(QPoint(slot.m_x, slot.m_y), QPoint(200, 300));
        ASSERT_EQ(m_events.size(), 1u);
        EXPECT_EQ(m_events[0].m_type, S_TInputScriptEvent::MouseWheel);
        ASSERT_EQ(m_events[0].m_floats.size(), 1);
        EXPECT_FLOAT_EQ(m_events[0].m_floats[0], c.notches);
    }
}

TEST_F(C_TInputTest, KeyTextsReachScripts)
{
    struct Case {
        QEvent::Type type;
        int key;
        QString text;
        int eventType;
        QString expected;
    };
    // Scripts see a normalised text: a tab becomes four spaces, both Delete characters become
    // character 8, and the copy key, which has no text, is sent by name. Ordinary text passes
    // unchanged, and the key code goes along in `m_ID32` in each case.
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_Tab, QStringLiteral("\t"), S_TInputScriptEvent::KeyPress, QStringLiteral("    ")},
        {QEvent::KeyPress, Qt::Key_Delete, QString(QChar(0x7F)), S_TInputScriptEvent::KeyPress, QString(QChar(8))},
        {QEvent::KeyRelease, Qt::Key_Delete, QString(QChar(0xF728)), S_TInputScriptEvent::KeyUp, QString(QChar(8))},
        {QEvent::KeyPress, Qt::Key_Copy, QString(), S_TInputScriptEvent::KeyPress, QStringLiteral("key_copy")},
        {QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), S_TInputScriptEvent::KeyPress, QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        m_events.clear();
        Key(c.type, c.key, c.text);
        ASSERT_EQ(m_events.size(), 1u) << c.key;
        EXPECT_EQ(m_events[0].m_type, c.eventType);
        EXPECT_EQ(m_events[0].m_ID32, static_cast<unsigned int>(c.key));
        EXPECT_EQ(m_events[0].m_text, c.expected);
    }
    // Key code 0 posts nothing.
    m_events.clear();
    Key(QEvent::KeyPress, 0, QStringLiteral("x"));
    EXPECT_TRUE(m_events.empty());
}

TEST_F(C_TInputTest, PressedKeysLastOneTick)
{
    Key(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"));
    // An auto-repeat posts an event as well, with `m_bValue` set to tell it from a first press.
    Key(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"), true);
    EXPECT_TRUE(m_input->wasKeyPressed(Qt::Key_B));
    EXPECT_TRUE(m_events.back().m_bValue);
    m_input->Reset();
    EXPECT_FALSE(m_input->wasKeyPressed(Qt::Key_B));
    // After Reset() a repeat alone marks the key again, so a held key counts as pressed in each
    // tick that brings a repeat.
    Key(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"), true);
    EXPECT_TRUE(m_input->wasKeyPressed(Qt::Key_B));
    Key(QEvent::KeyPress, Qt::Key_C, QStringLiteral("c"), false, Qt::ShiftModifier);
    EXPECT_EQ(m_input->getModifiers(), static_cast<int>(Qt::ShiftModifier));
}

TEST_F(C_TInputTest, PasteGoesToTheDropHandlerOrToScriptsCut)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    const QString huge(kHugePaste, QLatin1Char('x'));
    clipboard->setText(huge);

    // The drop handler is asked first; when it takes the clipboard data, scripts hear nothing.
    m_dropTakes = true;
    Key(QEvent::KeyPress, Qt::Key_Paste, QString());
    EXPECT_TRUE(m_events.empty());

    m_dropTakes = false;
    // Ctrl+V takes the same path as the dedicated paste key.
    Key(QEvent::KeyPress, Qt::Key_V, QString(), false, Qt::ControlModifier);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].m_type, S_TInputScriptEvent::KeyPress);
    // The limit applies to the pasted text alone; the "key_col " prefix comes on top of it.
    EXPECT_EQ(m_events[0].m_text, QStringLiteral("key_col ") + huge.left(C_TInput::kMaxPasteLength));
    // A paste is not recorded as a key press, so code polling for V doesn't react to it.
    EXPECT_FALSE(m_input->wasKeyPressed(Qt::Key_V));
}

TEST_F(C_TInputTest, CommittedInputMethodTextReachesScripts)
{
    QInputMethodEvent composing;
    // An empty commit string means that composition is still going on, so there is nothing to post
    // yet.
    composing.setCommitString(QString());
    m_input->InputEvent(&composing);
    EXPECT_TRUE(m_events.empty());

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("é"));
    m_input->InputEvent(&committed);
    ASSERT_EQ(m_events.size(), 1u);
    // Committed text uses the same "key_col " prefix as a paste, with key code 0 because no single
    // key stands behind it.
    EXPECT_EQ(m_events[0].m_text, QStringLiteral("key_col é"));
    EXPECT_EQ(m_events[0].m_ID32, 0u);
    EXPECT_TRUE(committed.isAccepted());
}

TEST_F(C_TInputTest, InactivityLevelsAreReportedOnceEachAndClearedOnActivity)
{
    m_input->Start();
    struct Step {
        unsigned long long advance;
        // All levels reported so far, not just those of this step.
        std::vector<int> levels;
    };
    // Elapsed time adds up over the steps: 10000 reports nothing, 10001 level 1, 15001 nothing
    // new, 25001 level 2, 45001 level 3, and 46001 nothing more. An unchanged list means that no
    // level was repeated.
    const Step steps[] = {
        {10000, {}},
        {1, {1}},
        {5000, {1}},
        {10000, {1, 2}},
        {20000, {1, 2, 3}},
        {1000, {1, 2, 3}},
    };
    for (const Step& step : steps) {
        m_clock.Advance(step.advance);
        m_input->Update();
        EXPECT_EQ(m_levels, step.levels) << "after +" << step.advance;
    }
    // Typing is no activity; the mouse is.
    Key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    m_input->Update();
    EXPECT_EQ(m_levels.size(), 3u);
    Mouse(QEvent::MouseMove, {1, 1}, Qt::NoButton, Qt::NoButton);
    m_input->Update();
    // Activity after a reported level sends one 0, and the next Update() stays quiet.
    EXPECT_EQ(m_levels, (std::vector<int>{1, 2, 3, 0}));
    m_input->Update();
    EXPECT_EQ(m_levels.size(), 4u);
    EXPECT_TRUE(m_endReasons.empty());
}

TEST_F(C_TInputTest, WithoutABridgeNoLevelIsMarked)
{
    m_input->Start();
    m_bridgeLoaded = false;
    m_clock.Advance(10001);
    m_input->Update();
    m_bridgeLoaded = true;
    // The clock has not moved since the failed attempt, so level 1 arrives only because it was
    // left unmarked.
    m_input->Update();
    EXPECT_EQ(m_levels, (std::vector<int>{1}));
}

TEST_F(C_TInputTest, LongInactivityEndsTheTableOnlyInAMeetingWithTheBackend)
{
    struct Case {
        bool inMeeting;
        bool unplugged;
        bool ends;
    };
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        m_endReasons.clear();
        m_inMeeting = c.inMeeting;
        m_unplugged = c.unplugged;
        // Restarts the inactivity clock, so that the cases don't add up.
        m_input->Start();
        // Four hours in milliseconds (4 × 3600000) plus one.
        m_clock.Advance(14400001);
        m_input->Update();
        EXPECT_EQ(m_endReasons, c.ends ? std::vector<int>{5} : std::vector<int>{});
        // The clock restarts either way.
        EXPECT_EQ(m_input->getLastActivity(), m_clock.Now());
    }
}

TEST_F(C_TInputTest, NoInactivityBeforeStart)
{
    // Longer than the 45001 ms by which the level test has reported all three levels, so only the
    // missing Start() keeps this quiet.
    m_clock.Advance(50000);
    m_input->Update();
    EXPECT_TRUE(m_levels.empty());
}

TEST_F(C_TInputTest, OnScreenKeyboardEditBuildsCommitStringsAndEndsOnPointer)
{
    std::vector<int> messages;
    C_TInput::S_THooks hooks = C_TInput::GetHooks();
    // Captures the local vector by reference, so it must not be called once the test body has
    // returned. TearDown() removes the hooks before it destroys the input state.
    hooks.coreCallToGUI = [&](int id, long long, const QString&, bool) { messages.push_back(id); };
    C_TInput::SetHooks(hooks);

    m_input->startEditingWithVirtualKeyboard(QStringLiteral("ab"));
    EXPECT_TRUE(m_input->isEditingWithVirtualKeyboard());
    m_input->OnEditTextChanged(QStringLiteral("abc"));
    Mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(m_input->isEditingWithVirtualKeyboard());
    // The press that ends the edit is used up by it and doesn't put slot 0 down.
    EXPECT_FALSE(Slot(0).m_down);
    EXPECT_EQ(messages, (std::vector<int>{75, 77}));
}

TEST_F(C_TInputTest, TouchSlotsTakeNewIdsAndFreeOnes)
{
    // findTouch() assigns a slot to an unknown id, beginning at 1 because slot 0 belongs to the
    // mouse. The index and id lookups below only search, and answer -1 or null for an unknown id.
    s_TTouch* first = m_input->findTouch(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_input->getTouchIndex(7), 1);
    EXPECT_EQ(m_input->findTouch(7), first);
    EXPECT_TRUE(m_input->touchExists(7));
    EXPECT_EQ(m_input->getTouchIndex(99), -1);
    EXPECT_EQ(m_input->getTouchByID(99), nullptr);
    for (int i = 1; i < C_TInput::kSlotCount; ++i)
        m_input->getTouch(i)->m_down = true;
    // With each slot from 1 on marked down, none is free for a new id and the caller gets null, so
    // the result has to be checked.
    EXPECT_EQ(m_input->findTouch(42), nullptr);
    EXPECT_EQ(m_input->getTouchCount(), 8);
    EXPECT_EQ(m_input->getTouch(9), nullptr);
    EXPECT_EQ(m_input->getTouch(-1), nullptr);
}

// The render view's scenes 0 and 2 with their cameras, for the pinch.
class PinchView : public C_TRendererView2DM
{
public:
    static PinchView* Install()
    {
        auto* view = new PinchView();
        SetInstance(view);
        return view;
    }
    // Maps scene index 0 to element 0 and 2 to element 1. Other indices give null, so callers must
    // cope with missing scenes.
    C_TScene* GetScene(int index) override { return index == 0 || index == 2 ? &m_scenes[index / 2] : nullptr; }
    C_TScene m_scenes[2];
};

TEST_F(C_TInputTest, APinchKeepsThePointUnderThePointerInPlace)
{
    C_TScene::S_THooks sceneHooks;
    sceneHooks.boardSize = [] { return QSize(1280, 800); };
    C_TScene::SetHooks(sceneHooks);
    PinchView* view = PinchView::Install();
    for (C_TScene& scene : view->m_scenes) {
        scene.Init();
        scene.setCamera(new C_TCamera(&scene));
        // The range holds both the starting scale 0.5 and the expected 1.0, so clamping plays no
        // part in the result.
        scene.getCamera()->SetZoomRange(0.025, 4);
        scene.setVirtualTransform(1280, 800, 0, C_TScene::FIT_INSIDE, C_TScene::ORIGIN_CENTER);
        ASSERT_TRUE(scene.getCamera()->setScale(0.5));
    }
    C_TScene& table = view->m_scenes[0];
    // The pinch is anchored at the pointer. (900, 500) is away from the board centre (640, 400),
    // so a zoom about the centre would move the point and fail the check.
    Mouse(QEvent::MouseMove, {900, 500}, Qt::NoButton, Qt::NoButton);
    const QPointF before = table.ScreenToScene(900, 500);

    QPinchGesture pinch;
    pinch.setScaleFactor(2);
    // A hand-built pinch has no change flags, so the scale change must be declared explicitly.
    pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    QGestureEvent event({&pinch});
    EXPECT_TRUE(m_input->GesturesEvent(&event));

    // Brings the scene's transform in line with the changed camera before ScreenToScene() is read
    // again.
    table.UpdateTransform();
    // 0.5 × 2, the starting scale times the pinch factor.
    EXPECT_DOUBLE_EQ(table.getCamera()->getScale(), 1.0);
    const QPointF after = table.ScreenToScene(900, 500);
    EXPECT_NEAR(after.x(), before.x(), 1e-9);
    EXPECT_NEAR(after.y(), before.y(), 1e-9);
    // Scene 2 has to follow the table in scale and position, or the two would drift apart on
    // screen.
    C_TCamera* second = view->m_scenes[1].getCamera();
    EXPECT_DOUBLE_EQ(second->getScale(), 1.0);
    EXPECT_EQ(second->getPosition(), table.getCamera()->getPosition());
    EXPECT_EQ(m_system.back(), QEvent::Gesture);

    // The view and the scene hooks are global, so they are taken down here; the fixture's
    // TearDown() only deals with the input state.
    C_TRendererView2DM::Destroy();
    C_TScene::SetHooks({});
}

} // namespace
