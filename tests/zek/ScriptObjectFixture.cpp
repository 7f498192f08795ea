/*
 * Sets up the Lua scripting stack on top of the item table fixture for each test and takes it down
 * again. The bridge points at the Lua state only while that state exists, so its pointer follows
 * the state's life.
 */
#include "ScriptObjectFixture.h"

#include "zek/RegisterZEKTypes.h"

namespace scriptobjects {

void ScriptObjectFixture::SetUp()
{
    ItemTableFixture::SetUp();
    m_core->m_eventManager = &m_scriptEvents;
    m_scripts = ScriptPackages::Install();
    RegisterZEKTypes();
    m_lua = std::make_unique<ZekTest::LuaState>();
    m_scripts->package.bridge.state = m_lua->get();
}

void ScriptObjectFixture::TearDown()
{
    // The items delete their objects while the scripts' state still stands.
    m_table.reset();
    // Cleared before the state is freed, so the bridge never holds a dangling pointer.
    m_scripts->package.bridge.state = nullptr;
    m_lua.reset();
    ItemTableFixture::TearDown();
}

unsigned int ScriptObjectFixture::IdOf(const std::string& variable)
{
    return static_cast<unsigned int>(std::stoul(Eval("result = " + variable + ":GetID()")));
}

} // namespace scriptobjects
