/*
 * Drives two scenes, their cameras and the input object from Lua and compares script results,
 * error messages, log lines and native state. The scene fixture registers the types, installs the
 * hooks, builds both scenes and hands them to one LuaState as globals, so changes made by one
 * script are still there for the next one in the same test. The live scene hook reports which
 * scenes exist, and the tests check that scripts holding a closed scene or a replaced camera get
 * an error. A second, smaller fixture covers key modifiers and the virtual keyboard calls.
 */
#include "ZEKTestSupport.h"

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "support/LogCapture.h"
#include "support/TestScene.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/ZEKScenes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <memory>

using namespace ZekTest;

namespace {

// Pairs a script with the text expected from it; in the tables of errors this is only a part of
// the message.
struct SceneCase
{
    const char* code;
    const char* result;
};

// Two scenes of a 1280 × 800 board as the render view builds them, handed to
// scripts as the globals "scene" and "other".
class ZEKScenesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        m_scene = MakeScene(52);
        m_other = MakeScene(53);
        ZEKScenes::S_THooks live;
        // Reads the two members anew at each call and skips a null one, so a scene that a test
        // resets drops out of the list without further notice.
        live.liveScenes = [this] {
            std::vector<C_TScene*> scenes;
            for (C_TScene* scene : {m_scene.get(), m_other.get()}) {
                if (scene != nullptr)
                    scenes.push_back(scene);
            }
            return scenes;
        };
        ZEKScenes::SetHooks(live);
        ZEK::Private::ClassArg<C_TScene>::push_ptr(m_L, m_scene.get());
        lua_setglobal(m_L, "scene");
        ZEK::Private::ClassArg<C_TScene>::push_ptr(m_L, m_other.get());
        lua_setglobal(m_L, "other");
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it is removed first and can't be called with scenes
        // that are about to go. The scene hooks stay in place until both scenes are destroyed.
        ZEKScenes::SetHooks({});
        m_scene.reset();
        m_other.reset();
        C_TScene::SetHooks({});
    }

    std::unique_ptr<C_TScene> MakeScene(int layer)
    {
        auto scene = MakeTestScene(&m_display, layer, true);
        return scene;
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    // The scenes receive the address of this display, so it is declared ahead of them and
    // destroyed after them.
    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scene;
    std::unique_ptr<C_TScene> m_other;
    LuaState m_L;
};

TEST_F(ZEKScenesTest, CameraMethods)
{
    // SetMargin takes left, right, top and bottom: 10, 20, 30, 40 gives x 10, y 30, width 20 - 10
    // and height 40 - 30. Fractions are cut, and a text that is no number counts as 0.
    // SetZoomRange takes the maximum first, so after (1, 0.5) a scale of 2 is refused and the
    // scale stays 1. The camera is shared by the cases, so this range also applies to the ones
    // after it.
    const SceneCase cases[] = {
        {"local c = scene:GetCamera(); c:SetMargin(10, 20, 30, 40); local m = c:GetMargin(); result = m:GetX() .. ','"
         " .. m:GetY() .. ',' .. m:GetWidth() .. ',' .. m:GetHeight() .. ',' .. m:GetRight() .. ',' .. m:GetBottom()",
         "10,30,10,10,20,40"},
        {"local c = scene:GetCamera(); c:SetMargin(10.7, 'a', 0, 0); local m = c:GetMargin(); result = m:GetX() .. "
         "',' .. m:GetRight()",
         "10,0"},
        {"local c = scene:GetCamera(); result = tostring(c:SetScale(c:GetScale())) .. c:GetScale()", "true1"},
        {"local c = scene:GetCamera(); c:SetZoomRange(1, 0.5); result = tostring(c:SetScale(2)) .. c:GetScale()",
         "false1"},
        {"local c = scene:GetCamera(); result = tostring(c:SetAngle(45)) .. c:GetAngle()", "true45"},
        {"local p = scene:GetCamera():GetPosition(); result = p:GetX() .. ',' .. p:GetY()", "0,0"},
    };
    for (const SceneCase& c : cases)
        EXPECT_EQ(m_L.Eval(c.code), c.result) << c.code;

    // Both ends are limited: 8 is cut to 4.0 and 0.01 is raised to 0.025, while the pair (2, 1)
    // further down lies inside the limits and is kept. The float comparison is used for 0.025,
    // which has no exact binary form.
    EXPECT_EQ(m_L.Run("scene:GetCamera():SetZoomRange(8, 0.01)"), "");
    EXPECT_FLOAT_EQ(m_scene->getCamera()->getMinZoom(), 0.025F);
    EXPECT_DOUBLE_EQ(m_scene->getCamera()->getMaxZoom(), 4.0);
    EXPECT_EQ(m_L.Run("scene:GetCamera():SetZoomRange(2, 1)"), "");
    EXPECT_DOUBLE_EQ(m_scene->getCamera()->getMinZoom(), 1.0);
    EXPECT_DOUBLE_EQ(m_scene->getCamera()->getMaxZoom(), 2.0);
}

TEST_F(ZEKScenesTest, SceneMethods)
{
    // SetActive(0) switches the scene on, because in Lua 0 counts as true. The middle of the 1280
    // × 800 board, (640, 400), is the scene's origin. A rectangle of width 1000 starting at 0 has
    // its right edge at 999, as the last column belongs to it. The clipping area is stored as a
    // copy, so setting r to width 1 afterwards leaves 30 in the scene.
    const SceneCase cases[] = {
        {"result = scene:GetID() .. ',' .. scene:GetWidth() .. 'x' .. scene:GetHeight()", "52,1280x800"},
        {"scene:SetVisible(false); scene:SetActive(0); result = tostring(scene:GetVisible()) .. "
         "tostring(scene:GetActive())",
         "falsetrue"},
        {"local p = scene:ScreenToScene(640, 400); local q = scene:SceneToScreen(0, 0); result = p:GetX() .. ',' .. "
         "p:GetY() .. ';' .. q:GetX() .. ',' .. q:GetY()",
         "0,0;640,400"},
        {"scene:SetContraintAreaRect(0, 0, 1000, 500); local r = scene:GetContraintAreaRect(); result = r:GetLeft() "
         ".. ',' .. r:GetTop() .. ',' .. r:GetRight() .. ',' .. r:GetBottom()",
         "0,0,999,499"},
        {"local r = ZEK.Rect(); r:SetWidth(30); r:SetHeight(20); scene:SetClippingArea(r); r:SetWidth(1); "
         "result = scene:GetClippingArea():GetWidth()",
         "30"},
    };
    for (const SceneCase& c : cases)
        EXPECT_EQ(m_L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKScenesTest, BindingErrors)
{
    // As the object is not counted, five numbers for SetDestPosition are reported as 5 given.
    // Scripts can't create cameras or scenes, and ZEK.copy(scene) yields a value without a usable
    // object, which shows at its first method call.
    const SceneCase cases[] = {
        {"scene:SetClippingArea(nil)", "Can not get a reference of class"},
        {"scene.GetID()", "Invalid object for this method"},
        {"scene:GetCamera().GetScale()", "Invalid object for this method"},
        {"scene:GetCamera():SetDestPosition(1, 2, 3, 4, 5)", "Error number of arguments (given 5 -> expected 6)"},
        {"scene:GetCamera():GetPosition(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"ZEK.Camera()", "ClassInfo 'Camera' is abstract ( or doesn't have a constructor ) "},
        {"ZEK.Scene()", "ClassInfo 'Scene' is abstract ( or doesn't have a constructor ) "},
        {"ZEK.copy(scene):GetID()", "Invalid object for this method"},
    };
    for (const SceneCase& c : cases)
        EXPECT_TRUE(Contains(m_L.Run(c.code), c.result)) << c.code << " gave " << m_L.Run(c.code);
}

TEST_F(ZEKScenesTest, ACameraOfAnotherSceneOrNilIsRefused)
{
    C_TCamera* own = m_scene->getCamera();
    LogCapture capture;
    // The scene's own camera is accepted silently. The other three, nil, a camera of the other
    // scene and an object of another class, are refused with a log line each and no script error,
    // which makes the count 3.
    EXPECT_EQ(m_L.Run("scene:SetCamera(scene:GetCamera()); scene:SetCamera(nil); scene:SetCamera(other:GetCamera());"
                      "scene:SetCamera(ZEK.Point())"),
              "");
    EXPECT_EQ(m_scene->getCamera(), own);
    EXPECT_NE(m_other->getCamera(), nullptr);
    EXPECT_EQ(capture.Count("C_TScene::setCamera() refused"), 3) << capture.Text().toStdString();
}

TEST_F(ZEKScenesTest, ReplacedCamerasAndClosedScenesHoldNoObject)
{
    // Stores the values in globals first, so that the scripts below meet references to objects
    // which have gone in the meantime.
    ASSERT_EQ(m_L.Run("kept = scene:GetCamera(); keptScene = other; otherCamera = other:GetCamera()"), "");
    m_scene->setCamera(new C_TCamera(m_scene.get()));
    EXPECT_TRUE(Contains(m_L.Run("kept:GetScale()"), "Invalid object for this method"));
    // Asking the scene again gives the new camera; only the reference kept from before is dead.
    EXPECT_EQ(m_L.Eval("result = scene:GetCamera():GetScale()"), "1");

    // A dead camera passed to a scene is refused as null, never followed.
    m_other.reset();
    EXPECT_TRUE(Contains(m_L.Run("keptScene:GetID()"), "Invalid object for this method"));
    EXPECT_TRUE(Contains(m_L.Run("otherCamera:GetAngle()"), "Invalid object for this method"));
    LogCapture capture;
    // As the object of a call a dead camera raises an error, but as an argument it arrives as
    // null, so the script runs through and only the log tells of the refusal.
    EXPECT_EQ(m_L.Run("scene:SetCamera(otherCamera)"), "");
    EXPECT_TRUE(capture.Contains("refused a null camera")) << capture.Text().toStdString();
}

class ZEKInputTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterZEKTypes(); }
    // Destroys the shared input instance, so a test that creates one leaves none behind for the
    // next.
    void TearDown() override { C_TInput::Destroy(); }
};

TEST_F(ZEKInputTest, KeyModifierOfTheLatestKeyEvent)
{
    LuaState L;
    // No instance has been created yet, and the modifier must still read as 0. The constructor
    // also accepts surplus arguments.
    EXPECT_EQ(L.Eval("result = ZEK.Input(1, 2):GetKeyModifier()"), "0");
    C_TInput::Create();
    C_TInput::getInstance()->Init();
    EXPECT_EQ(L.Eval("result = ZEK.Input():GetKeyModifier()"), "0");

    QKeyEvent shift(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    C_TInput::getInstance()->KeyEvent(&shift);
    EXPECT_EQ(L.Eval("result = ZEK.Input():GetKeyModifier()"), std::to_string(int(Qt::ShiftModifier)));
    QKeyEvent both(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
    C_TInput::getInstance()->KeyEvent(&both);
    // Both script objects read the same shared input, and the second event replaces the first. The
    // expression yields the modifier number only if the two agree; otherwise it would yield false.
    EXPECT_EQ(L.Eval("local a, b = ZEK.Input(), ZEK.Input(); result = a:GetKeyModifier() == b:GetKeyModifier() "
                     "and a:GetKeyModifier()"),
              std::to_string(int(Qt::ShiftModifier | Qt::ControlModifier)));

    EXPECT_EQ(L.Eval("local i = ZEK.Input(); result = select('#', i:ShowVirtualKeyboard(nil)) + "
                     "select('#', i:ShowVirtualKeyboard(12)) + select('#', i:HideVirtualKeyboard())"),
              "0");
    // nil counts as an argument, so ShowVirtualKeyboard(nil) above is accepted while the call with
    // empty brackets is an error.
    const SceneCase errors[] = {
        {"ZEK.Input():GetKeyModifier(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"ZEK.Input():ShowVirtualKeyboard()", "Error number of arguments (given 0 -> expected 1)"},
        {"ZEK.Input().GetKeyModifier(5)", "Invalid object for this method"},
    };
    for (const SceneCase& c : errors)
        EXPECT_NE(L.Run(c.code).find(c.result), std::string::npos) << c.code;
}

} // namespace
