#include "SampleParticipants.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <lua.hpp>

#include "synch/C_TClientSynchItem.h"

namespace sampleparticipants {

namespace {

bool DrawFace(const QString& path, int width, int height, const QColor& colour)
{
    QImage face(width, height, QImage::Format_ARGB32);
    face.fill(colour);
    return QDir().mkpath(QFileInfo(path).path()) && face.save(path, "PNG");
}

}  // namespace

void SampleParticipants::BeforeParticipants()
{
    // Software drawing: no texture atlas, images keep their own pixels.
    m_savedOpenGL = C_TMain::openGLOK;
    C_TMain::openGLOK = false;
    for (S_TScripted* own : {&m_ownA, &m_ownB}) {
        ASSERT_TRUE(own->folder.IsValid());
        QFile sample(QStringLiteral(CORVALE_TEST_DATA) + QStringLiteral("/packages/Sample/Sample.lua"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        ASSERT_TRUE(own->folder.Write(QStringLiteral("Sample/Sample.lua"), sample.readAll()));
        ASSERT_TRUE(DrawFace(own->folder.File(QStringLiteral("Sample/img/red.png")), 40, 30, Qt::red));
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
        Enter(*p);
        auto packages = std::make_unique<SamplePackages>(Own(*p).folder.File(QStringLiteral("Sample/")));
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
    m_core->m_eventManager = &Own(p).events;
    m_core->m_resourceManager = Own(p).resources.get();
    C_TClientSynchItem::getInstance()->SetResourceTable(Own(p).resources.get());
}

void SampleParticipants::Ticked(Participant& p)
{
    Own(p).events.Update();
}

void SampleParticipants::BeforeTeardown()
{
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
    Enter(p);
    auto* packages = static_cast<SamplePackages*>(p.packages.get());
    return packages != nullptr ? packages->package.Bridge().GetLuaState() : nullptr;
}

std::string SampleParticipants::Run(Participant& p, const std::string& code)
{
    lua_State* L = State(p);
    if (L == nullptr)
        return "no state";
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), "test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* text = lua_tostring(L, -1);
        error = text != nullptr ? text : "error";
    }
    lua_settop(L, top);
    return error;
}

std::string SampleParticipants::Eval(Participant& p, const std::string& code)
{
    const std::string error = Run(p, code);
    EXPECT_EQ(error, "") << code;
    lua_State* L = State(p);
    lua_getglobal(L, "result");
    size_t length = 0;
    const char* text = luaL_tolstring(L, -1, &length);
    std::string result(text, length);
    lua_pop(L, 2);
    return result;
}

unsigned int SampleParticipants::IdOf(Participant& p, const std::string& variable)
{
    return static_cast<unsigned int>(std::stoul(Eval(p, "result = " + variable + ":GetID()")));
}

}  // namespace sampleparticipants
