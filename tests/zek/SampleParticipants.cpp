/*
 * Runs two scripted participants in one process that has a single view, input object and board
 * widget. Entering a participant points the shared core and synch item at that one's event manager
 * and resource table, so the helpers that run script code or send mouse events enter first. Set-up
 * swaps in hooks and a software board, writes each participant's package to its own folder, and
 * only then starts the scripts. Teardown goes the other way, releasing what refers to the scripts
 * before their states and putting the saved hooks back for the next test.
 */
#include "SampleParticipants.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <lua.hpp>

#include "manager/C_TRoom.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TSceneObject.h"
#include "support/C_TImageSoftRenderer.h"
#include "synch/C_TClientSynchItem.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEK.h"

namespace sampleparticipants {

namespace {

// Saving an image does not create missing folders, so the path is made first. The result is false
// if either step fails.
bool DrawFace(const QString& path, int width, int height, const QColor& colour)
{
    QImage face(width, height, QImage::Format_ARGB32);
    face.fill(colour);
    return QDir().mkpath(QFileInfo(path).path()) && face.save(path, "PNG");
}

// The script libraries every package's state loads before its main script.
bool CopyLibraries(const QString& target)
{
    const QString source = QStringLiteral(CORVALE_TEST_DATA) + QStringLiteral("/packages/vrzek/TLibraries/");
    for (const QString& file : {QStringLiteral("utf8_filenames.lua"), QStringLiteral("TSystem/ZEK.lua")}) {
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        // Removing a file that is not there does no harm, hence the unchecked result.
        QFile::remove(target + file);
        if (!QDir().mkpath(QFileInfo(target + file).path()) || !QFile::copy(source + file, target + file))
            return false;
    }
    return true;
}

} // namespace

void SampleParticipants::BeforeParticipants()
{
    // Software drawing: no texture atlas, images keep their own pixels.
    m_savedOpenGL = C_TMain::openGLOK;
    C_TMain::openGLOK = false;
    ASSERT_TRUE(CopyLibraries(I_TPackageHost::Get()->GetLuaLibrariesPath()));

    m_savedScene = C_TScene::GetHooks();
    // The hooks are copied whole and only the board size is replaced, so the others go on working
    // as before.
    C_TScene::S_THooks sceneHooks = m_savedScene;
    sceneHooks.boardSize = [] { return QSize(kWidth, kHeight); };
    C_TScene::SetHooks(sceneHooks);
    C_TInput::Create();
    C_TInput::getInstance()->Init();
    m_savedInput = C_TInput::GetHooks();
    C_TInput::S_THooks inputHooks = m_savedInput;
    inputHooks.boardSize = [] { return QSize(kWidth, kHeight); };
    C_TInput::SetHooks(inputHooks);
    m_savedDisplay = C_TRendererDisplay::GetHooks();
    C_TRendererDisplay::S_THooks displayHooks = m_savedDisplay;
    displayHooks.boardSize = [] { return QSize(kWidth, kHeight); };
    C_TRendererDisplay::SetHooks(displayHooks);
    C_TImageSoftRenderer::Install(kWidth, kHeight);
    // A view left from an earlier test is dropped, so that this one starts with new scenes.
    C_TRendererView2DM::Destroy();
    C_TRendererView2DM::Create();
    ASSERT_TRUE(C_TRendererView2DM::getInstance()->OpenRenderer());
    C_TScene* table = C_TRendererView2DM::getInstance()->GetScene(2);
    ASSERT_NE(table, nullptr);
    table->setActive(true);
    table->setVisible(true);

    for (S_TScripted* own : {&m_ownA, &m_ownB}) {
        ASSERT_TRUE(own->folder.IsValid());
        QFile sample(m_script);
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        ASSERT_TRUE(own->folder.Write(QStringLiteral("Sample/Sample.lua"), sample.readAll()));
        ASSERT_TRUE(DrawFace(own->folder.File(QStringLiteral("Sample/img/red.png")), 40, 30, Qt::red));
        // The faces differ in size as well as colour, so a test can tell from 40 x 30 or 20 x 10
        // which one is in use.
        ASSERT_TRUE(DrawFace(own->folder.File(QStringLiteral("Sample/img/blue.png")), 20, 10, Qt::blue));
        own->resources = std::make_unique<C_TResourceManager>();
        own->resources->Init();
        own->resources->SetPackagePath(own->folder.File(QStringLiteral("Sample/")));
    }
}

void SampleParticipants::SetUp()
{
    TwoParticipantsBoard::SetUp();
    if (HasFatalFailure())
        return;
    for (Participant* p : {&m_a, &m_b}) {
        // The script's start-up code must find its own event manager and resource table in the
        // shared core, so its participant is entered before InitLocal.
        Enter(*p);
        auto packages = std::make_unique<SamplePackages>(Own(*p).folder.File(QStringLiteral("Sample/")));
        // Moving the unique_ptr does not move the object, so this pointer stays valid, and it
        // keeps the concrete type that gives access to the bridge.
        SamplePackages* own = packages.get();
        p->packages = std::move(packages);
        ASSERT_TRUE(own->package.Bridge().InitLocal(Own(*p).folder.File(QStringLiteral("Sample/Sample.lua"))));
    }
}

void SampleParticipants::TearDown()
{
    // Registrations and receivers go while the scripts' states still stand.
    for (Participant* p : {&m_a, &m_b}) {
        Enter(*p);
        Own(*p).events.Reset();
    }
    TwoParticipantsBoard::TearDown();
}

void SampleParticipants::Entered(Participant& p)
{
    // These are borrowed pointers; the participant's S_TScripted keeps ownership.
    m_core->m_eventManager = &Own(p).events;
    m_core->m_resourceManager = Own(p).resources.get();
    C_TClientSynchItem::getInstance()->SetResourceTable(Own(p).resources.get());
}

void SampleParticipants::Ticked(Participant& p)
{
    // Both participants share this clock, so a round that ticks each of them once moves it by 30
    // ms.
    m_clock.Advance(15);
    Own(p).events.Update();
    if (auto* packages = static_cast<SamplePackages*>(p.packages.get()))
        packages->package.Bridge().Update();
    C_TRendererView2DM::getInstance()->Update(15);
    // Input is cleared last, after the events, the script and the view have had their turn.
    C_TInput::getInstance()->Reset();
}

void SampleParticipants::BeforeTeardown()
{
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->CloseRenderer();
    C_TRenderer2DQtSoft::Destroy();
    C_TInput::Destroy();
    C_TInput::SetHooks(m_savedInput);
    C_TScene::SetHooks(m_savedScene);
    C_TRendererDisplay::SetHooks(m_savedDisplay);
    // The shared pointers are cleared before the tables they point to are destroyed below.
    m_core->m_resourceManager = nullptr;
    C_TClientSynchItem::getInstance()->SetResourceTable(nullptr);
    m_ownA.resources.reset();
    m_ownB.resources.reset();
    C_TMain::openGLOK = m_savedOpenGL;
}

I_TResourceManager* SampleParticipants::TableResources(Participant& p)
{
    return Own(p).resources.get();
}

lua_State* SampleParticipants::State(Participant& p)
{
    // The participant stays entered after the call, which callers must expect when they switch
    // between the two.
    Enter(p);
    auto* packages = static_cast<SamplePackages*>(p.packages.get());
    return packages != nullptr ? packages->package.Bridge().GetLuaState() : nullptr;
}

std::string SampleParticipants::Run(Participant& p, const std::string& code)
{
    lua_State* L = State(p);
    if (L == nullptr)
        return "no state";
    // The old stack height is restored at the end, which drops an error message if there is one;
    // its text is copied before that, since Lua may free the string once it is popped.
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), "test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        // An error value that is neither a string nor a number, such as a table, gives null here
        // and is reported as "error".
        const char* text = lua_tostring(L, -1);
        error = text != nullptr ? text : "error";
    }
    lua_settop(L, top);
    return error;
}

std::string SampleParticipants::Eval(Participant& p, const std::string& code)
{
    const std::string error = Run(p, code);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. "result"
    // is a global that outlives a chunk, so code that does not set it reads back the previous
    // value.
    EXPECT_EQ(error, "") << code;
    lua_State* L = State(p);
    lua_getglobal(L, "result");
    size_t length = 0;
    // This pushes the text as a further value, so two are popped below. It also turns nil and
    // booleans into text, which lua_tostring would not.
    const char* text = luaL_tolstring(L, -1, &length);
    std::string result(text, length);
    lua_pop(L, 2);
    return result;
}

unsigned int SampleParticipants::IdOf(Participant& p, const std::string& variable)
{
    // The text is pasted into a chunk, so an expression such as "token.RefObjects.target" works
    // too. std::stoul throws if the outcome is not a number.
    return static_cast<unsigned int>(std::stoul(Eval(p, "result = " + variable + ":GetID()")));
}

void SampleParticipants::Mouse(Participant& p, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                               Qt::MouseButtons held)
{
    Enter(p);
    QWidget* board = C_TRenderer2DQtSoft::getInstance();
    ASSERT_NE(board, nullptr);
    QMouseEvent event(type, at, at, board->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers at once, so the widget has handled the event on return and the event can
    // live on the stack.
    QApplication::sendEvent(board, &event);
}

QPoint SampleParticipants::OnScreen(Participant& p, unsigned int id)
{
    I_TItem* item = Item(p, id);
    C_TSceneObject* object = item != nullptr ? item->GetSceneObject() : nullptr;
    if (object == nullptr || object->getScene() == nullptr)
        return QPoint(-1, -1);
    QPointF position;
    double angle = 0;
    // The call also gives the angle, which is not needed for the centre.
    object->GetGlobalCoord(position, angle);
    return object->getScene()->SceneToScreen(static_cast<float>(position.x()), static_cast<float>(position.y()));
}

bool SampleParticipants::Shown(Participant& p, unsigned int id)
{
    I_TItem* item = Item(p, id);
    C_TSceneObject* object = item != nullptr ? item->GetSceneObject() : nullptr;
    return object != nullptr && object->isVisible() && object->getWidth() > 0 && object->getHeight() > 0;
}

void SampleParticipants::GiveRoom(Participant& p, C_TRoom& room)
{
    lua_State* L = State(p);
    ASSERT_NE(L, nullptr);
    // Only a pointer is handed over, so the caller's room must live as long as the script may use
    // "ROOM".
    ZEK::Private::ClassArg<C_TRoom>::push_ptr(L, &room);
    lua_setglobal(L, "ROOM");
}

} // namespace sampleparticipants
