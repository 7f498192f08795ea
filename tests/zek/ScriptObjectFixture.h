#pragma once

#include <memory>
#include <string>

#include "ZEKTestSupport.h"
#include "items/ItemTableFixture.h"
#include "zek/I_TScriptBridge.h"

// The real item table and item-protocol recorder of ItemTableFixture, with a
// current package whose bridge runs one Lua state set up as the bridge does
// (binder, then every registered class), so scripted objects are made and
// used the way table scripts make and use them.
namespace scriptobjects {

class ScriptBridge : public I_TScriptBridge
{
public:
    lua_State* GetLuaState() override { return state; }
    lua_State* state = nullptr;
};

class ScriptPackage : public itemtable::TestPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &bridge; }
    ScriptBridge bridge;
};

class ScriptPackages : public I_TPackageManager
{
public:
    static ScriptPackages* Install()
    {
        I_TPackageManager::Destroy();
        auto* packages = new ScriptPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    ScriptPackage package;
};

// Records the drags the scripts start besides the events.
class ScriptEvents : public itemtable::RecordingEvents
{
public:
    void StartDrag(I_TItem* item, const QPointF& point, int slot) override
    {
        drags.append({item, slot});
        dragPoints.append(point);
    }
    QList<QPair<I_TItem*, int>> drags;
    QList<QPointF> dragPoints;
};

class ScriptObjectFixture : public itemtable::ItemTableFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs code that must succeed, then the global "result" as text.
    std::string Eval(const std::string& code) { return m_lua->Eval(code); }
    // Runs code; the error text, or empty.
    std::string Run(const std::string& code) { return m_lua->Run(code); }
    I_TItem* Item(unsigned int id) { return m_table->GetClientItem(id); }
    // The id the script variable's object is bound to.
    unsigned int IdOf(const std::string& variable);

    ScriptEvents m_scriptEvents;
    ScriptPackages* m_scripts = nullptr;
    std::unique_ptr<ZekTest::LuaState> m_lua;
};

} // namespace scriptobjects
