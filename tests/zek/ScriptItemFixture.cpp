/*
 * Wraps each script test in a session: the base fixture supplies the Lua state, item table and
 * client, so its set-up runs before anything is added here. The traffic and log are emptied last,
 * leaving a test only its own records. At teardown the logical client outlives the base, because
 * the installed servers manager holds a bare pointer to it.
 */
#include "ScriptItemFixture.h"

#include "zek/C_TLUABridge.h"
#include "zek/ScriptConstants.h"
#include "zek/ScriptFunctions.h"
#include "zek/ScriptHelpers.h"

namespace scriptitems {

void ScriptItemFixture::SetUp()
{
    ScriptObjectFixture::SetUp();
    m_logical = std::make_unique<C_TLogicalSequencerClient>(&m_link);
    SessionServers::Install(kSlot, kCapacity, m_logical.get());
    RegisterScriptFunctions(m_lua->get());
    DefineScriptConstants(m_lua->get(), 300, false);
    C_TLUABridge::m_global = true;
    g_debug = false;
    g_debugID = 0;
    m_client->sent.clear();
    m_log.Clear();
}

void ScriptItemFixture::TearDown()
{
    C_TLUABridge::m_global = false;
    ScriptObjectFixture::TearDown();
    m_logical.reset();
}

std::string ScriptItemFixture::EvalWith(const std::string& code, std::initializer_list<unsigned int> ids)
{
    std::string text = code;
    char name = 'a';
    for (const unsigned int id : ids) {
        const std::string key = std::string("$") + name++;
        // Searching again from the start is sure to end, because the digits put in never contain a
        // "$". With ids 7 and 9, "f($a, $b)" becomes "f(7, 9)".
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), std::to_string(id));
    }
    return Eval(text);
}

I_TItem* ScriptItemFixture::Shared()
{
    I_TItem* item = m_table->CreateItem(1, false, 0);
    m_table->Update(false);
    if (item != nullptr) {
        // The announcement gives the new item up; the participant took it back.
        item->AcquireNoCallBack(SessionServers::kUser);
        item->SetItemChanged(false);
    }
    m_client->sent.clear();
    m_client->added.clear();
    return item;
}

} // namespace scriptitems
